// The road of one shot through the running game scene: the cannon pays and fires, the bullet
// flies and bursts into a net, the net catches the bird, the catch pays a coin, the coin flies
// home and credits the gold.
#include <cstdlib>

#include "FieldFixture.h"
#include "arms/SingleShotWeapon.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "hud/GameBottomLayer.h"

namespace {

using ShotToGoldTest = FieldFixture;

TEST_F(ShotToGoldTest, OneShotCatchesABirdAndItsCoinCreditsTheGold) {
  GameScene* game = GameScene::shareScene();
  harness->runScene(game);
  GameMainLayer* gameField = game->getMainLayer();
  gameField->animalCount = kSpawnerOff;
  GameData* record = GameData::shareData();
  record->money = 100;
  const int expBefore = record->exp;

  auto* bird = new AnimalItem(0, 0);
  bird->autorelease();
  bird->initMoveArgs(MOVE_WAY_LINE, 400, 300, 0);
  gameField->addAnimal(bird, 0);
  engine::RefPtr<AnimalItem> keep(bird);

  auto* cannon = new SingleShotWeapon(2, 1);
  cannon->autorelease();
  cannon->setWorld(game->getBottomLayer());
  cannon->setPosition(400, 40);
  gameField->addChild(cannon, 5);
  cannon->setLevel(4);  // 15 gold a shot, nets of power 17.25: a kind-0 bird cannot escape

  EXPECT_TRUE(cannon->fire(400, 300));
  EXPECT_EQ(static_cast<unsigned>(record->money), 85u);
  EXPECT_EQ(record->exp, expBefore + 15);
  ASSERT_EQ(gameField->bulletList.size(), 1u);

  bool sawNet = false, sawCoin = false, sawNumber = false;
  for (int frame = 0; frame < 6 * 60 && !(bird->isCanRemove() && sawCoin); ++frame) {
    harness->step(1, 1.f / 60);
    sawNet = sawNet || !gameField->netList.empty();
    sawCoin = sawCoin || countChildren<FlyCoin>(gameField) > 0;
    sawNumber = sawNumber || countChildren<FloatNum>(gameField) > 0;
  }
  EXPECT_TRUE(sawNet);
  EXPECT_TRUE(bird->isAnimalDead());
  EXPECT_TRUE(sawCoin);
  EXPECT_TRUE(sawNumber);
  EXPECT_EQ(record->totalCatch, 1);
  EXPECT_EQ(record->catchCount[0], 1);
  harness->runFor(2.0f);  // the coin waits 1 s and flies home
  EXPECT_EQ(countChildren<FlyCoin>(gameField), 0);
  EXPECT_EQ(static_cast<unsigned>(record->money), 86u);
  EXPECT_EQ(record->powerValue, 1);
  EXPECT_FALSE(gameField->animalList.contains(bird));
}

}  // namespace
