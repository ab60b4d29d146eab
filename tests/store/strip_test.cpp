// The article strip and its cells: dragging, snapping to the nearest page, paging, the tap that
// fires a cell and the drag that does not, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StoreFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace storetest {
namespace {

// Receives the cells' call-back and remembers how often it came and from which cell.
class Taps : public engine::RefCounted {
 public:
  void onCell(engine::RefCounted* sender) {
    ++fired;
    last = dynamic_cast<ToggleItem*>(sender);
  }
  int fired = 0;
  ToggleItem* last = nullptr;
};

class StripTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the lines
    // below would run with no package in place.
    if (IsSkipped()) return;
    // The cells are built here without a store, so the sheet with their pictures has to be added
    // by hand.
    engine::SpriteFrameCache::instance()->addSheet("store.plist");
    taps = engine::RefPtr<Taps>(new Taps());
    taps->release();
  }
  // A shown strip of `cells` cells in the running scene.
  StoreItemPanel* makeStrip(int cells) {
    StoreItemPanel* strip = StoreItemPanel::create();
    for (int i = 0; i < cells; ++i) {
      ToggleItem* cell =
          ToggleItem::create(i, engine::Sprite::createWithSpriteFrameName("item_bg.png"),
                             engine::Sprite::createWithSpriteFrameName("item_bg_dow.png"), ITEM_TYPE_PROP);
      cell->setTouchedCallback(taps.get(), ENGINE_SEL_SENDER(Taps::onCell));
      strip->addItem(cell);
    }
    scene->addChild(strip);
    return strip;
  }
  // The container stands at x 400 on its first page, so this is 0 at home and falls by 360 with
  // each page: -720 on page 2.
  static float offset(StoreItemPanel* strip) { return strip->getContainer()->getPositionX() - 400.f; }
  // Moves in two equal steps from the screen position of cell 0's home. After paging, another cell
  // may lie under that point.
  void drag(float dx) {
    harness->touchDown(kCell0);
    harness->touchMove(kCell0.x + dx / 2, kCell0.y);
    harness->touchMove(kCell0.x + dx, kCell0.y);
    harness->touchUp(kCell0.x + dx, kCell0.y);
  }

  // The centre of cell 0 on its home page: (W/2, H/2 - 0.1 H).
  const engine::Vec2 kCell0{400, 192};
  engine::RefPtr<Taps> taps;
};

TEST_F(StripTest, CellsSitOnePageApartAndAnswerInTheMiddleOfTheirPicture) {
  StoreItemPanel* strip = makeStrip(3);
  ASSERT_EQ(strip->getItems().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(strip->getItems()[i]->getPosition(), engine::Vec2(360.f * i, -48.f));
  EXPECT_FLOAT_EQ(strip->getMaxX(), 400 + 179);
  EXPECT_FLOAT_EQ(strip->getMinX(), 400 - 179 - 2 * 360);
  ToggleItem* cell = strip->getItems()[0];
  // item_bg.png is 150 x 180: the middle 80 % answers.
  EXPECT_EQ(cell->getHitRect(), engine::Rect(-60, -72, 120, 144));
  EXPECT_EQ(cell->getContentSize(), engine::Size(120, 144));
  EXPECT_FALSE(cell->getPressedNode()->isVisible());
  // 0.9 of the 700-point background would be 630 points, past the near edges of the neighbours
  // (360 - 75 points from the middle): the window ends there.
  EXPECT_FLOAT_EQ(strip->getWidestCell(), 150.f);
  EXPECT_EQ(strip->getClipRect(), engine::Rect(400 - 285, 30, 570, 330));
  EXPECT_EQ(strip->getTouchRect(), engine::Rect(85, 30, 620, 300));
  // Without cells, or with cells too narrow to reach it, the window is 0.9 of the background.
  EXPECT_EQ(makeStrip(0)->getClipRect(), engine::Rect(400 - 315, 30, 630, 330));
}

// Movement below 10 points in either direction still counts as a tap. The strip must be free again
// right after release, even when it has yet to glide back.
TEST_F(StripTest, ADragOfNinePointsFiresTheCellAndOneOfTenDoesNot) {
  StoreItemPanel* strip = makeStrip(3);
  const struct {
    float dx;
    int fired;
  } cases[] = {{0, 1}, {9, 1}, {-9, 1}, {10, 0}, {-10, 0}, {40, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    taps->fired = 0;
    harness->touchDown(kCell0);
    EXPECT_TRUE(strip->getItems()[0]->getPressedNode()->isVisible());
    harness->touchMove(kCell0.x + c.dx, kCell0.y);
    harness->touchUp(kCell0.x + c.dx, kCell0.y);
    EXPECT_EQ(taps->fired, c.fired);
    if (c.fired) {
      EXPECT_EQ(taps->last, strip->getItems()[0]);
    }
    EXPECT_FALSE(strip->getItems()[0]->isPressed());
    EXPECT_FALSE(strip->getItems()[0]->getPressedNode()->isVisible());
    EXPECT_FALSE(strip->isBusy());
    // Lets the strip glide home, so that cell 0 lies under the finger again in the next case.
    run(1.0f);
  }
  // Off the cell's answering box nothing fires, but the strip still takes the drag.
  taps->fired = 0;
  // 70 points from the centre is inside the picture, whose half width is 75, but outside the
  // answering box, which ends at 60.
  harness->tap(400 + 70, 192);
  EXPECT_EQ(taps->fired, 0);
}

// The resting page is the held offset divided by 360 and rounded: -179 returns to page 0, -181
// goes on to page 1, and -540, exactly one and a half pages, goes on to page 2.
TEST_F(StripTest, ADragSnapsToTheNearestPageWhateverItsLength) {
  const struct {
    float dx;
    float rest;
    int index;
  } cases[] = {
      {-100, 0, 0},    {-179, 0, 0},      {-181, -360, 1},   {-200, -360, 1}, {-539, -360, 1},
      {-540, -720, 2}, {-1000, -1080, 3}, {-5000, -1440, 4},  // held at the last page's bound, glides back
      {150, 0, 0},     {5000, 0, 0},                          // held at home + 179
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    StoreItemPanel* strip = makeStrip(5);
    drag(c.dx);
    // The drag is cut to the strip's bounds before it snaps: with five cells, -5000 is held at
    // -1619 and then rests at -1440, the last page.
    const float held = std::fmin(179.f, std::fmax(-179.f - 4 * 360.f, c.dx));
    EXPECT_FLOAT_EQ(offset(strip), held);
    run(1.5f);
    EXPECT_FLOAT_EQ(offset(strip), c.rest);
    EXPECT_FLOAT_EQ(strip->getContainer()->getPositionY(), 240.f);
    EXPECT_EQ(strip->getCurrentIndex(), c.index);
    EXPECT_EQ(taps->fired, 0);
    // Removed so that the next case's touches reach only its own strip.
    strip->removeFromParent();
  }
}

// With one cell both bounds lie 179 points from home, so each drag returns there and paging has no
// page to go to.
TEST_F(StripTest, AOneCellStripMovesAtMost179PointsAndDoesNotPage) {
  StoreItemPanel* strip = makeStrip(1);
  drag(-300);
  EXPECT_FLOAT_EQ(offset(strip), -179.f);
  run(1.f);
  EXPECT_FLOAT_EQ(offset(strip), 0.f);
  drag(300);
  EXPECT_FLOAT_EQ(offset(strip), 179.f);
  run(1.f);
  strip->moveRight();
  EXPECT_FALSE(strip->isBusy());
  strip->moveLeft();
  EXPECT_FALSE(strip->isBusy());
  EXPECT_FLOAT_EQ(offset(strip), 0.f);
}

TEST_F(StripTest, PagingMovesOnePageAndIgnoresPressesWhileMovingHiddenOrAtTheEnds) {
  StoreItemPanel* strip = makeStrip(3);
  strip->moveLeft();  // at the first page
  EXPECT_FALSE(strip->isBusy());
  strip->moveRight();
  EXPECT_TRUE(strip->isBusy());
  strip->moveRight();  // ignored while busy
  run(0.3f);
  // The move is still under way after 0.3 seconds and over by 0.8. An offset of just one page then
  // shows that the second press was dropped and not queued.
  EXPECT_TRUE(strip->isBusy());
  run(0.5f);
  EXPECT_FALSE(strip->isBusy());
  EXPECT_FLOAT_EQ(offset(strip), -360.f);
  EXPECT_EQ(strip->getCurrentIndex(), 1);
  strip->moveRight();
  run(1.f);
  EXPECT_EQ(strip->getCurrentIndex(), 2);
  strip->moveRight();  // at the last page
  EXPECT_FALSE(strip->isBusy());
  strip->setVisible(false);
  // The strip stands on its last page, where a step left would be possible, so only its being
  // hidden can stop it.
  strip->moveLeft();
  EXPECT_FALSE(strip->isBusy());
  // A hidden strip neither snaps nor takes touches.
  strip->getContainer()->setPositionX(400 - 700);
  run(0.5f);
  // -700 lies between pages, so a strip that still snapped would have moved to -720.
  EXPECT_FLOAT_EQ(offset(strip), -700.f);
  harness->tap(kCell0);
  EXPECT_EQ(taps->fired, 0);
}

TEST_F(StripTest, ACancelledTouchFiresNothingAndFreesTheStrip) {
  StoreItemPanel* strip = makeStrip(3);
  harness->touchDown(kCell0);
  EXPECT_TRUE(strip->isBusy());
  harness->touchCancel(kCell0.x, kCell0.y);
  EXPECT_FALSE(strip->isBusy());
  EXPECT_FALSE(strip->isCellPressed());
  EXPECT_FALSE(strip->getItems()[0]->isPressed());
  EXPECT_EQ(taps->fired, 0);
  // A normal tap must work straight after the cancel, which shows that no press state was left
  // behind.
  harness->tap(kCell0);
  EXPECT_EQ(taps->fired, 1);
}

// The box of a cell's picture in window points.
engine::Rect windowBox(ToggleItem* cell) {
  engine::Node* picture = cell->getNormalNode();
  const engine::Size s = picture->getContentSize();
  const engine::Vec2 a = picture->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = picture->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

TEST_F(StripTest, AtRestEveryTabShowsItsCurrentCellWholeAndNothingOfTheNextOnes) {
  host.exchange = true;  // all three tabs
  StoreLayer* store = openStore();
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(testing::Message() << "tab " << view);
    store->showViewHandler(view);
    StoreItemPanel* strip = store->getStrip(view);
    const int cells = static_cast<int>(strip->getItems().size());
    ASSERT_GT(cells, 1);
    const engine::Rect clip = strip->getClipRect();
    for (int page = 0; page < cells; ++page) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      if (page > 0) {
        store->onArrowRight(nullptr);
        run(0.7f);
      }
      ASSERT_EQ(strip->getCurrentIndex(), page);
      for (int i = 0; i < cells; ++i) {
        const engine::Rect box = windowBox(strip->getItems()[i]);
        if (i == page) {
          EXPECT_GE(box.getMinX(), clip.getMinX());
          EXPECT_LE(box.getMaxX(), clip.getMaxX());
          EXPECT_GE(box.getMinY(), clip.getMinY());
          EXPECT_LE(box.getMaxY(), clip.getMaxY());
        } else {
          // No column of the other cells lies inside the window (touching its edge is outside).
          const float overlap = std::fmin(box.getMaxX(), clip.getMaxX()) - std::fmax(box.getMinX(), clip.getMinX());
          EXPECT_LE(overlap, 0.01f) << "cell " << i;
        }
      }
    }
    // Back to the first page for the next tab's arrows (only the visible strip pages).
    for (int page = cells - 1; page > 0; --page) {
      store->onArrowLeft(nullptr);
      run(0.7f);
    }
  }
}

// Both arrows act on the weapons strip alone, since it is the one shown when the store opens; the
// props strip must stay on its first page.
TEST_F(StripTest, InTheStoreOnlyTheVisibleStripPagesAndATapOpensTheItemPanel) {
  StoreLayer* store = openStore();
  store->onArrowRight(nullptr);
  run(0.7f);
  EXPECT_EQ(store->getStrip(0)->getCurrentIndex(), 1);
  EXPECT_EQ(store->getStrip(1)->getCurrentIndex(), 0);
  EXPECT_FLOAT_EQ(offset(store->getStrip(1)), 0.f);
  store->onArrowLeft(nullptr);
  run(0.7f);
  EXPECT_EQ(store->getStrip(0)->getCurrentIndex(), 0);
  harness->tap(kCell0);
  ItemPanel* panel = store->getItemPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getType(), ITEM_TYPE_WEAPON);
  EXPECT_EQ(panel->getIndex(), 0);
  run(0.6f);
  // The item panel is modal: a tap on the strip beneath opens nothing more.
  harness->tap(kCell0.x + 200, kCell0.y);
  harness->tap(kCell0);
  EXPECT_EQ(store->getItemPanel(), panel);
  // The store's pointer names a single panel, so the children are counted as well to catch a
  // second one that it does not track.
  int panels = 0;
  for (engine::Node* child : store->getChildren())
    if (dynamic_cast<ItemPanel*>(child)) ++panels;
  EXPECT_EQ(panels, 1);
}

// The box of a node's content in window points.
engine::Rect worldBox(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

bool shown(const engine::Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

// The lit dots of a strip's marker (by their colour and size) and the union of all its dots.
struct Marker {
  int dots = 0;
  std::vector<int> lit;
  engine::Rect box;
};
Marker readMarker(StoreItemPanel* strip) {
  Marker m;
  bool any = false;
  for (engine::Node* child : strip->getPageMarker()->getChildren()) {
    auto* dot = dynamic_cast<engine::ColorLayer*>(child);
    if (!dot) continue;
    ++m.dots;
    const engine::Color3B c = dot->getColor();
    if (dot->getContentSize().width > StoreItemPanel::kDotSide) {
      m.lit.push_back(dot->getTag());
      EXPECT_GT(c.r, c.b) << "the lit dot is the warm one";
    } else {
      EXPECT_GT(c.b, c.r) << "the other dots are the cool ones";
    }
    const engine::Rect b = worldBox(dot);
    m.box = any ? m.box.unionWithRect(b) : b;
    any = true;
  }
  return m;
}

TEST_F(StripTest, ThePageMarkerHasADotPerCellAndLightsThePageTheStripIsNearest) {
  StoreItemPanel* strip = makeStrip(5);
  ASSERT_NE(strip->getPageMarker(), nullptr);
  EXPECT_TRUE(strip->getPageMarker()->isVisible());
  Marker m = readMarker(strip);
  EXPECT_EQ(m.dots, 5);
  EXPECT_EQ(m.lit, std::vector<int>{0});
  // Paging: the lit dot moves on once the container is past halfway, and stays there.
  strip->moveRight();
  run(0.1f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{0});
  run(0.25f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{1});
  run(0.5f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{1});
  EXPECT_EQ(strip->getMarkedPage(), strip->getCurrentIndex());
  strip->moveRight();
  run(0.7f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{2});
  strip->moveLeft();
  run(0.7f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{1});
  strip->moveLeft();
  run(0.7f);
  EXPECT_EQ(readMarker(strip).lit, std::vector<int>{0});
  EXPECT_EQ(readMarker(strip).dots, 5);
  strip->removeFromParent();

  // Dragging: while the finger holds it the nearest page is lit, and after the snap the page it
  // rests on.
  const struct {
    float dx;
    int held, rest;
  } drags[] = {{-100, 0, 0}, {-179, 0, 0}, {-181, 1, 1}, {-539, 1, 1}, {-540, 2, 2}, {-5000, 4, 4}, {5000, 0, 0}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.dx);
    StoreItemPanel* s = makeStrip(5);
    harness->touchDown(kCell0);
    harness->touchMove(kCell0.x + d.dx / 2, kCell0.y);
    harness->touchMove(kCell0.x + d.dx, kCell0.y);
    EXPECT_EQ(readMarker(s).lit, std::vector<int>{d.held});
    run(0.3f);  // still held
    EXPECT_EQ(readMarker(s).lit, std::vector<int>{d.held});
    harness->touchUp(kCell0.x + d.dx, kCell0.y);
    run(1.5f);
    EXPECT_EQ(s->getCurrentIndex(), d.rest);
    EXPECT_EQ(readMarker(s).lit, std::vector<int>{d.rest});
    s->removeFromParent();
  }
  // A strip of one cell has nothing to mark.
  StoreItemPanel* one = makeStrip(1);
  EXPECT_FALSE(one->getPageMarker()->isVisible());
  EXPECT_EQ(readMarker(one).dots, 1);
}

TEST_F(StripTest, InTheStoreThePageMarkerLiesOnThePanelUnderTheCellsAndCoversNothingElse) {
  host.exchange = true;  // all three tabs
  StoreLayer* store = openStore();
  run(0.6f);  // the store has popped in whole
  const engine::Rect panel = worldBox(store->getBackground());
  const int counts[] = {kStoreWeaponCount, kStorePropCount, kStoreGoldPackCount};
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(testing::Message() << "tab " << view);
    store->showViewHandler(view);
    StoreItemPanel* strip = store->getStrip(view);
    for (int page = 0; page < counts[view]; ++page) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      if (page > 0) {
        store->onArrowRight(nullptr);
        run(0.7f);
      }
      ASSERT_TRUE(shown(strip->getPageMarker()));
      const Marker m = readMarker(strip);
      EXPECT_EQ(m.dots, counts[view]);
      EXPECT_EQ(m.lit, std::vector<int>{page});
      // On the panel, in the strip's clip window (which would cut it off), below the cells.
      const engine::Rect clip = strip->getClipRect();
      EXPECT_GE(m.box.getMinX(), panel.getMinX());
      EXPECT_LE(m.box.getMaxX(), panel.getMaxX());
      EXPECT_GE(m.box.getMinY(), panel.getMinY());
      EXPECT_GE(m.box.getMinX(), clip.getMinX());
      EXPECT_LE(m.box.getMaxX(), clip.getMaxX());
      EXPECT_GE(m.box.getMinY(), clip.getMinY());
      EXPECT_LE(m.box.getMaxY(), worldBox(strip->getItems()[page]->getNormalNode()).getMinY());
      // Clear of every text and picture shown on the store but the background itself.
      int looked = 0;
      std::vector<engine::Node*> todo{store};
      while (!todo.empty()) {
        engine::Node* node = todo.back();
        todo.pop_back();
        if (!node->isVisible() || node == strip->getPageMarker()) continue;
        for (engine::Node* child : node->getChildren()) todo.push_back(child);
        const bool text = dynamic_cast<engine::LabelBMFont*>(node) || dynamic_cast<engine::LabelTTF*>(node) ||
                          dynamic_cast<engine::LabelAtlas*>(node);
        const bool picture = dynamic_cast<engine::Sprite*>(node) && node != store->getBackground();
        if (!text && !picture) continue;
        ++looked;
        EXPECT_FALSE(overlaps(m.box, worldBox(node))) << "covers a " << (text ? "text" : "picture");
      }
      EXPECT_GT(looked, 10);
    }
    for (int page = counts[view] - 1; page > 0; --page) {
      store->onArrowLeft(nullptr);
      run(0.7f);
    }
  }
}

}  // namespace
}  // namespace storetest
