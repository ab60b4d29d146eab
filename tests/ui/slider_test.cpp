// The volume slider: value range and clamping, the thumb and the filled part, touches on the
// thumb only, the handler after every change.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "ui/VTControlSlider.h"
#include "ui/VTExitableLayer.h"

namespace pausetest {
namespace {

// Track and filled part 200 x 20, thumb 30 x 30: content 200 x 30. Centred on (400, 240), so
// the track runs from x 300 to 500 and the thumb's centre line is y 240.
constexpr float kTrackW = 200, kLeft = 300, kMidY = 240;

class SliderTest : public WidgetTest {
 protected:
  // The range is set before the value, because a value is clamped at once: 50 given to a fresh
  // slider with range 0 to 1 would be stored as 1. The callback comes after both, so the set-up
  // itself adds no calls to the counter.
  VTControlSlider* makeSlider(float maximum = 100, float value = 0) {
    VTControlSlider* slider = VTControlSlider::create(sizedSprite(200, 20), sizedSprite(200, 20), sizedSprite(30, 30));
    slider->setMinimumValue(0);
    slider->setMaximumValue(maximum);
    slider->setValue(value);
    slider->setValueChangedCallback(counter.get(), ENGINE_SEL_SENDER(Counter::onSender));
    slider->setPosition(engine::Vec2(400, kMidY));
    scene->addChild(slider, 2);
    return slider;
  }
  // In the slider's own coordinates, 0 to 200, not in window coordinates: add kLeft for the point
  // to touch.
  static float thumbX(const VTControlSlider* s) { return s->getThumbSprite()->getPositionX(); }
  // Reads the texture rectangle, since the filled part is cropped to its visible width and not
  // scaled.
  static float filledWidth(const VTControlSlider* s) { return s->getProgressSprite()->getTextureRect().size.width; }
};

TEST_F(SliderTest, AFreshSliderRunsFromZeroToOneAtZero) {
  VTControlSlider* slider = VTControlSlider::create(sizedSprite(200, 20), sizedSprite(200, 20), sizedSprite(30, 30));
  ASSERT_NE(slider, nullptr);
  // The larger of track and thumb in each direction: 200 wide from the track, 30 high from the
  // thumb.
  EXPECT_EQ(slider->getContentSize(), engine::Size(200, 30));
  EXPECT_FALSE(slider->isIgnoreAnchorPointForPosition());
  EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0);
  EXPECT_FLOAT_EQ(slider->getMaximumValue(), 1);
  EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0);
  EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 1);
  EXPECT_FLOAT_EQ(slider->getValue(), 0);
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_FALSE(slider->isSelected());
  EXPECT_EQ(slider->getBackgroundSprite()->getPosition(), engine::Vec2(100, 15));
  EXPECT_EQ(slider->getProgressSprite()->getPosition(), engine::Vec2(0, 15));
  // Anchored at the middle of its left edge, so a change of width moves only the right end and the
  // fill grows from x 0.
  EXPECT_EQ(slider->getProgressSprite()->getAnchorPoint(), engine::Vec2(0, 0.5f));
  EXPECT_EQ(slider->getThumbSprite()->getPosition(), engine::Vec2(0, 15));
  // The thumb is drawn last, on top.
  EXPECT_EQ(slider->getChildren().back(), slider->getThumbSprite());
}

TEST_F(SliderTest, RaisingTheMaximumOfAFreshSliderKeepsItsValueAndNotifies) {
  VTControlSlider* slider = VTControlSlider::create(sizedSprite(200, 20), sizedSprite(200, 20), sizedSprite(30, 30));
  slider->setValueChangedCallback(counter.get(), ENGINE_SEL_SENDER(Counter::onSender));
  EXPECT_EQ(counter->calls, 0);  // setting the handler does not call it
  slider->setMaximumValue(100);
  EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0);
  EXPECT_FLOAT_EQ(slider->getMaximumValue(), 100);
  EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0);
  // The allowed maximum follows the new maximum, from 1 to 100. Otherwise touches would still stop
  // at 1.
  EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 100);
  EXPECT_FLOAT_EQ(slider->getValue(), 0);
  // One call for the whole change, although the maximum and the allowed maximum both moved and the
  // value stayed at 0.
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(counter->last, slider);
}

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndPlaceTheThumb) {
  VTControlSlider* slider = makeSlider();
  const struct {
    // The thumb stands at value / 100 * 200: 25 gives 50. Values outside the range are clamped
    // first, so 150 is stored as 100 and puts the thumb at 200.
    float asked, stored, thumb;
  } cases[] = {{50, 50, 100}, {150, 100, 200}, {-5, 0, 0}, {25, 25, 50}, {100, 100, 200}, {0, 0, 0}};
  int calls = counter->calls;
  for (const auto& c : cases) {
    slider->setValue(c.asked);
    EXPECT_FLOAT_EQ(slider->getValue(), c.stored) << c.asked;
    EXPECT_FLOAT_EQ(thumbX(slider), c.thumb) << c.asked;
    // The filled part shows exactly the track left of the thumb.
    EXPECT_FLOAT_EQ(filledWidth(slider), c.thumb) << c.asked;
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, c.thumb) << c.asked;
    // The expected count goes up by exactly one per setValue, including the calls whose value had
    // to be clamped.
    EXPECT_EQ(counter->calls, ++calls) << "programmatic changes notify too";
  }
  EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionY(), 15);
}

TEST_F(SliderTest, AMinimumOrMaximumPastTheOtherEndMovesIt) {
  VTControlSlider* slider = makeSlider(100, 40);
  // 120 is above the maximum of 100, so the maximum is pushed to 120 + 1 = 121 and the value of 40
  // is raised to 120.
  slider->setMinimumValue(120);
  EXPECT_FLOAT_EQ(slider->getMinimumValue(), 120);
  EXPECT_FLOAT_EQ(slider->getMaximumValue(), 121);
  EXPECT_FLOAT_EQ(slider->getValue(), 120);
  // The same from the other side: 50 is below the minimum of 120, so the minimum drops to 50 - 1 =
  // 49 and the value comes down from 120 to 50.
  slider->setMaximumValue(50);
  EXPECT_FLOAT_EQ(slider->getMaximumValue(), 50);
  EXPECT_FLOAT_EQ(slider->getMinimumValue(), 49);
  EXPECT_FLOAT_EQ(slider->getValue(), 50);
}

TEST_F(SliderTest, DraggingTheThumbFollowsTheFingerAndStopsAtTheEnds) {
  VTControlSlider* slider = makeSlider(100, 50);
  // Value 50 of 100 puts the thumb in the middle of the track, at window x 300 + 100 = 400.
  const float grab = kLeft + 100;
  harness->touchDown(grab + 5, kMidY + 8);  // on the thumb, off its centre
  ASSERT_TRUE(slider->isSelected());
  EXPECT_EQ(slider->getThumbSprite()->getColor(), VTControlSlider::kDraggedThumbColor);
  // The thumb's centre jumps to the finger and does not keep the grab offset: x 405 is 105 points
  // along the 200-point track, so 52.5.
  EXPECT_NEAR(slider->getValue(), 52.5f, 1e-4);
  const struct {
    float x, value;
  } moves[] = {{kLeft + 150, 75}, {kLeft + 260, 100}, {kLeft - 80, 0}, {kLeft + 20, 10}, {900, 100}};
  for (const auto& m : moves) {
    harness->touchMove(m.x, kMidY + 60);  // the finger may leave the track vertically
    EXPECT_NEAR(slider->getValue(), m.value, 1e-4) << m.x;
  }
  harness->touchUp(900, kMidY);
  EXPECT_FALSE(slider->isSelected());
  EXPECT_EQ(slider->getThumbSprite()->getColor(), VTControlSlider::kIdleThumbColor);
  EXPECT_FLOAT_EQ(slider->getValue(), 100);
  EXPECT_FLOAT_EQ(thumbX(slider), kTrackW);
}

// The allowed range limits what a finger can reach, while the full range still decides where a
// value lies on the track and what setValue accepts.
TEST_F(SliderTest, ATouchCannotGoPastTheAllowedRange) {
  VTControlSlider* slider = makeSlider(100, 50);
  slider->setMaximumAllowedValue(80);
  slider->setMinimumAllowedValue(10);
  harness->touchDown(kLeft + 100, kMidY);
  // x 600 is past the end of the track and would give 100; the allowed maximum holds it at 80.
  harness->touchMove(kLeft + 300, kMidY);
  EXPECT_FLOAT_EQ(slider->getValue(), 80);
  harness->touchMove(kLeft - 300, kMidY);
  EXPECT_FLOAT_EQ(slider->getValue(), 10);
  harness->touchUp(kLeft - 300, kMidY);
  EXPECT_FLOAT_EQ(slider->getValue(), 10);
  // Programmatic values still cover the whole range.
  slider->setValue(95);
  EXPECT_FLOAT_EQ(slider->getValue(), 95);
}

// A handler must expect repeated calls with the same value: here it stays at 100 from the touch
// down to the release.
TEST_F(SliderTest, EveryMoveCallsTheHandlerEvenWithoutAChange) {
  VTControlSlider* slider = makeSlider(100, 100);
  const int before = counter->calls;
  harness->touchDown(kLeft + kTrackW, kMidY);
  harness->touchMove(kLeft + kTrackW + 50, kMidY);
  harness->touchMove(kLeft + kTrackW + 60, kMidY);
  harness->touchUp(kLeft + kTrackW + 60, kMidY);
  EXPECT_EQ(counter->calls, before + 4);  // began, two moves, ended
  EXPECT_FLOAT_EQ(slider->getValue(), 100);
}

TEST_F(SliderTest, ATouchBesideTheThumbIsNotClaimedAndReachesThePanelUnderIt) {
  // The panel has a lower z order than the slider and the priority of an exitable layer, so it
  // gets exactly those touches that the slider does not claim.
  Backdrop* under = Backdrop::create(engine::TouchMode::OneByOne, VTExitableLayer::kTouchPriority);
  scene->addChild(under, 1);
  VTControlSlider* slider = makeSlider(100, 0);
  const int before = counter->calls;
  // At value 0 the 30 x 30 thumb is centred on (300, 240) and covers x 285 to 315 and y 225 to
  // 255. x 316 and y 256 miss it by one point, and the other two touches hit the bare track.
  const engine::Vec2 misses[] = {{kLeft + 100, kMidY}, {kLeft + 16, kMidY}, {kLeft, kMidY + 16}, {kLeft + 200, kMidY}};
  for (const engine::Vec2& p : misses) harness->tap(p);
  EXPECT_EQ(under->began, 4);
  EXPECT_FLOAT_EQ(slider->getValue(), 0);
  EXPECT_EQ(counter->calls, before);
  // On the thumb the slider wins over the panel at -128.
  harness->tap(kLeft + 14, kMidY - 14);
  EXPECT_EQ(under->began, 4);
  // One call for the touch down and one for the release, even though the tap contains no move.
  EXPECT_EQ(counter->calls, before + 2);
}

// Three ways of being out of use are tried in turn: disabled, hidden itself, and visible inside a
// hidden parent. Each is undone before the next, so that only one of them can be the reason for
// the ignored touch.
TEST_F(SliderTest, ADisabledOrHiddenSliderIgnoresTouches) {
  VTControlSlider* slider = makeSlider(100, 50);
  const int before = counter->calls;
  slider->setEnabled(false);
  harness->touchDown(kLeft + 100, kMidY);
  harness->touchMove(kLeft + 200, kMidY);
  harness->touchUp(kLeft + 200, kMidY);
  slider->setEnabled(true);
  slider->setVisible(false);
  harness->tap(kLeft + 100, kMidY);
  slider->setVisible(true);
  engine::Node* holder = engine::Node::create();
  scene->addChild(holder);
  // removeFromParent drops the scene's reference, which may be the last one. The extra reference
  // keeps the slider alive until the holder has taken it over, and then it is given back.
  slider->retain();
  slider->removeFromParent();
  holder->addChild(slider);
  slider->release();
  holder->setVisible(false);
  // The slider's own visible flag is true here, so it has to look at its ancestors as well to
  // refuse this touch.
  harness->tap(kLeft + 100, kMidY);
  EXPECT_FLOAT_EQ(slider->getValue(), 50);
  EXPECT_EQ(counter->calls, before);
  EXPECT_FALSE(slider->isSelected());
}

TEST_F(SliderTest, ACancelledDragLetsTheThumbGoWhereItIs) {
  VTControlSlider* slider = makeSlider(100, 50);
  harness->touchDown(kLeft + 100, kMidY);
  harness->touchMove(kLeft + 140, kMidY);
  harness->touchCancel(kLeft + 140, kMidY);
  EXPECT_FALSE(slider->isSelected());
  EXPECT_EQ(slider->getThumbSprite()->getColor(), VTControlSlider::kIdleThumbColor);
  // A cancel ends the drag but does not undo it: x 440 is 140 / 200 of the track, so the value
  // stays at 70 and does not return to 50.
  EXPECT_FLOAT_EQ(slider->getValue(), 70);
}

TEST_F(SliderTest, TheSliderTakesItsTouchesAtItsOwnPriorityOnlyWhileOnScreen) {
  VTControlSlider* slider = makeSlider();
  engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
  // The cast picks the delegate base of the slider, the type under which it is registered with the
  // dispatcher.
  EXPECT_TRUE(touches->isRegistered(static_cast<engine::TargetedTouchDelegate*>(slider)));
  // Keeps the slider alive after it leaves the scene, because its pointer is still needed for the
  // second look-up.
  slider->retain();
  slider->removeFromParent();
  EXPECT_FALSE(touches->isRegistered(static_cast<engine::TargetedTouchDelegate*>(slider)));
  slider->release();
}

TEST_F(SliderTest, MissingPicturesGiveNoSlider) {
  // The trap records failed assertions so that the test can count them and go on after each one.
  engine::AssertTrap trap;
  EXPECT_EQ(VTControlSlider::create(nullptr, sizedSprite(10, 10), sizedSprite(10, 10)), nullptr);
  EXPECT_EQ(VTControlSlider::create(sizedSprite(10, 10), nullptr, sizedSprite(10, 10)), nullptr);
  EXPECT_EQ(VTControlSlider::create(sizedSprite(10, 10), sizedSprite(10, 10), nullptr), nullptr);
  // One assertion for each missing sprite. The count is compared again at the end of the test.
  EXPECT_EQ(trap.failures(), 3);
  EXPECT_TRUE(logs.contains("Background sprite must be not nil"));
  EXPECT_TRUE(logs.contains("Progress sprite must be not nil"));
  EXPECT_TRUE(logs.contains("Thumb sprite must be not nil"));

  // Creation from file names fails differently: an unloadable picture is logged by name and gives
  // null without an assertion, so the trap still counts 3.
  EXPECT_EQ(VTControlSlider::create("no_such_track.png", "no_such_fill.png", "no_such_thumb.png"), nullptr);
  EXPECT_TRUE(logs.contains("VTControlSlider: cannot load the picture no_such_track.png"));
  EXPECT_EQ(trap.failures(), 3);
}

}  // namespace
}  // namespace pausetest
