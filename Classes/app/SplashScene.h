#pragma once
// The first scene: a picture with a bar that fills from left to right in one second, then the
// menu follows by itself.
//
//   director->runWithScene(SplashScene::create());
//
// Building the scene adds the sheet "prompt_scene.plist", kept for the whole run (the prompts
// use it). The layer removes its two textures from the texture cache when it is destroyed.
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SplashLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(SplashLayer)
  bool init() override;
  ~SplashLayer() override;

  // The bar is full: on to the menu.
  void progressEndCallback();

  static constexpr float kFillTime = 1.0f;
  static constexpr const char* kPicture = "vantrel1.png";
  static constexpr const char* kBarPicture = "vantrel.png";
  // Tag of the progress timer (tests look it up).
  static constexpr int kBarTag = 0x5B01;

 protected:
  SplashLayer() = default;
};

class SplashScene : public engine::Scene {
 public:
  ENGINE_CREATE_FUNC(SplashScene)
  bool init() override;

  static constexpr const char* kPromptSheet = "prompt_scene.plist";

 protected:
  SplashScene() = default;
};
