// Scene flow: launch, the splash's one-second bar, the loading scene's sheets, unknown scene
// identifiers, the game scene's release on the way to the menu, and background / foreground.
#include <gtest/gtest.h>

#include <cstddef>

#include "app/AppDelegate.h"
#include "app/GameLogic.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/MenuScene.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/ProgressTimer.h"
#include "field/GameMainLayer.h"
#include "menu/MenuLayer.h"
#include "record/GameData.h"
#include "tests/support/ShellTestSupport.h"
#include "tutorial/TutorialsScene.h"

namespace {

using shelltest::ShellTest;

// At 0.05 s a step, one second is twenty steps, which is why the tests below expect the splash to
// hold after 19 steps and to be gone after 20.
constexpr float kDt = 0.05f;

// loadedSheets() reports in this order, so expected lists compared with it must follow this table
// and not the order of loading. A sheet outside the table, such as help_scene.plist, has to be
// added by the test that needs it.
const char* const kAllSheets[] = {"birds_0.plist",  "birds_1.plist",     "birds_2.plist",  "game_ui.plist",
                                  "game_ui2.plist", "weapon_0.plist",    "weapon_1.plist", "weapon_2.plist",
                                  "weapon_3.plist", "super_weapon.plist"};

// Tests ask GameLogic for a scene and then step the harness, because the running scene changes
// only during a step. Checks placed between the request and the step therefore see the outgoing
// scene still running.
class SceneFlowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    harness->setDefaultDt(kDt);
    // Each sheet gets a single frame named after itself, such as birds_0.plist_frame.png, so no
    // two sheets share a frame name.
    for (const char* sheet : kAllSheets) addFile(sheet, shelltest::sheetXml({std::string(sheet) + "_frame.png"}));
  }
  void TearDown() override {
    // The GameLogic singleton outlives a test. BackToOriginSceneShowsTheStoredScene leaves
    // SCENE_LOADING in it and itself expects SCENE_MENU at its start, so without this reset
    // results would depend on the order of the tests.
    GameLogic::sharedGameLogic()->setOriginScene(SCENE_MENU);
    ShellTest::TearDown();
  }
  engine::Director* director() { return engine::Director::instance(); }
  template <typename T>
  T* running() {
    // The cast gives null when a scene of another type is running, so comparing the result with
    // null doubles as a check of which scene is shown. The pointer is not retained; a test that
    // needs the scene after a switch must retain it.
    return dynamic_cast<T*>(director()->getRunningScene());
  }
  std::vector<std::string> loadedSheets() {
    std::vector<std::string> loaded;
    for (const char* sheet : kAllSheets)
      if (engine::SpriteFrameCache::instance()->isSheetLoaded(sheet)) loaded.emplace_back(sheet);
    return loaded;
  }
};

TEST_F(SceneFlowTest, TheSplashBarFillsInExactlyOneSecondThenTheMenuFollows) {
  harness->runScene(SplashScene::create());
  ASSERT_NE(running<SplashScene>(), nullptr);
  // Passes with or without the sheet on hand: either it is loaded or the log names it, and both
  // show that the splash asked for it.
  EXPECT_TRUE(engine::SpriteFrameCache::instance()->isSheetLoaded("prompt_scene.plist") ||
              logs.contains("prompt_scene.plist"));
  // The splash layer is the scene's first child and the bar is found in it by tag. The static_cast
  // checks no type, so the null check below only catches a missing tag.
  auto* bar = static_cast<engine::ProgressTimer*>(
      director()->getRunningScene()->getChildren().at(0)->getChildByTag(SplashLayer::kBarTag));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::Bar);
  EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0));
  EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
  // The centre of the 800 x 480 window that the launch test expects.
  EXPECT_EQ(bar->getPosition(), engine::Vec2(400, 240));

  harness->step(10, kDt);
  // Ten steps of 0.05 s make 0.5 s, half of the bar. The tolerance absorbs the rounding of summed
  // float steps.
  EXPECT_NEAR(bar->getPercentage(), 50.0f, 0.01f);
  harness->step(9, kDt);  // 0.95 s
  EXPECT_NE(running<SplashScene>(), nullptr);
  harness->step(1, kDt);  // 1.00 s: the bar is full and the menu takes over in that frame
  EXPECT_NE(running<MenuScene>(), nullptr);
}

TEST_F(SceneFlowTest, TheSplashLastsOneSecondAtEveryFrameRate) {
  for (int framesPerSecond : {60, 30, 20, 10, 50}) {
    engine::testing::Harness::resetEngine();
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    harness->runScene(SplashScene::create());
    harness->step(framesPerSecond - 1, dt);
    EXPECT_NE(running<SplashScene>(), nullptr) << framesPerSecond << " frames per second";
    harness->step(1, dt);
    EXPECT_NE(running<MenuScene>(), nullptr) << framesPerSecond << " frames per second";
  }
}

TEST_F(SceneFlowTest, TheSplashMovesOnEvenWithoutItsPictures) {
  setResourceHooks(false);
  harness->runScene(SplashScene::create());
  harness->step(19, kDt);
  EXPECT_NE(running<SplashScene>(), nullptr);
  harness->step(1, kDt);
  EXPECT_NE(running<MenuScene>(), nullptr);
  // Proves that a picture really was missing; otherwise the test could pass without reaching the
  // case it is about.
  EXPECT_TRUE(logs.contains("vantrel.png"));
}

TEST_F(SceneFlowTest, UnknownIdentifiersLogAndLeaveTheRunningScene) {
  harness->runScene(SplashScene::create());
  engine::Scene* before = director()->getRunningScene();
  for (int id : {2, 5, 100, -1}) {
    // Cleared for each identifier, so the count of one below belongs to this request alone.
    logs.clear();
    GameLogic::sharedGameLogic()->runSceneWithID(static_cast<SCENE_ID>(id), true);
    EXPECT_EQ(logs.count("Unknown Scene ID!"), 1) << id;
    // Nothing may be queued right after the call, and the step that follows confirms that no
    // switch happens later either.
    EXPECT_EQ(director()->getNextScene(), nullptr) << id;
    harness->step(1, kDt);
    EXPECT_EQ(director()->getRunningScene(), before) << id;
  }
}

// One state per weapon slot, with the weapon sheets expected after the five that the game always
// loads.
struct WeaponCase {
  int weaponState[5];
  std::vector<std::string> weaponSheets;
};

// A slot counts as owned when its state is above zero: 3 brings in weapon_3.plist, while -1 brings
// in nothing. The fifth slot adds no sheet, so {1, 0, 0, 0, 1} yields weapon_0.plist alone.
TEST_F(SceneFlowTest, TheGameLoadsTheSheetsOfOwnedWeaponsOnly) {
  const WeaponCase cases[] = {
      {{1, 0, 1, 0, 0}, {"weapon_0.plist", "weapon_2.plist"}},
      {{1, 0, 0, 0, 1}, {"weapon_0.plist"}},
      {{1, 1, 1, 1, 1}, {"weapon_0.plist", "weapon_1.plist", "weapon_2.plist", "weapon_3.plist"}},
      {{0, 0, 0, 3, 0}, {"weapon_3.plist"}},
      {{0, -1, 0, 0, 0}, {}},
  };
  for (const WeaponCase& c : cases) {
    GameData* record = GameData::shareData();
    std::copy(std::begin(c.weaponState), std::end(c.weaponState), record->weaponState);
    // The vectors are compared element by element, so the order counts here: birds_1 and birds_2
    // come after the two UI sheets.
    std::vector<std::string> expected = {"birds_0.plist", "game_ui.plist", "game_ui2.plist", "birds_1.plist",
                                         "birds_2.plist"};
    expected.insert(expected.end(), c.weaponSheets.begin(), c.weaponSheets.end());
    EXPECT_EQ(LoadingLayer::sheetsFor(SCENE_GAME), expected);
  }
}

TEST_F(SceneFlowTest, TheTutorialLoadsItsFiveSheetsAndOtherTargetsNothing) {
  const std::vector<std::string> tutorial = {"birds_0.plist", "game_ui.plist", "weapon_0.plist", "weapon_2.plist",
                                             "super_weapon.plist"};
  // The tutorial's list does not depend on what the player owns.
  GameData::shareData()->weaponState[2] = 0;
  // weapon_2.plist is still expected although slot 2 was just set to 0.
  EXPECT_EQ(LoadingLayer::sheetsFor(SCENE_TUTORIAL), tutorial);
  for (int id : {0, 2, 4, 9}) EXPECT_TRUE(LoadingLayer::sheetsFor(static_cast<SCENE_ID>(id)).empty()) << id;
}

TEST_F(SceneFlowTest, LoadingStartsPointOneSecondAfterTheTargetIsSetThenShowsIt) {
  GameData* record = GameData::shareData();
  record->weaponState[0] = 1;
  record->weaponState[2] = 1;
  harness->runScene(SplashScene::create());
  GameLogic::sharedGameLogic()->runSceneFromLoading(SCENE_GAME, false);  // replaces whatever `replace` says
  harness->step(1, kDt);
  ASSERT_NE(running<LoadingScene>(), nullptr);
  EXPECT_EQ(running<LoadingScene>()->getLayer()->getNextScene(), SCENE_GAME);
  // The first step only brings up the loading scene; the sheets wait for the delay to pass.
  EXPECT_TRUE(loadedSheets().empty());
  harness->step(2, kDt);  // 0.1 s after the target was set
  // The same sheets as sheetsFor(SCENE_GAME) gives for slots 0 and 2, but in the order of
  // kAllSheets, so birds_1 stands before game_ui here.
  const std::vector<std::string> expected = {"birds_0.plist",  "birds_1.plist",  "birds_2.plist", "game_ui.plist",
                                             "game_ui2.plist", "weapon_0.plist", "weapon_2.plist"};
  EXPECT_EQ(loadedSheets(), expected);
  EXPECT_NE(running<GameScene>(), nullptr);
  EXPECT_EQ(director()->getRunningScene(), GameScene::shareScene());
}

TEST_F(SceneFlowTest, ALoadingSceneWithoutTargetLoadsNothing) {
  harness->runScene(LoadingScene::create());
  // Taken once the scene is up, so only later parsing counts. Unlike loadedSheets(), the counter
  // also notices sheets outside kAllSheets.
  const int parsed = engine::SpriteFrameCache::instance()->getSheetParseCount();
  // Twenty times the 0.1 s delay after which a scene with a target would have loaded its sheets.
  harness->runFor(2.0f, kDt);
  EXPECT_NE(running<LoadingScene>(), nullptr);
  EXPECT_EQ(engine::SpriteFrameCache::instance()->getSheetParseCount(), parsed);
  EXPECT_EQ(running<LoadingScene>()->getLayer()->getNextScene(), LoadingLayer::kNotSet);
}

TEST_F(SceneFlowTest, GameToMenuAndBackBuildsAFreshGameScene) {
  GameLogic* logic = GameLogic::sharedGameLogic();
  harness->runScene(SplashScene::create());
  logic->runSceneWithID(SCENE_GAME, true);
  harness->step(1, kDt);
  GameScene* first = running<GameScene>();
  ASSERT_NE(first, nullptr);
  first->retain();  // keeps the address from being reused, so the comparison below means something

  logic->runSceneWithID(SCENE_MENU, true);
  // The shared scene is given up as soon as the menu is requested, one step before the menu is
  // shown.
  EXPECT_FALSE(GameScene::hasSharedScene());
  harness->step(1, kDt);
  ASSERT_NE(running<MenuScene>(), nullptr);
  // The menu's Start (for a player past the tutorial) goes through loading into a new game on
  // the map the menu picks.
  GameData::shareData()->needTutorial = false;
  running<MenuScene>()->getMenuLayer()->startGameCallback(nullptr);
  // Ten steps leave ample room for the switch to the loading scene, its 0.1 s delay and the switch
  // to the game.
  harness->runFor(0.5f, kDt);
  GameScene* second = running<GameScene>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(GameData::shareData()->mapIndex, MenuScene::kStartMapIndex);
  EXPECT_EQ(first->getReferenceCount(), 1u);  // nobody but this test holds the old scene
  first->release();
}

TEST_F(SceneFlowTest, TheOutgoingGameAnswersItsOwnObjectsUntilTheMenuTakesOver) {
  GameLogic* logic = GameLogic::sharedGameLogic();
  harness->runScene(SplashScene::create());
  logic->runSceneWithID(SCENE_GAME, true);
  harness->step(1, kDt);
  GameScene* game = running<GameScene>();
  ASSERT_NE(game, nullptr);
  game->retain();
  logic->runSceneWithID(SCENE_MENU, true);
  // Same frame, before the switch: a caught bird and the timer gold reach the outgoing game
  // through the field and the stage it handed them, without asking for the scene.
  host.bannerCalls.clear();
  // The field is reached through the retained pointer, because GameScene::shareScene() would build
  // a second game at this point.
  GameMainLayer* field = game->getMainLayer();
  ASSERT_NE(field, nullptr);
  const std::size_t before = field->getChildren().size();
  static_cast<FieldWorld*>(field)->addFlycoin(5, engine::Vec2(100, 100));
  static_cast<GameStage*>(game)->addFlyCoin(6, engine::Vec2(200, 200));
  // The coins landed in the outgoing field, and the two checks below show that delivering them
  // created no new shared scene.
  EXPECT_GT(field->getChildren().size(), before);
  EXPECT_FALSE(GameScene::hasSharedScene());
  EXPECT_TRUE(host.bannerCalls.empty());  // no second game was built
  harness->step(1, kDt);
  ASSERT_NE(running<MenuScene>(), nullptr);
  // With the old scene given up, this call builds a new one. The retain above keeps the old
  // address occupied, so the comparison is meaningful.
  GameScene* fresh = GameScene::shareScene();
  EXPECT_NE(fresh, game);
  EXPECT_TRUE(GameScene::hasSharedScene());
  game->release();
}

TEST_F(SceneFlowTest, AskingForTheRunningGameKeepsItRunning) {
  GameLogic* logic = GameLogic::sharedGameLogic();
  harness->runScene(SplashScene::create());
  logic->runSceneWithID(SCENE_GAME, true);
  harness->step(1, kDt);
  GameScene* game = running<GameScene>();
  ASSERT_NE(game, nullptr);
  logic->runSceneWithID(SCENE_GAME, true);
  EXPECT_EQ(director()->getNextScene(), nullptr);
  harness->step(1, kDt);
  EXPECT_EQ(director()->getRunningScene(), game);
  // Comparing pointers would not notice a scene that was stopped yet stayed current, so the scene
  // and its field are both asked whether they still run.
  EXPECT_TRUE(game->isRunning());
  EXPECT_TRUE(game->getMainLayer()->isRunning());
}

TEST_F(SceneFlowTest, TheLoadingSceneLeadsIntoTheTutorialWithItsSheets) {
  addFile("help_scene.plist", shelltest::sheetXml({"tip_bg_0.png"}));
  harness->runScene(SplashScene::create());
  GameLogic::sharedGameLogic()->runSceneFromLoading(SCENE_TUTORIAL, true);
  harness->runFor(0.5f, kDt);
  ASSERT_NE(running<TutorialsScene>(), nullptr);
  EXPECT_EQ(running<TutorialsScene>()->getChildren().size(), 1u);
  EXPECT_TRUE(engine::SpriteFrameCache::instance()->isSheetLoaded("super_weapon.plist"));
  // This sheet is not among the five that sheetsFor(SCENE_TUTORIAL) lists, so it gets loaded apart
  // from that list.
  EXPECT_TRUE(engine::SpriteFrameCache::instance()->isSheetLoaded("help_scene.plist"));
  EXPECT_FALSE(engine::SpriteFrameCache::instance()->isSheetLoaded("game_ui2.plist"));
  EXPECT_EQ(GameScene::hasSharedScene(), false);
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_FALSE(host.bannerCalls.empty());
  EXPECT_FALSE(host.bannerCalls.back());
}

TEST_F(SceneFlowTest, BackToOriginSceneShowsTheStoredScene) {
  GameLogic* logic = GameLogic::sharedGameLogic();
  EXPECT_EQ(logic->getOriginScene(), SCENE_MENU);
  harness->runScene(SplashScene::create());
  logic->setOriginScene(SCENE_LOADING);
  logic->backToOriginScene();
  harness->step(1, kDt);
  EXPECT_NE(running<LoadingScene>(), nullptr);
  // Going back reads the stored origin without resetting it.
  EXPECT_EQ(logic->getOriginScene(), SCENE_LOADING);
}

TEST_F(SceneFlowTest, LaunchSetsGeometrySearchPathFrameRateAndRunsTheSplash) {
  AppDelegate app("");
  ASSERT_TRUE(app.run());
  harness->step(1, kDt);
  EXPECT_EQ(director()->getWinSize(), engine::Size(800, 480));
  ASSERT_EQ(engine::FileUtils::instance()->getSearchPaths().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(engine::FileUtils::instance()->getSearchPaths()[0].rfind("android", 0), 0u);
  EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_NE(running<SplashScene>(), nullptr);
}

TEST_F(SceneFlowTest, StartSceneOptions) {
  struct StartCase {
    const char* name;
    bool game;
  };
  for (const StartCase& c : {StartCase{"game", true}, StartCase{"splash", false}, StartCase{"nonsense", false}}) {
    engine::testing::Harness::resetEngine();
    // The shared game scene is released separately from the engine reset, so the game of the first
    // case cannot carry over into the next ones.
    GameScene::releaseScene();
    logs.clear();
    AppDelegate app(c.name);
    ASSERT_TRUE(app.run());
    harness->step(1, kDt);
    EXPECT_EQ(running<GameScene>() != nullptr, c.game) << c.name;
    // Exactly one of the two scenes must run: "nonsense" falls back to the splash like "splash"
    // does, but also leaves a log line.
    EXPECT_EQ(running<SplashScene>() != nullptr, !c.game) << c.name;
    EXPECT_EQ(logs.contains("unknown start scene"), std::string(c.name) == "nonsense") << c.name;
    // Past the splash the game has its sheets all the same.
    if (c.game) {
      EXPECT_TRUE(engine::SpriteFrameCache::instance()->isSheetLoaded("game_ui2.plist"));
    }
  }
}

TEST_F(SceneFlowTest, BackgroundStopsTheLoopPausesSoundAndSavesAtOnce) {
  AppDelegate app("game");
  ASSERT_TRUE(app.run());
  harness->step(1, kDt);
  engine::AudioEngine::instance()->playBackgroundMusic("bgm_map_0.mp3", true);
  GameData::shareData()->addMoney(1234);
  // Read back after the addition, so the test does not depend on the amount a new record starts
  // with.
  const unsigned money = GameData::shareData()->money;

  app.applicationDidEnterBackground();
  EXPECT_TRUE(director()->isLoopStopped());
  EXPECT_TRUE(audio.isMusicPaused());
  EXPECT_TRUE(audio.areEffectsPaused());
  // "Killing the process" now: a new record read back from the store's file has the gold.
  GameData::purgeSharedData();
  // Both copies in memory have to go, the record and the settings, or the amount could match
  // without ever having reached the file.
  engine::Settings::instance()->reload();
  EXPECT_EQ(static_cast<unsigned>(GameData::shareData()->money), money);

  engine::Scene* scene = director()->getRunningScene();
  app.applicationWillEnterForeground();
  EXPECT_FALSE(director()->isLoopStopped());
  EXPECT_FALSE(audio.isMusicPaused());
  EXPECT_FALSE(audio.areEffectsPaused());
  harness->step(1, kDt);
  // Returning to the foreground resumes the same scene and does not start the flow again.
  EXPECT_EQ(director()->getRunningScene(), scene);
}

}  // namespace
