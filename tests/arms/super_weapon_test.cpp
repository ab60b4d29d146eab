// The super weapon: its price, the 2000 ms limit, the 1.92 s charge and the beam, and the
// one-shot super weapon that fires once for free.
#include <gtest/gtest.h>

#include "ArmsFixture.h"
#include "arms/SuperWeapon.h"
#include "engine/sprites/Sprite.h"

namespace arms {
namespace {

using SuperWeaponTest = ArmsTest;

const engine::Vec2 kAbove(kCannonPlace.x, 300);
// The beam leaves from 0.64705884 of the cannon's height, i.e. this far above its centre.
constexpr float kBeamRise = (0.64705884f - 0.5f) * kCannonH;
// Frames of 50 ms: the charge lasts 12 x 0.12 + 4 x 0.12 = 1.92 s.
constexpr int kFramesBeforeBeam = 38;  // 1.90 s
constexpr int kFramesToBeam = 39;      // 1.95 s

TEST_F(SuperWeaponTest, StartsEnabledWithTwoSparksAndIgnoresTheLevelButtons) {
  SuperWeapon* w = place(new SuperWeapon(4));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(w->isChangeable());
  EXPECT_EQ(w->getWeaponSprite()->getChildrenCount(), 2u);
  w->levelUp();
  EXPECT_EQ(w->getLevel(), 0);
  w->levelDow();
  EXPECT_EQ(w->getLevel(), 0);
}

TEST_F(SuperWeaponTest, ChargesThenReleasesTheBeamAlongTheCannon) {
  record()->money = 1000;
  record()->exp = 0;
  SuperWeapon* w = place(new SuperWeapon(4));
  advanceMs(5000);
  ASSERT_TRUE(w->fire(600, 248));
  EXPECT_EQ(gold(), 700u);
  EXPECT_EQ(record()->exp, 300);
  EXPECT_EQ(audio.countEffects("effect_powerup.wav"), 1);
  EXPECT_EQ(audio.countEffects("effect_fire_2.mp3"), 0);
  ASSERT_NE(w->getWeaponSprite()->getChildByTag(SuperWeapon::kChargeTag), nullptr);
  EXPECT_EQ(w->getWeaponSprite()->getScaleY(), 1.0f);  // no recoil

  harness->step(kFramesBeforeBeam, 0.05f);
  EXPECT_TRUE(field.beams.empty());
  harness->step(kFramesToBeam - kFramesBeforeBeam, 0.05f);
  ASSERT_EQ(field.beams.size(), 1u);
  EXPECT_NEAR(field.beams[0].start.x, kCannonPlace.x, 1e-3);
  EXPECT_NEAR(field.beams[0].start.y, kCannonPlace.y + kBeamRise, 1e-3);
  EXPECT_NEAR(field.beams[0].rotation, 45, 1e-3);
  EXPECT_EQ(w->getWeaponSprite()->getChildByTag(SuperWeapon::kChargeTag), nullptr);
  // A bought super weapon stays.
  EXPECT_EQ(field.weaponBackCalls, 0);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(field.bullets.empty());
}

TEST_F(SuperWeaponTest, RefusesTouchesWithinTwoSecondsAndBelowItsCentre) {
  const struct {
    int gapMs;
    float y;
    bool second;
  } cases[] = {
      {1999, 300, false},
      {2000, 300, true},
      {3000, kCannonPlace.y - 1, false},  // below the cannon's centre
      {3000, kCannonPlace.y, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gapMs << " ms, y " << c.y);
    record()->money = 1000;
    SuperWeapon* w = place(new SuperWeapon(4));
    advanceMs(5000);
    ASSERT_TRUE(w->fire(kAbove.x, kAbove.y));
    w->getWeaponSprite()->removeChildByTag(SuperWeapon::kChargeTag);
    advanceMs(c.gapMs);
    EXPECT_EQ(w->fire(kAbove.x, c.y), c.second);
    EXPECT_EQ(gold(), c.second ? 400u : 700u);
    w->removeFromParent();
  }
}

TEST_F(SuperWeaponTest, WithoutThreeHundredGoldItSoundsAndStaysAtLevelZero) {
  record()->money = 299;
  SuperWeapon* w = place(new SuperWeapon(4));
  advanceMs(5000);
  EXPECT_FALSE(w->fire(kAbove.x, kAbove.y));
  EXPECT_EQ(gold(), 299u);
  EXPECT_EQ(audio.countEffects("effect_no_bullet.wav"), 1);
  EXPECT_EQ(audio.countEffects("effect_powerup.wav"), 0);
  EXPECT_EQ(w->getWeaponSprite()->getChildByTag(SuperWeapon::kChargeTag), nullptr);
  EXPECT_TRUE(w->isEnabled());
}

TEST_F(SuperWeaponTest, OneShotSuperWeaponFiresOnceForFreeThenAsksForTheOldCannon) {
  record()->money = 5;
  SuperWeapon* w = place(new SuperWeapon(4));
  w->setChangeable(true);
  EXPECT_EQ(w->getLevel(), 1);
  advanceMs(5000);
  ASSERT_TRUE(w->fire(kAbove.x, kAbove.y));
  EXPECT_EQ(gold(), 5u);

  // A touch within 2000 ms of the shot does nothing.
  advanceMs(500);
  EXPECT_FALSE(w->fire(kAbove.x, kAbove.y));

  harness->step(kFramesToBeam, 0.05f);
  ASSERT_EQ(field.beams.size(), 1u);
  EXPECT_NEAR(field.beams[0].rotation, 0, 1e-3);
  EXPECT_EQ(field.weaponBackCalls, 1);
  EXPECT_FALSE(w->isChangeable());
  EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(w->getLevel(), 0);

  // After the beam it can no longer fire, however long the player waits.
  advanceMs(10000);
  EXPECT_FALSE(w->fire(kAbove.x, kAbove.y));
  harness->step(kFramesToBeam, 0.05f);
  EXPECT_EQ(field.beams.size(), 1u);
  EXPECT_EQ(gold(), 5u);
}

TEST_F(SuperWeaponTest, DestructionUnloadsItsSheetTexture) {
  engine::TextureCache* textures = engine::TextureCache::instance();
  ASSERT_NE(textures->addImage("super_weapon.vantrel1"), nullptr);
  ASSERT_NE(textures->getTextureForKey("super_weapon.vantrel1"), nullptr);
  SuperWeapon* w = place(new SuperWeapon(4));
  w->removeFromParent();
  EXPECT_EQ(textures->getTextureForKey("super_weapon.vantrel1"), nullptr);
}

}  // namespace
}  // namespace arms
