/*
 * Decides how the tutorial moves from step to step, from fixed per-step tables and a few counters,
 * and leaves acting on the decisions to the caller. touchBegan only answers what a touch means;
 * the caller reports back through elementUsed, dragStarted, dropped or advance, which change the
 * state. Practice events raise stepProgress, and tick turns a reached goal into a delayed
 * stepDone, which the caller must answer with advance.
 */
#include "tutorial/TutorialScript.h"

namespace {

constexpr TutorialSteps::Advance kAdvance[TutorialSteps::kStepCount] = {
    TutorialSteps::ADVANCE_TAP_ANYWHERE, TutorialSteps::ADVANCE_TAP_ANYWHERE, TutorialSteps::ADVANCE_TAP_ANYWHERE,
    TutorialSteps::ADVANCE_TAP_ANYWHERE, TutorialSteps::ADVANCE_TAP_ELEMENT,  TutorialSteps::ADVANCE_TAP_ELEMENT,
    TutorialSteps::ADVANCE_DRAG,         TutorialSteps::ADVANCE_DRAG,         TutorialSteps::ADVANCE_TAP_ELEMENT,
    TutorialSteps::ADVANCE_TAP_ELEMENT,  TutorialSteps::ADVANCE_TAP_ANYWHERE, TutorialSteps::ADVANCE_TAP_ANYWHERE,
    TutorialSteps::ADVANCE_TAP_ELEMENT,  TutorialSteps::ADVANCE_TAP_ELEMENT,  TutorialSteps::ADVANCE_TAP_ELEMENT,
    TutorialSteps::ADVANCE_TAP_ELEMENT,  TutorialSteps::ADVANCE_TAP_ANYWHERE, TutorialSteps::ADVANCE_TAP_ANYWHERE,
};
// Using the element or dropping the skill sets the progress to 1, so a goal of 2 asks for one
// success on the field after that.
constexpr int kGoal[TutorialSteps::kStepCount] = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// Tap-anywhere steps from this one on show the hand high up, over the field, not at the centre.
constexpr int kFirstUpperHandStep = 10;

}  // namespace

TutorialSteps::Advance TutorialSteps::advanceOf(int step) {
  if (step < 0 || step >= kStepCount) return ADVANCE_TAP_ANYWHERE;
  return kAdvance[step];
}

int TutorialSteps::goalOf(int step) {
  if (step < 0 || step >= kStepCount) return 0;
  return kGoal[step];
}

TutorialSteps::HandPlace TutorialSteps::handOf(int step) {
  if (step < 0 || step >= kStepCount) return HAND_CENTRE;
  switch (advanceOf(step)) {
    case ADVANCE_TAP_ELEMENT:
      return HAND_AT_ELEMENT;
    case ADVANCE_DRAG:
      return HAND_DRAG_FROM_ELEMENT;
    case ADVANCE_TAP_ANYWHERE:
      break;
  }
  if (step == kStepBirdsPicture) return HAND_HIDDEN;
  // The first tips lie around the window's centre: the hand stands beside them.
  return step >= kFirstUpperHandStep ? HAND_UPPER : HAND_BESIDE_TIP;
}

TutorialScript::Touch TutorialScript::touchBegan(bool onElement, bool aboveCannon) const {
  // The order matters: busy wins over everything, and the waiting and closing states must be
  // sorted out before advanceOf, which reads both as tap-anywhere and would turn the closing tap
  // into another step.
  if (busy) return TOUCH_NOT_CLAIMED;
  if (stepIndex < 0) return TOUCH_NEXT_STEP;
  if (stepIndex >= kClosingStep) return TOUCH_LEAVE;
  const Advance way = advanceOf(stepIndex);
  if (way == ADVANCE_TAP_ANYWHERE) return TOUCH_NEXT_STEP;
  if (onElement) {
    if (stepProgress != 0) return way == ADVANCE_DRAG ? TOUCH_SHOW_RANGE : TOUCH_NOTHING;
    return way == ADVANCE_DRAG ? TOUCH_START_DRAG : TOUCH_USE_ELEMENT;
  }
  // A dropped skill that took no bird claims the next touch for another drop.
  return !dragging && aboveCannon ? TOUCH_FIRE : TOUCH_NOTHING;
}

TutorialScript::Tick TutorialScript::tick() {
  Tick t;
  // The counter starts at 20, so the first wave comes on the second tick; after a wave it climbs
  // from 1 to 21 before the next.
  if (spawnCounter > kSpawnEvery && stepIndex <= kStepLastWithBirds) {
    t.spawnWave = true;
    spawnCounter = 0;
  }
  const int goal = goalOf(stepIndex);
  if (goal > 0 && stepProgress >= goal) {
    completionCountdown += 1;
    // The eleventh tick at the goal is the first to report the end, and it is reported again on
    // each tick until advance clears the progress.
    t.stepDone = completionCountdown > kCompletionSteps;
  }
  spawnCounter += 1;
  return t;
}

void TutorialScript::advance() {
  busy = false;
  stepProgress = 0;
  dragging = false;
  if (stepIndex < kClosingStep) stepIndex += 1;
}

void TutorialScript::startPractice() {
  stepProgress = 1;
  // advance leaves the countdown as it was, so it must restart here; a leftover 11 would end this
  // practice on its first tick at the goal.
  completionCountdown = 0;
}

void TutorialScript::elementUsed() {
  switch (stepIndex) {
    case kStepProps:
    case kStepCannon:
    case kStepWeaponButton:
      // Touches stay unclaimed from here until advance, which the layer calls when the animation
      // has ended.
      busy = true;
      break;
    case kStepDoubleCoins:
      doubleCoinPractice = true;
      startPractice();
      break;
    case kStepIce:
      doubleCoinPractice = false;
      break;
    case kStepSuperWeapon:
    case kStepNetBomb:
      startPractice();
      break;
    default:
      break;
  }
}

void TutorialScript::birdCaughtByNet() {
  if (stepIndex == kStepNetBomb && stepProgress > 0) stepProgress += 1;
}

void TutorialScript::birdCaughtByBeam() {
  if (stepIndex == kStepSuperWeapon && stepProgress > 0) stepProgress += 1;
}

void TutorialScript::coinsDoubled() {
  if (stepIndex == kStepDoubleCoins) stepProgress += 1;
}

void TutorialScript::netsStepped(bool noNetsLeft) {
  if (stepIndex == kStepNetBomb && stepProgress > 0 && noNetsLeft) stepProgress += 1;
}

void TutorialScript::birdMoved(bool frozen, bool burning) {
  // The drag outlives the drop: it ends here, once a moving bird shows the step's effect, or in
  // advance.
  if (dragging && ((frozen && stepIndex == kStepIce) || (burning && stepIndex == kStepFire))) {
    stepProgress += 1;
    dragging = false;
  }
}
