// A damaged store file brings the previous save back instead of a new record; only when both files are
// damaged does the game start afresh, and both damaged files are kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

struct Damage {
  const char* name;
  std::string (*damage)(const std::string& good);
};

const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"garbage", [](const std::string& good) { return std::string(good.size(), '\x9c'); }},
    {"wrong root",
     [](const std::string&) {
       return std::string("<?xml version=\"1.0\"?>\n<plist><dict><key>a</key><string>b</string></dict></plist>\n");
     }},
    {"deep nesting",
     [](const std::string&) {
       std::string deep = "<settings>";
       for (int i = 0; i < 100000; ++i) deep += "<entry>";
       return deep;
     }},
    {"huge",
     [](const std::string& good) {
       // A whole store followed by megabytes of junk, past the store's size limit.
       return good + std::string(engine::Settings::kMaxFileBytes + 1, ' ');
     }},
    {"NUL bytes", [](const std::string& good) { return std::string(16, '\0') + good; }},
};

class DamagedStoreTest : public RecordFixture {
 protected:
  // Two saves: the previous one with 1111 gold and level 11, the current one with 2222 gold and level 22.
  void saveTwice() {
    GameData* r = GameData::shareData();
    r->money = EncryptData(1111);
    r->level = 11;
    r->saveNecessaryData();
    r->money = EncryptData(2222);
    r->level = 22;
    r->saveNecessaryData();
    GameData::purgeSharedData();
  }
  std::string current() { return engine::Settings::instance()->getFilePath(); }
  std::string previous() { return current() + engine::Settings::kPreviousSuffix; }
};

TEST_F(DamagedStoreTest, TheWholeStoreKeepsThePreviousSaveBesideTheCurrentOne) {
  saveTwice();
  ASSERT_TRUE(std::filesystem::exists(previous()));
  EXPECT_EQ(restart()->money.getValue(), 2222u);
  // The previous file is a store of its own, one save older.
  std::filesystem::rename(previous(), current());
  EXPECT_EQ(restart()->money.getValue(), 1111u);
}

TEST_F(DamagedStoreTest, ADamagedCurrentFileBringsThePreviousSaveBack) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    saveTwice();
    const std::string bad = d.damage(readFile(current()));
    writeFile(current(), bad);
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    EXPECT_EQ(r->money.getValue(), 1111u);
    EXPECT_EQ(r->level, 11);
    EXPECT_EQ(capture.count("Settings: loading the previous save"), 1);
    EXPECT_EQ(capture.count("cannot be read"), 1);
    // The damaged file is kept aside as it was.
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("settings.xml.broken-", 0) == 0 && readFile(entry.path().string()) == bad) kept = true;
    }
    EXPECT_TRUE(kept);
    // Playing on saves over the recovered record; the previous save is the recovered one.
    r->money = EncryptData(3333);
    r->saveNecessaryData();
    EXPECT_EQ(restart()->money.getValue(), 3333u);
    std::filesystem::remove(current());
    EXPECT_EQ(restart()->money.getValue(), 1111u);
    GameData::purgeSharedData();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Settings::instance()->reload();
  }
}

TEST_F(DamagedStoreTest, OnlyWhenBothFilesAreDamagedDoesANewRecordStartAndBothAreKeptAside) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    saveTwice();
    const std::string badCurrent = d.damage(readFile(current()));
    const std::string badPrevious = d.damage(readFile(previous())) + " ";
    writeFile(current(), badCurrent);
    writeFile(previous(), badPrevious);
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    EXPECT_EQ(r->money.getValue(), kStartMoney);
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(capture.count("cannot be read either"), 1);
    EXPECT_EQ(readFile(current() + ".broken-1"), badCurrent);
    EXPECT_EQ(readFile(previous() + ".broken-1"), badPrevious);
    GameData::purgeSharedData();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Settings::instance()->reload();
  }
}

}  // namespace
