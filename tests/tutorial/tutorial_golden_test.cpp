// Golden frames of three characteristic steps of the tutorial, in Chinese and in English, drawn
// from the generated package on the software GL ES 2.0 context: step 0 (the bubble right of and
// below the title circle), step 8 (the skill panel open, the bubble left of and above the super
// weapon's picture) and step 17 (the birds picture over the dark layer).
//
// Regenerate them after a deliberate change of what the tutorial draws with
//   VT_UPDATE_GOLDENS=1 build/bin/tutorial_package_tests --gtest_filter='Languages/*'
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "GlTestSupport.h"
#include "TutorialFixture.h"
#include "app/LoadingScene.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR ""
#endif

namespace tutorialtest {
namespace {

constexpr uint64_t kParticleSeed = 0x5EED5EEDull;

struct GoldenCase {
  engine::Language language;
  const char* suffix;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.suffix; }

class TutorialGoldenTest : public rendertest::GlTest, public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void SetUp() override {
    const std::string android = std::string(VT_PACKAGE_DIR) + "/android";
    if (std::string(VT_PACKAGE_DIR).empty() || !std::filesystem::is_directory(android))
      GTEST_SKIP() << "no generated package at " << android;
    folder = vttest::enterGameWorld("tutorial-golden", &audio);
    ASSERT_FALSE(folder.empty());
    rendertest::GlTest::SetUp();
    engine::FileUtils::instance()->setResourceRoot(VT_PACKAGE_DIR);
    engine::FileUtils::instance()->setSearchPaths({"android"});
    engine::Device::setLanguage(GetParam().language);
    // Particles draw from the engine's generator: the same sequence whatever ran before.
    engine::Random::instance()->seed(kParticleSeed);
    LoadingLayer::loadSheetsFor(SCENE_TUTORIAL);
    harness().runScene(TutorialsScene::create());
    ASSERT_NE(walker.layer(), nullptr);
  }
  void TearDown() override {
    if (folder.empty()) return;
    walker.forget();
    rendertest::GlTest::TearDown();
    vttest::leaveGameWorld(folder);
  }
  void walkTo(int target) {
    while (walker.step() < target) ASSERT_TRUE(walker.walkStep()) << "stuck at step " << walker.step();
  }
  void expectStep(int step, const std::string& name) {
    walkTo(step);
    ASSERT_EQ(walker.step(), step);
    walker.loops(4);  // the hand's circle at a known size
    expectMatchesGolden(capture(), name + "_" + GetParam().suffix);
  }

  std::string folder;
  engine::RecordingAudioBackend audio;
  TutorialWalker walker{[this]() -> engine::testing::Harness& { return harness(); }};
};

TEST_P(TutorialGoldenTest, StepZeroExplainsTheTitleCircle) { expectStep(0, "tutorial_step_0"); }

TEST_P(TutorialGoldenTest, StepEightShowsTheOpenSkillPanel) { expectStep(8, "tutorial_step_8"); }

TEST_P(TutorialGoldenTest, StepSeventeenShowsTheBirdsPicture) { expectStep(17, "tutorial_step_17"); }

INSTANTIATE_TEST_SUITE_P(Languages, TutorialGoldenTest,
                         ::testing::Values(GoldenCase{engine::Language::Chinese, "zh"},
                                           GoldenCase{engine::Language::English, "en"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.suffix; });

}  // namespace
}  // namespace tutorialtest
