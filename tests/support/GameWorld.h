#pragma once
// The world a game test starts from and what it leaves behind, shared by the game test suites:
// a settings store in a temporary folder of its own, no host (every bridge call answers its
// fallback), recorded audio, a fresh player record, and stand-in pictures of chosen sizes.
//
//   void SetUp() override {
//     folder = vttest::enterGameWorld("field", &audio);
//     harness = std::make_unique<engine::testing::Harness>(kStartMs);
//     ...
//   }
//   void TearDown() override {
//     vttest::leaveGameScene();   // while the harness still runs the scene
//     harness.reset();            // the running scene leaves and is cleaned up
//     vttest::leaveGameWorld(folder);
//   }
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/PlatformHandler.h"
#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Texture.h"
#include "engine/sprites/TextureCache.h"
#include "vtlibs/SoundEngine.h"

namespace vttest {

// A transparent texture of w x h pixels.
inline engine::Texture* blankTexture(int w, int h) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  return engine::Texture::createWithData(pixels.data(), w, h);
}

// A frame that reports `size` as its original size, on a tiny blank texture.
inline engine::SpriteFrame* blankFrame(const engine::Size& size) {
  return engine::SpriteFrame::create(blankTexture(4, 4), engine::Rect(0, 0, 4, 4), false, engine::Vec2(0, 0), size);
}

// Makes a temporary folder (named after `tag`), points the writable folder and the settings
// store at it, removes the host, sends audio to `audio` and forgets the player record.
// Returns the folder, ending with '/'; empty (with a test failure) when it cannot be made.
inline std::string enterGameWorld(const char* tag, engine::RecordingAudioBackend* audio) {
  std::string pattern = std::string("/tmp/vt-") + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return std::string();
  }
  const std::string folder = pattern + "/";
  engine::FileUtils::instance()->setWritablePath(folder);
  engine::Settings::instance()->reset();
  engine::Settings::instance()->setFolder(folder);
  PlatformHandler::setBackend(nullptr);
  engine::AudioEngine::instance()->setBackend(audio);
  GameData::purgeSharedData();
  return folder;
}

// Releases the game-scene singleton if a test made one; call while the harness still exists.
inline void leaveGameScene() {
  if (GameScene::hasSharedScene()) GameScene::releaseScene();
}

// After the harness is gone: forgets the record and the sound engine, detaches the audio,
// empties the caches, the store and the file overlay, returns to the real clock and deletes
// the folder.
inline void leaveGameWorld(const std::string& folder) {
  GameData::purgeSharedData();
  SoundEngine::purgeSharedEngine();
  engine::AudioEngine::instance()->setBackend(nullptr);
  engine::SpriteFrameCache::instance()->reset();
  engine::TextureCache::instance()->reset();
  engine::AnimationCache::instance()->reset();
  engine::Settings::instance()->reset();
  engine::FileUtils::instance()->reset();
  engine::Clock::useReal();
  if (folder.empty()) return;
  const std::string command = "rm -rf '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace vttest
