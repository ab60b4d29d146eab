#pragma once
// The main-menu scene. Building it adds the sheet "menu.plist" and shows the host banner; its
// destruction removes the textures "menu_bg.png" and "menu.png" and the sheet "menu.plist".
//
//   GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true);
//
// Until the menu's own layer is built, the scene holds a start layer that does what the menu's
// Start button does for a returning player: it plays the menu track, sets the record's map to
// 2 and goes through the loading scene into the game, on the first frame after it enters.
#include "engine/scene/Scene.h"

class MenuScene : public engine::Scene {
 public:
  ENGINE_CREATE_FUNC(MenuScene)
  bool init() override;
  ~MenuScene() override;

  static constexpr const char* kSheet = "menu.plist";
  static constexpr const char* kTextures[] = {"menu_bg.png", "menu.png"};
  // The map a game started from the menu plays on.
  static constexpr int kStartMapIndex = 2;

 protected:
  MenuScene() = default;
};
