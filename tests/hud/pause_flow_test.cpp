// The bar's side of the pause panel: the pause button and the Back key open it, a second Back
// closes it, continue brings the bars back, back to the menu leaves the game.
#include <gtest/gtest.h>

#include "BottomFixture.h"
#include "app/GameScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hud/GameBottomLayer.h"
#include "hud/PauseLayer.h"

namespace bottomtest {
namespace {

class PauseFlowTest : public BottomTest {
 protected:
  PauseLayer* pausePanel() const {
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    return running ? dynamic_cast<PauseLayer*>(running->getChildByTag(GameBottomLayer::kPanelTag)) : nullptr;
  }
};

TEST_F(PauseFlowTest, BackOpensThePausePanelAndASecondBackClosesIt) {
  startGame();
  harness->pressBack();
  PauseLayer* panel = pausePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getZOrder(), 1);
  EXPECT_FALSE(scene->isBarShown());
  run(0.6f);
  harness->pressBack();
  EXPECT_TRUE(panel->isQuitting());
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(pausePanel(), nullptr);
  // Paused once only: one advert, one save.
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
}

TEST_F(PauseFlowTest, ThePauseButtonOpensThePanelAndContinueBringsTheBarsBack) {
  startGame();
  harness->tap(kPauseButton);
  PauseLayer* panel = pausePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getButtonCount(), 2);
  run(0.6f);
  bar()->onContinue(panel);
  EXPECT_TRUE(panel->isQuitting());
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(pausePanel(), nullptr);
  const unsigned before = gold();
  harness->tap(kField);
  EXPECT_EQ(gold(), before - 1);
}

TEST_F(PauseFlowTest, BackToTheMenuClosesThePanelAndLeavesTheGame) {
  startGame();
  harness->tap(kPauseButton);
  PauseLayer* panel = pausePanel();
  ASSERT_NE(panel, nullptr);
  run(0.6f);
  bar()->onBackToMenu(panel);
  EXPECT_TRUE(panel->isQuitting());
  harness->step(2);
  EXPECT_EQ(dynamic_cast<GameScene*>(engine::Director::instance()->getRunningScene()), nullptr);
  EXPECT_FALSE(GameScene::hasSharedScene());
  scene = nullptr;
}

}  // namespace
}  // namespace bottomtest
