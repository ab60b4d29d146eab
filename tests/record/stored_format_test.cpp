// The stored form of the player record, pinned by a checked-in settings file: a known record
// saves to exactly that file, and that file loads back into the known record. The file holds
// every key and every encoded value as written text, so a changed key, value form or encoding
// shows here even where the other record tests would read through the same changed code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RecordFixture.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"

namespace {

const std::string kKnownFile = std::string(RECORD_FIXTURE_DIR) + "/known_record.xml";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every saved field with a value of its own (and the unsaved ones away from their defaults).
void setKnownRecord(GameData* r) {
  r->level = 42;
  r->money = EncryptData(123456);
  r->logOnDays = 3;
  r->lastLogOnDay = 20000;
  r->totalCatch = 555;
  r->exp = 777;
  r->powerValue = 1234;
  r->eggCount = 6;
  r->taskDone = 8;
  r->maxMoney = EncryptData(654321);
  for (int i = 0; i < kSkillKinds; ++i) r->skillCount[i] = i + 3;
  for (int i = 0; i < kCatchKinds; ++i) r->catchCount[i] = 10 * i + 1;
  for (int i = 0; i < kLevelStateCount; ++i) r->levelState[i] = i % 2;
  for (int i = 0; i < kWeaponKinds; ++i) r->weaponState[i] = i == 2 ? 0 : 1;
  for (int i = 0; i < kAchievementCount; ++i) r->achievementDone[i] = i % 3 == 0 ? 1 : 0;
  r->firstShare = false;
  r->hasRated = true;
  r->needTutorial = false;
  r->headIndex = 13;
  r->machineId = "device-7";
  r->playerName = "Ada <&>";
  r->mapIndex = 2;
  r->coinMultiplier = 2;
  r->adState = 1;
}

void expectKnownRecord(const GameData* r) {
  EXPECT_EQ(r->level, 42);
  EXPECT_EQ(r->money.getValue(), 123456u);
  EXPECT_EQ(r->logOnDays, 3);
  EXPECT_EQ(r->lastLogOnDay, 20000);
  EXPECT_EQ(r->totalCatch, 555);
  EXPECT_EQ(r->exp, 777);
  EXPECT_EQ(r->powerValue, 1234);
  EXPECT_EQ(r->eggCount, 6);
  EXPECT_EQ(r->taskDone, 8);
  EXPECT_EQ(r->maxMoney.getValue(), 654321u);
  for (int i = 0; i < kSkillKinds; ++i) EXPECT_EQ(r->skillCount[i], i + 3) << i;
  for (int i = 0; i < kCatchKinds; ++i) EXPECT_EQ(r->catchCount[i], 10 * i + 1) << i;
  for (int i = 0; i < kLevelStateCount; ++i) EXPECT_EQ(r->levelState[i], i % 2) << i;
  for (int i = 0; i < kWeaponKinds; ++i) EXPECT_EQ(r->weaponState[i], i == 2 ? 0 : 1) << i;
  for (int i = 0; i < kAchievementCount; ++i) EXPECT_EQ(r->achievementDone[i], i % 3 == 0 ? 1 : 0) << i;
  EXPECT_FALSE(r->firstShare);
  EXPECT_TRUE(r->hasRated);
  EXPECT_FALSE(r->needTutorial);
  EXPECT_EQ(r->headIndex, 13);
  EXPECT_EQ(r->machineId, "device-7");
  EXPECT_EQ(r->playerName, "Ada <&>");
  // Not stored: back to a new player's values.
  EXPECT_EQ(r->mapIndex, 0);
  EXPECT_EQ(r->coinMultiplier, 1);
  EXPECT_EQ(r->adState, 0);
}

using StoredFormatTest = RecordFixture;

TEST_F(StoredFormatTest, AKnownRecordSavesToTheCheckedInFile) {
  const std::string known = readFile(kKnownFile);
  ASSERT_FALSE(known.empty()) << kKnownFile;
  GameData* r = GameData::shareData();
  setKnownRecord(r);
  r->saveNecessaryData();
  EXPECT_EQ(readFile(engine::Settings::instance()->getFilePath()), known);
  // Saving again writes the same bytes.
  r->saveNecessaryData();
  EXPECT_EQ(readFile(engine::Settings::instance()->getFilePath()), known);
}

TEST_F(StoredFormatTest, TheCheckedInFileLoadsIntoTheKnownRecord) {
  const std::string known = readFile(kKnownFile);
  ASSERT_FALSE(known.empty()) << kKnownFile;
  {
    std::ofstream out(engine::Settings::instance()->getFilePath(), std::ios::binary | std::ios::trunc);
    out << known;
  }
  expectKnownRecord(restart());
}

}  // namespace
