#pragma once
// The real game scene (see BottomFixture.h) with the task texts, the egg count font and
// stand-in pictures of known sizes for the task panel, plus helpers that open a task of a
// chosen kind by moving the simulated clock to a second whose draw gives that kind.
#include <string>

#include "tests/hud/BottomFixture.h"

class GameTask;
class TaskLayer;
class TaskPanel;
class GoldenEggsLayer;

namespace tasktest {

constexpr float kBgW = 299, kBgH = 97;
constexpr float kEggW = 60, kEggH = 90;

// The draw a second gives: kind, time index and (kind 1) bird kind.
struct Draw {
  int kind;
  int t;
  int type;
};
Draw drawFor(long second);

class TaskTest : public bottomtest::BottomTest {
 protected:
  void SetUp() override;

  // Runs the game scene and lets the bars settle.
  void startTasks();
  TaskLayer* layer() const;
  TaskPanel* panel() const;
  GameTask* task() const;
  // Waits for the first task, then replaces it by one drawn at a second that gives `kind`, `t`
  // (and `type` for kind 1, -1 for any). Returns the open task.
  GameTask* openTask(int kind, int t, int type = -1);
  // Steps frames until the open task's usedTime reaches `seconds` (at most 700 s); false when
  // the task closed before.
  bool runUntilUsed(int seconds);
  // Steps frames until the panel's next once-per-second step has run.
  void runOneStep();
  void catchBirds(int kind, int n);
  int flyingCoins(int value = -1) const;
  GoldenEggsLayer* eggLayer() const;
};

}  // namespace tasktest
