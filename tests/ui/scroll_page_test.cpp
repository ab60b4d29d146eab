// The scroll pages: a page's looks and taps, the flow row's layout, scaling, bounds, the glide
// back onto a page position and the select call-back.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "ui/VTFlowScrollPage.h"
#include "ui/VTPageNode.h"

namespace {

using pausetest::WidgetTest;

// Registers three blank 100 x 80 frames under the names that the pages ask for, so every look of a
// page has the same known size.
class ScrollPageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    for (const char* name : {"page.png", "page_sel.png", "page_lock.png"}) {
      engine::SpriteFrameCache::instance()->addSpriteFrame(
          engine::SpriteFrame::create(vttest::blankTexture(100, 80), engine::Rect(0, 0, 100, 80)), name);
    }
  }
  void TearDown() override {
    // The frame cache is a shared instance that outlives the test. It is emptied first, so no
    // frame is carried over into the next test.
    engine::SpriteFrameCache::instance()->reset();
    WidgetTest::TearDown();
  }
  // The page is autoreleased: add it to a parent or retain it before the pool is drained, or it is
  // gone.
  VTPageNode* page(int i) {
    auto* p = new VTPageNode(i, "page.png", "page_sel.png", "page_lock.png");
    p->autorelease();
    return p;
  }
  // A row of five pages, three across the window (page width 266), at y = 240.
  VTFlowScrollPage* row() {
    // Three pages fit across, with a scale of 0.5 a full page or more from the middle and 1.0 in
    // the middle.
    auto* r = new VTFlowScrollPage(false, 3, 0.5f, 1.0f);
    r->autorelease();
    for (int i = 0; i < 5; ++i) r->addItem(page(i));
    r->setPosition(engine::Vec2(0, 240));
    scene->addChild(r);
    harness->step(1);
    return r;
  }
  // The row moves its pages and not itself, so the x of page 0 stands for the whole scroll
  // position: 133 at the start, with page i lying 266 * i further right.
  float x0(VTFlowScrollPage* r) { return r->getPages().at(0)->getPositionX(); }
  // The row's x moves, frame by frame, until it settles.
  std::vector<int> glide(VTFlowScrollPage* r) {
    std::vector<int> steps;
    // The limit of 100 frames ends the loop if a row never settles, so the checks fail instead of
    // hanging. A row that is not settling gives an empty list.
    for (int i = 0; i < 100 && r->isSettling(); ++i) {
      const float before = x0(r);
      harness->step(1);
      steps.push_back(static_cast<int>(x0(r) - before));
    }
    return steps;
  }
};

TEST_F(ScrollPageTest, APageShowsItsLooksAndIgnoresTouchesWhileLocked) {
  VTPageNode* p = page(3);
  scene->addChild(p);
  p->setPosition(engine::Vec2(200, 200));
  EXPECT_EQ(p->getIndex(), 3);
  EXPECT_EQ(p->getHitRect(), engine::Rect(-50, -40, 100, 80));
  // With the page at (200, 200) its hit area spans x 150 to 250 and y 160 to 240, so 230 is inside
  // and 260 is 10 points past the right edge.
  auto inside = pausetest::touchAt(230, 190);
  auto outside = pausetest::touchAt(260, 190);
  EXPECT_FALSE(p->onTouchBeganHandler(outside.get()));
  EXPECT_TRUE(p->onTouchBeganHandler(inside.get()));
  EXPECT_TRUE(p->isPressed());
  p->lockNode();
  EXPECT_TRUE(p->isLocked());
  // The press began before the lock, yet its end is refused too: the lock is checked again at
  // release.
  EXPECT_FALSE(p->onTouchEndHandler(true));
  EXPECT_FALSE(p->onTouchBeganHandler(inside.get()));
  p->normalNode();
  EXPECT_FALSE(p->isLocked());
  p->setAlpha(100);
  EXPECT_EQ(p->getPicture()->getOpacity(), 100);
}

// Only a selected, unlocked page fires on a tap; a tap on another page selects it (and leaves the
// page selected before normal), a locked page takes no tap, and a drag is no tap.
TEST_F(ScrollPageTest, ATapFiresOnlyTheSelectedUnlockedPageAndSelectsAnyOther) {
  VTFlowScrollPage* r = row();
  for (std::size_t i = 0; i < 5; ++i)
    r->getPages().at(i)->setTouchedCallback(counter.get(), ENGINE_SEL_SENDER(pausetest::Counter::onSender));
  r->getPages().at(2)->lockNode();
  const auto selected = [r] {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
      if (r->getPages().at(i)->isSelected()) out.push_back(i);
    return out;
  };
  // Pages 0, 1 and 2 sit at x = 133, 399 and 665.
  const struct {
    float x;
    int calls;
    std::vector<int> selected;
    const char* what;
  } taps[] = {
      {399, 0, {1}, "page 1, not selected: selected, not fired"},
      {399, 1, {1}, "page 1, selected: fired"},
      {399, 2, {1}, "page 1 again: fired again"},
      {133, 2, {0}, "page 0: selected instead of page 1, not fired"},
      {665, 2, {0}, "page 2, locked: nothing"},
      {133, 3, {0}, "page 0, selected: fired"},
  };
  for (const auto& t : taps) {
    harness->tap(t.x, 240);
    EXPECT_EQ(counter->calls, t.calls) << t.what;
    EXPECT_EQ(selected(), t.selected) << t.what;
  }
  EXPECT_EQ(counter->last, r->getPages().at(0));
  EXPECT_TRUE(r->getPages().at(2)->isLocked());
  // A drag of more than 10 points on the selected page is no tap.
  harness->touchDown(133, 240);
  harness->touchMove(154, 240);
  harness->touchUp(154, 240);
  EXPECT_EQ(counter->calls, 3);
  // A selected page that is locked takes no tap either.
  r->getPages().at(0)->lockNode();
  harness->tap(133, 240);
  EXPECT_EQ(counter->calls, 3);
}

// A page selected and then locked keeps its lock when a tap selects another page.
TEST_F(ScrollPageTest, SelectingAnotherPageKeepsALockedPageLocked) {
  VTFlowScrollPage* r = row();
  VTPageNode* first = r->getPages().at(0);
  first->selectNode();
  first->lockNode();
  harness->tap(399, 240);
  EXPECT_TRUE(r->getPages().at(1)->isSelected());
  EXPECT_FALSE(first->isSelected());
  EXPECT_TRUE(first->isLocked());
}

TEST_F(ScrollPageTest, PagesLieOnePageWidthApartAndScaleByTheirDistanceFromTheMiddle) {
  VTFlowScrollPage* r = row();
  EXPECT_EQ(r->getPageWidth(), 266);
  // The centre of the second of three slots, 266 + 133 = 399, not the window's exact centre at
  // 400.
  EXPECT_EQ(r->getMiddle(), 399);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r->getPages().at(i)->getPositionX(), 266.f * i + 133);
  // One point left and back again: the positions end up unchanged, but the scales have been
  // computed.
  r->moveItemByLen(-1);
  r->moveItemByLen(1);                                     // pages scale on every move
  EXPECT_FLOAT_EQ(r->getPages().at(1)->getScale(), 1.0f);  // at 399, the middle
  EXPECT_FLOAT_EQ(r->getPages().at(0)->getScale(), 0.5f);  // a full page away
  // Page 3 is at 931, two pages from the middle, and still has 0.5: the scale stops falling after
  // one page.
  EXPECT_FLOAT_EQ(r->getPages().at(3)->getScale(), 0.5f);
  r->moveItemByLen(-133);  // page 1 half a page left of the middle
  EXPECT_FLOAT_EQ(r->getPages().at(1)->getScale(), 1.0f - 0.5f * 133 / 266);
  EXPECT_EQ(r->getSelectedIndex(), 1);  // (266 - 133) / 266 rounds to the middle slot
}

TEST_F(ScrollPageTest, AReleasedDragGlidesBackInStepsOfFourAndThenCallsBack) {
  const struct {
    // Each step is at most 4 and runs against the offset, with the remainder last: 9 comes back as
    // 4 + 4 + 1.
    int offset;
    std::vector<int> steps;
  } cases[] = {{2, {-2}}, {9, {-4, -4, -1}}, {-9, {4, 4, 1}}, {-2, {2}}};
  for (const auto& c : cases) {
    VTFlowScrollPage* r = row();
    r->setSelectCallback(counter.get(), ENGINE_SEL_SENDER(pausetest::Counter::onSender));
    // The counter is shared by the cases, so it starts from zero to show one call per glide,
    // however many steps it took.
    counter->calls = 0;
    r->moveItemByLen(c.offset);
    r->rejustLocation();
    EXPECT_TRUE(r->isSettling());
    EXPECT_EQ(glide(r), c.steps) << c.offset;
    EXPECT_FLOAT_EQ(x0(r), 133.f);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->last, r);
    scene->removeChild(r, true);
  }
}

TEST_F(ScrollPageTest, TheFirstPageStopsAThirdOfAPagePastEitherEnd) {
  VTFlowScrollPage* r = row();
  r->moveItemByLen(1000);
  // Integer division makes the third 266 / 3 = 88, so page 0 stops at 399 + 88 = 487.
  EXPECT_FLOAT_EQ(x0(r), 399.f + 266 / 3);
  r->moveItemByLen(-5000);
  // -1064 - 88 + 399 = -753. The last page, 4 * 266 = 1064 further right, is then at 311, which is
  // 88 left of the middle.
  EXPECT_FLOAT_EQ(x0(r), static_cast<float>(266 * (1 - 5) - 266 / 3 + 399));
}

TEST_F(ScrollPageTest, SelectByIndexBringsThatPageIntoTheMiddle) {
  VTFlowScrollPage* r = row();
  r->selectByIndex(3);
  glide(r);
  EXPECT_EQ(r->getSelectedIndex(), 3);
  EXPECT_FLOAT_EQ(r->getPages().at(3)->getPositionX(), 399.f);
  r->selectByIndex(7);  // no such page: nothing
  EXPECT_FALSE(r->isSettling());
  EXPECT_EQ(r->getSelectedIndex(), 3);
}

TEST_F(ScrollPageTest, PagesCanBeRemovedOneByOneOrAllAtOnce) {
  VTFlowScrollPage* r = row();
  VTPageNode* second = r->getPages().at(1);
  // Later pages move down by one index, so the former page 1 must now be found at 0.
  r->removeItemByIndex(0);
  EXPECT_EQ(r->getPageCount(), 4);
  EXPECT_EQ(r->getPages().at(0), second);
  r->removeItemByIndex(9);
  EXPECT_EQ(r->getPageCount(), 4);
  r->removeAllItems();
  EXPECT_EQ(r->getPageCount(), 0);
  EXPECT_EQ(r->getChildrenCount(), 0u);
  r->rejustLocation();  // no page: nothing to do
  EXPECT_FALSE(r->isSettling());
}

TEST_F(ScrollPageTest, TouchesOutsideTheTouchRectangleAreNotClaimed) {
  VTFlowScrollPage* r = row();
  // The far touch at x 600 lies beyond the 400-wide rectangle; the near one is at x 100 and only
  // 20 above the row's y.
  r->setTouchSize(engine::Size(400, 100));
  auto far = pausetest::touchAt(600, 240);
  auto near = pausetest::touchAt(100, 260);
  EXPECT_FALSE(r->touchBegan(far.get()));
  EXPECT_TRUE(r->touchBegan(near.get()));
}

}  // namespace
