#pragma once
// A hunting field on the null renderer: the headless harness with its simulated clock, a fresh
// player record over a settings store in a temporary folder, no host, recorded audio, and
// stand-in pictures of known sizes for every frame and texture the package would provide.
//
// The field runs in a plain scene; its own spawner is held off (animalCount kept above the
// count-control limit) unless a test wants it. Birds added by addBird have this field as their
// world, so the rewards of their catches land on it too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/GameMainLayer.h"
#include "field/Light.h"
#include "field/Net.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "tests/support/GameWorld.h"

// Stand-in picture sizes.
constexpr float kBirdW = 60, kBirdH = 40;
constexpr float kBulletW = 65, kBulletH = 30;  // a bullet of this width flies 25 px per step
constexpr float kNetW = 100, kNetH = 100;
constexpr float kOtherSide = 20;
// Seconds of one field step.
constexpr float kStep = 0.05f;
// Keeps the spawner's count control from adding birds.
constexpr int kSpawnerOff = 1000;

inline engine::Texture* standInTexture(int w = 4, int h = 4) { return vttest::blankTexture(w, h); }

inline engine::SpriteFrame* standInFrame(const std::string& name) {
  engine::Size size(kOtherSide, kOtherSide);
  if (name.rfind("bird_", 0) == 0)
    size = engine::Size(kBirdW, kBirdH);
  else if (name.rfind("bullet_", 0) == 0)
    size = engine::Size(kBulletW, kBulletH);
  else if (name.rfind("net_", 0) == 0)
    size = engine::Size(kNetW, kNetH);
  else if (name.rfind("light_", 0) == 0)
    size = engine::Size(60, 480);
  return vttest::blankFrame(size);
}

class FieldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = vttest::enterGameWorld("field", &audio);
    ASSERT_FALSE(folder.empty());
    harness = std::make_unique<engine::testing::Harness>(kStartMs);
    engine::SpriteFrameCache::instance()->setMissingFrameHook(standInFrame);
    engine::TextureCache::instance()->setMissingTextureHook([](const std::string& file) {
      // The digit atlas needs ten glyph cells.
      return file == "float_nums.png" ? standInTexture(100, 10) : standInTexture();
    });
    const std::string water =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>"
        "<key>particleLifespan</key><real>1</real><key>textureFileName</key><string>dot.png</string>"
        "</dict></plist>";
    engine::FileUtils::instance()->addOverlayFile("dot.plist", std::vector<std::uint8_t>(water.begin(), water.end()));
    GameData::shareData()->money = 100;

    scene = engine::Scene::create();
    scene->retain();
    field = GameMainLayer::create();
    ASSERT_NE(field, nullptr);
    field->animalCount = kSpawnerOff;
    scene->addChild(field);
    harness->runScene(scene);
  }

  void TearDown() override {
    kept.clear();
    vttest::leaveGameScene();
    harness.reset();  // resets the director: the scene leaves and is cleaned up
    scene->release();
    vttest::leaveGameWorld(folder);
  }

  // Steps the harness by whole field steps (one frame per step).
  void steps(int n) { harness->step(n, kStep); }

  // A bird placed on this field's list (not counted by the spawner).
  AnimalItem* addBird(int kind, MOVE_WAY way, float x, float y, float speed, float heading) {
    auto* bird = new AnimalItem(kind, 0);
    bird->autorelease();
    bird->setWorld(field);
    bird->initMoveArgs(way, x, y, speed);
    bird->setAngle(heading);
    field->addChild(bird, GameMainLayer::kZBird);
    field->animalList.pushBack(bird);
    kept.push_back(bird);
    return bird;
  }
  // A bird that stands still where it is put.
  AnimalItem* addStillBird(int kind, float x, float y) { return addBird(kind, MOVE_WAY_LINE, x, y, 0, 0); }

  // Removes the children of kind T (coins of earlier cases, for example).
  template <class T>
  void removeChildrenOfKind(engine::Node* parent) {
    std::vector<engine::Node*> found;
    for (engine::Node* child : parent->getChildren())
      if (dynamic_cast<T*>(child)) found.push_back(child);
    for (engine::Node* child : found) parent->removeChild(child, true);
  }

  template <class T>
  int countChildren(engine::Node* parent) {
    int n = 0;
    for (engine::Node* child : parent->getChildren())
      if (dynamic_cast<T*>(child)) ++n;
    return n;
  }

  static constexpr int64_t kStartMs = 1700000000000LL;
  std::string folder;
  engine::RecordingAudioBackend audio;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
  GameMainLayer* field = nullptr;
  // Birds made by addBird stay alive for the test even after the field removes them.
  std::vector<engine::RefPtr<AnimalItem>> kept;
};
