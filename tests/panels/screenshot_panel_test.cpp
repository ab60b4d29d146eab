// The screenshot panel: the picture file, the frame, the bars, the host's save calls and the
// touches that close it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/RenderTexture.h"
#include "panels/ShowPrtScreenLayer.h"
#include "tests/support/FrontEndTest.h"
#include "ui/PromptLayer.h"

namespace {

// The screenshot panel is opened in an empty scene and followed through simulated time: a short
// wait, the saved picture, the framed pop-in, then the touches and buttons. Two counters stand in
// for the scene's bars and record when the panel asks for them to be hidden and shown again. A
// static switch makes saving fail for the test that needs it.
class ScreenshotTest : public frontendtest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    scene = engine::Scene::create();
    harness->runScene(scene);
  }
  void TearDown() override {
    // The switch is static and outlives the test, so it is cleared here even when a test stops
    // early. Otherwise later tests could not save their picture.
    engine::RenderTexture::setSaveFailureForTesting(false);
    FrontEndTest::TearDown();
  }
  // Uses EXPECT because ASSERT cannot return from a function with a result; callers check for null
  // themselves. The bar handlers are set before the panel enters the scene.
  ShowPrtScreenLayer* open() {
    ShowPrtScreenLayer* panel = ShowPrtScreenLayer::create();
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    panel->setBarHandlers([this] { ++hidden; }, [this] { ++shown; });
    scene->addChild(panel, 1, VTExitableLayer::kPanelTag);
    return panel;
  }
  std::string path(const char* name) const { return engine::FileUtils::instance()->getWritablePath() + name; }
  engine::Scene* scene = nullptr;
  int hidden = 0;
  int shown = 0;
};

TEST_F(ScreenshotTest, ThePictureIsWrittenWholeAtTheWindowSizeAndFramedAfterAFifthOfASecond) {
  ShowPrtScreenLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(audio.countEffects("effect_camera.wav"), 1);
  ASSERT_NE(panel->getFrame(), nullptr);
  EXPECT_FALSE(panel->getFrame()->isVisible());
  run(0.15f);
  EXPECT_FALSE(engine::FileUtils::instance()->isFileExist(path("PrtScreen.png")));
  // The clock now stands at 0.25 s, just past the 0.2 s wait; at 0.15 s there was no file yet.
  run(0.1f);
  std::ifstream in(path("PrtScreen.png"), std::ios::binary);
  ASSERT_TRUE(in.good());
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Image picture;
  ASSERT_TRUE(picture.initWithData(bytes.data(), bytes.size(), engine::Image::Format::Png, "PrtScreen.png"));
  EXPECT_EQ(picture.getWidth(), 800);
  EXPECT_EQ(picture.getHeight(), 480);
  EXPECT_FALSE(std::ifstream(path("PrtScreen.png.part")).good());  // nothing half-written left
  EXPECT_TRUE(panel->getFrame()->isVisible());
  EXPECT_NE(panel->getFrame()->getChildByTag(ShowPrtScreenLayer::kPictureTag), nullptr);
  EXPECT_EQ(hidden, 1);
}

TEST_F(ScreenshotTest, OutsideTouchesCloseOnlyOnceThePopInHasEndedAndTheBarsComeBack) {
  ShowPrtScreenLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  // At 0.5 s the pop-in is still under way, so the tap is ignored. The same tap at 0.8 s closes
  // the panel.
  run(0.5f);
  harness->tap(5, 5);
  EXPECT_FALSE(panel->isQuitting());
  EXPECT_FALSE(panel->isContentShown());
  run(0.3f);
  EXPECT_TRUE(panel->isContentShown());
  harness->tap(400, 240);  // inside the frame: nothing
  EXPECT_FALSE(panel->isQuitting());
  harness->tap(5, 5);
  EXPECT_TRUE(panel->isQuitting());
  // The bars return as soon as closing begins, before the panel has left the scene.
  EXPECT_EQ(shown, 1);
  run(0.6f);
  EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(ScreenshotTest, TheThreeButtonsAskTheHostAndSavingToTheDeviceSaysSo) {
  ShowPrtScreenLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  run(0.8f);
  panel->onSaveNative(nullptr);
  panel->onSaveWeibo(nullptr);
  panel->onSaveWeixin(nullptr);
  EXPECT_EQ(platform.count("saveScreenShot"), 1);  // channel 3
  EXPECT_EQ(platform.count("shareGame"), 1);       // channel 2; channel 1 reaches no host method
  run(0.6f);
  bool prompted = false;
  // The prompt is looked for by type among the scene's own children, beside the panel.
  for (engine::Node* child : scene->getChildren()) prompted |= dynamic_cast<PromptLayer*>(child) != nullptr;
  EXPECT_TRUE(prompted);
}

TEST_F(ScreenshotTest, WhenSavingFailsTheFrameStaysHiddenAndThePanelStillCloses) {
  engine::RenderTexture::setSaveFailureForTesting(true);
  ShowPrtScreenLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  run(0.8f);
  EXPECT_FALSE(panel->getFrame()->isVisible());
  // The bars are hidden only with a picture to show, so a failed save leaves them alone. The panel
  // must still react to an outside touch, or the player would be stuck on it.
  EXPECT_EQ(hidden, 0);
  harness->tap(5, 5);
  EXPECT_TRUE(panel->isQuitting());
}

}  // namespace
