#include "app/GameLogic.h"

#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/MenuScene.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "tutorial/TutorialsScene.h"

namespace {

// Shows `scene`: as the first scene when none runs yet, else replacing or pushed over it.
void showScene(engine::Scene* scene, bool replace) {
  engine::Director* director = engine::Director::instance();
  // The game scene asked for while it runs: replacing it by itself would clean it up (its field
  // loop and timers would stop) and enter it again.
  if (scene == director->getRunningScene() && !director->getNextScene()) return;
  if (!director->getRunningScene()) {
    director->runWithScene(scene);
  } else if (replace) {
    director->replaceScene(scene);
  } else {
    director->pushScene(scene);
  }
}

}  // namespace

GameLogic* GameLogic::sharedGameLogic() {
  static GameLogic* logic = new GameLogic();
  return logic;
}

void GameLogic::runSceneWithID(SCENE_ID id, bool replace) {
  engine::Scene* scene = nullptr;
  switch (id) {
    case SCENE_MENU:
      scene = MenuScene::create();
      // Built first, then the game scene goes, so a later SCENE_GAME builds a fresh one. A menu
      // that could not be built leaves the running game alone.
      if (scene) GameScene::releaseScene();
      break;
    case SCENE_GAME:
      scene = GameScene::shareScene();
      break;
    case SCENE_TUTORIAL:
      if (TutorialsScene* tutorial = TutorialsScene::create()) {
        tutorial->setLeaveHandler([this] { backToOriginScene(); });
        scene = tutorial;
      }
      break;
    case SCENE_LOADING:
      scene = LoadingScene::create();
      break;
    default:
      engine::log("Unknown Scene ID!");
      return;
  }
  // A scene whose initialisation failed is skipped like an identifier without a scene.
  if (!scene) {
    engine::log("GameLogic: scene %d could not be built", static_cast<int>(id));
    return;
  }
  showScene(scene, replace);
}

void GameLogic::runSceneFromLoading(SCENE_ID id, bool /*replace: the loading scene always replaces*/) {
  LoadingScene* loading = LoadingScene::create();
  if (!loading) {
    engine::log("GameLogic: loading scene could not be built");
    return;
  }
  showScene(loading, true);
  loading->setNextScene(id);
}

void GameLogic::setOriginScene(SCENE_ID id) { originScene = id; }

void GameLogic::backToOriginScene() { runSceneWithID(originScene, true); }

void GameLogic::releaseGameScene() { GameScene::releaseScene(); }
