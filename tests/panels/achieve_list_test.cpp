// The achievements list against the record's flags: 34 rows, active and locked pictures, the
// text colours, the list hidden while the panel pops in and out, and closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/Harness.h"
#include "engine/text/LabelBMFont.h"
#include "panels/AchieveListLayer.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PackageFiles.h"
#include "ui/VTListView.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR ""
#endif

namespace {

// Tests of the achievements list run against a private game folder and the generated package, and
// are skipped without that package. Each test writes the unlock flags in the shared record, opens
// the panel in a running scene, then reads the rows back through the list. Time moves only when a
// test runs the harness, so checks can fall before, during or after the pop-in. An opener object
// counts how often the panel reports that it has closed.
class Opener : public engine::RefCounted {
 public:
  void onClosed() { ++closed; }
  int closed = 0;
};

class AchieveListTest : public ::testing::Test {
 protected:
  // A skip returns from here before the harness and the scene exist, and gtest still calls
  // TearDown afterwards. TearDown therefore has to cope with an empty harness.
  void SetUp() override {
    logs.setEcho(false);
    folder = vttest::enterGameWorld("achieve", &audio);
    ASSERT_FALSE(folder.empty());
    if (!vttest::usePackage(VT_PACKAGE_DIR)) GTEST_SKIP() << "no generated package in '" << VT_PACKAGE_DIR << "'";
    harness = std::make_unique<engine::testing::Harness>();
    scene = engine::Scene::create();
    harness->runScene(scene);
  }
  // The order matters: the singletons are purged while the harness still lives, then the harness
  // goes, then objects waiting in the autorelease pool. The folder is left last, once nothing from
  // the test remains to use it.
  void TearDown() override {
    vttest::purgeGameSingletons();
    harness.reset();
    engine::AutoreleasePool::instance()->clear();
    vttest::leaveGameWorld(folder);
  }
  void run(float seconds) { harness->runFor(seconds, engine::testing::Harness::kDefaultDt); }

  // The index goes straight to the item list, so i must be below the row count. A row that is not
  // a sprite comes back as null, which the callers can assert on.
  static engine::Sprite* rowOf(AchieveListLayer* panel, int i) {
    return dynamic_cast<engine::Sprite*>(panel->getList()->getItems()[i]);
  }
  // A missing tag and a child of another type both give null, so one null check covers both.
  static engine::LabelBMFont* label(engine::Node* row, int tag) {
    return dynamic_cast<engine::LabelBMFont*>(row->getChildByTag(tag));
  }

  engine::LogCapture logs;
  engine::RecordingAudioBackend audio;
  std::string folder;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
};

TEST_F(AchieveListTest, RowsFollowTheRecordsFlags) {
  struct Case {
    const char* name;
    std::vector<int> unlocked;
  } cases[] = {{"none", {}}, {"some", {0, 1, 2, 17, 33}}, {"all", {}}};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(cases[c].name);
    GameData* record = GameData::shareData();
    // Every flag is written again in each round, since the record is shared by the three cases.
    // Only case 2, "all", starts from 1; the other two start from 0 and then unlock what their
    // list names.
    for (int i = 0; i < kAchievementCount; ++i) record->achievementDone[i] = (c == 2) ? 1 : 0;
    for (int i : cases[c].unlocked) record->achievementDone[i] = 1;

    AchieveListLayer* panel = AchieveListLayer::openInRunningScene(nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getList()->getItems().size(), static_cast<size_t>(kAchievementCount));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
    for (int i = 0; i < kAchievementCount; ++i) {
      SCOPED_TRACE(i);
      const bool on = record->achievementDone[i] != 0;
      engine::Sprite* row = rowOf(panel, i);
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(
          row->isFrameDisplayed(frames->getSpriteFrame(on ? "achieve_item_bg_act.png" : "achieve_item_bg_dis.png")));
      engine::LabelBMFont* title = label(row, AchieveListLayer::kTitleLabelTag);
      engine::LabelBMFont* info = label(row, AchieveListLayer::kInfoLabelTag);
      ASSERT_NE(title, nullptr);
      ASSERT_NE(info, nullptr);
      EXPECT_FALSE(title->getString().empty());
      EXPECT_FALSE(info->getString().empty());
      // Locked is tested first, so row 1 is white until it is unlocked. In the case "some", row 1
      // is black, row 2 is (95, 37, 18) and row 3, still locked, is white.
      const engine::Color3B expected = !on      ? engine::Color3B(255, 255, 255)
                                       : i == 1 ? engine::Color3B(0, 0, 0)
                                                : engine::Color3B(95, 37, 18);
      EXPECT_EQ(title->getColor(), expected);
      EXPECT_EQ(info->getColor(), expected);
    }
    EXPECT_EQ(label(rowOf(panel, 0), AchieveListLayer::kTitleLabelTag)->getString(), "First Catch");
    EXPECT_EQ(label(rowOf(panel, 0), AchieveListLayer::kInfoLabelTag)->getString(), "Catch your first bird");
    // The panel needs time to close and leave the scene before the next round opens another one.
    panel->onCloseCallback(nullptr);
    run(0.6f);
  }
}

TEST_F(AchieveListTest, RowLabelsSitWhereTheRowPictureSaysAndTheListFitsThePanel) {
  AchieveListLayer* panel = AchieveListLayer::openInRunningScene(nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  engine::Sprite* row = rowOf(panel, 3);
  const engine::Size s = row->getContentSize();
  engine::LabelBMFont* title = label(row, AchieveListLayer::kTitleLabelTag);
  engine::LabelBMFont* info = label(row, AchieveListLayer::kInfoLabelTag);
  EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0, 0.5f));
  // Positions are given in a row picture of 512 by 102 and scaled to the real size. At exactly
  // that size the title starts at (80, 60) with scale 1.2.
  EXPECT_EQ(title->getPosition(), engine::Vec2(s.width * 80 / 512, s.height * 60 / 102));
  EXPECT_FLOAT_EQ(title->getScale(), 1.2f * s.width / 512);
  EXPECT_EQ(info->getAnchorPoint(), engine::Vec2(1, 0.5f));
  // The info text is anchored at its right edge, so a long text grows to the left. At a width of
  // 512 that edge lies at 512 - 40 = 472.
  EXPECT_EQ(info->getPosition(), engine::Vec2(s.width - s.width * 40 / 512, s.height * 25 / 102));
  EXPECT_FLOAT_EQ(info->getScale(), 0.8f * s.width / 512);
  EXPECT_EQ(title->getZOrder(), 1);
  const engine::Size bg = panel->getBackground()->getContentSize();
  VTListView* list = panel->getList();
  EXPECT_FLOAT_EQ(list->getViewRect().size.width, bg.width * 0.9f);
  EXPECT_FLOAT_EQ(list->getViewRect().size.height, bg.height * 0.75f);
  // The spacing is a fifth more than the row's height, which leaves a gap between rows: a row 102
  // high takes 122.4.
  EXPECT_FLOAT_EQ(list->getItemHeight(), 1.2f * s.height);
  EXPECT_EQ(list->getPosition(), engine::Vec2(bg.width * 0.5f, bg.height * 0.44f));
  // Every row is narrower than the list's window.
  EXPECT_LE(s.width, list->getViewRect().size.width);
}

TEST_F(AchieveListTest, TheListIsHiddenWhileThePanelPopsInAndOut) {
  engine::RefPtr<Opener> opener(new Opener());
  // Gives back the reference that came with new, so that the RefPtr alone keeps the opener alive.
  opener->release();
  AchieveListLayer* panel = AchieveListLayer::openInRunningScene(opener.get(), ENGINE_SEL_VOID(Opener::onClosed));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), panel);
  EXPECT_FALSE(panel->getList()->isVisible());
  run(0.3f);
  EXPECT_FALSE(panel->getList()->isVisible());
  // That makes 0.6 s in all: at 0.3 s the pop-in was still running and the list had to stay
  // hidden.
  run(0.3f);
  EXPECT_FLOAT_EQ(panel->getScale(), 1.f);
  EXPECT_TRUE(panel->getList()->isVisible());
  // Dragging the rows moves them.
  const float before = panel->getList()->getContentNode()->getPositionY();
  harness->touchDown(400, 150);
  harness->touchMove(400, 250);
  harness->touchUp(400, 250);
  EXPECT_GT(panel->getList()->getContentNode()->getPositionY(), before);

  panel->onCloseCallback(nullptr);
  // A second close must change nothing, so the opener is still told once. It is told as closing
  // begins, before any more time has run.
  panel->onCloseCallback(nullptr);
  EXPECT_FALSE(panel->getList()->isVisible());
  EXPECT_EQ(opener->closed, 1);
  run(0.6f);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);
  // Closing also takes the panel's frames out of the shared cache, so the background can no longer
  // be found there.
  EXPECT_EQ(engine::SpriteFrameCache::instance()->findSpriteFrame("achieve_bg.png"), nullptr);
}

TEST_F(AchieveListTest, EveryRowFindsItsPicturesAndGlyphsInBothLanguages) {
  GameData* record = GameData::shareData();
  // Every second achievement is unlocked, so each language shows both active and locked rows in
  // the same list.
  for (int i = 0; i < kAchievementCount; i += 2) record->achievementDone[i] = 1;
  for (bool chinese : {true, false}) {
    SCOPED_TRACE(chinese ? "zh" : "en");
    engine::Device::setLanguage(chinese ? engine::Language::Chinese : engine::Language::English);
    // The text manager is dropped after the language is switched, so the next use builds it for
    // the new language. The other way round, a manager could be made again under the old one.
    VTTextManager::purgeManager();
    // Messages from the previous language must not count against this one.
    logs.clear();
    AchieveListLayer* panel = AchieveListLayer::openInRunningScene(nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    run(0.6f);
    EXPECT_EQ(logs.count("no glyph"), 0);
    EXPECT_EQ(logs.count("stand-in"), 0);
    EXPECT_EQ(logs.count("not found"), 0);
    panel->onCloseCallback(nullptr);
    run(0.6f);
  }
}

}  // namespace
