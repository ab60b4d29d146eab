// Hunting tasks in the running game scene: the draw, the wait, progress, completion and
// failure to the second, the panel's texts, and the rewards the task layer pays.
#include <stdlib.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "app/GameScene.h"
#include "engine/base/Clock.h"
#include "engine/platform/Settings.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "field/FloatNum.h"
#include "field/GameMainLayer.h"
#include "hud/GameTopLayer.h"
#include "record/GameData.h"
#include "record/SaveKeys.h"
#include "tasks/AwardData.h"
#include "tasks/GameTask.h"
#include "tasks/TaskLayer.h"
#include "tasks/TaskPanel.h"
#include "tests/support/GameWorld.h"

namespace tasktest {
namespace {

// The task tables, written out: time and any-bird count by time index, the one-kind count by
// bird kind and time index, and the rewards by map and time index.
constexpr int kTimes[3] = {120, 300, 600};
// Indexed by time only. A hunt for birds of any kind that runs 300 s (index 1) asks for 150
// catches.
constexpr int kAnyCounts[3] = {50, 150, 300};
// The row is the bird kind, 0 to 14, and the column the time index. Kind 11 with 600 s (index 2)
// asks for 12 catches. Only tasks of kind 1 read this table.
constexpr int kKindCounts[15][3] = {{15, 50, 80}, {10, 40, 60}, {10, 40, 60}, {8, 25, 50}, {6, 20, 35},
                                    {5, 16, 30},  {4, 12, 25},  {4, 10, 20},  {4, 9, 18},  {3, 8, 16},
                                    {3, 7, 15},   {2, 6, 12},   {5, 12, 25},  {4, 10, 20}, {3, 7, 15}};
// Gold depends on the time alone; the three map rows are equal. The map still indexes the table,
// so a row can change without touching the tests.
constexpr int kGold[3][3] = {{100, 200, 400}, {100, 200, 400}, {100, 200, 400}};
// Unlike gold, experience grows tenfold with each map: a 120 s task pays 10, 100 or 1000.
constexpr int kExp[3][3] = {{10, 30, 100}, {100, 300, 1000}, {1000, 3000, 10000}};

// The fixture's drawFor() predicts the draw for a given second, and the task built in that second
// must match it field by field. Moving the clock on by one second per round gives 60 draws on each
// map.
TEST_F(TaskTest, DrawsFollowTheTablesAndRepeatWithinOneSecond) {
  struct Row {
    int map;
  } rows[] = {{0}, {1}, {2}};
  for (const Row& row : rows) {
    record()->mapIndex = row.map;
    std::set<int> kinds;
    for (int i = 0; i < 60; ++i) {
      const double now = engine::Clock::nowSeconds();
      // The cast drops the fraction, so the prediction depends on the whole second only. It has to
      // be made before the clock moves on, or it would describe a different task than a and b.
      const Draw d = drawFor(static_cast<long>(now));
      GameTask* a = new GameTask();
      GameTask* b = new GameTask();
      EXPECT_EQ(a->getTaskIndex(), d.kind);
      EXPECT_EQ(a->getRequiredType(), d.type);
      EXPECT_EQ(a->getRequiredTime(), kTimes[d.t]);
      // The bird kind may index kKindCounts only when the task kind is 1, as other tasks carry a
      // negative type. A playing task (kind 2) has no catches to make, hence 0.
      const int count = d.kind == 0 ? kAnyCounts[d.t] : d.kind == 1 ? kKindCounts[d.type][d.t] : 0;
      EXPECT_EQ(a->getRequiredCount(), count);
      EXPECT_EQ(a->getAwardGold(), kGold[row.map][d.t]);
      EXPECT_EQ(a->getAwardExp(), kExp[row.map][d.t]);
      EXPECT_EQ(a->getCompletedCount(), 0);
      EXPECT_EQ(a->getUsedTime(), 0);
      // Same second, same task.
      EXPECT_EQ(b->getTaskIndex(), a->getTaskIndex());
      EXPECT_EQ(b->getRequiredType(), a->getRequiredType());
      EXPECT_EQ(b->getRequiredTime(), a->getRequiredTime());
      kinds.insert(a->getTaskIndex());
      // Both tasks came from new, so the test holds a reference to each and has to give it up
      // itself.
      a->release();
      b->release();
      engine::Clock::advance(1.0);
    }
    // The three task kinds must each turn up at least once in the 60 draws, so a draw stuck on one
    // or two kinds fails here.
    EXPECT_EQ(kinds.size(), 3u);
  }
}

// Reads each cell through the static lookups. The draw test above reaches only the cells that its
// draws happen to hit.
TEST_F(TaskTest, TheGameTablesAreTheWrittenOnes) {
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(GameTask::timeFor(t), kTimes[t]);
    EXPECT_EQ(GameTask::anyCountFor(t), kAnyCounts[t]);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(GameTask::kindCountFor(k, t), kKindCounts[k][t]) << "kind " << k;
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(GameTask::goldFor(m, t), kGold[m][t]) << "map " << m;
      EXPECT_EQ(GameTask::expFor(m, t), kExp[m][t]) << "map " << m;
    }
  }
}

// Repeats some cells as plain literals, so a slip made alike in the game's table and in the arrays
// above still shows up here.
TEST_F(TaskTest, TablesHoldTheirCorners) {
  EXPECT_EQ(GameTask::timeFor(0), 120);
  EXPECT_EQ(GameTask::timeFor(2), 600);
  EXPECT_EQ(GameTask::anyCountFor(1), 150);
  EXPECT_EQ(GameTask::kindCountFor(0, 2), 80);
  EXPECT_EQ(GameTask::kindCountFor(11, 0), 2);
  EXPECT_EQ(GameTask::kindCountFor(14, 1), 7);
  EXPECT_EQ(GameTask::goldFor(2, 2), 400);
  EXPECT_EQ(GameTask::expFor(2, 2), 10000);
  EXPECT_EQ(GameTask::expFor(1, 0), 100);
  EXPECT_EQ(GameTask::expFor(0, 1), 30);
  // A damaged map index pays the nearest row instead of reading outside the table.
  EXPECT_EQ(GameTask::expFor(7, 2), 10000);
  // The map index is clamped at both ends: 7 becomes row 2 and pays 10000, -1 becomes row 0 and
  // pays 10.
  EXPECT_EQ(GameTask::expFor(-1, 0), 10);
}

// Tests the two verdicts on bare tasks, without a scene. A hunt is done when its count is reached
// with used time at or below the limit, and failed once used time exceeds the limit, whatever the
// count. A playing task is done from its limit onwards. The unknown kind 5 is neither, even at
// 9999 s.
TEST_F(TaskTest, CompletionAndFailureRules) {
  struct Case {
    int kind, count, time, completed, used;
    bool done, failed;
  } cases[] = {
      {0, 50, 120, 50, 120, true, false},   // last allowed second
      {0, 50, 120, 52, 121, false, true},   // counted after time ran out
      {0, 50, 120, 49, 120, false, false},  // still open
      {0, 50, 120, 0, 121, false, true},   {1, 4, 300, 4, 1, true, false},
      {1, 4, 300, 3, 301, false, true},    {2, 0, 300, 0, 299, false, false},
      {2, 0, 300, 0, 300, true, false},    {2, 0, 300, 0, 9999, true, false},  // playing never fails
      {5, 0, 300, 0, 9999, false, false},
  };
  for (const Case& c : cases) {
    // Bird kind 3 is just a valid type for the one-kind hunt; the other cases pass -1. Gold and
    // experience play no part in the verdicts.
    GameTask* t = new GameTask(c.kind, c.kind == 1 ? 3 : -1, c.count, c.time, 100, 10);
    t->setCompletedCount(c.completed);
    t->setUsedTime(c.used);
    EXPECT_EQ(t->isCompleted(), c.done) << c.kind << " " << c.completed << " " << c.used;
    EXPECT_EQ(t->isFailed(), c.failed) << c.kind << " " << c.completed << " " << c.used;
    t->release();
  }
}

// Only the text is capped, at both the count and the time: 53 of 50 reads 50/50, and 125 s of 120
// reads 2:00.
TEST_F(TaskTest, TextShowsAtMostTheRequiredCountAndTime) {
  GameTask* hunt = new GameTask(0, -1, 50, 120, 100, 10);
  hunt->setCompletedCount(53);
  hunt->setUsedTime(125);
  EXPECT_EQ(hunt->getTaskContent(), "hunt 50/50 gold 100 exp 10 time 2:00/2:00");
  // Below the limits the real values show: 61 s becomes 1:01, with the seconds padded to two
  // digits.
  hunt->setCompletedCount(7);
  hunt->setUsedTime(61);
  EXPECT_EQ(hunt->getTaskContent(), "hunt 7/50 gold 100 exp 10 time 1:01/2:00");
  hunt->release();
  // A playing task names its length in minutes, 300 / 60 = 5, and has no count in its text.
  GameTask* play = new GameTask(2, -2, 0, 300, 200, 30);
  play->setUsedTime(75);
  EXPECT_EQ(play->getTaskContent(), "play 5 min gold 200 exp 30 time 1:15/5:00");
  play->release();
}

// The formatter returns an empty string when the format is null, asks for more values than it is
// given, or holds a conversion that is not for integers. Surplus values are ignored, and %% prints
// a percent sign without using up a value.
TEST_F(TaskTest, TextFormatsTakeOnlyIntegers) {
  EXPECT_EQ(GameTask::formatInts("a %d%% b %03d", {7, 5}), "a 7% b 005");
  EXPECT_EQ(GameTask::formatInts("%d", {}), "");
  EXPECT_EQ(GameTask::formatInts("%s %d", {1}), "");
  EXPECT_EQ(GameTask::formatInts("%n", {1}), "");
  EXPECT_EQ(GameTask::formatInts(nullptr, {1}), "");
  EXPECT_EQ(GameTask::formatInts("no conversion", {1, 2}), "no conversion");
}

TEST_F(TaskTest, FirstTaskOpensSixSecondsInWithTipAndBubble) {
  startTasks();  // 0.6 s in
  EXPECT_EQ(task(), nullptr);
  // The countdown changes on whole-second steps, not on each frame. This run ends at 1.6 s, after
  // the first step and before the second.
  run(1.0f);  // first step at 1 s: countdown 5 over the clock
  EXPECT_EQ(panel()->getNextTaskCountdown(), 5);
  EXPECT_TRUE(panel()->getTimeLabel()->isVisible());
  EXPECT_EQ(panel()->getTimeLabel()->getString(), "5");
  EXPECT_EQ(panel()->getContentLabel()->getString(), "next in 0:05 (0/6)");
  run(4.3f);  // 5.9 s
  EXPECT_EQ(task(), nullptr);
  run(0.2f);  // 6.1 s
  ASSERT_NE(task(), nullptr);
  EXPECT_FALSE(panel()->getTimeLabel()->isVisible());
  EXPECT_TRUE(layer()->getTaskTip()->isVisible());
  EXPECT_EQ(layer()->getHintLabel()->getString(), "new task");
  // Gives the bubble time to grow to full scale. It must still be full 19 s later and be gone
  // after 1.3 s more, while the tip stays until the player answers it.
  run(0.4f);
  EXPECT_FLOAT_EQ(layer()->getTaskHint()->getScale(), 1.f);
  run(19.f);
  EXPECT_FLOAT_EQ(layer()->getTaskHint()->getScale(), 1.f);
  run(1.3f);
  EXPECT_FLOAT_EQ(layer()->getTaskHint()->getScale(), 0.f);
  EXPECT_TRUE(layer()->getTaskTip()->isVisible());

  // The task button shows the panel and stops the tip.
  harness->tap(layer()->getTaskButton()->getPosition());
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_FALSE(layer()->getTaskTip()->isVisible());
}

// The tip calls the player to the panel, so it must stay hidden when the panel is already open as
// the task arrives.
TEST_F(TaskTest, TaskCreatedWhilePanelShownRaisesNoTip) {
  startTasks();
  harness->tap(layer()->getTaskButton()->getPosition());
  ASSERT_TRUE(panel()->isVisible());
  // With the time spent in startTasks() this passes the 6 s mark at which the first task opens.
  run(6.f);
  ASSERT_NE(task(), nullptr);
  EXPECT_FALSE(layer()->getTaskTip()->isVisible());
}

// Progress is the record's total minus the total at the moment the task opened, so the 30 earlier
// catches must not count.
TEST_F(TaskTest, HuntCountsFromTheBaselineAndPaysOnCompletion) {
  // Has to be set before the task opens, because the baseline is taken at that moment.
  record()->totalCatch = 30;
  startTasks();
  GameTask* t = openTask(0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getInitCount(), 30);
  EXPECT_EQ(t->getCompletedCount(), 0);
  EXPECT_EQ(t->getRequiredCount(), 50);
  catchBirds(4, 49);
  // The count is right before any step has run: the panel hears of catches as they are recorded.
  // The step below is what moves the clock and the text.
  EXPECT_EQ(t->getCompletedCount(), 49);
  runOneStep();
  ASSERT_EQ(task(), t);
  EXPECT_EQ(panel()->getContentLabel()->getString(), "hunt 49/50 gold 100 exp 10 time 0:01/2:00");

  // Taken before the 50th catch, so the differences below hold the reward of this task alone.
  const int exp = record()->exp, done = record()->taskDone;
  // The saved text is only compared for a change, which shows that the reward reaches the settings
  // store and not just the record in memory.
  const std::string savedExp = engine::Settings::instance()->getStringForKey(kKeyExp);
  const int coinsBefore = flyingCoins();
  catchBirds(0, 1);
  // Reaching the count does not close the task by itself; the next one-second step judges it and
  // pays.
  runOneStep();
  EXPECT_EQ(task(), nullptr);
  EXPECT_EQ(record()->exp, exp + 10);
  EXPECT_EQ(record()->taskDone, done + 1);
  EXPECT_NE(engine::Settings::instance()->getStringForKey(kKeyExp), savedExp);
  // The 100 gold is paid as ten coins of 10 each.
  EXPECT_EQ(flyingCoins(10) - coinsBefore, 10);
  EXPECT_EQ(layer()->getHintLabel()->getString(), "done +100");
  EXPECT_EQ(panel()->getNextTaskCountdown(), 6);

  // The next task opens 6 s after the end; the countdown shows meanwhile.
  runOneStep();
  EXPECT_EQ(panel()->getTimeLabel()->getString(), "5");
  run(4.5f);
  EXPECT_EQ(task(), nullptr);
  run(1.6f);
  EXPECT_NE(task(), nullptr);
}

// Catches are judged on the following step, after used time has gone up by one. At 119 the step
// makes it 120, still within the limit, and the hunt completes. At 120 it becomes 121, and the
// hunt fails even with 50 or 52 catches.
TEST_F(TaskTest, CatchesInTheSecondAfterTheLimitFail) {
  struct Case {
    int at;      // usedTime when the catches are recorded
    int amount;  // catches recorded then
    bool completes;
  } cases[] = {{120, 50, false}, {120, 52, false}, {119, 50, true}, {119, 52, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // The cases share one scene, started in the first round. Experience and finished tasks add up
    // across rounds, so they are compared as differences.
    if (!scene) startTasks();
    GameTask* t = openTask(0, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(runUntilUsed(c.at));
    const int exp = record()->exp;
    const int done = record()->taskDone;
    catchBirds(2, c.amount);
    runOneStep();
    EXPECT_EQ(task(), nullptr);
    EXPECT_EQ(record()->exp - exp, c.completes ? 10 : 0);
    EXPECT_EQ(record()->taskDone - done, c.completes ? 1 : 0);
    EXPECT_EQ(layer()->getHintLabel()->getString(), c.completes ? "done +100" : "failed");
    if (!c.completes) {
      EXPECT_FALSE(layer()->getTaskTip()->isVisible());
    }
  }
}

// With no catches, the task is still open at exactly 120 s and closes on the step that makes it
// 121.
TEST_F(TaskTest, UnansweredHuntFailsOnTheStepPastItsTime) {
  startTasks();
  GameTask* t = openTask(1, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(runUntilUsed(120));
  EXPECT_EQ(task(), t);
  runOneStep();
  EXPECT_EQ(task(), nullptr);
  EXPECT_EQ(layer()->getHintLabel()->getString(), "failed");
}

TEST_F(TaskTest, OneKindHuntCountsOnlyThatKind) {
  startTasks();
  GameTask* t = openTask(1, 1);
  ASSERT_NE(t, nullptr);
  const int kind = t->getRequiredType();
  ASSERT_GE(kind, 0);
  EXPECT_EQ(t->getRequiredCount(), GameTask::kindCountFor(kind, 1));
  // Picks a different but valid bird: the modulo turns 14 + 1 into kind 0.
  catchBirds((kind + 1) % 15, 5);
  EXPECT_EQ(t->getCompletedCount(), 0);
  catchBirds(kind, 2);
  EXPECT_EQ(t->getCompletedCount(), 2);
  runOneStep();
  char frame[32];
  // The icon's frame name is built from the bird kind, so kind 3 must show bird_3_0_0.png.
  snprintf(frame, sizeof frame, "bird_%i_0_0.png", kind);
  EXPECT_EQ(panel()->getTaskIcon()->getDisplayFrame(), engine::SpriteFrameCache::instance()->getSpriteFrame(frame));
}

// The panel counts only while it is in the scene. Coming back, it works out progress from the
// record's total again, so the 4 catches made meanwhile are not lost: 3 + 4 = 7.
TEST_F(TaskTest, PanelOffTheScreenStopsCountingAndCatchesUpWhenBack) {
  startTasks();
  GameTask* t = openTask(0, 1);
  ASSERT_NE(t, nullptr);
  catchBirds(1, 3);
  EXPECT_EQ(t->getCompletedCount(), 3);
  TaskPanel* p = panel();
  // Taking the panel off its parent drops the parent's reference. This extra one keeps it alive
  // until addChild() holds it again, and only then may it be released.
  p->retain();
  // Passing false keeps the panel's actions and timers, so it can go on when it is put back.
  p->removeFromParentAndCleanup(false);
  catchBirds(1, 4);
  EXPECT_EQ(t->getCompletedCount(), 3);  // not listed by the record while off the screen
  layer()->addChild(p);
  p->release();
  EXPECT_EQ(t->getCompletedCount(), 7);
  // One more catch shows that live counting has resumed, beyond the catch-up on return.
  catchBirds(1, 1);
  EXPECT_EQ(t->getCompletedCount(), 8);
}

// At 299 s the task is still open; the next step reaches 300 and completes it. A hunt would fail
// only one step later, at 301.
TEST_F(TaskTest, PlayingTaskCompletesWhenItsTimeIsReached) {
  startTasks();
  GameTask* t = openTask(2, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getRequiredTime(), 300);
  EXPECT_EQ(t->getRequiredType(), -2);
  ASSERT_TRUE(runUntilUsed(299));
  EXPECT_EQ(task(), t);
  const int exp = record()->exp;
  runOneStep();
  EXPECT_EQ(task(), nullptr);
  EXPECT_EQ(record()->exp, exp + 30);
}

TEST_F(TaskTest, TenMinuteTaskOnTheLastMapPaysItsTopReward) {
  // The map has to be chosen before the task opens, since the reward checked here is the one the
  // task holds from its creation.
  record()->mapIndex = 2;
  startTasks();
  GameTask* t = openTask(0, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getAwardGold(), 400);
  EXPECT_EQ(t->getAwardExp(), 10000);
}

// The number of coins is ten times the multiplier, and the gold is split among them: 400 gold with
// multiplier 2 gives 20 coins of 20. The total stays the same, and so does the experience.
TEST_F(TaskTest, RewardCoinsFollowTheCoinMultiplier) {
  struct Case {
    int multiplier, gold, coins, value;
  } cases[] = {{1, 400, 10, 40}, {2, 400, 20, 20}, {1, 100, 10, 10}, {2, 15, 20, 0}};
  startTasks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    run(2.f);  // earlier coins arrive
    record()->coinMultiplier = c.multiplier;
    const int before = flyingCoins(c.value);
    const int exp = record()->exp;
    AwardData* award = new AwardData(c.gold, 5);
    // Calling the callback directly pays a reward without playing a task through.
    layer()->taskCompletedCallback(award);
    award->release();
    EXPECT_EQ(flyingCoins(c.value) - before, c.coins);
    EXPECT_EQ(record()->exp, exp + 5);
  }
  record()->coinMultiplier = 1;
}

// What a floating number covers in the window as drawn now: its times sign and digits.
engine::Rect drawnBox(const FloatNum* n) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Node* part : n->getChildren()) {
    const engine::Size s = part->getContentSize();
    for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(s.width, s.height)}) {
      const engine::Vec2 p = part->convertToWorldSpace(corner);
      x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
  }
  return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The comparisons are strict, so boxes that merely share an edge do not cover each other: 0 to 10
// and 10 to 20 are apart.
bool cover(const engine::Rect& a, const engine::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

TEST_F(TaskTest, TheTenNumbersOfARewardStandApartSoEachCanBeRead) {
  startTasks();
  run(2.5f);                                       // nothing else floating
  for (int attempt = 0; attempt < 5; ++attempt) {  // five draws of the ten random points
    SCOPED_TRACE(attempt);
    engine::Clock::advance(1.0);  // the points are drawn from a generator seeded with the second
    AwardData* award = new AwardData(100, 5);
    layer()->taskCompletedCallback(award);
    award->release();
    std::vector<FloatNum*> numbers;
    for (engine::Node* child : field()->getChildren())
      if (auto* n = dynamic_cast<FloatNum*>(child)) numbers.push_back(n);
    // Ten numbers of 10 gold each, as before.
    ASSERT_EQ(numbers.size(), 10u);
    for (FloatNum* n : numbers) {
      // Relies on the digits label being the first child of the number, ahead of the times sign.
      auto* digits = dynamic_cast<engine::LabelAtlas*>(n->getChildren().at(0));
      ASSERT_NE(digits, nullptr);
      EXPECT_EQ(digits->getString(), "10");
    }
    // At the top of their pop, and later on their way up, no number covers another.
    const float moments[] = {FloatNum::kPopTime, 1.0f - FloatNum::kPopTime};
    // The entries are waits, not points in time. They add up, so the second check falls 1 s after
    // the payment.
    for (float wait : moments) {
      run(wait);
      // Starting b at a + 1 compares each pair once, 45 pairs for ten numbers, and never a number
      // with itself.
      for (std::size_t a = 0; a < numbers.size(); ++a)
        for (std::size_t b = a + 1; b < numbers.size(); ++b)
          EXPECT_FALSE(cover(drawnBox(numbers[a]), drawnBox(numbers[b])))
              << "numbers " << a << " and " << b << " at " << drawnBox(numbers[a]).origin.x << ","
              << drawnBox(numbers[a]).origin.y << " and " << drawnBox(numbers[b]).origin.x << ","
              << drawnBox(numbers[b]).origin.y;
    }
    // They rise and fade over their 2 s as every floating number does, then are gone.
    run(1.05f);
    // About 2.05 s have passed by now. The pointers in numbers may no longer be used, so the
    // field's children are counted afresh.
    int left = 0;
    for (engine::Node* child : field()->getChildren()) left += dynamic_cast<FloatNum*>(child) ? 1 : 0;
    EXPECT_EQ(left, 0);
    run(2.0f);  // the coins arrive
  }
}

// What a node draws in window points: the union of it and its shown descendants.
engine::Rect shownBox(const engine::Node* node) {
  engine::Rect box;
  bool any = false;
  std::vector<const engine::Node*> todo{node};
  while (!todo.empty()) {
    const engine::Node* n = todo.back();
    todo.pop_back();
    // Leaving before the children are pushed drops the whole branch, since a hidden node hides
    // what is below it.
    if (!n->isVisible()) continue;
    for (const engine::Node* child : n->getChildren()) todo.push_back(child);
    const engine::Size s = n->getContentSize();
    // A node without a size adds no box, but its children are already on the stack and still
    // count.
    if (s.width <= 0 || s.height <= 0) continue;
    const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 c = n->convertToWorldSpace(engine::Vec2(s.width, s.height));
    // Taking the smaller corner and absolute lengths keeps the box valid when a node is mirrored
    // by a negative scale.
    const engine::Rect r(std::fmin(a.x, c.x), std::fmin(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
    // The first box replaces the default one instead of being joined to it, so the default never
    // stretches the result.
    box = any ? box.unionWithRect(r) : r;
    any = true;
  }
  return box;
}

TEST_F(TaskTest, TheNumbersOfARewardAreClearOfTheBubbleAndTheHudsButtonsFromTheirFirstFrame) {
  // The bubble and the buttons at the sizes of the game's pictures.
  auto* frames = engine::SpriteFrameCache::instance();
  // The frames must be in the cache before startTasks() builds the scene, so that its sprites take
  // these sizes.
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(181, 68)), "task_hint.png");
  for (const char* name : {"btn_egg_nor.png", "btn_egg_dow.png", "btn_egg_dis.png"})
    frames->addSpriteFrame(vttest::blankFrame(engine::Size(64, 64)), name);
  for (const char* name : {"task_btn_nor.png", "task_btn_dow.png"})
    frames->addSpriteFrame(vttest::blankFrame(engine::Size(66, 66)), name);
  startTasks();
  run(2.5f);
  record()->eggCount = 2;
  layer()->giveEggBack();  // the egg button shows a count
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    engine::Clock::advance(1.0);
    AwardData* award = new AwardData(100, 5);
    layer()->taskCompletedCallback(award);
    award->release();
    std::vector<FloatNum*> numbers;
    for (engine::Node* child : field()->getChildren())
      if (auto* n = dynamic_cast<FloatNum*>(child)) numbers.push_back(n);
    ASSERT_EQ(numbers.size(), 10u);
    // The bubble at its full size, where it stands once grown; the buttons as drawn.
    engine::Sprite* bubble = layer()->getTaskHint();
    // The content size ignores scale, so the full box is known even while the bubble is still
    // growing. Subtracting half the size assumes that the bubble is anchored at its centre.
    const engine::Size b = bubble->getContentSize();
    const engine::Rect bubbleBox(bubble->getPositionX() - b.width / 2, bubble->getPositionY() - b.height / 2, b.width,
                                 b.height);
    // The boxes are measured once, right after the payment, and reused for the three moments.
    const struct {
      const char* name;
      engine::Rect box;
    } covers[] = {{"bubble", bubbleBox},
                  {"egg button", shownBox(layer()->getEggButton())},
                  {"task button", shownBox(layer()->getTaskButton())},
                  {"level badge", shownBox(scene->getTopLayer()->getTitleCircle())},
                  {"skills button", shownBox(scene->getTopLayer()->getPropButton())}};
    const float moments[] = {1.f / 60, 0.5f - 1.f / 60, 0.5f};  // the first frame, 0.5 s, 1 s
    // These waits add up too: 1/60 s, then 0.5 s, then 1 s after the payment.
    for (float wait : moments) {
      run(wait);
      for (const auto& c : covers)
        for (std::size_t i = 0; i < numbers.size(); ++i)
          EXPECT_FALSE(cover(drawnBox(numbers[i]), c.box))
              << "number " << i << " at " << drawnBox(numbers[i]).origin.x << "," << drawnBox(numbers[i]).origin.y
              << " under the " << c.name;
    }
    // The bubble is really there by then.
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.f);
    // The reward is paid as before: ten numbers of 10 that rise, fade and are gone after 2 s.
    for (FloatNum* n : numbers) {
      auto* digits = dynamic_cast<engine::LabelAtlas*>(n->getChildren().at(0));
      ASSERT_NE(digits, nullptr);
      EXPECT_EQ(digits->getString(), "10");
    }
    // Brings the total to 2.05 s, just past the life of a number.
    run(1.05f);
    int left = 0;
    for (engine::Node* child : field()->getChildren()) left += dynamic_cast<FloatNum*>(child) ? 1 : 0;
    EXPECT_EQ(left, 0);
    run(5.0f);  // the coins arrive, the bubble is gone
  }
}

// Checks that a reward goes through levelling and not only into the experience total. The exact
// level is left open; it just has to be above 5.
TEST_F(TaskTest, BigExperienceRewardRaisesTheLevel) {
  record()->level = 5;
  startTasks();
  AwardData* award = new AwardData(400, 10000);
  layer()->taskCompletedCallback(award);
  award->release();
  EXPECT_GT(record()->level, 5);
  // The small head shows the new level.
  layer()->setSmallHeadVisible(true);
  EXPECT_TRUE(layer()->getSmallHead()->isVisible());
  char level[8];
  // The label pads to two digits, so level 7 would read 07.
  snprintf(level, sizeof level, "%02d", record()->level);
  EXPECT_EQ(layer()->getSmallHeadLevelLabel()->getString(), level);
}

}  // namespace
}  // namespace tasktest
