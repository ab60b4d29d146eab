// Saving and loading the player record in the settings store. Every number goes through the save
// codec as the text of its "%d" form; flags are the store's bools, the head index a plain integer,
// the two texts plain strings.
#include <cstdio>
#include <cstdlib>
#include <string>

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

// Absent keys and texts that do not decode to digits read as 0.
int readNumber(engine::Settings* store, const std::string& key) {
  const std::string stored = store->getStringForKey(key.c_str(), "");
  return std::atoi(vtDecodeData(stored).c_str());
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

  store->flush();
}

void GameData::getNecessaryData() {
  engine::Settings* store = engine::Settings::instance();
  if (!store->getBoolForKey(kKeySaveMarker, false)) {
    store->setBoolForKey(kKeySaveMarker, true);
    store->flush();
    saveNecessaryData();
    return;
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
}
