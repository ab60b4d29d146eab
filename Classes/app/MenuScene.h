#pragma once
// The main-menu scene. Building it adds the sheet "menu.plist", shows the host banner and adds
// the menu layer (MenuLayer), whose scene switches it carries out through GameLogic: Start goes
// through the loading scene into the tutorial on a first install, into the game afterwards; the
// help button plays the tutorial and comes back here. Its destruction removes the textures
// "menu_bg.png" and "menu.png" and the sheet "menu.plist".
//
//   GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true);
#include "engine/scene/Scene.h"

class MenuLayer;

class MenuScene : public engine::Scene {
 public:
  ENGINE_CREATE_FUNC(MenuScene)
  bool init() override;
  ~MenuScene() override;

  MenuLayer* getMenuLayer() const { return menuLayer; }

  static constexpr const char* kSheet = "menu.plist";
  static constexpr const char* kTextures[] = {"menu_bg.png", "menu.png"};
  // The map a game started from the menu plays on.
  static constexpr int kStartMapIndex = 2;

 protected:
  MenuScene() = default;
  MenuLayer* menuLayer = nullptr;  // a child
};
