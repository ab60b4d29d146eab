// Leaving the tutorial: the exit button and the Back key at several steps (also while busy), the
// closing state's tap, once only; the way in from the menu's first Start and from its help
// button, through the loading scene, and back to the menu; the player record byte for byte
// unchanged after a whole walk-through.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TutorialFixture.h"
#include "app/MenuScene.h"
#include "engine/platform/Settings.h"
#include "menu/MenuLayer.h"
#include "record/GameData.h"

namespace tutorialtest {
namespace {

class TutorialFlowTest : public TutorialFixture {
 protected:
  std::string storeBytes() const {
    std::ifstream in(folder + engine::Settings::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Loops until the menu runs (at most `limit` loop steps).
  bool loopUntilMenu(int limit) {
    for (int i = 0; i < limit && !running<MenuScene>(); ++i) harness->step(1, kLoop);
    return running<MenuScene>() != nullptr;
  }
};

TEST_F(TutorialFlowTest, TheBackKeyLeavesFromAnyStepAndWhileBusy) {
  // -1 waiting, a tap-anywhere step, the props animation, the fan animation, a drag under way,
  // the last step, the closing state.
  struct Case {
    int step;
    bool busyTap;
  };
  for (const Case& c : {Case{-1, false}, Case{2, false}, Case{4, true}, Case{14, true}, Case{17, false},
                        Case{TutorialsLayer::kClosingStep, false}}) {
    SCOPED_TRACE(c.step);
    leaves = 0;
    start();
    walkTo(c.step);
    if (c.busyTap) {
      tapElement();
      loops(3);
      ASSERT_TRUE(layer()->isBusy());
    }
    harness->pressBack();
    EXPECT_EQ(leaves, 1);
    harness->pressBack();  // asked for once only
    tap(layer()->getExitButtonPosition());
    EXPECT_EQ(leaves, 1);
  }
}

TEST_F(TutorialFlowTest, TheExitButtonLeavesAndIsNotTakenForAStepTouch) {
  for (int at : {-1, 0, 6, 15}) {
    SCOPED_TRACE(at);
    leaves = 0;
    start();
    walkTo(at);
    const size_t bullets = layer()->getBulletList().size();
    tap(layer()->getExitButtonPosition());
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(step(), at);
    EXPECT_EQ(layer()->getBulletList().size(), bullets);
    EXPECT_TRUE(layer()->hasLeft());
    tap(engine::Vec2(400, 300));  // nothing is taken once left
    EXPECT_EQ(step(), at);
  }
}

TEST_F(TutorialFlowTest, TheFirstStartWalksTheWholeTutorialBackToTheMenuAndTheRecordStaysByteForByte) {
  GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true);
  harness->step(1, 0);
  ASSERT_NE(running<MenuScene>(), nullptr);
  ASSERT_TRUE(GameData::shareData()->needTutorial);
  running<MenuScene>()->getMenuLayer()->startGameCallback(nullptr);
  EXPECT_FALSE(GameData::shareData()->needTutorial);  // the menu's part of the first Start

  // What the record holds when the tutorial begins.
  GameData::shareData()->saveNecessaryData();
  const std::string before = storeBytes();
  ASSERT_FALSE(before.empty());

  for (int i = 0; i < 20 && !running<TutorialsScene>(); ++i) loops(1);
  ASSERT_NE(running<TutorialsScene>(), nullptr);
  walkTo(TutorialsLayer::kClosingStep);
  ASSERT_EQ(step(), TutorialsLayer::kClosingStep);
  tap(engine::Vec2(400, 240));
  ASSERT_TRUE(loopUntilMenu(5));
  EXPECT_EQ(running<TutorialsScene>(), nullptr);

  // Nothing was written, and what the record holds writes the same bytes again.
  EXPECT_EQ(storeBytes(), before);
  GameData::shareData()->saveNecessaryData();
  EXPECT_EQ(storeBytes(), before);
}

TEST_F(TutorialFlowTest, FromTheHelpButtonTheTutorialGoesBackToTheMenuAgain) {
  GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true);
  harness->step(1, 0);
  // The exit button at a tap-anywhere step, the Back key at a practice step, the closing tap.
  struct Case {
    int step;
    bool back;
  };
  for (const Case& c : {Case{3, false}, Case{9, true}, Case{TutorialsLayer::kClosingStep, false}}) {
    SCOPED_TRACE(c.step);
    ASSERT_NE(running<MenuScene>(), nullptr);
    GameLogic::sharedGameLogic()->setOriginScene(SCENE_GAME);  // the help button sets it
    running<MenuScene>()->getMenuLayer()->aidCallback(nullptr);
    EXPECT_EQ(GameLogic::sharedGameLogic()->getOriginScene(), SCENE_MENU);
    for (int i = 0; i < 20 && !running<TutorialsScene>(); ++i) loops(1);
    ASSERT_NE(running<TutorialsScene>(), nullptr);
    walkTo(c.step);
    if (c.step == TutorialsLayer::kClosingStep) {
      tap(engine::Vec2(400, 240));
    } else if (c.back) {
      harness->pressBack();
    } else {
      tap(layer()->getExitButtonPosition());
    }
    ASSERT_TRUE(loopUntilMenu(5));
  }
}

}  // namespace
}  // namespace tutorialtest
