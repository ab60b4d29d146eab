// Weapons handed the game scene's bottom bar as their world put their shots on the scene's field;
// weapons without a world put them nowhere.
#include <gtest/gtest.h>

#include "ArmsFixture.h"
#include "arms/SingleShotWeapon.h"
#include "arms/SuperWeapon.h"
#include "field/Bullet.h"
#include "field/GameMainLayer.h"
#include "field/Light.h"
#include "hud/GameBottomLayer.h"

namespace arms {
namespace {

class SceneWiringTest : public ArmsTest {
 protected:
  void SetUp() override {
    ArmsTest::SetUp();
    weaponWorld = nullptr;
  }
  // The field of the game scene singleton; weapons placed from now on fire through its bottom bar.
  GameMainLayer* gameSceneField() {
    GameScene* game = GameScene::shareScene();
    weaponWorld = game->getBottomLayer();
    return game->getMainLayer();
  }
};

TEST_F(SceneWiringTest, BulletsLandInTheGameScenesField) {
  GameMainLayer* gameField = gameSceneField();
  ASSERT_NE(gameField, nullptr);
  Weapon* w = place(new SingleShotWeapon(1, 3));
  w->setLevel(2);
  advanceMs(1000);
  ASSERT_TRUE(w->fire(kCannonPlace.x, 300));
  ASSERT_EQ(gameField->getBulletList().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    Bullet* b = gameField->getBulletList().at(i);
    EXPECT_EQ(b->weaponType, 1);
    EXPECT_EQ(b->level, 2);
    EXPECT_NEAR(b->posX, kCannonPlace.x, 1e-3);
    EXPECT_NEAR(b->posY, kCannonPlace.y + kCannonH / 2, 1e-3);
    EXPECT_EQ(b->isActive(), i == 0);  // the later two wait for their start delay
  }
  EXPECT_TRUE(field.bullets.empty());
}

TEST_F(SceneWiringTest, BeamLandsInTheGameScenesField) {
  GameMainLayer* gameField = gameSceneField();
  ASSERT_NE(gameField, nullptr);
  SuperWeapon* w = place(new SuperWeapon(4));
  w->setChangeable(true);
  advanceMs(5000);
  ASSERT_TRUE(w->fire(kCannonPlace.x, 300));
  harness->runFor(2.0f, 0.05f);
  ASSERT_EQ(gameField->getLightList().size(), 1u);
  Light* beam = gameField->getLightList().at(0);
  EXPECT_NEAR(beam->startX, kCannonPlace.x, 1e-3);
  EXPECT_NEAR(beam->startY, kCannonPlace.y + (0.64705884f - 0.5f) * kCannonH, 1e-3);
  EXPECT_FALSE(w->isEnabled());
}

TEST_F(SceneWiringTest, WithoutAGameSceneShotsGoNowhereAndBuildNone) {
  Weapon* w = place(new SingleShotWeapon(0, 1));
  advanceMs(1000);
  EXPECT_TRUE(w->fire(kCannonPlace.x, 300));
  EXPECT_FALSE(GameScene::hasSharedScene());
  EXPECT_EQ(gold(), 999u);
}

}  // namespace
}  // namespace arms
