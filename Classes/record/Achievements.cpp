/*
 * Decides which achievements the player record has just earned and announces each one once. A
 * table holds one test per id, and isAchievementReached() is the bounds-checked way into it.
 * GameData::checkAchievement() runs at the start of every dataChange() round, before a due
 * level-up is settled, so a level gained in one round is tested in the next.
 */
#include "record/Achievements.h"

#include "engine/scene/Node.h"
#include "record/GameData.h"

namespace {

using Test = bool (*)(const GameData&);

// Any nonzero state counts as owned. A new player's {1, 0, 0, 0, 0} fails at the second entry.
bool allWeaponsOwned(const GameData& r) {
  for (int state : r.weaponState) {
    if (state == 0) return false;
  }
  return true;
}

// Index = achievement id.
const Test kTests[kAchievementCount] = {
    [](const GameData& r) { return r.totalCatch == 1; },
    [](const GameData& r) { return r.totalCatch == 1000; },
    [](const GameData& r) { return r.totalCatch == 100000; },
    [](const GameData& r) { return r.money.getValue() > 1000u; },
    [](const GameData& r) { return r.money.getValue() > 10000u; },
    [](const GameData& r) { return r.money.getValue() > 500000u; },
    [](const GameData& r) { return r.level > 1; },
    [](const GameData& r) { return r.level == 10; },
    [](const GameData& r) { return r.level == 15; },
    [](const GameData& r) { return r.level == 30; },
    [](const GameData& r) { return r.level == 40; },
    [](const GameData& r) { return r.level == 50; },
    [](const GameData& r) { return r.level == 60; },
    [](const GameData& r) { return r.level == 80; },
    [](const GameData& r) { return r.level == 99; },
    [](const GameData& r) { return r.taskDone == 1; },
    [](const GameData& r) { return r.taskDone == 10; },
    [](const GameData& r) { return r.taskDone == 1000; },
    [](const GameData& r) { return r.hasRated; },
    [](const GameData& r) { return r.eggCount == 10; },
    [](const GameData& r) { return r.weaponState[3] == 1; },
    [](const GameData& r) { return r.weaponState[4] == 1; },
    allWeaponsOwned,
    [](const GameData& r) { return r.catchCount[19] == 1; },
    [](const GameData& r) { return !r.firstShare; },
    [](const GameData& r) { return r.catchCount[0] == 1000; },
    [](const GameData& r) { return r.catchCount[4] == 500; },
    [](const GameData& r) { return r.catchCount[6] == 500; },
    [](const GameData& r) { return r.catchCount[11] == 500; },
    [](const GameData& r) { return r.catchCount[12] == 100; },
    [](const GameData& r) { return r.catchCount[9] == 100; },
    [](const GameData& r) { return r.catchCount[13] == 500; },
    [](const GameData& r) { return r.catchCount[3] == 500; },
    [](const GameData& r) { return r.catchCount[7] == 500; },
};

}  // namespace

// Looks only at the record's present values, not at achievementDone, so it can turn false again
// after an unlock.
bool isAchievementReached(const GameData& record, int id) {
  if (id < 0 || id >= kAchievementCount) return false;
  return kTests[id](record);
}

void GameData::checkAchievement() {
  bool reached[kAchievementCount];
  // All tests run before the first announcement, so a hook that changes the record cannot alter
  // this pass's results.
  for (int i = 0; i < kAchievementCount; ++i) reached[i] = isAchievementReached(*this, i);
  for (int i = 0; i < kAchievementCount; ++i) {
    if (achievementDone[i] == 0 && reached[i]) {
      // Set before the hook runs, so a nested check cannot announce the id twice. It also stops
      // repeats: eggs going 10, 9, 10 unlock id 19 once.
      achievementDone[i] = 1;
      showAchievement(i);
    }
  }
}

void GameData::removeAchievement(engine::Node* node) {
  if (node != nullptr) node->removeFromParentAndCleanup(true);
}
