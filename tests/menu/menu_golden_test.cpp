// Golden frames on the software GL ES 2.0 context with the generated package: the menu in
// Chinese and English with a ripple running, the settings panel, and the ripple water drawn in
// one call from buffer objects giving the same pixels as one strip per row.
//
// Regenerate after a deliberate change: VT_UPDATE_GOLDENS=1 build/bin/menu_tests --gtest_filter='MenuGolden*'
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlTestSupport.h"
#include "app/MenuScene.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlDraw.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "menu/MenuLayer.h"
#include "panels/SettingLayer.h"
#include "services/PgeRippleSprite.h"
#include "tests/support/FrontEndTest.h"
#include "tests/support/GameWorld.h"

#ifndef VT_PACKAGE_DIR
// Used when the build defines no path; being relative, it is looked up from the directory the
// tests are started in.
#define VT_PACKAGE_DIR "package"
#endif

namespace {

class MenuGolden : public rendertest::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so the failure has
    // to be checked here before going on.
    if (HasFatalFailure()) return;
    folder = vttest::enterGameWorld("menu-golden", &audio, &platform);
    engine::FileUtils::instance()->setResourceRoot(VT_PACKAGE_DIR);
    engine::FileUtils::instance()->setSearchPaths({"android"});
    // menu.plist stands for the whole generated package: without it the tests are skipped, not
    // failed. The root and search path must be set first, as the lookup depends on them.
    if (!engine::FileUtils::instance()->isFileExist("menu.plist")) GTEST_SKIP() << "no generated package";
    platform.answers = {{"isShowWave", true},
                        {"isShowLeaderboard", true},
                        {"isShowShare", true},
                        {"isShowAboutUs", true},
                        {"isShowMoreGame", true}};
    // Fixes the drand48 sequence, so whatever draws from it gives the same picture on each run.
    srand48(1);
    // No log-on prompt over the menu: the player was here today.
    GameData::shareData()->lastLogOnDay = static_cast<int>(engine::testing::Harness::kDefaultStartMs / 86400000);
  }
  void TearDown() override {
    // The game's singletons go first, while the rendering set up by GlTest still exists; the
    // test's folder is left last.
    vttest::purgeGameSingletons();
    GlTest::TearDown();
    vttest::leaveGameWorld(folder);
  }
  MenuScene* menu() {
    MenuScene* scene = MenuScene::create();
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the callers stop on null themselves.
    EXPECT_NE(scene, nullptr);
    harness().runScene(scene);
    return scene;
  }

  engine::RecordingAudioBackend audio;
  frontendtest::AnswerHost platform;
  std::string folder;
};

TEST_F(MenuGolden, MenuChinese) {
  engine::Device::setLanguage(engine::Language::Chinese);
  MenuScene* scene = menu();
  ASSERT_NE(scene, nullptr);
  // The second lets the entrance animations finish; the ripple is added after that and caught 0.3
  // s into its spread.
  harness().runFor(1.f);
  // The ripple background exists because SetUp answers isShowWave with true; with ripples off this
  // getter returns null.
  scene->getMenuLayer()->getRippleBackground()->addRipple(engine::Vec2(250, 300), RIPPLE_TYPE_WATER, 1.f);
  harness().runFor(0.3f);
  expectMatchesGolden(capture(), "menu_zh");
}

TEST_F(MenuGolden, MenuEnglish) {
  MenuScene* scene = menu();
  ASSERT_NE(scene, nullptr);
  harness().runFor(1.f);
  scene->getMenuLayer()->getRippleBackground()->addRipple(engine::Vec2(550, 200), RIPPLE_TYPE_WATER, 1.f);
  harness().runFor(0.3f);
  expectMatchesGolden(capture(), "menu_en");
}

TEST_F(MenuGolden, SettingsPanel) {
  engine::Device::setLanguage(engine::Language::Chinese);
  // Set before the menu and the panel are built, so both start from a known player.
  GameData::shareData()->playerName = "猎鸟高手";
  GameData::shareData()->headIndex = 3;
  MenuScene* scene = menu();
  ASSERT_NE(scene, nullptr);
  harness().runFor(1.f);
  scene->getMenuLayer()->settingCallback(nullptr);
  harness().runFor(1.f);
  expectMatchesGolden(capture(), "settings_panel");
}

// Draws its grid the way it was drawn before: client-side arrays, one strip per row.
class RowByRowWater : public PgeRippleSprite {
 public:
  static RowByRowWater* create(const char* file) {
    auto* w = new RowByRowWater();
    // Until autorelease() the object belongs to this function, so a failed load has to delete it
    // here.
    if (!w->initWithFile(file)) {
      delete w;
      return nullptr;
    }
    w->autorelease();
    return w;
  }
  void draw() override {
    engine::gl::CustomDraw scope(getNodeToWorldTransform());
    program->use();
    program->uploadStandardUniforms();
    engine::gl::bindTexture2D(texture.get());
    engine::gl::setBlendFunc(engine::BlendFunc::alphaPremultiplied());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(4);
    // The last argument is a memory address only while no buffer is bound to GL_ARRAY_BUFFER; with
    // one bound, GL would take it as an offset into that buffer. Stride 0 means the floats are
    // tightly packed.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertice.data());
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, textureCoordinate.data());
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, 0, edgeVertice.data());
    // Each row is a strip of its own, so no joining triangles are needed between rows. With 10
    // vertices per strip, row 2 would start at vertex 20.
    for (int y = 0; y < quadCountY; ++y) glDrawArrays(GL_TRIANGLE_STRIP, y * verticesPrStrip, verticesPrStrip);
  }
};

TEST_F(MenuGolden, RippleWaterInOneDrawCallHasThePixelsOfOneStripPerRow) {
  rendertest::Picture pictures[2];
  // Mode 0 is the game's own drawing and mode 1 the strips. Both get a fresh scene, the same
  // ripples and the same frames, so the drawing is the one thing that differs.
  for (int mode = 0; mode < 2; ++mode) {
    engine::Scene* scene = engine::Scene::create();
    harness().runScene(scene);
    PgeRippleSprite* water =
        mode == 0 ? PgeRippleSprite::rippleSpriteWithFile("menu_bg.png") : RowByRowWater::create("menu_bg.png");
    ASSERT_NE(water, nullptr);
    scene->addChild(water);
    water->addRipple(engine::Vec2(400, 240), RIPPLE_TYPE_WATER, 1.f);
    water->addRipple(engine::Vec2(120, 90), RIPPLE_TYPE_RUBBER, 1.f);
    // A fixed count of fixed steps, a third of a second in all, leaves both waters at the same
    // moment of their ripples.
    harness().step(20, 1.f / 60.f);
    pictures[mode] = capture();
  }
  // The bytes must be equal, so one golden comparison afterwards is enough for both ways of
  // drawing.
  EXPECT_EQ(pictures[0].rgba, pictures[1].rgba);
  expectMatchesGolden(pictures[0], "ripple_water");
}

}  // namespace
