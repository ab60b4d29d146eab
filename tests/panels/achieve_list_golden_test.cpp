// Golden frames of the achievements list over the generated package, in Chinese and English,
// with a few achievements unlocked (achievement 1 with its black texts). Rendered on the software
// GL ES 2.0 context and compared with tests/panels/golden/ (write them again with
// VT_UPDATE_GOLDENS=1 after a deliberate change of the list or its pictures).
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "panels/AchieveListLayer.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tests/render/GlTestSupport.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PackageFiles.h"
#include "ui/VTListView.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR ""
#endif

namespace {

class AchieveListGoldenTest : public rendertest::GlTest {
 protected:
  void SetUp() override {
    folder = vttest::enterGameWorld("achieve-golden", &audio);
    ASSERT_FALSE(folder.empty());
    GlTest::SetUp();
    if (!vttest::usePackage(VT_PACKAGE_DIR)) GTEST_SKIP() << "no generated package in '" << VT_PACKAGE_DIR << "'";
  }
  void TearDown() override {
    vttest::purgeGameSingletons();
    GlTest::TearDown();
    vttest::leaveGameWorld(folder);
  }
  void renderList(bool chinese, float scrolled, const std::string& name) {
    engine::Device::setLanguage(chinese ? engine::Language::Chinese : engine::Language::English);
    VTTextManager::purgeManager();
    GameData* record = GameData::shareData();
    for (int i : {0, 1, 2, 5, 30}) record->achievementDone[i] = 1;
    engine::Scene* scene = engine::Scene::create();
    harness().runScene(scene);
    AchieveListLayer* panel = AchieveListLayer::openInRunningScene(nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    harness().runFor(0.7f);
    ASSERT_TRUE(panel->getList()->isVisible());
    if (scrolled != 0) {
      panel->getList()->moveByDis(scrolled, true);
      harness().step(1);
    }
    expectMatchesGolden(capture(), name);
  }

  engine::LogCapture logs;
  engine::RecordingAudioBackend audio;
  std::string folder;
};

TEST_F(AchieveListGoldenTest, TopOfTheList) {
  renderList(true, 0, "achieve_list_zh");
  renderList(false, 0, "achieve_list_en");
}

TEST_F(AchieveListGoldenTest, EndOfTheList) {
  // 34 rows of 122.4 points: the last rest is 34 x 122.4 - 165 above the first.
  renderList(true, 34 * 122.4f - 330, "achieve_list_end_zh");
  renderList(false, 34 * 122.4f - 330, "achieve_list_end_en");
}

}  // namespace
