// Prompts, the toast and the waiting layer: lifetimes on the simulated clock, touches taken and
// swallowed above the scene, and reuse of the run-long overlays.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "hud/FreeGoldLayer.h"
#include "tests/support/ShellTestSupport.h"
#include "ui/PromptLayer.h"
#include "ui/VTToast.h"
#include "ui/WaitingLayer.h"

namespace {

using shelltest::ShellTest;
using shelltest::TouchCounter;

// Frame length for these tests, so step counts convert directly to time: 60 steps are 3 s and 79
// steps are 3.95 s.
constexpr float kDt = 0.05f;

// Runs a scene that holds a touch counter, so each test can read from below->began whether an
// overlay swallowed a touch (0) or let it through (1).
class OverlaysTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    harness->setDefaultDt(kDt);
    // The sizes matter to the checks: the panel's 472 x 300 fixes the close button and title
    // positions, and the 64-point spinner fixes the height of the waiting caption.
    addFile("prompt_scene.plist", shelltest::sizedSheetXml({{"prompt_bg.png", 472, 300},
                                                            {"btn_close_nor.png", 40, 40},
                                                            {"btn_close_dow.png", 40, 40},
                                                            {"loading.png", 64, 64}}));
    engine::SpriteFrameCache::instance()->addSheet("prompt_scene.plist");
    scene = engine::Scene::create();
    // The scene must be running before an overlay is shown, because overlays attach themselves to
    // the running scene; with none, showPrompt returns null.
    harness->runScene(scene);
    below = TouchCounter::create(0);
    scene->addChild(below);
  }
  // Where the prompt's close button is on the screen.
  static engine::Vec2 closeButtonOf(PromptLayer* prompt) {
    engine::Sprite* bg = prompt->getBackground();
    const engine::Size size = bg->getContentSize();
    // The point is 0.91 * 472 = 429.52 and 0.88 * 300 = 264 in the panel's own space. The
    // conversion uses the current scale, so call this only once the prompt has finished growing.
    return bg->convertToWorldSpace(engine::Vec2(0.91f * size.width, 0.88f * size.height));
  }
  engine::Scene* scene = nullptr;
  TouchCounter* below = nullptr;
};

TEST_F(OverlaysTest, ATimedPromptGrowsStaysAndGoesByItself) {
  PromptLayer* prompt = PromptLayer::showPrompt("not enough gold", PROMPT_TIMED, 0);
  ASSERT_NE(prompt, nullptr);
  // The prompt removes itself from the scene, which could drop its last reference. This one keeps
  // the pointer valid for the getParent() check after that and is given back by release() at the
  // end.
  prompt->retain();
  EXPECT_EQ(prompt->getParent(), scene);
  EXPECT_EQ(prompt->getZOrder(), 10);
  EXPECT_EQ(prompt->getLabel()->getString(), "not enough gold");
  EXPECT_EQ(prompt->getBackground()->getTag(), 0xFF011);
  EXPECT_FLOAT_EQ(prompt->getLabel()->getScale(), 1.0f);  // background 472 wide
  EXPECT_FLOAT_EQ(prompt->getScale(), 0.0f);
  // Frame 1 (0.05 s): the prompt appears and starts growing; frame k is at k x 0.05 s.
  harness->step(1, kDt);
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 1);
  harness->step(7, kDt);  // 0.35 s into the growth
  EXPECT_GT(prompt->getScale(), 0.5f);
  // 1 + 7 + 7 = 15 frames so far: one to appear, then 14 x 0.05 = 0.7 s of growth.
  harness->step(7, kDt);  // 0.7 s into the growth: full size
  EXPECT_FLOAT_EQ(prompt->getScale(), 1.0f);
  harness->tap(100, 100);  // a touch does not close a timed prompt, and is swallowed
  EXPECT_EQ(below->began, 0);
  // 15 + 45 = 60 frames. The count relies on tap() advancing no frame.
  harness->step(45, kDt);  // frame 60, 3 s: the hide starts
  EXPECT_FLOAT_EQ(prompt->getScale(), 1.0f);
  harness->step(8, kDt);  // 0.4 s into the shrink (back-in: it first grows a little)
  EXPECT_LT(prompt->getScale(), 1.0f);
  // Frames 69 and 70 bracket the removal: still attached after 0.45 s of shrinking, detached after
  // 0.5 s. A change to either duration breaks one of the two checks.
  harness->step(1, kDt);  // frame 69
  EXPECT_EQ(prompt->getParent(), scene);
  harness->step(1, kDt);  // frame 70, 3.5 s: 0.5 s of shrinking, gone
  EXPECT_EQ(prompt->getParent(), nullptr);
  harness->tap(100, 100);
  EXPECT_EQ(below->began, 1);  // the prompt no longer takes touches
  prompt->release();
}

TEST_F(OverlaysTest, ATimedPromptsCloseButtonHidesItEarly) {
  PromptLayer* prompt = PromptLayer::showPrompt("level up", PROMPT_TIMED, 0);
  prompt->retain();
  // One second is past the end of the growth at 0.75 s, so the button is at its full-size place
  // when it is tapped.
  harness->runFor(1.0f, kDt);
  harness->tap(closeButtonOf(prompt));
  // 0.55 s covers the 0.5 s shrink with a frame to spare. Left alone, the prompt would stay until
  // 3.5 s, so being gone by 1.55 s proves the button did it.
  harness->runFor(0.55f, kDt);
  EXPECT_EQ(prompt->getParent(), nullptr);
  EXPECT_EQ(below->began, 0);
  prompt->release();
}

TEST_F(OverlaysTest, ADelayedPromptStaysInvisibleUntilItsDelay) {
  PromptLayer* prompt = PromptLayer::showPrompt("saved", PROMPT_TOUCH, 0.5f);
  prompt->retain();
  // Nine frames, one short of the 0.5 s delay: no scale and no sound yet. The two steps below
  // reach 0.55 s, and the sound marks the moment the prompt appears.
  harness->runFor(0.45f, kDt);
  EXPECT_FLOAT_EQ(prompt->getScale(), 0.0f);
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 0);
  harness->step(2, kDt);
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 1);
  harness->runFor(1.0f, kDt);
  EXPECT_FLOAT_EQ(prompt->getScale(), 1.0f);
  prompt->release();
}

TEST_F(OverlaysTest, ATouchPromptStaysUntilTheNextTouchWhichItSwallows) {
  PromptLayer* prompt = PromptLayer::showPrompt("prompt", PROMPT_TOUCH, 0);
  prompt->retain();
  // Far beyond the 3.5 s after which a timed prompt has gone, so only the missing touch can be
  // keeping this one up.
  harness->runFor(10.0f, kDt);
  EXPECT_EQ(prompt->getParent(), scene);
  harness->tap(50, 400);
  EXPECT_EQ(below->began, 0);
  // The touch only starts the 0.5 s shrink; the prompt leaves the scene when that ends, so the
  // second tap has to come after it.
  harness->runFor(0.55f, kDt);
  EXPECT_EQ(prompt->getParent(), nullptr);
  harness->tap(50, 400);
  EXPECT_EQ(below->began, 1);
  prompt->release();
}

TEST_F(OverlaysTest, SeveralPromptsEachRemoveOnlyThemselves) {
  PromptLayer* timed = PromptLayer::showPrompt("a", PROMPT_TIMED, 0);
  PromptLayer* touch = PromptLayer::showPrompt("b", PROMPT_TOUCH, 0);
  timed->retain();
  touch->retain();
  // Both prompts hang in the same scene. At 4 s the timed one is past its 3.5 s life, and its
  // removal must not take the touch prompt along.
  harness->runFor(4.0f, kDt);
  EXPECT_EQ(timed->getParent(), nullptr);
  EXPECT_EQ(touch->getParent(), scene);
  timed->release();
  touch->release();
}

TEST_F(OverlaysTest, APromptWithoutARunningSceneIsNotShown) {
  // The reset leaves no running scene. The fixture's scene and below are not used after this
  // point.
  engine::testing::Harness::resetEngine();
  EXPECT_EQ(PromptLayer::showPrompt("nowhere", PROMPT_TOUCH, 0), nullptr);
}

TEST_F(OverlaysTest, ATitleSitsNearTheTopOfThePanel) {
  PromptLayer* prompt = PromptLayer::showPrompt("level up", PROMPT_TIMED, 0);
  // Counted before the title is added, so the check below proves that exactly one child came, and
  // back() is then that title.
  const size_t before = prompt->getBackground()->getChildrenCount();
  prompt->addTitle("titile_levelup_en.png");
  ASSERT_EQ(prompt->getBackground()->getChildrenCount(), before + 1);
  engine::Node* title = prompt->getBackground()->getChildren().back();
  // Half the panel's width, 472 / 2 = 236, and nine tenths of its height, 0.9 * 300 = 270.
  EXPECT_EQ(title->getPosition(), engine::Vec2(236, 270));
}

TEST_F(OverlaysTest, TheToastGoesAfterFourSeconds) {
  // Unlike the prompts, the toast is not retained here: it is a shared object that stays alive
  // when it leaves the scene, so the pointer can still be read after the removal.
  VTToast* toast = VTToast::sharedToast();
  ASSERT_NE(toast, nullptr);
  toast->show("hello");
  EXPECT_TRUE(toast->isShowing());
  EXPECT_EQ(toast->getParent(), scene);
  EXPECT_EQ(toast->getZOrder(), 50);
  EXPECT_EQ(toast->getOpacity(), 160);
  // static_cast checks nothing, so the child under this tag has to remain a LabelBMFont. The tag
  // must also match the one the toast gives its label.
  EXPECT_EQ(static_cast<engine::LabelBMFont*>(toast->getChildByTag(0xFF10))->getString(), "hello");
  harness->step(79, kDt);  // 3.95 s
  EXPECT_TRUE(toast->isShowing());
  harness->step(1, kDt);  // 4.00 s
  EXPECT_FALSE(toast->isShowing());
  EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(OverlaysTest, ShowingTheToastAgainRestartsItsTimerWithTheNewText) {
  VTToast* toast = VTToast::sharedToast();
  toast->show("first");
  harness->runFor(2.0f, kDt);
  toast->show("second");
  EXPECT_EQ(toast->getParent(), scene);
  EXPECT_EQ(static_cast<engine::LabelBMFont*>(toast->getChildByTag(0xFF10))->getString(), "second");
  // 3.9 s after the second show is 5.9 s after the first. Without a restarted timer the toast
  // would have gone at 4 s, in the middle of this run.
  harness->runFor(3.9f, kDt);
  EXPECT_TRUE(toast->isShowing());
  // 3.9 + 0.15 = 4.05 s after the second show, just past the toast's four seconds.
  harness->runFor(0.15f, kDt);
  EXPECT_FALSE(toast->isShowing());
}

TEST_F(OverlaysTest, ATouchTakesTheToastAwayAndIsSwallowed) {
  VTToast* toast = VTToast::sharedToast();
  toast->show("tap me");
  harness->step(1, kDt);
  harness->tap(400, 240);
  EXPECT_EQ(below->began, 0);
  // The removal is checked one frame after the tap, so the toast need not leave the scene inside
  // the touch handler itself.
  harness->step(1, kDt);
  EXPECT_FALSE(toast->isShowing());
  EXPECT_EQ(toast->getParent(), nullptr);
  harness->tap(400, 240);
  EXPECT_EQ(below->began, 1);
}

// Counts the presses of a scene's button.
class PressCounter : public engine::RefCounted {
 public:
  PressCounter() = default;
  // Takes the sender because the menu's selector type passes one; only the number of calls
  // matters.
  void pressed(engine::RefCounted*) { ++presses; }
  int presses = 0;
};

TEST_F(OverlaysTest, NothingBelowTheWaitingLayerReactsUntilItIsRemoved) {
  // A real button of the scene under the window centre.
  // Heap-held: the item keeps a reference to its target, which may outlive this test body.
  PressCounter& counter = *new PressCounter();
  engine::MenuItemSprite* item =
      engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("prompt_bg.png"), nullptr, nullptr,
                                     &counter, ENGINE_SEL_SENDER(PressCounter::pressed));
  item->setPosition(engine::Vec2(400, 240));
  engine::Menu* menu = engine::Menu::create({item});
  scene->addChild(menu);
  // A control press: it proves that the button works and lies under this point. Otherwise zero
  // presses under the waiting layer would prove nothing.
  harness->tap(400, 240);
  ASSERT_EQ(counter.presses, 1);
  counter.presses = 0;
  WaitingLayer::showWaitLayer("waiting");
  WaitingLayer* waiting = WaitingLayer::sharedLayer();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->getParent(), scene);
  EXPECT_EQ(waiting->getZOrder(), 21);
  EXPECT_EQ(waiting->getCaption()->getString(), "waiting");
  engine::Node* spinner = waiting->getChildByTag(WaitingLayer::loading_tag);
  ASSERT_NE(spinner, nullptr);
  // The window centre at 240, less a gap of 10, less half the 64-point spinner: the caption sits
  // at 198.
  EXPECT_FLOAT_EQ(waiting->getCaption()->getPositionY(), 240 - 10 - 32);
  harness->runFor(1.0f, kDt);
  // Half a turn after one second. The tolerance allows for rounding over the 20 frames added up.
  EXPECT_NEAR(spinner->getRotation(), 180.0f, 0.01f);
  for (int i = 0; i < 3; ++i) harness->tap(400, 240);
  EXPECT_EQ(counter.presses, 0);
  EXPECT_EQ(below->began, 0);

  // The removal is immediate: the parent is checked and the button pressed again without a frame
  // in between.
  WaitingLayer::hindWaitLayer();
  EXPECT_EQ(waiting->getParent(), nullptr);
  harness->tap(400, 240);
  EXPECT_EQ(counter.presses, 1);

  // Shown again: the same layer, with the new caption.
  WaitingLayer::showWaitLayer("again");
  EXPECT_EQ(WaitingLayer::sharedLayer(), waiting);
  EXPECT_EQ(waiting->getCaption()->getString(), "again");
  WaitingLayer::hindWaitLayer();
  // Gives up only the reference from new; the menu item may still hold its own, so the counter
  // must not be deleted directly.
  counter.release();
}

}  // namespace

namespace {

// Derives straight from ShellTest, because the set-up of OverlaysTest would register the very
// pictures that have to be missing here.
class MissingPicturesTest : public shelltest::ShellTest {};

TEST_F(MissingPicturesTest, OverlaysAndTheOfferStillWorkWithoutTheirPictures) {
  setResourceHooks(false);
  engine::Scene* scene = engine::Scene::create();
  harness->runScene(scene);

  PromptLayer* prompt = PromptLayer::showPrompt("no pictures", PROMPT_TOUCH, 0);
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(logs.contains("prompt_bg.png"));
  prompt->addTitle("missing_title.png");
  harness->runFor(1.0f, kDt);
  harness->tap(400, 240);
  harness->runFor(0.6f, kDt);
  // The fixture adds no counter to this scene, so zero children means that the prompt closed on
  // the tap and left nothing behind, even without its panel picture.
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  WaitingLayer::showWaitLayer("no spinner");
  harness->runFor(0.5f, kDt);
  WaitingLayer::hindWaitLayer();

  // The offer is built, run for half a second and removed. Beyond the null check, the test passes
  // by getting through this without a crash.
  FreeGoldLayer* offer = FreeGoldLayer::create();
  ASSERT_NE(offer, nullptr);
  scene->addChild(offer);
  harness->runFor(0.5f, kDt);
  offer->removeFromParentAndCleanup(true);
  // One more frame after the removal, so that an action or timer still pointing at the offer would
  // show itself.
  harness->step(1, kDt);
}

}  // namespace
