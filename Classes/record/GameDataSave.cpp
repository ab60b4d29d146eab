// Saving and loading the player record in the settings store. Every number goes through the save
// codec as the text of its "%d" form; flags are the store's bools, the head index a plain integer,
// the two texts plain strings.
//
// A save writes the save marker together with the record, in one flush, so that no store says "saved"
// without holding the record. Loading goes by what the store holds rather than by the marker alone: a
// record is loaded even when its marker is missing or garbled, and one that cannot be read is kept aside
// before a new player's record replaces it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "record/SaveKeys.h"
#include "record/VTCodec.h"

namespace {

std::string indexedKey(const char* prefix, int index) {
  char key[64];
  std::snprintf(key, sizeof key, "%s%d", prefix, index);
  return key;
}

void writeNumber(engine::Settings* store, const std::string& key, int value) {
  const std::string text = vtIntToStr(value);
  store->setStringForKey(key.c_str(), vtEncodeData(text.c_str(), static_cast<int>(text.size())));
}

// Absent keys and texts that do not decode to digits read as 0. Read like atoi (leading blanks, a sign,
// digits up to the first non-digit), except that a number beyond the int range saturates instead of being
// undefined.
int readNumber(engine::Settings* store, const std::string& key) {
  const std::string stored = store->getStringForKey(key.c_str(), "");
  const long long n = std::strtoll(vtDecodeData(stored).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// A loaded value outside its valid range (a tampered or damaged store) is brought to the nearest end, with
// a log line naming the field, so that no later sum overflows and no table is indexed out of range.
void clampLoaded(int& value, int low, int high, const char* field, int index = -1) {
  if (value >= low && value <= high) return;
  const int fixed = value < low ? low : high;
  if (index >= 0) {
    engine::log("GameData: saved %s[%d] %d is out of range %d..%d; using %d", field, index, value, low, high, fixed);
  } else {
    engine::log("GameData: saved %s %d is out of range %d..%d; using %d", field, value, low, high, fixed);
  }
  value = fixed;
}

// True when the decoded text reads as a number the way readNumber reads it: blanks, a sign, a digit.
bool decodesToNumber(engine::Settings* store, const char* key) {
  if (!store->hasKey(key)) return false;
  const std::string plain = vtDecodeData(store->getStringForKey(key, ""));
  std::size_t i = plain.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return false;
  if (plain[i] == '+' || plain[i] == '-') ++i;
  return i < plain.size() && plain[i] >= '0' && plain[i] <= '9';
}

// Whether the store holds any key of the saved record (the marker aside).
bool holdsARecord(engine::Settings* store) {
  for (const char* key : {kKeyLevel, kKeyMoney, kKeyLogOnDays, kKeyLastLogOnDay, kKeyTotalCatch, kKeyExp,
                          kKeyPowerValue, kKeyEggCount, kKeyTaskDone, kKeyMaxMoney, kKeyFirstShare, kKeyHasRated,
                          kKeyNeedTutorial, kKeyHeadIndex, kKeyMachineId, kKeyPlayerName}) {
    if (store->hasKey(key)) return true;
  }
  const struct {
    const char* prefix;
    int count;
  } tables[] = {{kKeySkillCountPrefix, kSkillKinds},
                {kKeyCatchCountPrefix, kCatchKinds},
                {kKeyLevelStatePrefix, kLevelStateCount},
                {kKeyWeaponStatePrefix, kWeaponKinds},
                {kKeyAchievementPrefix, kAchievementCount}};
  for (const auto& table : tables) {
    for (int i = 0; i < table.count; ++i) {
      if (store->hasKey(indexedKey(table.prefix, i))) return true;
    }
  }
  return false;
}

}  // namespace

void GameData::saveNecessaryData() {
  engine::Settings* store = engine::Settings::instance();
  if (level > kMaxPlayerLevel - 1) level = kMaxPlayerLevel;

  writeNumber(store, kKeyLevel, level);
  writeNumber(store, kKeyMoney, static_cast<int>(money.getValue()));
  writeNumber(store, kKeyLogOnDays, logOnDays);
  writeNumber(store, kKeyLastLogOnDay, lastLogOnDay);
  writeNumber(store, kKeyTotalCatch, totalCatch);
  writeNumber(store, kKeyExp, exp);
  writeNumber(store, kKeyPowerValue, powerValue);
  writeNumber(store, kKeyEggCount, eggCount);
  writeNumber(store, kKeyTaskDone, taskDone);
  writeNumber(store, kKeyMaxMoney, static_cast<int>(maxMoney.getValue()));

  for (int i = 0; i < kSkillKinds; ++i) writeNumber(store, indexedKey(kKeySkillCountPrefix, i), skillCount[i]);
  for (int i = 0; i < kCatchKinds; ++i) writeNumber(store, indexedKey(kKeyCatchCountPrefix, i), catchCount[i]);
  for (int i = 0; i < kLevelStateCount; ++i) writeNumber(store, indexedKey(kKeyLevelStatePrefix, i), levelState[i]);
  for (int i = 0; i < kWeaponKinds; ++i) writeNumber(store, indexedKey(kKeyWeaponStatePrefix, i), weaponState[i]);

  store->setBoolForKey(kKeyFirstShare, firstShare);
  store->setBoolForKey(kKeyHasRated, hasRated);
  store->setBoolForKey(kKeyNeedTutorial, needTutorial);
  for (int i = 0; i < kAchievementCount; ++i) {
    store->setBoolForKey(indexedKey(kKeyAchievementPrefix, i).c_str(), achievementDone[i] != 0);
  }

  if (machineId.empty()) machineId = PlatformHandler::getMachineId();
  if (playerName.empty()) playerName = PlatformHandler::getPlayerName();
  store->setIntegerForKey(kKeyHeadIndex, headIndex);
  store->setStringForKey(kKeyMachineId, machineId);
  store->setStringForKey(kKeyPlayerName, playerName);
  store->setBoolForKey(kKeySaveMarker, true);

  store->flush();
}

void GameData::getNecessaryData() {
  engine::Settings* store = engine::Settings::instance();
  const bool marked = store->getBoolForKey(kKeySaveMarker, false);
  if (!holdsARecord(store)) {
    // First run; a marker without a record (left by an older build cut off between its two first saves)
    // has nothing to keep.
    if (marked) engine::log("GameData: the store is marked as saved but holds no record; starting as a new player");
    saveNecessaryData();
    return;
  }
  if (!marked) {
    const std::string marker =
        store->hasKey(kKeySaveMarker) ? "\"" + store->getStringForKey(kKeySaveMarker).substr(0, 40) + "\"" : "missing";
    if (!decodesToNumber(store, kKeyLevel) || !decodesToNumber(store, kKeyMoney)) {
      store->keepAside("the save marker is " + marker + " and the record's level and gold cannot be read");
      engine::log("GameData: the saved record cannot be used; starting as a new player");
      saveNecessaryData();
      return;
    }
    engine::log("GameData: the save marker is %s, not \"true\"; loading the record the store holds", marker.c_str());
  }

  money = EncryptData(static_cast<unsigned>(readNumber(store, kKeyMoney)));
  logOnDays = readNumber(store, kKeyLogOnDays);
  lastLogOnDay = readNumber(store, kKeyLastLogOnDay);
  totalCatch = readNumber(store, kKeyTotalCatch);
  exp = readNumber(store, kKeyExp);
  level = readNumber(store, kKeyLevel);
  powerValue = readNumber(store, kKeyPowerValue);
  eggCount = readNumber(store, kKeyEggCount);
  maxMoney = EncryptData(static_cast<unsigned>(readNumber(store, kKeyMaxMoney)));
  headIndex = store->getIntegerForKey(kKeyHeadIndex, 0);

  for (int i = 0; i < kSkillKinds; ++i) skillCount[i] = readNumber(store, indexedKey(kKeySkillCountPrefix, i));
  for (int i = 0; i < kCatchKinds; ++i) catchCount[i] = readNumber(store, indexedKey(kKeyCatchCountPrefix, i));
  for (int i = 0; i < kLevelStateCount; ++i) levelState[i] = readNumber(store, indexedKey(kKeyLevelStatePrefix, i));
  for (int i = 0; i < kWeaponKinds; ++i) weaponState[i] = readNumber(store, indexedKey(kKeyWeaponStatePrefix, i));

  firstShare = store->getBoolForKey(kKeyFirstShare, false);
  hasRated = store->getBoolForKey(kKeyHasRated, false);
  taskDone = readNumber(store, kKeyTaskDone);
  needTutorial = store->getBoolForKey(kKeyNeedTutorial, true);
  machineId = store->getStringForKey(kKeyMachineId, "");
  playerName = store->getStringForKey(kKeyPlayerName, "");
  for (int i = 0; i < kAchievementCount; ++i) {
    achievementDone[i] = store->getBoolForKey(indexedKey(kKeyAchievementPrefix, i).c_str(), false) ? 1 : 0;
  }
  clampLoadedValues();
}

void GameData::clampLoadedValues() {
  // Gold keeps its whole 32-bit range: gold above the int range is saved as a negative decimal.
  clampLoaded(level, 1, kMaxPlayerLevel, "level");
  clampLoaded(exp, 0, kMaxLoadedCount, "exp");
  clampLoaded(logOnDays, 0, kMaxLogOnDays, "logOnDays");
  clampLoaded(lastLogOnDay, 0, kMaxLogOnDay, "lastLogOnDay");
  clampLoaded(totalCatch, 0, kMaxLoadedCount, "totalCatch");
  clampLoaded(powerValue, 0, kMaxLoadedCount, "powerValue");
  clampLoaded(eggCount, 0, kMaxLoadedCount, "eggCount");
  clampLoaded(taskDone, 0, kMaxLoadedCount, "taskDone");
  clampLoaded(headIndex, 0, kHeadCount - 1, "headIndex");
  for (int i = 0; i < kSkillKinds; ++i) clampLoaded(skillCount[i], 0, kMaxLoadedCount, "skillCount", i);
  for (int i = 0; i < kCatchKinds; ++i) clampLoaded(catchCount[i], 0, kMaxLoadedCount, "catchCount", i);
  for (int i = 0; i < kLevelStateCount; ++i) clampLoaded(levelState[i], 0, kMaxLoadedCount, "levelState", i);
  for (int i = 0; i < kWeaponKinds; ++i) clampLoaded(weaponState[i], 0, 1, "weaponState", i);
}
