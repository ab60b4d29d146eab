// The egg button and the golden-egg game in the running game scene: eggs counted and spent,
// the hidden amounts, the hit test, the hammer and crack, touches swallowed, the gold paid.
#include <stdlib.h>

#include <map>
#include <vector>

#include "TaskFixture.h"
#include "app/GameScene.h"
#include "engine/base/Clock.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/GameMainLayer.h"
#include "hud/GameBottomLayer.h"
#include "hud/PauseLayer.h"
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

  PauseLayer* pausePanel() const {
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
      if (auto* p = dynamic_cast<PauseLayer*>(child)) return p;
    return nullptr;
  }
  engine::Vec2 eggButtonSpot() const {
    return layer()->getEggButton()->convertToWorldSpace(engine::Vec2(kButton / 2, kButton / 2));
  }
  engine::Vec2 continueSpot() const {
    PauseLayer* p = pausePanel();
    if (!p) return engine::Vec2(400, 100);
    engine::Node* item = p->getButtonMenu()->getChildByTag(PauseLayer::kButton1Tag);
    const engine::Size size = item->getContentSize();
    return item->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  }
  // A tap on the open field fires: gold is charged and a bullet flies.
  bool fieldPlays() {
    advanceMs(1000);
    const unsigned before = gold();
    const std::size_t bullets = field()->getBulletList().size();
    harness->tap(bottomtest::kField);
    return gold() < before && field()->getBulletList().size() > bullets;
  }
  // What a player does to get back to the hunt from wherever the walk left them, using only
  // what the screen offers: pick an egg, tap to collect, press continue. False when that fails.
  bool playerFindsTheWayOn() {
    for (int step = 0; step < 12; ++step) {
      if (GoldenEggsLayer* eggs = eggLayer()) {
        if (eggs->isSelecting())
          harness->tap(eggSpot(1));
        else if (eggs->isReadyToClose())
          harness->tap(bottomtest::kField);
        run(0.5f);
        continue;
      }
      if (PauseLayer* p = pausePanel()) {
        if (!p->isQuitting()) harness->tap(continueSpot());
        run(0.7f);
        continue;
      }
      run(0.7f);  // the bars slide back in
      return fieldPlays();
    }
    return false;
  }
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

TEST_F(EggTest, BackBeforeAnEggIsPickedClosesTheGameAndGivesTheEggBack) {
  startTasks();
  openEggGame();
  ASSERT_NE(eggLayer(), nullptr);
  EXPECT_EQ(record()->eggCount, 0);
  harness->pressBack();
  EXPECT_EQ(eggLayer(), nullptr);
  EXPECT_EQ(pausePanel(), nullptr);
  EXPECT_EQ(record()->eggCount, 1);
  EXPECT_TRUE(layer()->getEggButton()->isEnabled());
  EXPECT_EQ(layer()->getEggCountLabel()->getString(), "1");
  run(0.5f);
  EXPECT_TRUE(fieldPlays());
  // A second Back now pauses, as it does in the hunt.
  harness->pressBack();
  EXPECT_NE(pausePanel(), nullptr);
}

TEST_F(EggTest, BackWaitsForTheCrackAndThenCollectsTheGold) {
  startTasks();
  openEggGame();
  GoldenEggsLayer* eggs = eggLayer();
  ASSERT_NE(eggs, nullptr);
  harness->tap(eggSpot(2));
  const int amount = eggs->getRewardGold();
  run(0.5f);
  harness->pressBack();  // the crack is under way: nothing, and no pause panel under the strip
  EXPECT_EQ(eggLayer(), eggs);
  EXPECT_EQ(pausePanel(), nullptr);
  run(1.5f);
  ASSERT_TRUE(eggs->isReadyToClose());
  const int before = flyingCoins(amount);
  harness->pressBack();
  EXPECT_EQ(eggLayer(), nullptr);
  EXPECT_EQ(pausePanel(), nullptr);
  EXPECT_EQ(flyingCoins(amount) - before, 1);
  EXPECT_EQ(record()->eggCount, 0);
}

TEST_F(EggTest, NoWalkOfTapsAndBackLeavesTheGameAndThePausePanelTogetherOrAScreenWithoutAWayOn) {
  startTasks();
  std::uint32_t seed = 24;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int walk = 0; walk < 40; ++walk) {
    SCOPED_TRACE("walk " + std::to_string(walk));
    std::string steps;
    for (int step = 0; step < 8; ++step) {
      if (record()->eggCount < 1) layer()->addAnEgg();
      switch (next(7)) {
        case 0:
          steps += " egg-button";
          harness->tap(eggButtonSpot());
          break;
        case 1:
          steps += " egg";
          harness->tap(eggLayer() ? eggSpot(static_cast<int>(next(4))) : engine::Vec2(400, 170));
          break;
        case 2:
          steps += " field";
          harness->tap(bottomtest::kField);
          break;
        case 3:
          steps += " back";
          harness->pressBack();
          break;
        case 4:
          steps += " pause";
          harness->tap(bottomtest::kPauseButton);
          break;
        case 5:
          steps += " continue";
          harness->tap(continueSpot());
          break;
        default:
          steps += " wait";
          run(1.f);
          break;
      }
      run(0.2f);
      ASSERT_FALSE(eggLayer() && pausePanel()) << "the egg game and the pause panel together after" << steps;
    }
    ASSERT_TRUE(playerFindsTheWayOn()) << "no way back to the hunt after" << steps;
  }
}

}  // namespace
}  // namespace tasktest
