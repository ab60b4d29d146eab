// The save marker and the record go to the store together, and the store, not the marker alone, decides
// whether a record is there: a record whose marker is missing or garbled is loaded, one that cannot be read
// is kept aside before a new player's record replaces it, and a marker without a record starts a new player.
#include <gtest/gtest.h>

#include <filesystem>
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void encodeInto(const std::string& key, const std::string& plain) {
  engine::Settings::instance()->setStringForKey(key, vtEncodeData(plain.data(), static_cast<int>(plain.size())));
}

void expectNewPlayer(const GameData* r) {
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(r->money.getValue(), kStartMoney);
  EXPECT_EQ(r->weaponState[0], 1);
  for (int count : r->skillCount) EXPECT_EQ(count, 2);
  EXPECT_EQ(r->totalCatch, 0);
}

class SaveMarkerTest : public RecordFixture {
 protected:
  // A player well into the game: level 8, 13,000 gold, 350 catches.
  void saveSeasonedPlayer() {
    GameData* r = GameData::shareData();
    r->level = 8;
    r->money = EncryptData(13000);
    r->totalCatch = 350;
    r->catchCount[3] = 350;
    r->weaponState[2] = 1;
    r->saveNecessaryData();
    GameData::purgeSharedData();
  }
  std::string path() { return engine::Settings::instance()->getFilePath(); }
};

}  // namespace

TEST_F(SaveMarkerTest, TheFirstStartWritesTheMarkerAndTheRecordInOneSave) {
  int saves = 0;
  engine::Settings::instance()->setAfterSaveHook([&saves](const std::string&) { ++saves; });
  GameData::shareData();
  EXPECT_EQ(saves, 1);
  engine::Settings::instance()->setAfterSaveHook(nullptr);
}

// A store cut off after the first store file of the first start: whatever the first start wrote, it holds
// the whole new record, so the next start is a new player who can play, not level 0 with no gold and no gun.
TEST_F(SaveMarkerTest, AFirstStartCutOffAfterItsFirstStoreLeavesAPlayableRecord) {
  int renames = 0;
  engine::Settings::instance()->setBeforeRenameHookForTests([&renames] { return ++renames <= 1; });
  GameData::shareData();
  engine::Settings::instance()->setBeforeRenameHookForTests(nullptr);
  engine::LogCapture capture;
  capture.setEcho(false);
  GameData* r = restart();
  expectNewPlayer(r);
  EXPECT_EQ(capture.count("GameData:"), 0);
  EXPECT_TRUE(engine::Settings::instance()->getBoolForKey(kKeySaveMarker, false));
}

// A store an older build left behind when it was killed between its two first saves.
TEST_F(SaveMarkerTest, AMarkerWithoutARecordStartsANewPlayer) {
  engine::Settings::instance()->setBoolForKey(kKeySaveMarker, true);
  engine::Settings::instance()->flush();
  engine::LogCapture capture;
  capture.setEcho(false);
  GameData* r = restart();
  expectNewPlayer(r);
  EXPECT_EQ(capture.count("GameData: the store is marked as saved but holds no record; starting as a new player"), 1);
  engine::Settings::instance()->reload();
  EXPECT_EQ(vtDecodeData(engine::Settings::instance()->getStringForKey(kKeyMoney)), "300");
}

TEST_F(SaveMarkerTest, ARecordWithAMissingOrGarbledMarkerIsLoadedNotOverwritten) {
  const struct {
    const char* marker;  // null: the key is removed
    const char* logged;
  } cases[] = {
      {nullptr, "GameData: the save marker is missing, not \"true\"; loading the record the store holds"},
      {"1", "GameData: the save marker is \"1\", not \"true\"; loading the record the store holds"},
      {"TRUE", "the save marker is \"TRUE\""},
      {"false", "the save marker is \"false\""},
      {"", "the save marker is \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker ? c.marker : "(missing)");
    saveSeasonedPlayer();
    engine::Settings* store = engine::Settings::instance();
    if (c.marker) {
      store->setStringForKey(kKeySaveMarker, c.marker);
    } else {
      store->removeKey(kKeySaveMarker);
    }
    store->flush();
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    EXPECT_EQ(r->level, 8);
    EXPECT_EQ(r->money.getValue(), 13000u);
    EXPECT_EQ(r->totalCatch, 350);
    EXPECT_EQ(r->catchCount[3], 350);
    EXPECT_EQ(r->weaponState[2], 1);
    EXPECT_EQ(capture.count(c.logged), 1);
    // Nothing was written over it, and the next save mends the marker.
    engine::Settings::instance()->reload();
    EXPECT_EQ(vtDecodeData(store->getStringForKey(kKeyMoney)), "13000");
    r->saveNecessaryData();
    EXPECT_EQ(store->getStringForKey(kKeySaveMarker), "true");
    capture.clear();
    r = restart();
    EXPECT_EQ(r->level, 8);
    EXPECT_EQ(capture.count("GameData:"), 0);
    GameData::purgeSharedData();
  }
  EXPECT_FALSE(std::filesystem::exists(path() + ".broken-1"));
}

TEST_F(SaveMarkerTest, AnUnreadableRecordWithoutItsMarkerIsKeptAsideBeforeANewPlayerStarts) {
  saveSeasonedPlayer();
  engine::Settings* store = engine::Settings::instance();
  store->setStringForKey(kKeySaveMarker, "1");
  store->setStringForKey(kKeyLevel, "*not-codec*");
  encodeInto(kKeyMoney, "lots");
  store->flush();
  const std::string unusable = readFile(path());
  engine::LogCapture capture;
  capture.setEcho(false);
  GameData* r = restart();
  expectNewPlayer(r);
  const std::string aside = path() + ".broken-1";
  EXPECT_EQ(readFile(aside), unusable) << "the store as it was is kept for a person to look at";
  EXPECT_EQ(capture.count("Settings: " + path() +
                          " (the save marker is \"1\" and the record's level and gold cannot be read); a copy is "
                          "kept as " +
                          aside),
            1);
  EXPECT_EQ(capture.count("GameData: the saved record cannot be used; starting as a new player"), 1);
  // The new record is in place and whole.
  capture.clear();
  r = restart();
  expectNewPlayer(r);
  EXPECT_EQ(capture.count("GameData:"), 0);
}
