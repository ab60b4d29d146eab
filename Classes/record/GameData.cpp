#include "record/GameData.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "platform/PlatformHandler.h"
#include "record/VTCodec.h"

namespace {

GameData* g_sharedData = nullptr;

constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr int kLogOnBonusPerDay = 100;
constexpr int kLogOnBonusMax = 500;

// Experience needed at level L for the next level.
constexpr float kExpPerLevelSquared = 200.f;
constexpr float kExpBase = 500.f;

GameData::Presentation& presentation() {
  static GameData::Presentation hooks;
  return hooks;
}

bool validIndex(int i, int count) { return i >= 0 && i < count; }

// The list keeps listeners alive; a listener that is not a framework object (a test double)
// is simply held by pointer.
engine::RefCounted* asCounted(DataChangeListener* l) { return dynamic_cast<engine::RefCounted*>(l); }

}  // namespace

GameData* GameData::shareData() {
  if (g_sharedData == nullptr) {
    // The pointer is set before loading, so a shareData() call made during the load gets this
    // record instead of creating another.
    g_sharedData = new GameData();
    g_sharedData->getNecessaryData();
  }
  return g_sharedData;
}

void GameData::purgeSharedData() {
  if (g_sharedData == nullptr) return;
  GameData* old = g_sharedData;
  // Cleared before the release, so shareData() cannot hand out a record that is being destroyed.
  g_sharedData = nullptr;
  old->release();
}

GameData::~GameData() = default;

void GameData::setPresentation(Presentation hooks) { presentation() = std::move(hooks); }

void GameData::showAchievement(int id) {
  if (presentation().achievementUnlocked) presentation().achievementUnlocked(id);
}

bool GameData::writable(const char* verb) const {
  if (telling == 0) return true;
  engine::log("GameData: %s from inside a listener refused", verb);
  ENGINE_ASSERT(telling == 0, "the record is written from inside a listener");
  return false;
}

// ---- gold -------------------------------------------------------------------------------------

void GameData::addMoney(int n) {
  credit(n);
  dataChange();
}

bool GameData::reduceMoney(int n, Spending what) {
  if (!spend(n, what)) return false;
  dataChange();
  return true;
}

void GameData::credit(int n) {
  if (!writable("credit")) return;
  money.addSaturating(n);
  mark(kChangeMoney);
}

bool GameData::spend(int n, Spending what) {
  if (!writable("spend")) return false;
  if (static_cast<unsigned>(n) > money.getValue()) {
    if (presentation().notEnoughGold) presentation().notEnoughGold(what);
    return false;
  }
  money -= static_cast<unsigned>(n);
  mark(kChangeMoney);
  return true;
}

// ---- the verbs of a game ----------------------------------------------------------------------

void GameData::earnExperience(int n) {
  if (!writable("earnExperience")) return;
  exp += n;
  mark(kChangeExperience);
}

bool GameData::addPower(int n) {
  if (!writable("addPower")) return false;
  powerValue += n;
  mark(kChangePower);
  return powerValue >= kFullPower;
}

bool GameData::takeFullCharge() {
  if (!writable("takeFullCharge") || powerValue < kFullPower) return false;
  powerValue = 0;  // not announced: the bearer shows the empty charge itself
  return true;
}

bool GameData::buyWeapon(int kind, int price) {
  if (!validIndex(kind, kWeaponKinds) || !spend(price, Spending::Purchase)) return false;
  weaponState[kind] = 1;
  mark(kChangeWeapons);
  return true;
}

bool GameData::buySkill(int kind, int price) {
  if (!validIndex(kind, kSkillKinds) || !spend(price, Spending::Purchase)) return false;
  skillCount[kind] += 1;
  mark(kChangeSkills);
  return true;
}

bool GameData::useSkill(int kind) {
  if (!writable("useSkill") || !validIndex(kind, kSkillKinds) || skillCount[kind] <= 0) return false;
  skillCount[kind] -= 1;
  mark(kChangeSkills);
  return true;
}

void GameData::countCatch(int kind) {
  if (!writable("countCatch") || !validIndex(kind, kCatchKinds)) return;
  totalCatch += 1;
  catchCount[kind] += 1;
  mark(kChangeCatches);
}

void GameData::countEgg() {
  if (!writable("countEgg")) return;
  eggCount += 1;
  mark(kChangeEggs);
}

bool GameData::takeEgg() {
  if (!writable("takeEgg") || eggCount <= 0) return false;
  eggCount -= 1;
  mark(kChangeEggs);
  return true;
}

void GameData::countTask() {
  if (!writable("countTask")) return;
  taskDone += 1;
  mark(kChangeTasks);
}

void GameData::setCoinMultiplier(int n) {
  if (!writable("setCoinMultiplier")) return;
  coinMultiplier = n;  // not announced
}

void GameData::rewardRating(int gold) {
  if (!writable("rewardRating")) return;
  hasRated = true;
  money.addSaturating(gold);
  for (int& count : skillCount) count += 1;
  mark(kChangeFlags | kChangeMoney | kChangeSkills);
}

void GameData::markShared() {
  if (!writable("markShared")) return;
  firstShare = false;
  mark(kChangeFlags);
}

bool GameData::takeTutorialTurn() {
  if (!writable("takeTutorialTurn") || !needTutorial) return false;
  needTutorial = false;
  mark(kChangeFlags);
  return true;
}

void GameData::setMapIndex(int map) {
  if (!writable("setMapIndex")) return;
  mapIndex = map;
  mark(kChangeProfile);
}

void GameData::setHeadIndex(int head) {
  if (!writable("setHeadIndex")) return;
  headIndex = head;
  mark(kChangeProfile);
}

void GameData::setPlayerName(const std::string& name) {
  if (!writable("setPlayerName")) return;
  playerName = name;
  mark(kChangeProfile);
}

// ---- announcing -------------------------------------------------------------------------------

float GameData::expNeeded(int level) {
  return kExpPerLevelSquared * static_cast<float>(level) * static_cast<float>(level) + kExpBase;
}

bool GameData::levelUpIfDue() {
  if (static_cast<float>(exp) < expNeeded(level)) return false;
  level += 1;
  if (level > kMaxPlayerLevel) level = kMaxPlayerLevel;
  ENGINE_DLOG("level: %d", level);
  exp = 0;  // experience above the threshold is dropped
  mark(kChangeLevel | kChangeExperience | kChangeLevelGained);
  return true;
}

void GameData::dataChange() {
  roundAsked = true;
  // Asked for during a round: merged into the round that follows it.
  if (delivering) return;
  deliverRounds();
}

void GameData::deliverRounds() {
  delivering = true;
  while (roundAsked) {
    roundAsked = false;
    checkAchievement();
    levelUpIfDue();
    // A round that no verb marked follows fields written directly: it announces everything.
    delivered = pending != 0 ? pending : static_cast<unsigned>(kChangeAll);
    pending = 0;
    // The count is taken once; the bound is re-checked so a misbehaving handler that removes a
    // listener cannot make us read past the end.
    ++telling;
    const size_t count = listeners.size();
    for (size_t i = 0; i < count && i < listeners.size(); ++i) listeners[i]->datachangeHandler();
    --telling;
    delivered = 0;
    if (money.getValue() > maxMoney.getValue()) maxMoney = money;
    // What the listeners asked for runs now, outside the round; its dataChange() asks for the next.
    runDeferred();
  }
  delivering = false;
}

void GameData::afterThisRound(std::function<void()> step) {
  if (!step) return;
  if (telling > 0) {
    deferred.push_back(std::move(step));
  } else {
    step();
  }
}

void GameData::addAListener(DataChangeListener* l) {
  if (l == nullptr) return;
  if (telling > 0) {
    // Registered from inside a handler: its first call comes after the round, not inside it.
    listeners.push_back(l);
    listenerRefs.emplace_back(asCounted(l));
    deferred.push_back([this, l] {
      if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) tellFirst(l);
    });
    return;
  }
  tellFirst(l);
  listeners.push_back(l);
  listenerRefs.emplace_back(asCounted(l));
  // Steps the first call deferred run now, unless a round is being delivered (it runs them).
  if (!delivering) runDeferred();
}

void GameData::tellFirst(DataChangeListener* l) {
  const unsigned outer = delivered;
  delivered = kChangeAll;
  ++telling;
  l->datachangeHandler();
  --telling;
  delivered = outer;
}

void GameData::runDeferred() {
  std::vector<std::function<void()>> steps;
  steps.swap(deferred);
  for (auto& step : steps) step();
}

void GameData::removeAListener(DataChangeListener* l) {
  auto it = std::find(listeners.begin(), listeners.end(), l);
  if (it == listeners.end()) return;
  const auto index = it - listeners.begin();
  listeners.erase(it);
  // The reference goes last: the listener may be destroyed with it.
  listenerRefs.erase(listenerRefs.begin() + index);
}

int GameData::getContinousLogOn() {
  const int today = static_cast<int>(vtGetMillisecond() / kMillisecondsPerDay);
  const int d = today - lastLogOnDay;
  if (d <= 0) {
    logOnDays = 0;
  } else if (d == 1) {
    logOnDays += 1;
  } else {
    logOnDays = 1;
  }
  money.addSaturating(std::min(logOnDays * kLogOnBonusPerDay, kLogOnBonusMax));
  lastLogOnDay = today;
  return logOnDays;
}

void GameData::hostAddMoney(int amount) {
  GameData* record = shareData();
  record->credit(amount);
  record->dataChange();
  record->saveNecessaryData();
}

void GameData::hostControlAdState(int state) {
  GameData* record = shareData();
  if (state == 0 || record->adState != 0) return;
  record->adState = 1;
  record->mark(kChangeFlags);
  record->dataChange();
}

void GameData::registerHostCallbacks() {
  // Both are static functions that fetch the record on each call, so the registration stays valid
  // after purgeSharedData().
  PlatformHandler::setHostHandlers(&GameData::hostAddMoney, &GameData::hostControlAdState);
}
