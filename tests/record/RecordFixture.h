#pragma once
// A fresh player record over a settings store in its own temporary folder, with no host
// (every bridge call answers its fallback) and a simulated clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "tests/support/GameWorld.h"

class RecordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::useSimulated(kStartMs);
    folder = vttest::enterGameWorld("record", &audio);
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override { vttest::leaveGameWorld(folder); }
  // What a restart sees: the record is forgotten and the store re-read from its file.
  GameData* restart() {
    GameData::purgeSharedData();
    engine::Settings::instance()->reload();
    return GameData::shareData();
  }

  static constexpr int64_t kStartMs = 1700000000000LL;
  std::string folder;
  engine::RecordingAudioBackend audio;
};
