#pragma once
// A fresh player record over a settings store in its own temporary folder, with no host
// (every bridge call answers its fallback) and a simulated clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/PlatformHandler.h"
#include "data/GameData.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

class RecordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vt-record-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = std::string(pattern) + "/";
    engine::Clock::useSimulated(kStartMs);
    engine::FileUtils::instance()->setWritablePath(folder);
    engine::Settings::instance()->reset();
    engine::Settings::instance()->setFolder(folder);
    PlatformHandler::setBackend(nullptr);
    GameData::purgeSharedData();
  }
  void TearDown() override {
    GameData::purgeSharedData();
    engine::Settings::instance()->reset();
    engine::FileUtils::instance()->reset();
    engine::Clock::useReal();
    const std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // What a restart sees: the record is forgotten and the store re-read from its file.
  GameData* restart() {
    GameData::purgeSharedData();
    engine::Settings::instance()->reload();
    return GameData::shareData();
  }

  static constexpr int64_t kStartMs = 1700000000000LL;
  std::string folder;
};
