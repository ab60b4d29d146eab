#pragma once
// The tutorial's script: the eighteen steps (0 .. 17) and the closing state (18) as tables and a
// step machine that decides every transition from plain facts (where a touch landed, what the
// practice field saw), without nodes. TutorialsLayer shows what the script decides.
//
//   TutorialScript script;                        // waiting: step -1
//   script.touchBegan(false, true);               // -> TOUCH_NEXT_STEP
//   script.advance();                             // step 0
//   ...
//   TutorialScript::Tick t = script.tick();       // once per practice-field loop step
//   if (t.spawnWave) ...; if (t.stepDone) ...
//
// Per step: its way to advance (tap anywhere, tap the element, drag from the element) and its goal
// (the progress at which it ends by itself, 0 for none). A step with a goal ends 11 loop steps
// (0.55 s) after the goal is reached. Five steps practise on the field: 5 a catch with double
// coins, 6 a frozen bird, 7 a burning bird, 8 a catch by the beam, 9 a catch by the net bomb (or
// the last of its nets gone).

// The tables, shared by the script and its façade.
struct TutorialSteps {
  // How a step advances.
  enum Advance { ADVANCE_TAP_ANYWHERE = 0, ADVANCE_TAP_ELEMENT = 1, ADVANCE_DRAG = 2 };
  static constexpr int kStepCount = 18;
  static constexpr int kClosingStep = 18;
  static constexpr int kWaitingStep = -1;
  // The steps with something of their own to do.
  static constexpr int kStepProps = 4;
  static constexpr int kStepDoubleCoins = 5;
  static constexpr int kStepIce = 6;
  static constexpr int kStepFire = 7;
  static constexpr int kStepSuperWeapon = 8;
  static constexpr int kStepNetBomb = 9;
  static constexpr int kStepLevelDown = 12;
  static constexpr int kStepLevelUp = 13;
  static constexpr int kStepCannon = 14;
  static constexpr int kStepWeaponButton = 15;
  static constexpr int kStepBirdsPicture = 17;
  // Skill picture i is the element of step kFirstSkillStep + i.
  static constexpr int kFirstSkillStep = 5;
  static constexpr int kSkillCount = 5;
  // New waves of birds come until this step ends.
  static constexpr int kStepLastWithBirds = 9;

  // Per step 0..17 (other values read tap-anywhere / no goal).
  static Advance advanceOf(int step);
  static int goalOf(int step);

  // Where the hand stands when a step begins: at the element or swiping from it (no text), or
  // saying "tap to go on" beside the tip, at the window's centre or high over the field.
  enum HandPlace { HAND_AT_ELEMENT, HAND_DRAG_FROM_ELEMENT, HAND_BESIDE_TIP, HAND_CENTRE, HAND_UPPER, HAND_HIDDEN };
  static HandPlace handOf(int step);
};

class TutorialScript : public TutorialSteps {
 public:
  // What a touch that begins does.
  enum Touch {
    TOUCH_NOT_CLAIMED,  // busy: the touch goes on to others
    TOUCH_NEXT_STEP,
    TOUCH_LEAVE,        // the closing state's tap
    TOUCH_USE_ELEMENT,  // a tap-the-element step's element, not yet used
    TOUCH_START_DRAG,   // a drag step's element, not yet used: the drag begins
    TOUCH_SHOW_RANGE,   // a drag step's element, already used: the circle shows again
    TOUCH_FIRE,         // the field above the cannon
    TOUCH_NOTHING,      // claimed, nothing happens
  };
  Touch touchBegan(bool onElement, bool aboveCannon) const;

  // What one loop step of the practice field asks for.
  struct Tick {
    bool spawnWave = false;
    bool stepDone = false;
  };
  // After the field's step: a wave of birds every 21 loop steps while birds come; the step's end
  // 0.55 s after its goal.
  Tick tick();

  // The next step (18 at the most): not busy, no progress, no drag.
  void advance();
  // The element of the current step was used: the step's own state (busy windows, the double-coin
  // practice, a practice under way).
  void elementUsed();
  // A drag from the element begins / the skill was dropped.
  void dragStarted() { dragging = true; }
  void dropped() { startPractice(); }
  // Practice results seen on the field.
  void birdCaughtByNet();
  void birdCaughtByBeam();
  void coinsDoubled();
  void netsStepped(bool noNetsLeft);
  void birdMoved(bool frozen, bool burning);
  void setBusy(bool b) { busy = b; }

  int getStep() const { return stepIndex; }
  int getProgress() const { return stepProgress; }
  int getCompletionCountdown() const { return completionCountdown; }
  bool isDoubleCoinPractice() const { return doubleCoinPractice; }
  bool isDragging() const { return dragging; }
  bool isBusy() const { return busy; }

  static constexpr int kSpawnEvery = 20;
  static constexpr int kCompletionSteps = 10;

 private:
  void startPractice();

  int stepIndex = kWaitingStep;
  int stepProgress = 0;
  int completionCountdown = 0;
  int spawnCounter = kSpawnEvery;
  bool doubleCoinPractice = false;
  bool dragging = false;
  bool busy = false;
};
