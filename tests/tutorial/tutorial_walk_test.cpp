// tools/tutorial-walk.txt replayed the way the headless host plays it (the same host code, the
// generated package, 60 frames a second, a fresh data folder), on the null renderer: the script
// walks every step to the closing state and ends in the menu, and the player record it leaves
// is the one a fresh install writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/MenuScene.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "hosts/common/GameHost.h"
#include "record/GameData.h"
#include "tests/support/GameWorld.h"
#include "tutorial/TutorialsLayer.h"
#include "tutorial/TutorialsScene.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR ""
#endif
#ifndef VT_SOURCE_DIR
#define VT_SOURCE_DIR ""
#endif

namespace {

TEST(TutorialWalkTest, TheScriptWalksEveryStepToTheClosingStateAndBackToTheMenu) {
  const std::string android = std::string(VT_PACKAGE_DIR) + "/android";
  if (std::string(VT_PACKAGE_DIR).empty() || !std::filesystem::is_directory(android))
    GTEST_SKIP() << "no generated package at " << android;
  engine::testing::Harness::resetEngine();
  vttest::purgeGameSingletons();
  hosts::HostOptions options;
  options.scene = "tutorial";
  options.touchesFile = std::string(VT_SOURCE_DIR) + "/tools/tutorial-walk.txt";
  options.lang = "en";
  options.hasClock = true;
  options.clockMs = 1700000000000;
  options.packageDir = VT_PACKAGE_DIR;
  options.dataDir = std::string(::testing::TempDir()) + "vt-tutorial-walk-" + std::to_string(::getpid());
  std::filesystem::remove_all(options.dataDir);
  {
    hosts::GameHost host(options);
    host.configure(/*simulatedClock=*/true);
    ASSERT_TRUE(host.launch());
    engine::Director* director = engine::Director::instance();
    int highest = -2;
    int closingFrame = 0, menuFrame = 0;
    std::string trail;
    for (int frame = 1; frame <= 2000 && !menuFrame; ++frame) {
      host.injectScripted(frame);
      director->frame(1.f / 60.f);
      if (auto* tutorial = dynamic_cast<TutorialsScene*>(director->getRunningScene())) {
        const int step = tutorial->getLayer()->getStepIndex();
        if (step > highest) {
          // Every step is passed through, in order.
          EXPECT_EQ(step, highest + 1) << "at frame " << frame;
          highest = step;
          trail += " " + std::to_string(step) + "@" + std::to_string(frame);
        }
        if (step == TutorialsLayer::kClosingStep && !closingFrame) closingFrame = frame;
      } else if (dynamic_cast<MenuScene*>(director->getRunningScene())) {
        menuFrame = frame;
      }
    }
    std::printf("steps reached (step@frame):%s; menu@%d\n", trail.c_str(), menuFrame);
    EXPECT_EQ(highest, TutorialsLayer::kClosingStep) << "steps reached (step@frame):" << trail;
    EXPECT_GT(closingFrame, 0);
    EXPECT_GT(menuFrame, closingFrame) << "steps reached (step@frame):" << trail;
    // What the tutorial leaves in the record: nothing won, nothing spent.
    GameData* record = GameData::shareData();
    EXPECT_EQ(record->totalCatch, 0);
    EXPECT_EQ(record->exp, 0);
    host.shutdown();
  }
  vttest::purgeGameSingletons();
  engine::testing::Harness::resetEngine();
  std::filesystem::remove_all(options.dataDir);
}

}  // namespace
