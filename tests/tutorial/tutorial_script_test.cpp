// The tutorial's script on its own, without a scene: what a touch does at each kind of step, the
// waves and the 0.55 s after a goal, what each practice result counts, where the hand stands, and
// a whole walk from the waiting state to the closing state.
#include <gtest/gtest.h>

#include <vector>

#include "tutorial/TutorialScript.h"

namespace {

using S = TutorialScript;

// The script advanced to `step` (each step taken the way a player takes it, without its practice).
S scriptAt(int step) {
  S script;
  while (script.getStep() < step) script.advance();
  return script;
}

TEST(TutorialScriptTest, WhatATouchDoesAtEachKindOfStep) {
  struct Case {
    int step;
    bool used, dragging, busy, onElement, aboveCannon;
    S::Touch touch;
  };
  const Case cases[] = {
      {-1, false, false, false, true, true, S::TOUCH_NEXT_STEP},   // the first touch only starts step 0
      {2, false, false, false, false, true, S::TOUCH_NEXT_STEP},   // tap anywhere
      {2, false, false, true, false, true, S::TOUCH_NOT_CLAIMED},  // busy
      {4, false, false, false, true, true, S::TOUCH_USE_ELEMENT},
      {4, false, false, false, false, true, S::TOUCH_FIRE},      // the field above the cannon
      {4, false, false, false, false, false, S::TOUCH_NOTHING},  // at or below the cannon
      {5, true, false, false, true, true, S::TOUCH_NOTHING},     // the element already used
      {6, false, false, false, true, true, S::TOUCH_START_DRAG},
      {6, true, false, false, true, true, S::TOUCH_SHOW_RANGE},
      {6, true, true, false, false, true, S::TOUCH_NOTHING},  // a drop that took no bird waits for another
      {S::kClosingStep, false, false, false, false, true, S::TOUCH_LEAVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    S script = scriptAt(c.step);
    if (c.used) script.dropped();
    if (c.dragging) script.dragStarted();
    script.setBusy(c.busy);
    EXPECT_EQ(script.touchBegan(c.onElement, c.aboveCannon), c.touch);
  }
}

TEST(TutorialScriptTest, WavesComeOnTheSecondLoopStepThenEvery21UntilStepNineEnds) {
  S script;
  std::vector<int> waves;
  for (int i = 1; i <= 50; ++i)
    if (script.tick().spawnWave) waves.push_back(i);
  EXPECT_EQ(waves, (std::vector<int>{2, 23, 44}));
  S late = scriptAt(S::kStepLastWithBirds + 1);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(late.tick().spawnWave);
}

TEST(TutorialScriptTest, AStepEnds11LoopStepsAfterItsGoal) {
  S script = scriptAt(S::kStepDoubleCoins);
  script.elementUsed();
  EXPECT_TRUE(script.isDoubleCoinPractice());
  EXPECT_EQ(script.getProgress(), 1);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(script.tick().stepDone);  // the goal is not reached
  script.coinsDoubled();
  EXPECT_EQ(script.getProgress(), 2);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(script.tick().stepDone) << i;
  EXPECT_TRUE(script.tick().stepDone);
}

TEST(TutorialScriptTest, EachPracticeCountsOnlyItsOwnResult) {
  struct Case {
    int step;
    void (*result)(S&);
    int progress;
  };
  const Case cases[] = {
      {S::kStepDoubleCoins, [](S& s) { s.coinsDoubled(); }, 2},
      {S::kStepIce, [](S& s) { s.birdMoved(true, false); }, 2},
      {S::kStepIce, [](S& s) { s.birdMoved(false, true); }, 1},  // a burning bird is not the ice's
      {S::kStepFire, [](S& s) { s.birdMoved(false, true); }, 2},
      {S::kStepSuperWeapon, [](S& s) { s.birdCaughtByBeam(); }, 2},
      {S::kStepSuperWeapon, [](S& s) { s.birdCaughtByNet(); }, 1},
      {S::kStepNetBomb, [](S& s) { s.birdCaughtByNet(); }, 2},
      {S::kStepNetBomb, [](S& s) { s.netsStepped(true); }, 2},
      {S::kStepNetBomb, [](S& s) { s.netsStepped(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    S script = scriptAt(c.step);
    if (S::advanceOf(c.step) == S::ADVANCE_DRAG) {
      script.dragStarted();
      script.dropped();
    } else {
      script.elementUsed();
    }
    EXPECT_EQ(script.getProgress(), 1);
    c.result(script);
    EXPECT_EQ(script.getProgress(), c.progress);
  }
  // Before the practice starts nothing counts.
  S idle = scriptAt(S::kStepNetBomb);
  idle.birdCaughtByNet();
  idle.netsStepped(true);
  EXPECT_EQ(idle.getProgress(), 0);
}

TEST(TutorialScriptTest, ADropTakesHoldOnceAndEndsTheDrag) {
  S script = scriptAt(S::kStepFire);
  script.dragStarted();
  script.dropped();
  script.birdMoved(false, true);
  script.birdMoved(false, true);
  EXPECT_EQ(script.getProgress(), 2);
  EXPECT_FALSE(script.isDragging());
}

TEST(TutorialScriptTest, TheHandOfEachStep) {
  using H = TutorialSteps::HandPlace;
  const H hands[S::kStepCount] = {S::HAND_BESIDE_TIP,
                                  S::HAND_BESIDE_TIP,
                                  S::HAND_BESIDE_TIP,
                                  S::HAND_BESIDE_TIP,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_DRAG_FROM_ELEMENT,
                                  S::HAND_DRAG_FROM_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_UPPER,
                                  S::HAND_UPPER,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_AT_ELEMENT,
                                  S::HAND_UPPER,
                                  S::HAND_HIDDEN};
  for (int step = 0; step < S::kStepCount; ++step) EXPECT_EQ(S::handOf(step), hands[step]) << step;
}

TEST(TutorialScriptTest, BusyStepsAndANewStepStartClean) {
  for (int step : {S::kStepProps, S::kStepCannon, S::kStepWeaponButton}) {
    S script = scriptAt(step);
    script.elementUsed();
    EXPECT_TRUE(script.isBusy()) << step;
    script.advance();
    EXPECT_FALSE(script.isBusy());
    EXPECT_EQ(script.getProgress(), 0);
  }
  S ice = scriptAt(S::kStepDoubleCoins);
  ice.elementUsed();
  ice.advance();
  ice.elementUsed();  // the ice step ends the double-coin practice
  EXPECT_FALSE(ice.isDoubleCoinPractice());
}

TEST(TutorialScriptTest, TheWalkEndsInTheClosingStateAndStaysThere) {
  S script;
  int steps = 0;
  while (script.getStep() < S::kClosingStep && steps < 100) {
    script.advance();
    ++steps;
  }
  EXPECT_EQ(steps, S::kStepCount + 1);
  script.advance();
  EXPECT_EQ(script.getStep(), S::kClosingStep);
  EXPECT_EQ(script.touchBegan(false, false), S::TOUCH_LEAVE);
}

}  // namespace
