// Menus and their items: claim rules, tracking, activation, layout, sprite items, toggles.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using coretest::Journal;

namespace {

// The target of the menu items. It counts the activations and keeps the last sender as a bare
// pointer, for comparison.
class Receiver : public RefCounted {
 public:
  static Receiver* create() {
    Receiver* r = new Receiver();
    r->autorelease();
    return r;
  }
  void clicked(RefCounted* sender) {
    ++clicks;
    last = sender;
  }
  int clicks = 0;
  RefCounted* last = nullptr;
};

// Sits behind the menus and counts the touches that get through to it. An unchanged count means
// that something in front swallowed the touch.
class Bar : public Layer {
 public:
  ENGINE_CREATE_FUNC(Bar)
  void touchesBegan(const std::vector<Touch*>&) override { ++began; }
  int began = 0;
};

// An item takes its size from its normal image, so an empty node with a size is enough for layout
// and hit tests.
Node* box(float w, float h) {
  Node* n = Node::create();
  n->setContentSize(Size(w, h));
  return n;
}

struct MenuFixture : ::testing::Test {
  engine::testing::Harness h;
  Scene* scene = nullptr;
  Receiver* r = nullptr;
  // Items do not retain their target, so this reference keeps the receiver alive once a frame has
  // drained the pool.
  RefPtr<Receiver> keep;
  Bar* bar = nullptr;
  void SetUp() override {
    scene = Scene::create();
    h.runScene(scene);
    r = Receiver::create();
    keep = r;
    bar = Bar::create();
    bar->setTouchEnabled(true);  // all-at-once, priority 0
    scene->addChild(bar);
  }
  // An item of 100 x 40 centred at (x, y) in a menu at the origin.
  MenuItemSprite* item(float x, float y) {
    // Three separate boxes, because a node can have one parent and the images become children of
    // the item.
    MenuItemSprite* it =
        MenuItemSprite::create(box(100, 40), box(100, 40), box(100, 40), r, ENGINE_SEL_SENDER(Receiver::clicked));
    // The anchor is the centre, so an item at (200, 200) covers x from 150 to 250 and y from 180
    // to 220. The touch points in the tests follow from this.
    it->setPosition(x, y);
    return it;
  }
};

}  // namespace

TEST_F(MenuFixture, TapOnAnItemActivatesItOnceWithItselfAsSender) {
  MenuItemSprite* a = item(200, 200);
  Menu* menu = Menu::create({a});
  scene->addChild(menu);
  EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
  h.touchDown(210, 205);
  EXPECT_TRUE(a->isSelected());
  // Selecting swaps which image is visible; both stay children of the item.
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  h.touchUp(210, 205);
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(r->last, a);
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(bar->began, 0);  // swallowed
}

TEST_F(MenuFixture, NoClaimCasesFallThroughToHandlersBehind) {
  struct Case {
    const char* what;
    std::function<void(Menu*, MenuItem*, Node*)> setup;
  };
  // Each setup breaks one condition for a claim. A scale of 0 leaves no area and no inverse
  // transform, so it must count as a miss rather than as a hit.
  const Case cases[] = {
      {"menu hidden", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }},
      {"ancestor hidden", [](Menu*, MenuItem*, Node* holder) { holder->setVisible(false); }},
      {"item disabled", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }},
      {"item hidden", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }},
      {"item scale 0", [](Menu*, MenuItem* i, Node*) { i->setScale(0.f); }},
      {"outside", [](Menu*, MenuItem* i, Node*) { i->setPosition(600, 400); }},
  };
  for (const Case& c : cases) {
    Node* holder = Node::create();
    MenuItemSprite* a = item(200, 200);
    Menu* menu = Menu::create({a});
    holder->addChild(menu);
    scene->addChild(holder);
    // Applied after the menu is in the running scene, so the state has to be read when the touch
    // arrives, not when the menu registered.
    c.setup(menu, a, holder);
    // The count of the bar runs on through the cases, so the change is checked instead of the
    // total.
    const int before = bar->began;
    h.tap(200, 200);
    EXPECT_EQ(r->clicks, 0) << c.what;
    EXPECT_EQ(bar->began, before + 1) << c.what;
    // Takes this menu out again, or it could claim the taps of the cases that follow.
    holder->removeFromParent();
  }
}

TEST_F(MenuFixture, DisabledItemShowsItsDisabledImage) {
  MenuItemSprite* a = item(200, 200);
  // Enabling and disabling swap the images at once, with no frame in between and even outside a
  // scene.
  a->setEnabled(false);
  EXPECT_TRUE(a->getDisabledImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  a->setEnabled(true);
  EXPECT_TRUE(a->getNormalImage()->isVisible());
}

TEST_F(MenuFixture, MovedOffUnselectsAndCancelNeverActivates) {
  MenuItemSprite* a = item(200, 200);
  MenuItemSprite* b = item(400, 200);
  Menu* menu = Menu::create({a, b});
  scene->addChild(menu);
  h.touchDown(200, 200);
  // Off both items: they cover x from 150 to 250 and from 350 to 450, and y up to 220.
  h.touchMove(300, 300);
  EXPECT_FALSE(a->isSelected());
  // The menu tracks the touch, not the first item, so sliding onto a neighbour selects that one.
  h.touchMove(400, 200);
  EXPECT_TRUE(b->isSelected());
  h.touchMove(700, 10);
  // The end lies outside the items, so nothing is activated although two of them were selected on
  // the way.
  h.touchUp(700, 10);
  EXPECT_EQ(r->clicks, 0);
  h.touchDown(400, 200);
  // A cancel clears the selection even with the finger on the item, and calls nobody.
  h.touchCancel(400, 200);
  EXPECT_EQ(r->clicks, 0);
  EXPECT_FALSE(b->isSelected());
  // Moved back onto an item before the end activates that item.
  h.touchDown(200, 200);
  h.touchMove(400, 200);
  h.touchUp(400, 200);
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(r->last, b);
}

TEST_F(MenuFixture, ASecondTouchIsNotClaimedWhileOneIsTracked) {
  MenuItemSprite* a = item(200, 200);
  Menu* menu = Menu::create({a});
  scene->addChild(menu);
  h.touchDown(200, 200, 1);
  const int before = bar->began;
  // The menu follows one touch at a time. The second is left unclaimed and gets to the bar, while
  // the first can still finish as a click.
  h.touchDown(200, 200, 2);
  EXPECT_EQ(bar->began, before + 1);
  h.touchUp(200, 200, 1);
  EXPECT_EQ(r->clicks, 1);
}

TEST_F(MenuFixture, ScaleAndRotationOfItemsCountInTheHitTest) {
  MenuItemSprite* a = item(200, 200);
  Menu* menu = Menu::create({a});
  scene->addChild(menu);
  a->setScale(2.f);  // 200 x 80 around (200, 200)
  // The scaled item reaches from 100 to 300 in x and from 160 to 240 in y. The point would miss it
  // at its normal size.
  h.tap(290, 235);
  EXPECT_EQ(r->clicks, 1);
  a->setScale(1.f);
  a->setRotation(90);  // 40 x 100
  // Turned by 90 degrees the item covers x from 180 to 220 and y from 150 to 250. This point hits
  // now and would have missed before; the next one is the reverse.
  h.tap(200, 245);
  EXPECT_EQ(r->clicks, 2);
  h.tap(245, 200);
  EXPECT_EQ(r->clicks, 2);
}

TEST_F(MenuFixture, AlignInARowCentredOnTheOrigin) {
  MenuItemSprite* a = MenuItemSprite::create(box(50, 10), nullptr);
  MenuItemSprite* b = MenuItemSprite::create(box(30, 10), nullptr);
  Menu* menu = Menu::create({a, b});
  // The row is 50 + 10 + 30 = 90 wide and starts at -45. The centres are -45 + 25 = -20 and -45 +
  // 50 + 10 + 15 = 30.
  menu->alignItemsHorizontallyWithPadding(10);
  EXPECT_FLOAT_EQ(a->getPositionX(), -20.f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 30.f);
  EXPECT_FLOAT_EQ(a->getPositionY(), 0.f);
  MenuItemSprite* one = MenuItemSprite::create(box(80, 10), nullptr);
  Menu* single = Menu::create({one});
  // With one item there is no gap, so no padding may shift it from the centre.
  single->alignItemsHorizontallyWithPadding(10);
  EXPECT_FLOAT_EQ(one->getPositionX(), 0.f);
  // Scale counts in the widths.
  b->setScale(2.f);
  // Now b counts as 60, the row is 120 wide and starts at -60. That gives -60 + 25 = -35 and -60 +
  // 60 + 30 = 30, so b happens to stay where it was.
  menu->alignItemsHorizontallyWithPadding(10);
  EXPECT_FLOAT_EQ(a->getPositionX(), -35.f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 30.f);
}

TEST_F(MenuFixture, ContentSizeFollowsTheNormalImageUnlessSet) {
  MenuItemSprite* a = MenuItemSprite::create(box(60, 20), box(70, 30));
  EXPECT_EQ(a->getContentSize(), Size(60, 20));
  a->setNormalImage(box(90, 25));
  EXPECT_EQ(a->getContentSize(), Size(90, 25));
  EXPECT_EQ(a->getChildrenCount(), 2u);  // the old normal image was replaced
  // Once a size has been set by hand, later images no longer change it. That allows a touch area
  // larger than the picture.
  a->setContentSize(Size(140, 24));
  a->setNormalImage(box(10, 10));
  EXPECT_EQ(a->getContentSize(), Size(140, 24));
  EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(MenuFixture, MenuPriorityAndSubclassPriority) {
  Menu* menu = Menu::create();
  EXPECT_EQ(menu->getTouchPriority(), Menu::kDefaultPriority);
  EXPECT_EQ(menu->getTouchMode(), TouchMode::OneByOne);
  EXPECT_TRUE(menu->isSwallowsTouches());
  // A menu at -130 gets a touch before one at -128 over the same spot.
  MenuItemSprite* low = item(200, 200);
  MenuItemSprite* high = item(200, 200);
  Menu* normal = Menu::create({low});
  Menu* grid = Menu::create({high});
  // Lower numbers are served first. The value is set before the menu enters the scene, and it
  // beats the order in which the two are added.
  grid->setTouchPriority(-130);
  scene->addChild(grid);
  scene->addChild(normal);  // later at -128 would win over another -128, but not over -130
  h.tap(200, 200);
  EXPECT_EQ(r->last, high);
}

TEST_F(MenuFixture, ToggleShowsItsSelectedSubItemAndAdvancesOnActivation) {
  MenuItemSprite* off = MenuItemSprite::create(box(80, 30), nullptr);
  MenuItemSprite* on = MenuItemSprite::create(box(90, 35), nullptr);
  MenuItemToggle* t = MenuItemToggle::create(r, ENGINE_SEL_SENDER(Receiver::clicked), {off, on});
  Node* word = box(10, 10);
  // A child that is not one of the sub-items. Its high z order must keep it on top when the toggle
  // swaps the sub-item below it.
  t->addChild(word, 10);
  EXPECT_EQ(t->getSelectedIndex(), 0u);
  EXPECT_EQ(t->getContentSize(), Size(80, 30));
  t->setSelectedIndex(1);
  EXPECT_EQ(t->getContentSize(), Size(90, 35));
  EXPECT_EQ(t->getChildren().back(), word);  // decorations stay above the sub-item
  // The shown sub-item alone is a child of the toggle; the other has no parent until its turn
  // comes.
  EXPECT_EQ(on->getParent(), t);
  EXPECT_EQ(off->getParent(), nullptr);
  // Advances by one and wraps around, here from 1 back to 0 with two sub-items. The target then
  // gets the toggle as sender, not the sub-item.
  t->activate();
  EXPECT_EQ(t->getSelectedIndex(), 0u);
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(r->last, t);
  t->setSelectedIndex(5);  // out of range: ignored
  EXPECT_EQ(t->getSelectedIndex(), 0u);
}

TEST_F(MenuFixture, ItemRemovingItsMenuFromTheCallback) {
  struct Closer : RefCounted {
    void close(RefCounted* sender) {
      // The parent of the item is its menu. This takes the menu out of the scene while it is still
      // handling the touch that led here.
      static_cast<Node*>(sender)->getParent()->removeFromParent();
      ++closed;
    }
    int closed = 0;
  };
  // Created with new and not autoreleased, so the test owns it and releases it at the end.
  Closer* c = new Closer();
  MenuItemSprite* a = MenuItemSprite::create(box(100, 40), nullptr, c, ENGINE_SEL_SENDER(Closer::close));
  a->setPosition(200, 200);
  scene->addChild(Menu::create({a}));
  // Drains the pool, so the scene is the last regular owner of the menu. Without this the pool
  // would hide an object freed too early inside the callback.
  h.step(1);
  h.tap(200, 200);
  EXPECT_EQ(c->closed, 1);
  h.step(1);
  c->release();
}

TEST_F(MenuFixture, TrackedItemRemovedMeanwhileIsNotActivated) {
  MenuItemSprite* a = item(200, 200);
  Menu* menu = Menu::create({a});
  scene->addChild(menu);
  h.touchDown(200, 200);
  // The menu is still tracking the touch on this item. After the next frame the item no longer
  // exists, so the move and the end must not reach for it.
  a->removeFromParent();
  h.step(1);  // the item is gone
  h.touchMove(200, 200);
  h.touchUp(200, 200);
  EXPECT_EQ(r->clicks, 0);
}

namespace {
// A modal panel: claims and swallows every touch at -128, registered before its children.
class ModalPanel : public Layer {
 public:
  ENGINE_CREATE_FUNC(ModalPanel)
  bool init() override {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    // The same priority as a menu, so the order of registration decides between the two: whoever
    // registers later is asked first.
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
  }
  // Claims touches wherever they land, without a hit test, which is what makes the panel modal.
  bool touchBegan(Touch*) override {
    ++swallowed;
    return true;
  }
  int swallowed = 0;
};
}  // namespace

TEST_F(MenuFixture, PanelMenusWinOverTheirPanelAndALaterPanelIsModal) {
  ModalPanel* store = ModalPanel::create();
  MenuItemSprite* tab = item(100, 400);
  // The menu enters after the panel that contains it, so it registers later and gets the touch
  // first at equal priority.
  store->addChild(Menu::create({tab}));
  scene->addChild(store);
  h.tap(100, 400);  // the panel's own menu comes first
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(store->swallowed, 0);
  h.tap(600, 100);  // elsewhere: swallowed by the panel, nothing reaches the bar
  EXPECT_EQ(store->swallowed, 1);
  EXPECT_EQ(bar->began, 0);

  // An item panel opened on top (as a child of the store) takes everything, its menu first.
  ModalPanel* itemPanel = ModalPanel::create();
  MenuItemSprite* buy = item(400, 240);
  itemPanel->addChild(Menu::create({buy}));
  // Added while the store is running, so this panel and its menu register after everything in the
  // store and are asked before it.
  store->addChild(itemPanel);
  h.tap(100, 400);  // the store's tab is below the modal panel now
  EXPECT_EQ(r->clicks, 1);
  EXPECT_EQ(itemPanel->swallowed, 1);
  EXPECT_EQ(store->swallowed, 1);
  h.tap(400, 240);
  EXPECT_EQ(r->clicks, 2);
  EXPECT_EQ(r->last, buy);
  // Closed again: the store is back in charge.
  itemPanel->removeFromParent();
  h.tap(100, 400);
  EXPECT_EQ(r->clicks, 3);
  EXPECT_EQ(r->last, tab);
}

TEST_F(MenuFixture, APanelTargetedByItsOwnButtonIsFreedAndSurvivesClosingItself) {
  // The usual panel: its close button calls the panel, which removes itself from the scene.
  struct Panel : Layer {
    static Panel* create(bool* alive) {
      auto* p = new Panel();
      p->alive = alive;
      p->init();
      p->autorelease();
      return p;
    }
    // Clears a flag owned by the caller, which therefore has to outlive the panel. The test can
    // read it after the panel is gone.
    ~Panel() override { *alive = false; }
    void close(RefCounted*) {
      // Drops the reference held by the scene while the menu and its item, both children of the
      // panel, are still on the call stack. The panel has to be kept alive for the whole callback,
      // because its own members are used right after.
      removeFromParentAndCleanup(true);
      closedWhileAlive = *alive;  // still a whole object inside its own call-back
    }
    bool* alive = nullptr;
    bool closedWhileAlive = false;
  };
  bool alive = true;
  Panel* panel = Panel::create(&alive);
  MenuItemSprite* close = MenuItemSprite::create(box(100, 40), nullptr, panel, ENGINE_SEL_SENDER(Panel::close));
  close->setPosition(300, 300);
  panel->addChild(Menu::create({close}));
  scene->addChild(panel);
  // Drains the pool, so the count below shows the real owners.
  h.step(1);
  // The panel owns the menu, the menu the item, and the item points back to the panel. If the item
  // retained its target, this would be a cycle and the panel would never be freed.
  EXPECT_EQ(panel->getReferenceCount(), 1u) << "only the scene owns the panel";
  // No frame is run after the tap, so whatever held the panel during the callback must have let go
  // by the time the tap returns.
  h.tap(300, 300);
  EXPECT_FALSE(alive) << "the panel goes once its call-back has returned";
}
