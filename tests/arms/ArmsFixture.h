#pragma once
// A running plain scene on the headless harness (null renderer, simulated clock), a fresh
// player record over a settings store in a temporary folder, no host, recorded audio, and
// stand-in pictures of known sizes for every frame and texture the package would provide.
//
// Weapons placed by the fixture hand their shots to a recorder (their world) unless a test
// hands them another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "arms/Weapon.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "tests/support/GameWorld.h"

namespace arms {

// Stand-in picture sizes.
constexpr float kCannonW = 46, kCannonH = 80;
constexpr float kOtherSide = 20;
// The digit atlas: ten glyphs of 18 x 30.
constexpr int kDigitsW = 180, kDigitsH = 30;
// Where the bottom bar puts the cannon: (0.5 W, 0.1 H).
const engine::Vec2 kCannonPlace(400, 48);

using vttest::blankTexture;

inline engine::SpriteFrame* standInFrame(const std::string& name) {
  engine::Size size(kOtherSide, kOtherSide);
  if (name.rfind("weapon_", 0) == 0) size = engine::Size(kCannonW, kCannonH);
  return vttest::blankFrame(size);
}

inline engine::Texture* standInTexture(const std::string& file) {
  if (file.find("float_nums") != std::string::npos) return blankTexture(kDigitsW, kDigitsH);
  return blankTexture(4, 4);
}

// Everything a weapon put on the field, in order.
struct Shot {
  int kind, level;
  float x, y, rotation, delay;
};
struct Beam {
  engine::Vec2 start;
  float rotation;
};
class RecordingField : public WeaponField {
 public:
  void addBullet(int kind, int level, float x, float y, float rotation, float delay) override {
    bullets.push_back({kind, level, x, y, rotation, delay});
  }
  void addLight(const engine::Vec2& start, float rotation) override { beams.push_back({start, rotation}); }
  void setWeaponBackAfterPowerRelease() override { ++weaponBackCalls; }

  std::vector<Shot> bullets;
  std::vector<Beam> beams;
  int weaponBackCalls = 0;
};

class ArmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = vttest::enterGameWorld("arms", &audio);
    ASSERT_FALSE(folder.empty());
    harness = std::make_unique<engine::testing::Harness>(kStartMs);
    engine::SpriteFrameCache::instance()->setMissingFrameHook(standInFrame);
    engine::TextureCache::instance()->setMissingTextureHook(standInTexture);
    GameData::shareData()->money = 1000;

    scene = engine::Scene::create();
    scene->retain();
    harness->runScene(scene);
  }

  void TearDown() override {
    vttest::leaveGameScene();
    harness.reset();  // resets the director: the scene leaves and is cleaned up
    scene->release();
    vttest::leaveGameWorld(folder);
  }

  // Puts a weapon built with `new` where the bottom bar would, handing it to the scene, with
  // `weaponWorld` as its world.
  template <class W>
  W* place(W* weapon) {
    weapon->setWorld(weaponWorld);
    weapon->setPosition(kCannonPlace);
    scene->addChild(weapon);
    weapon->release();
    return weapon;
  }

  GameData* record() { return GameData::shareData(); }
  unsigned gold() { return GameData::shareData()->money.getValue(); }
  // Advances the game's millisecond clock without running a frame.
  static void advanceMs(int ms) { engine::Clock::advance(ms / 1000.0); }

  static constexpr int64_t kStartMs = 1700000000000LL;
  std::string folder;
  engine::RecordingAudioBackend audio;
  RecordingField field;
  WeaponField* weaponWorld = &field;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
};

}  // namespace arms
