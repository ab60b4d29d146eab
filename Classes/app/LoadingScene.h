#pragma once
// The loading scene: a black screen with the title and the word "loading" while the sprite
// sheets of the next scene are added to the sprite-frame cache, synchronously.
//
//   auto* loading = LoadingScene::create();
//   director->replaceScene(loading);
//   loading->setNextScene(SCENE_GAME);   // 0.1 s later: load, then runSceneWithID(SCENE_GAME)
//
// Nothing is loaded until setNextScene. The scene owns its one layer through its child list.
#include <string>
#include <vector>

#include "app/GameLogic.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LoadingLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(LoadingLayer)
  bool init() override;

  // Stores the target and schedules loading() once, 0.1 s later.
  void setNextScene(SCENE_ID id);
  // Adds the target's sheets, then runSceneWithID(nextScene, true).
  void loading(float dt);
  int getNextScene() const { return nextScene; }

  // The sheets a target needs, in loading order; the game's weapon sheets are those of the
  // weapon kinds 0..3 the player owns. Empty for any other identifier.
  static std::vector<std::string> sheetsFor(SCENE_ID id);
  // Adds those sheets to the sprite-frame cache.
  static void loadSheetsFor(SCENE_ID id);

  static constexpr float kLoadDelay = 0.1f;
  static constexpr int kNotSet = -1;

 protected:
  LoadingLayer() = default;
  int nextScene = kNotSet;
};

class LoadingScene : public engine::Scene {
 public:
  ENGINE_CREATE_FUNC(LoadingScene)
  bool init() override;

  void setNextScene(SCENE_ID id);
  LoadingLayer* getLayer() const { return layer; }

 protected:
  LoadingScene() = default;
  LoadingLayer* layer = nullptr;  // kept alive by the child list
};
