#pragma once
// The bottom bar of the game scene (the cannon, its level buttons, the gold counter, the
// super-weapon charge and the pause button). This class holds the bar's sliding and the entry
// points the game scene forwards to; the cannon and the buttons are built on top of it.
//
//   GameScene::shareScene()->hindBar();   // -> moveOut(): the bar slides down off the screen
//
// Owned by the game scene (one extra reference in GameScene::bottomLayer).
#include "engine/scene/Layer.h"

class GameBottomLayer : public engine::Layer {
 public:
  static GameBottomLayer* create();
  bool init() override;

  // Puts the one-shot super weapon in place. Without a cannon on the bar this only marks the
  // shot as loaded.
  void setOnceSuperWeapon();
  // After the one-shot super weapon has fired: the previous weapon comes back 2 s later.
  void setWeaponBackAfterPowerRelease();
  bool isSuperShotLoaded() const { return superShotLoaded; }

  // Slides to (0, -0.25 H) in 0.5 s with back-in easing / back to (0, 0) with back-out easing.
  void moveOut();
  void moveIn();

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = -0.25f;  // of the window height
  static constexpr float kWeaponBackDelay = 2.0f;

 protected:
  GameBottomLayer() = default;
  void setWeaponBackCallback();
  bool superShotLoaded = false;
};
