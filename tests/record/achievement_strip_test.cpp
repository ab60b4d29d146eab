/*
 * Checks the strip that slides into the running scene when a change of the record unlocks an
 * achievement. The tests set a field of the record, call dataChange() and look the strips up among
 * the scene's children, then step the time by fixed amounts to follow them. The fixture supplies a
 * blank picture of known size, so the layout can be checked without the real one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RecordFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/Harness.h"
#include "engine/text/LabelTTF.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"

namespace {

constexpr float kStripW = 512, kStripH = 102;

// Answers for the strip's background only. The texture is 4 x 4 pixels of 4 bytes, but the frame
// reports 512 x 102 as its original size, which the label positions are measured against.
engine::SpriteFrame* stripFrame(const std::string& name) {
  if (name != "achieve_item_bg_act.png") return nullptr;
  static const std::uint8_t pixels[16 * 4] = {};
  return engine::SpriteFrame::create(engine::Texture::createWithData(pixels, 4, 4), engine::Rect(0, 0, 4, 4), false,
                                     engine::Vec2(0, 0), engine::Size(kStripW, kStripH));
}

}  // namespace

class AchievementStripTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    harness = std::make_unique<engine::testing::Harness>();
    engine::SpriteFrameCache::instance()->setMissingFrameHook(stripFrame);
    scene = engine::Scene::create();
    harness->runScene(scene);
  }
  // The frame cache is a singleton that outlives the test, so the hook is taken out first; the
  // harness goes before the fixture leaves its folder.
  void TearDown() override {
    engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
    harness.reset();
    RecordFixture::TearDown();
  }
  // Strips are the scene's children carrying the name label; they stand at z 0, under every
  // panel (z 1 and up).
  std::vector<engine::Node*> strips() const {
    std::vector<engine::Node*> found;
    for (engine::Node* child : scene->getChildren()) {
      if (child->getChildByTag(123)) {
        EXPECT_EQ(child->getZOrder(), 0);
        found.push_back(child);
      }
    }
    return found;
  }

  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
};

TEST_F(AchievementStripTest, RisesStaysAndSinksAwayIn4Point4Seconds) {
  GameData* r = GameData::shareData();
  r->totalCatch = 1;
  r->dataChange();
  ASSERT_EQ(strips().size(), 1u);
  engine::Node* strip = strips()[0];
  // The anchor is the middle of the top edge, so at y = -20 the whole strip lies below the screen.
  // Risen by 200, it covers y from 78 to 180.
  EXPECT_EQ(strip->getPosition(), engine::Vec2(400, -20));
  EXPECT_EQ(strip->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));

  auto* name = static_cast<engine::LabelTTF*>(strip->getChildByTag(123));
  auto* info = static_cast<engine::LabelTTF*>(strip->getChildByTag(124));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(name->getPosition(), engine::Vec2(80, 60));
  EXPECT_EQ(info->getPosition(), engine::Vec2(kStripW - 40, 25));
  EXPECT_EQ(name->getColor(), engine::Color3B(95, 37, 18));

  const float dt = 0.05f;
  harness->step(24, dt);  // 1.2 s: up by 200
  EXPECT_NEAR(strip->getPositionY(), 180, 1e-3);
  harness->step(40, dt);  // 2 s on screen
  EXPECT_NEAR(strip->getPositionY(), 180, 1e-3);
  // 24 + 40 + 23 = 87 steps make 4.35 s, one step short of the end. After the 88th the strip may
  // be freed, so the test asks strips() and leaves the old pointer alone.
  harness->step(23, dt);
  EXPECT_EQ(strips().size(), 1u);
  harness->step(1, dt);  // 4.4 s: removed
  EXPECT_TRUE(strips().empty());
  EXPECT_EQ(audio.countEffects(SoundEngine::effectFile(EFFECT_ACHIEVEMENT)), 1);
}

TEST_F(AchievementStripTest, TwoUnlocksShowTwoStripsAtTheSamePlace) {
  GameData* r = GameData::shareData();
  // This much gold meets two achievements in a single dataChange(); the assignment alone unlocks
  // nothing.
  r->money = EncryptData(20000);
  r->dataChange();
  const auto shown = strips();
  ASSERT_EQ(shown.size(), 2u);
  // At 0.5 s both are still rising, so equal positions show that the second neither waits for the
  // first nor stands beside it.
  harness->step(10, 0.05f);
  EXPECT_EQ(shown[0]->getPosition(), shown[1]->getPosition());
}
