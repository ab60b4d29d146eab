// Values edited in the store by hand are brought into their valid ranges when the record loads, each
// with a log line, so that no later sum overflows and no table is indexed out of range.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"
#include "record/SaveKeys.h"
#include "record/VTCodec.h"

namespace {

// Stores the text in the encoded form, so that the load decodes it and the range checks see the
// number. Each test flushes the store after its edits and before restart().
void encodeInto(const std::string& key, const std::string& plain) {
  engine::Settings::instance()->setStringForKey(key, vtEncodeData(plain.data(), static_cast<int>(plain.size())));
}

// The index follows the prefix in plain decimal without padding: 3 appends "3" and 19 appends
// "19".
std::string indexed(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

using TamperedStoreTest = RecordFixture;

// Each row spoils one saved value and reloads, so a wrong clamp or a missing log line is traced to
// a single key. Values past either end must land on the nearest end.
TEST_F(TamperedStoreTest, EveryOutOfRangeValueIsClampedWithALogLine) {
  struct Case {
    std::string key;
    std::string stored;  // the decimal text under the codec
    // A pointer to member lets one loop check a different field for each row.
    int GameData::*field;
    int expected;
    // The text after "GameData: ", which the loop adds. It may be just the start of the line. For
    // the stored 99999999999999 it names 2147483647: text too large for an int is expected to be
    // read as the largest int and then clamped to 99.
    const char* logged;
  } cases[] = {
      {kKeyLevel, "5000", &GameData::level, 99, "saved level 5000 is out of range 1..99; using 99"},
      {kKeyLevel, "-5", &GameData::level, 1, "saved level -5 is out of range 1..99; using 1"},
      {kKeyLevel, "99999999999999", &GameData::level, 99, "saved level 2147483647 is out of range"},
      {kKeyExp, "2147483647", &GameData::exp, kMaxLoadedCount, "saved exp 2147483647 is out of range"},
      {kKeyExp, "-1", &GameData::exp, 0, "saved exp -1 is out of range"},
      {kKeyTotalCatch, "-40", &GameData::totalCatch, 0, "saved totalCatch -40"},
      {kKeyPowerValue, "-2147483648", &GameData::powerValue, 0, "saved powerValue -2147483648"},
      {kKeyEggCount, "-3", &GameData::eggCount, 0, "saved eggCount -3"},
      {kKeyTaskDone, "2100000000", &GameData::taskDone, kMaxLoadedCount, "saved taskDone 2100000000"},
      {kKeyLogOnDays, "2147483647", &GameData::logOnDays, kMaxLogOnDays, "saved logOnDays 2147483647"},
      {kKeyLastLogOnDay, "-2147483648", &GameData::lastLogOnDay, 0, "saved lastLogOnDay -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.stored);
    GameData::shareData();
    encodeInto(c.key, c.stored);
    engine::Settings::instance()->flush();
    // Capturing starts after the edit, so the count below covers the reload.
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    EXPECT_EQ(r->*c.field, c.expected);
    // Exactly one: the clamp must neither pass silently nor be reported twice.
    EXPECT_EQ(capture.count(std::string("GameData: ") + c.logged), 1);
    GameData::purgeSharedData();
    // With the record purged and the marker gone, the next row's shareData() starts with neither
    // of them left over from this one.
    engine::Settings::instance()->removeKey(kKeySaveMarker);
  }
}

TEST_F(TamperedStoreTest, TablesAndTheHeadIndexStayInRange) {
  GameData::shareData();
  engine::Settings* store = engine::Settings::instance();
  // The head index is stored as a plain integer, so it is set without the codec. 14 is one past
  // the last valid index, 13.
  store->setIntegerForKey(kKeyHeadIndex, 14);
  encodeInto(indexed(kKeySkillCountPrefix, 3), "-7");
  encodeInto(indexed(kKeyCatchCountPrefix, 19), "-1");
  encodeInto(indexed(kKeyWeaponStatePrefix, 4), "7");
  encodeInto(indexed(kKeyWeaponStatePrefix, 2), "-1");
  encodeInto(indexed(kKeyLevelStatePrefix, 0), "-9");
  store->flush();
  engine::LogCapture capture;
  capture.setEcho(false);
  GameData* r = restart();
  EXPECT_EQ(r->headIndex, kHeadCount - 1);
  EXPECT_EQ(r->skillCount[3], 0);
  EXPECT_EQ(r->catchCount[19], 0);
  // A weapon state is clamped to the nearer end of 0..1: 7 becomes 1, and the -1 in entry 2
  // becomes 0.
  EXPECT_EQ(r->weaponState[4], 1);
  EXPECT_EQ(r->weaponState[2], 0);
  EXPECT_EQ(r->levelState[0], 0);
  EXPECT_EQ(capture.count("GameData: saved headIndex 14 is out of range 0..13; using 13"), 1);
  EXPECT_EQ(capture.count("GameData: saved skillCount[3] -7"), 1);
  EXPECT_EQ(capture.count("GameData: saved weaponState[4] 7 is out of range 0..1; using 1"), 1);
  // One line for the head index and five for the table entries; a seventh would mean that an
  // untouched value was clamped too.
  EXPECT_EQ(capture.count("GameData: saved"), 6);
  // Values in range load as they are, with no log line.
  r->headIndex = 13;
  r->skillCount[3] = 1000;
  r->saveNecessaryData();
  // Drops the six lines of the first reload, so that the count of 0 below speaks for the second
  // one alone.
  capture.clear();
  r = restart();
  EXPECT_EQ(r->headIndex, 13);
  EXPECT_EQ(r->skillCount[3], 1000);
  EXPECT_EQ(capture.count("GameData: saved"), 0);
}

TEST_F(TamperedStoreTest, ClampedExperienceLeavesRoomForAnyShotOrReward) {
  GameData::shareData();
  encodeInto(kKeyLevel, "5000");
  encodeInto(kKeyExp, "2147483647");
  engine::Settings::instance()->flush();
  GameData* r = restart();
  EXPECT_EQ(r->level, kMaxPlayerLevel);
  // The bound is 2146483647, so at least 1000000 can still be added before an int overflows.
  EXPECT_LE(r->exp, INT_MAX - 1000000);  // the dearest shot costs 25, a task reward a few thousand
}

}  // namespace
