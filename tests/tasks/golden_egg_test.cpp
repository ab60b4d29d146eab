// The egg button and the golden-egg game in the running game scene: eggs counted and spent,
// the hidden amounts, the hit test, the hammer and crack, touches swallowed, the gold paid.
#include <stdlib.h>

#include <map>
#include <vector>

#include "TaskFixture.h"
#include "app/GameScene.h"
#include "engine/base/Clock.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/MenuItem.h"
#include "field/GameMainLayer.h"
#include "record/GameData.h"
#include "tasks/GoldenEgg.h"
#include "tasks/GoldenEggsLayer.h"
#include "tasks/TaskLayer.h"

namespace tasktest {
namespace {

class EggTest : public TaskTest {
 protected:
  // Where egg `i` stands, in design points: its base, a third of its height up.
  engine::Vec2 eggSpot(int i, float dx = 0) const {
    GoldenEgg* egg = eggLayer()->getEggList().at(static_cast<std::size_t>(i));
    return egg->convertToWorldSpace(engine::Vec2(0, 0)) + engine::Vec2(dx, kEggH / 3);
  }
  void openEggGame() {
    record()->eggCount = 1;
    layer()->addAnEgg();  // 2 eggs, the button enabled
    record()->eggCount = 0;
    layer()->addAnEgg();  // back to 1
    run(0.5f);
    harness->tap(layer()->getEggButton()->convertToWorldSpace(engine::Vec2(kButton / 2, kButton / 2)));
  }
  static constexpr float kButton = bottomtest::kButtonSide;
};

TEST_F(EggTest, AmountsAreTheFourValuesEquallyLikely) {
  std::map<int, int> seen;
  srand48(12345);
  // One egg a second, each from the generator as the one before left it.
  for (int i = 0; i < 800; ++i) {
    engine::Clock::advance(1.0);
    GoldenEgg* egg = GoldenEgg::create();
    ASSERT_NE(egg, nullptr);
    seen[egg->getGoldAmount()] += 1;
  }
  ASSERT_EQ(seen.size(), 4u);
  for (int amount : {50, 100, 150, 200}) {
    EXPECT_GT(seen[amount], 140) << amount;
    EXPECT_LT(seen[amount], 260) << amount;
  }
}

TEST_F(EggTest, EggsOfOneOpeningDrawTheirOwnAmounts) {
  // 200 openings within one second of the clock: the four eggs of an opening draw one after
  // the other from the generator, so each egg's amount is its own 1-in-4 draw.
  srand48(2024);
  std::map<int, int> seen[GoldenEggsLayer::kEggCount];
  int lastThreeEqual = 0;
  for (int opening = 0; opening < 200; ++opening) {
    GoldenEggsLayer* eggs = GoldenEggsLayer::create();
    ASSERT_NE(eggs, nullptr);
    const engine::RefVector<GoldenEgg>& list = eggs->getEggList();
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < GoldenEggsLayer::kEggCount; ++i) seen[i][list[static_cast<std::size_t>(i)]->getGoldAmount()]++;
    if (list[1]->getGoldAmount() == list[2]->getGoldAmount() && list[2]->getGoldAmount() == list[3]->getGoldAmount())
      ++lastThreeEqual;
  }
  // Three equal draws happen once in 16 openings (about 12 of 200).
  EXPECT_LT(lastThreeEqual, 30);
  for (int i = 0; i < GoldenEggsLayer::kEggCount; ++i) {
    for (int amount : {50, 100, 150, 200}) {
      EXPECT_GT(seen[i][amount], 25) << "egg " << i << " amount " << amount;
      EXPECT_LT(seen[i][amount], 75) << "egg " << i << " amount " << amount;
    }
  }
}

TEST_F(EggTest, EggButtonMirrorsTheEggCount) {
  startTasks();
  EXPECT_FALSE(layer()->getEggButton()->isEnabled());
  EXPECT_FALSE(layer()->getEggCountLabel()->isVisible());
  // Without eggs the button does nothing.
  layer()->onEgg(nullptr);
  EXPECT_EQ(eggLayer(), nullptr);
  EXPECT_EQ(record()->eggCount, 0);

  GameScene::shareScene()->addAnEgg();
  EXPECT_EQ(record()->eggCount, 1);
  EXPECT_TRUE(layer()->getEggButton()->isEnabled());
  EXPECT_TRUE(layer()->getEggCountLabel()->isVisible());
  EXPECT_EQ(layer()->getEggCountLabel()->getString(), "1");
  run(0.5f);

  harness->tap(layer()->getEggButton()->convertToWorldSpace(engine::Vec2(kButton / 2, kButton / 2)));
  ASSERT_NE(eggLayer(), nullptr);
  EXPECT_EQ(record()->eggCount, 0);
  EXPECT_FALSE(layer()->getEggButton()->isEnabled());
  EXPECT_FALSE(layer()->getEggCountLabel()->isVisible());
  EXPECT_EQ(eggLayer()->getEggList().size(), 4u);

  // An egg that arrives meanwhile re-enables the button with count 1.
  layer()->addAnEgg();
  EXPECT_TRUE(layer()->getEggButton()->isEnabled());
  EXPECT_EQ(layer()->getEggCountLabel()->getString(), "1");
}

TEST_F(EggTest, StripAndEggsStandWhereTheyShould) {
  startTasks();
  openEggGame();
  GoldenEggsLayer* eggs = eggLayer();
  ASSERT_NE(eggs, nullptr);
  const engine::Size strip = eggs->getEggStrip()->getContentSize();
  EXPECT_FLOAT_EQ(strip.width, 800.f * 800.f / 1024.f);
  EXPECT_FLOAT_EQ(strip.height, 800.f * 190.f / 768.f);
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 at = eggs->getEggList()[static_cast<std::size_t>(i)]->getPosition();
    EXPECT_FLOAT_EQ(at.x, strip.width / 5 * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(at.y, 0.13f * strip.height);
  }
  const engine::Vec2 corner = eggs->getEggStrip()->convertToWorldSpace(engine::Vec2(0, 0));
  EXPECT_NEAR(corner.x + strip.width / 2, 400.f, 0.01f);
  EXPECT_NEAR(corner.y + strip.height / 2, 0.35f * 480.f, 0.01f);
}

TEST_F(EggTest, CrackShowsTheAmountAndTheNextTapPaysIt) {
  startTasks();
  openEggGame();
  GoldenEggsLayer* eggs = eggLayer();
  ASSERT_NE(eggs, nullptr);
  const std::size_t bulletsBefore = field()->getBulletList().size();

  // A tap on the field and a tap on the edge of an egg pick nothing, and reach nothing below.
  harness->tap(bottomtest::kField);
  harness->tap(eggSpot(1, kEggW / 6 + 2));
  harness->tap(eggSpot(1, -kEggW / 6 - 2));
  EXPECT_TRUE(eggs->isSelecting());
  EXPECT_EQ(field()->getBulletList().size(), bulletsBefore);
  harness->tap(bottomtest::kPauseButton);
  EXPECT_EQ(eggLayer(), eggs);

  harness->tap(eggSpot(2, kEggW / 6 - 2));
  EXPECT_FALSE(eggs->isSelecting());
  GoldenEgg* picked = eggs->getSelectedEgg();
  ASSERT_EQ(picked, eggs->getEggList()[2]);
  EXPECT_EQ(eggs->getRewardGold(), picked->getGoldAmount());
  EXPECT_EQ(picked->getZOrder(), 1000);
  EXPECT_FALSE(picked->getGoldSprite()->isVisible());

  // During the hammer and the crack, taps do nothing.
  run(0.35f);
  EXPECT_FALSE(picked->isSelectable());
  harness->tap(bottomtest::kField);
  run(1.f);
  harness->tap(eggSpot(0));
  EXPECT_EQ(eggLayer(), eggs);
  EXPECT_FALSE(eggs->isReadyToClose());
  EXPECT_EQ(eggs->getSelectedEgg(), picked);

  run(0.6f);  // 0.3 s hammer + 1.5 s crack are over
  EXPECT_TRUE(eggs->isReadyToClose());
  EXPECT_TRUE(picked->getGoldSprite()->isVisible());

  const int before = flyingCoins(picked->getGoldAmount());
  const int amount = picked->getGoldAmount();
  harness->tap(bottomtest::kField);
  run(0.1f);
  EXPECT_EQ(eggLayer(), nullptr);
  EXPECT_EQ(flyingCoins(amount) - before, 1);
  EXPECT_EQ(field()->getBulletList().size(), bulletsBefore);
}

TEST_F(EggTest, DoubleGoldSendsTwoCoinsOfTheAmount) {
  startTasks();
  record()->coinMultiplier = 2;
  openEggGame();
  GoldenEggsLayer* eggs = eggLayer();
  ASSERT_NE(eggs, nullptr);
  harness->tap(eggSpot(0));
  const int amount = eggs->getRewardGold();
  run(2.f);
  ASSERT_TRUE(eggs->isReadyToClose());
  const int before = flyingCoins(amount);
  harness->tap(bottomtest::kField);
  EXPECT_EQ(flyingCoins(amount) - before, 2);
  record()->coinMultiplier = 1;
}

TEST_F(EggTest, GameThatClosesDuringTheCrackLeavesNothingBehind) {
  startTasks();
  openEggGame();
  ASSERT_NE(eggLayer(), nullptr);
  harness->tap(eggSpot(3));
  run(0.5f);  // the crack is under way when the scene is torn down
  EXPECT_FALSE(eggLayer()->isReadyToClose());
  EXPECT_EQ(record()->eggCount, 0);
}

}  // namespace
}  // namespace tasktest
