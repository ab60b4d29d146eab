// The modal panel base and the priority menu: pop-in and close timings, every touch swallowed,
// one close per panel, the exit callback at the start of closing.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTMenu.h"

namespace pausetest {
namespace {

class ExitableLayerTest : public WidgetTest {
 protected:
  VTExitableLayer* openPanel() {
    VTExitableLayer* panel = VTExitableLayer::create();
    panel->setExitCallback(counter.get(), ENGINE_SEL_VOID(Counter::onVoid));
    scene->addChild(panel, 1, VTExitableLayer::kPanelTag);
    return panel;
  }
  bool panelShown() const { return scene->getChildByTag(VTExitableLayer::kPanelTag) != nullptr; }
  engine::TouchDispatcher* touches() const { return engine::Director::instance()->getTouchDispatcher(); }
};

// A menu with one 40 x 40 item centred on `at`.
engine::Menu* menuWithItem(engine::Menu* menu, const engine::Vec2& at, Counter* target) {
  engine::MenuItemSprite* item = engine::MenuItemSprite::create(sizedSprite(40, 40), nullptr, nullptr, target,
                                                                ENGINE_SEL_SENDER(Counter::onSender));
  item->setPosition(at);
  menu->addChild(item);
  return menu;
}

TEST_F(ExitableLayerTest, PopsInFromNothingToFullSizeInHalfASecond) {
  VTExitableLayer* panel = openPanel();
  EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
  EXPECT_FALSE(panel->isQuitting());
  harness->step(15);  // 0.25 s: growing, past half way with the back-out overshoot
  EXPECT_GT(panel->getScale(), 0.5f);
  harness->step(15);
  EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
  run(1.0f);
  EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

TEST_F(ExitableLayerTest, WhileShownNothingUnderneathGetsATouch) {
  Backdrop* targeted = Backdrop::create(engine::TouchMode::OneByOne, 0);
  Backdrop* allAtOnce = Backdrop::create(engine::TouchMode::AllAtOnce, 0);
  scene->addChild(targeted);
  scene->addChild(allAtOnce);
  // An ordinary menu under the panel, at the panel's own priority but registered before it.
  auto pressed = engine::RefPtr<Counter>(new Counter());
  pressed->release();
  engine::Menu* under = menuWithItem(engine::Menu::create(), engine::Vec2(100, 100), pressed.get());
  scene->addChild(under);

  VTExitableLayer* panel = openPanel();
  run(0.6f);
  const engine::Vec2 points[] = {{400, 240}, {100, 100}, {5, 5}, {795, 475}};
  for (const engine::Vec2& p : points) harness->tap(p);
  EXPECT_EQ(targeted->began, 0);
  EXPECT_EQ(allAtOnce->began, 0);
  EXPECT_EQ(pressed->calls, 0);

  panel->onQuit();
  harness->tap(400, 240);  // still swallowed while it shrinks
  EXPECT_EQ(targeted->began, 0);
  run(0.6f);
  ASSERT_FALSE(panelShown());
  EXPECT_FALSE(touches()->isRegistered(static_cast<engine::TargetedTouchDelegate*>(panel)));
  harness->tap(100, 100);
  EXPECT_EQ(pressed->calls, 1);  // the menu's item, which claims and swallows
  harness->tap(400, 240);
  EXPECT_EQ(targeted->began, 1);
}

TEST_F(ExitableLayerTest, ItsOwnMenuAndAPriorityMenuStillAnswer) {
  auto own = engine::RefPtr<Counter>(new Counter());
  own->release();
  engine::Menu* priority = menuWithItem(VTMenu::create(), engine::Vec2(200, 200), counter.get());
  scene->addChild(priority);
  EXPECT_EQ(priority->getTouchPriority(), VTMenu::kTouchPriority);
  VTExitableLayer* panel = openPanel();
  panel->addChild(menuWithItem(engine::Menu::create(), engine::Vec2(400, 240), own.get()));
  run(0.6f);

  harness->tap(400, 240);
  EXPECT_EQ(own->calls, 1);
  // Registered before the panel, but at -130 it is offered touches before the panel's -128.
  harness->tap(200, 200);
  EXPECT_EQ(counter->calls, 1);
}

TEST_F(ExitableLayerTest, ClosingCallsTheOpenerAtOnceAndRemovesThePanelHalfASecondLater) {
  VTExitableLayer* panel = openPanel();
  run(0.6f);
  panel->retain();
  panel->onQuit();
  EXPECT_TRUE(panel->isQuitting());
  EXPECT_EQ(counter->calls, 1);
  harness->step(27);  // 0.45 s
  EXPECT_TRUE(panelShown());
  EXPECT_LT(panel->getScale(), 1.0f);
  harness->step(4);  // 0.517 s
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(panel->getParent(), nullptr);
  EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(counter->calls, 1);
  panel->release();
}

TEST_F(ExitableLayerTest, ASecondCloseWhileClosingDoesNothing) {
  VTExitableLayer* panel = openPanel();
  run(0.6f);
  panel->onQuit();
  harness->step(10);
  panel->onQuit();
  panel->onQuit();
  EXPECT_EQ(counter->calls, 1);
  harness->step(21);  // 0.517 s after the first close
  EXPECT_FALSE(panelShown());
  run(1.0f);
  EXPECT_EQ(counter->calls, 1);
}

TEST_F(ExitableLayerTest, ClosingDuringThePopInShrinksFromWhereItIs) {
  VTExitableLayer* panel = openPanel();
  harness->step(6);  // 0.1 s into the pop-in
  const float before = panel->getScale();
  panel->onQuit();
  EXPECT_EQ(panel->getActionByTag(VTExitableLayer::kPopActionTag), nullptr);
  harness->step(1);
  EXPECT_LT(panel->getScale(), before + 0.05f);
  harness->step(30);
  EXPECT_FALSE(panelShown());
}

TEST_F(ExitableLayerTest, WithoutAnExitCallbackClosingOnlyCloses) {
  VTExitableLayer* panel = VTExitableLayer::create();
  scene->addChild(panel, 1, VTExitableLayer::kPanelTag);
  panel->onQuit();
  run(0.6f);
  EXPECT_FALSE(panelShown());

  // A cleared callback is not called either.
  panel = openPanel();
  panel->setExitCallback(nullptr, nullptr);
  panel->onQuit();
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ExitableLayerTest, APanelThatIsItsOwnExitTargetIsFreed) {
  // Under the leak checker: the panel does not keep itself alive through its own callback.
  VTExitableLayer* panel = VTExitableLayer::create();
  panel->setExitCallback(panel, ENGINE_SEL_VOID(VTExitableLayer::quitCallback));
  scene->addChild(panel, 1, VTExitableLayer::kPanelTag);
  panel->onQuit();  // the callback removes the panel at once; no shrink is left behind
  EXPECT_FALSE(panelShown());
  run(0.6f);
}

TEST_F(ExitableLayerTest, APanelTakenAwayBeforeItClosesLeavesNothingRunning) {
  VTExitableLayer* panel = openPanel();
  run(0.2f);
  harness->runScene(engine::Scene::create());  // the opener's scene is replaced
  run(1.0f);
  EXPECT_EQ(counter->calls, 0);
  (void)panel;
}

}  // namespace
}  // namespace pausetest
