#include "app/AppDelegate.h"

#include <utility>

#include "app/GameLogic.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "panels/AchievementStrip.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"
#include "ui/UiSound.h"

namespace {
constexpr double kAnimationInterval = 1.0 / 60.0;
}  // namespace

AppDelegate::AppDelegate(std::string start) : startScene(std::move(start)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::instance();
  engine::GlView* view = director->getGlView();
  if (!view) {
    // The host normally attaches a view sized to its surface; without one the design size is the frame.
    view = engine::GlView::create();
    view->setFrameSize(kDesignWidth, kDesignHeight);
    director->setGlView(view);
  }
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, fit);
  engine::FileUtils::instance()->setSearchPaths({kSearchPath});
  director->setAnimationInterval(kAnimationInterval);
  GameData::registerHostCallbacks();
  installWidgetSounds();
  installRecordPresentation();
  runFirstScene();
  return true;
}

namespace {

void runSplash() {
  if (SplashScene* splash = SplashScene::create()) {
    engine::Director::instance()->runWithScene(splash);
  } else {
    engine::log("AppDelegate: the splash scene could not be built");
  }
}

}  // namespace

void AppDelegate::installWidgetSounds() {
  // The lambda captures nothing, so it does not depend on an AppDelegate being alive, and it looks
  // up the sound engine at each sound. A UiSound without a case here stays silent.
  setUiSoundPlayer([](UiSound sound) {
    switch (sound) {
      case UiSound::PromptOut:
        SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
        break;
    }
  });
}

const char* AppDelegate::notEnoughGoldKey(GameData::Spending what, bool realMoney) {
  if (what != GameData::Spending::Purchase) return "prompt_1";
  // In the store, "get more in the store" helps nobody: the prompt says what does help there.
  return realMoney ? kStoreBuyGoldKey : kStoreCatchBirdsKey;
}

void AppDelegate::installRecordPresentation() {
  GameData::Presentation hooks;
  hooks.notEnoughGold = [](GameData::Spending what) {
    // The host is asked at the moment of the refusal, as the store asks it at every use.
    const bool realMoney = what == GameData::Spending::Purchase && PlatformHandler::isShowExchange();
    const char* text = VTTextManager::shareManager()->getStringByName(notEnoughGoldKey(what, realMoney));
    PromptLayer::showPrompt(text != nullptr ? text : "", PROMPT_TOUCH, 0);
  };
  hooks.achievementUnlocked = &showAchievementStrip;
  GameData::setPresentation(std::move(hooks));
}

void AppDelegate::runFirstScene() {
  GameLogic* logic = GameLogic::sharedGameLogic();
  // Returns before the prompts' sheet is added below, since SplashScene::init adds it itself.
  if (startScene.empty() || startScene == "splash") {
    runSplash();
    return;
  }
  // Starting past the splash: the prompts' sheet it would have added is needed all the same.
  engine::SpriteFrameCache::instance()->addSheet(SplashScene::kPromptSheet);
  if (startScene == "menu") {
    logic->runSceneWithID(SCENE_MENU, true);
  } else if (startScene == "tutorial") {
    // No scene runs yet, so the loading scene becomes the first one, and the tutorial replaces it
    // once its sheets are in.
    logic->runSceneFromLoading(SCENE_TUTORIAL, true);
  } else if (startScene == "game") {
    // runSceneWithID does not load the game's sheets, so they are put in the cache before the game
    // scene is built.
    LoadingLayer::loadSheetsFor(SCENE_GAME);
    logic->runSceneWithID(SCENE_GAME, true);
  } else if (startScene == "leaderboard") {
    // The leaderboard panel over an empty scene: the panel as the menu opens it, on its own.
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance()->runWithScene(scene);
    if (LeaderBoardLayer* panel = LeaderBoardLayer::create()) {
      scene->addChild(panel, VTExitableLayer::kPanelZ, VTExitableLayer::kPanelTag);
    }
  } else {
    engine::log("AppDelegate: unknown start scene \"%s\", starting at the splash", startScene.c_str());
    runSplash();
  }
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::instance()->stopLoop();
  engine::AudioEngine* audio = engine::AudioEngine::instance();
  audio->pauseBackgroundMusic();
  audio->pauseAllEffects();
  GameData::shareData()->saveNecessaryData();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::instance()->startLoop();
  engine::AudioEngine* audio = engine::AudioEngine::instance();
  audio->resumeBackgroundMusic();
  audio->resumeAllEffects();
}
