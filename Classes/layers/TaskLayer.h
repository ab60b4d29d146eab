#pragma once
// The task and golden-egg layer of the game scene. This class holds the egg count, the small
// head flag and the layer's sliding, the entry points the game scene forwards to; the task
// button, the task panel and the egg button are built on top of it.
//
// Owned by the game scene (one extra reference in GameScene::taskLayer).
#include "engine/scene/Layer.h"

class TaskLayer : public engine::Layer {
 public:
  static TaskLayer* create();
  bool init() override;

  // One more golden egg: the record's eggCount += 1 (no data-change announcement).
  void addAnEgg();
  void setSmallHeadVisible(bool visible);
  bool isSmallHeadVisible() const { return smallHeadVisible; }

  // Slides to (-0.4 W, 0) in 0.5 s with back-in easing / back to (0, 0) with back-out easing.
  void moveOut();
  void moveIn();

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = -0.4f;  // of the window width

 protected:
  TaskLayer() = default;
  bool smallHeadVisible = false;
};
