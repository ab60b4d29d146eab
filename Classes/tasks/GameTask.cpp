/*
 * Draws a timed task at random and judges its progress. The constructor picks the kind of task and
 * one time index; that index sets the time limit, the catch count of a hunt and the reward column,
 * while the player's map picks the reward row. The counters are moved from outside through the
 * setters, and the completion, failure and text methods just read them.
 */
#include "tasks/GameTask.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "record/GameData.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"

namespace {
constexpr int kTimes[3] = {120, 300, 600};
constexpr int kAnyCounts[3] = {50, 150, 300};
// One row for each bird kind, one column for each time index; the longer the time, the higher the
// count.
constexpr int kKindCounts[15][3] = {{15, 50, 80}, {10, 40, 60}, {10, 40, 60}, {8, 25, 50}, {6, 20, 35},
                                    {5, 16, 30},  {4, 12, 25},  {4, 10, 20},  {4, 9, 18},  {3, 8, 16},
                                    {3, 7, 15},   {2, 6, 12},   {5, 12, 25},  {4, 10, 20}, {3, 7, 15}};
constexpr int kGold[3][3] = {{100, 200, 400}, {100, 200, 400}, {100, 200, 400}};
constexpr int kExp[3][3] = {{10, 30, 100}, {100, 300, 1000}, {1000, 3000, 10000}};

// Pins i to 0..n-1 so the table lookups stay in bounds: with n = 3, -1 reads entry 0 and 7 reads
// entry 2.
int clampIndex(int i, int n) { return std::min(std::max(i, 0), n - 1); }

const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}
}  // namespace

int GameTask::timeFor(int t) { return kTimes[clampIndex(t, 3)]; }
int GameTask::anyCountFor(int t) { return kAnyCounts[clampIndex(t, 3)]; }
int GameTask::kindCountFor(int k, int t) { return kKindCounts[clampIndex(k, kBirdKinds)][clampIndex(t, 3)]; }
int GameTask::goldFor(int m, int t) { return kGold[clampIndex(m, 3)][clampIndex(t, 3)]; }
int GameTask::expFor(int m, int t) { return kExp[clampIndex(m, 3)][clampIndex(t, 3)]; }

GameTask::GameTask() {
  completedCount = 0;
  usedTime = 0;
  srand48(static_cast<long>(engine::Clock::timeSeconds()));
  taskIndex = static_cast<int>(lrand48() % 3);
  // One t serves all the tables: t = 1 on map index 2 means 300 seconds, 200 gold and 3000
  // experience.
  const int t = static_cast<int>(lrand48() % 3);
  requiredTime = timeFor(t);
  if (taskIndex == kHuntAny) {
    requiredType = -1;
    requiredCount = anyCountFor(t);
  } else if (taskIndex == kHuntKind) {
    requiredType = static_cast<int>(lrand48() % kBirdKinds);
    requiredCount = kindCountFor(requiredType, t);
  } else {
    requiredType = -2;
    requiredCount = 0;
  }
  // A record with a map index out of range (a damaged save) pays the nearest row.
  const int m = GameData::shareData()->mapIndex;
  awardGold = goldFor(m, t);
  awardExp = expFor(m, t);
}

GameTask::GameTask(int index, int type, int count, int time, int gold, int exp)
    : taskIndex(index), requiredType(type), requiredCount(count), requiredTime(time), awardGold(gold), awardExp(exp) {}

bool GameTask::isCompleted() const {
  if (taskIndex == kHuntAny || taskIndex == kHuntKind)
    return completedCount >= requiredCount && usedTime <= requiredTime;
  if (taskIndex == kKeepPlaying) return usedTime >= requiredTime;
  return false;
}

// The limit itself still counts as in time: a 120-second hunt can complete at 120 and fails from
// 121. A hunt with all its catches also turns to failed if its time runs on past the limit; a
// keep-playing task never fails.
bool GameTask::isFailed() const { return (taskIndex == kHuntAny || taskIndex == kHuntKind) && usedTime > requiredTime; }

std::string GameTask::formatInts(const char* format, std::initializer_list<int> args) {
  // A text whose conversions cannot all be filled with integers is dropped, not shown half-filled.
  bool complete = false;
  std::string out = vtFormatInts(format, args, &complete);
  if (!complete) {
    engine::log("GameTask: unusable text format \"%s\"", format);
    return std::string();
  }
  return out;
}

std::string GameTask::getTaskContent() const {
  // Capped so the shown clock stops at the limit: 125 used seconds of 120 show as 2 and 0.
  const int e = std::min(usedTime, requiredTime);
  if (taskIndex == kHuntAny || taskIndex == kHuntKind)
    return formatInts(textOf("task_hunt_fishes"), {std::min(completedCount, requiredCount), requiredCount, awardGold,
                                                   awardExp, e / 60, e % 60, requiredTime / 60, requiredTime % 60});
  if (taskIndex == kKeepPlaying)
    return formatInts(textOf("task_continue_game"),
                      {requiredTime / 60, awardGold, awardExp, e / 60, e % 60, requiredTime / 60, requiredTime % 60});
  return std::string();
}
