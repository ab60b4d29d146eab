#pragma once
// The top bar of the game scene (level, experience, timed gold, skills). This class holds the
// bar's sliding, the entry points the game scene calls; the bar's contents are built on top of it.
//
// Owned by the game scene (one extra reference in GameScene::topLayer).
#include "engine/scene/Layer.h"

class GameTopLayer : public engine::Layer {
 public:
  static GameTopLayer* create();
  bool init() override;

  // Slides to (0, 0.25 H) in 0.5 s with back-in easing / back to (0, 0) with back-out easing.
  void moveOut();
  void moveIn();

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = 0.25f;  // of the window height

 protected:
  GameTopLayer() = default;
};
