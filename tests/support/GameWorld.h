#pragma once
// The world a game test starts from and what it leaves behind, shared by the game test suites:
// a settings store in a temporary folder of its own, a chosen host or none (every bridge call
// answers its fallback), recorded audio, fresh game singletons, and stand-in pictures.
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

#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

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

// Releases the game-scene singleton if a test made one; call while the harness still exists.
inline void leaveGameScene() {
  if (GameScene::hasSharedScene()) GameScene::releaseScene();
}

// Forgets the game's singletons: the game scene, the record, the sound engine, the text table.
inline void purgeGameSingletons() {
  leaveGameScene();
  GameData::purgeSharedData();
  SoundEngine::purgeSharedEngine();
  VTTextManager::purgeManager();
}

// Makes a temporary folder (named after `tag`), points the writable folder and the settings
// store at it, empties the file overlay and the caches, sends audio to `audio`, sets the
// language to English, installs `host` (null: no host, every bridge call answers its fallback),
// hands the widget kit its sounds and the record its presentation as the app does, and forgets the game's singletons.
// Returns the folder, ending with
// '/'; empty (with a test failure) when it cannot be made.
inline std::string enterGameWorld(const char* tag, engine::RecordingAudioBackend* audio,
                                  PlatformBackend* host = nullptr) {
  std::string pattern = std::string("/tmp/vt-") + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return std::string();
  }
  const std::string folder = pattern + "/";
  engine::FileUtils::instance()->reset();
  engine::FileUtils::instance()->setWritablePath(folder);
  engine::Settings::instance()->reset();
  engine::Settings::instance()->setFolder(folder);
  engine::AudioEngine::instance()->reset();
  engine::AudioEngine::instance()->setBackend(audio);
  engine::Device::setLanguage(engine::Language::English);
  PlatformHandler::setBackend(host);
  AppDelegate::installWidgetSounds();
  AppDelegate::installRecordPresentation();
  engine::SpriteFrameCache::instance()->reset();
  engine::TextureCache::instance()->reset();
  engine::AnimationCache::instance()->reset();
  purgeGameSingletons();
  return folder;
}

// After the harness is gone: forgets the game's singletons, detaches the audio and the host,
// empties the caches (and their missing-resource hooks), the store and the file overlay, goes
// back to the locale's language and the real clock, and deletes the folder.
inline void leaveGameWorld(const std::string& folder) {
  purgeGameSingletons();
  GameData::setPresentation({});
  engine::AudioEngine::instance()->setBackend(nullptr);
  PlatformHandler::setBackend(nullptr);
  engine::TextureCache::instance()->setMissingTextureHook(nullptr);
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  engine::SpriteFrameCache::instance()->reset();
  engine::TextureCache::instance()->reset();
  engine::AnimationCache::instance()->reset();
  engine::Device::resetLanguage();
  engine::Settings::instance()->reset();
  engine::FileUtils::instance()->reset();
  engine::Clock::useReal();
  if (folder.empty()) return;
  const std::string command = "rm -rf '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace vttest
