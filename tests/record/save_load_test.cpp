/*
 * Checks that the player record survives the trip through the settings store, and what becomes of
 * it when the stored data is out of range, malformed or cut off. The tests change the record and
 * save it, or plant values in the store behind the record's back, and then call restart() and look
 * at the record that is loaded. Small helpers decode and encode single entries, so a test can see
 * the stored text itself and not just what loading makes of it. Planted values must be flushed
 * before restart() to count as saved.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"
#include "record/SaveKeys.h"
#include "record/VTCodec.h"

namespace {

// Returns the stored text without turning it into a number, so a test sees what was written before
// any clamping done on load.
std::string decodedValue(const std::string& key) {
  return vtDecodeData(engine::Settings::instance()->getStringForKey(key, ""));
}

std::string indexed(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, so a test comparing two reads must also check that the text is not empty.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the store without touching the live record, which lets a test plant values that a save
// would have corrected.
void encodeInto(const std::string& key, const std::string& plain) {
  engine::Settings::instance()->setStringForKey(key, vtEncodeData(plain.data(), static_cast<int>(plain.size())));
}

}  // namespace

using SaveLoadTest = RecordFixture;

// Creating the record is enough to save it; no save is asked for here. The reload drops the values
// held in memory, so the checks below read the file.
TEST_F(SaveLoadTest, FirstRunWritesTheCreationValuesKeyByKey) {
  GameData::shareData();
  engine::Settings::instance()->reload();  // what is on disk
  engine::Settings* store = engine::Settings::instance();
  EXPECT_TRUE(store->getBoolForKey(kKeySaveMarker, false));
  const struct {
    std::string key;
    const char* decoded;
  } numbers[] = {{kKeyLevel, "1"},
                 {kKeyMoney, "300"},
                 {kKeyMaxMoney, "300"},
                 {kKeyLogOnDays, "0"},
                 {kKeyExp, "0"},
                 {kKeyTaskDone, "0"},
                 {kKeyEggCount, "0"},
                 {kKeyPowerValue, "0"},
                 {kKeyTotalCatch, "0"},
                 {kKeyLastLogOnDay, "0"},
                 {indexed(kKeyWeaponStatePrefix, 0), "1"},
                 {indexed(kKeyWeaponStatePrefix, 4), "0"},
                 {indexed(kKeyLevelStatePrefix, 0), "1"},
                 {indexed(kKeyCatchCountPrefix, 19), "0"}};
  for (const auto& n : numbers) EXPECT_EQ(decodedValue(n.key), n.decoded) << n.key;
  for (int i = 0; i < kSkillKinds; ++i) EXPECT_EQ(decodedValue(indexed(kKeySkillCountPrefix, i)), "2");
  EXPECT_TRUE(store->getBoolForKey(kKeyNeedTutorial, false));
  EXPECT_TRUE(store->getBoolForKey(kKeyFirstShare, false));
  // The default passed in is the opposite of the expected value, here and in the other flag
  // checks, so a missing key fails the test instead of passing by its default.
  EXPECT_FALSE(store->getBoolForKey(kKeyHasRated, true));
  for (int i = 0; i < kAchievementCount; ++i) {
    EXPECT_TRUE(store->hasKey(indexed(kKeyAchievementPrefix, i)));
    EXPECT_FALSE(store->getBoolForKey(indexed(kKeyAchievementPrefix, i), true));
  }
  // No host: the bridge's fallbacks fill the identity.
  EXPECT_EQ(store->getStringForKey(kKeyMachineId, ""), "vantrel-110");
  EXPECT_EQ(store->getStringForKey(kKeyPlayerName, ""), "me");
  EXPECT_EQ(store->getIntegerForKey(kKeyHeadIndex, -1), 0);
}

// The saved fields get values that are mostly distinct, so one that is dropped or stored under
// another's key shows up after the restart.
TEST_F(SaveLoadTest, EveryNonTransientFieldSurvivesARestart) {
  GameData* r = GameData::shareData();
  r->money = EncryptData(4321);
  r->maxMoney = EncryptData(9999);
  r->level = 42;
  r->exp = 77;
  r->logOnDays = 3;
  r->lastLogOnDay = 20000;
  r->totalCatch = 555;
  r->powerValue = 1234;
  r->eggCount = 6;
  r->taskDone = 8;
  r->headIndex = 13;
  r->needTutorial = false;
  r->firstShare = false;
  r->hasRated = true;
  r->weaponState[3] = 1;
  r->skillCount[4] = 9;
  r->catchCount[17] = 31;
  r->levelState[2] = 5;
  r->achievementDone[33] = 1;
  // UTF-8 bytes outside ASCII followed by the characters that XML has to escape; both must come
  // back unchanged.
  r->playerName = "\xE7\x8C\x8E\xE4\xBA\xBA <&>";
  r->machineId = "device-7";
  r->mapIndex = 2;        // not saved
  r->coinMultiplier = 2;  // not saved
  r->adState = 1;         // not saved
  r->saveNecessaryData();

  GameData* back = restart();
  EXPECT_EQ(back->money.getValue(), 4321u);
  EXPECT_EQ(back->maxMoney.getValue(), 9999u);
  EXPECT_EQ(back->level, 42);
  EXPECT_EQ(back->exp, 77);
  EXPECT_EQ(back->logOnDays, 3);
  EXPECT_EQ(back->lastLogOnDay, 20000);
  EXPECT_EQ(back->totalCatch, 555);
  EXPECT_EQ(back->powerValue, 1234);
  EXPECT_EQ(back->eggCount, 6);
  EXPECT_EQ(back->taskDone, 8);
  EXPECT_EQ(back->headIndex, 13);
  EXPECT_FALSE(back->needTutorial);
  EXPECT_FALSE(back->firstShare);
  EXPECT_TRUE(back->hasRated);
  EXPECT_EQ(back->weaponState[3], 1);
  EXPECT_EQ(back->skillCount[4], 9);
  EXPECT_EQ(back->catchCount[17], 31);
  EXPECT_EQ(back->levelState[2], 5);
  EXPECT_EQ(back->achievementDone[33], 1);
  // The neighbour of the achievement set above must stay 0, which shows that the index is kept
  // exactly.
  EXPECT_EQ(back->achievementDone[32], 0);
  EXPECT_EQ(back->playerName, "\xE7\x8C\x8E\xE4\xBA\xBA <&>");
  EXPECT_EQ(back->machineId, "device-7");
  EXPECT_EQ(back->mapIndex, 0);
  EXPECT_EQ(back->coinMultiplier, 1);
  EXPECT_EQ(back->adState, 0);
}

// The cases sit below, on and above the cap of 99. Saving 120 corrects the live record as well as
// the stored text, so both are checked.
TEST_F(SaveLoadTest, LevelIsClampedOnSaveAndOnLoad) {
  const struct {
    int level;
    int saved;
  } cases[] = {{98, 98}, {99, 99}, {120, 99}};
  for (const auto& c : cases) {
    GameData* r = GameData::shareData();
    r->level = c.level;
    r->saveNecessaryData();
    EXPECT_EQ(r->level, c.saved);
    EXPECT_EQ(decodedValue(kKeyLevel), std::to_string(c.saved));
  }
  // A loaded level above the cap is brought back to it at once, with a log line.
  encodeInto(kKeyLevel, "150");
  engine::Settings::instance()->flush();
  engine::LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(restart()->level, 99);
  EXPECT_EQ(capture.count("GameData: saved level 150 is out of range 1..99; using 99"), 1);
}

// Numbers are read from the front of the text: "x12" has no leading digits and gives 0, while "
// -7abc" gives -7 because the spaces and the tail are ignored. The level is then raised to 1 and
// the experience to 0. Skill counts of 0, not the 2 of a new player, show that the record was
// loaded and not created afresh.
TEST_F(SaveLoadTest, MalformedOrMissingNumbersLoadAsZeroThenClamped) {
  GameData::shareData();
  engine::Settings* store = engine::Settings::instance();
  encodeInto(kKeyLevel, "x12");
  encodeInto(kKeyExp, "  -7abc");
  // Stored without the encoder, so here it is the decoding that fails, not the reading of the
  // number.
  store->setStringForKey(kKeyTotalCatch, "*not-codec*");
  for (int i = 0; i < kSkillKinds; ++i) store->removeKey(indexed(kKeySkillCountPrefix, i));
  store->removeKey(kKeyNeedTutorial);
  store->removeKey(kKeyPlayerName);
  store->flush();
  GameData* r = restart();
  EXPECT_EQ(r->level, 1);  // read as 0, below the lowest level
  EXPECT_EQ(r->exp, 0);    // read as -7
  EXPECT_EQ(r->totalCatch, 0);
  for (int count : r->skillCount) EXPECT_EQ(count, 0);
  EXPECT_TRUE(r->needTutorial);  // absent means true
  EXPECT_EQ(r->playerName, "");
  r->saveNecessaryData();  // the next save asks the host again
  EXPECT_EQ(r->playerName, "me");
}

// Gold is stored as a signed 32-bit number: 3000000000 - 4294967296 = -1294967296. Loading has to
// turn it back into unsigned, or large balances would be lost.
TEST_F(SaveLoadTest, GoldAboveTheSignedRangeRoundTrips) {
  GameData* r = GameData::shareData();
  r->money = EncryptData(3000000000u);
  r->saveNecessaryData();
  EXPECT_EQ(decodedValue(kKeyMoney), "-1294967296");
  EXPECT_EQ(restart()->money.getValue(), 3000000000u);
}

TEST_F(SaveLoadTest, SavingTwiceGivesTheSameFile) {
  GameData* r = GameData::shareData();
  r->saveNecessaryData();
  const std::string once = readFile(engine::Settings::instance()->getFilePath());
  r->saveNecessaryData();
  EXPECT_EQ(readFile(engine::Settings::instance()->getFilePath()), once);
  EXPECT_FALSE(once.empty());
}

// The save makes sure there is a file to damage. The text written over it ends inside an
// attribute, so it cannot be parsed; the restart then creates and saves a new record with 300
// gold, and the damaged file remains under the name ending in ".broken-1".
TEST_F(SaveLoadTest, ABrokenStoreFileStartsAFirstRunAndIsKeptAside) {
  GameData::shareData()->saveNecessaryData();
  const std::string path = engine::Settings::instance()->getFilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\"?><settings><entry key=\"dat";  // cut off mid-write
  }
  GameData* r = restart();
  EXPECT_EQ(r->money.getValue(), 300u);
  EXPECT_EQ(r->level, 1);
  EXPECT_TRUE(engine::Settings::instance()->getBoolForKey(kKeySaveMarker, false));
  std::ifstream aside(path + ".broken-1");
  EXPECT_TRUE(aside.good()) << "the unreadable file is kept for a person to look at";
}
