#pragma once
// The scene switcher: every scene change of the game goes through here, by identifier, so no
// other code builds scenes itself.
//
//   GameLogic::sharedGameLogic()->runSceneFromLoading(SCENE_GAME, true);   // menu Start
//   GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true);        // back to the menu
//
// Process-wide singleton, created on the first sharedGameLogic() call and never destroyed.
// GL thread only.

// Scene identifiers. 2 names no scene. The underlying type is fixed so that any int the callers
// pass (including the unknown ones) is a valid value to test.
enum SCENE_ID : int {
  SCENE_MENU = 0,
  SCENE_GAME = 1,
  SCENE_TUTORIAL = 3,
  SCENE_LOADING = 4,
};

class GameLogic {
 public:
  static GameLogic* sharedGameLogic();

  // Builds (or, for the game, fetches) the scene of `id` and shows it: as the first scene when
  // nothing runs yet, else replacing (replace = true) or pushed over the running scene.
  // SCENE_MENU also drops the game-scene singleton once the new menu is built.
  // An identifier without a scene logs "Unknown Scene ID!" and changes nothing.
  void runSceneWithID(SCENE_ID id, bool replace);
  // Replaces the running scene with a new loading scene at once (replace is not consulted),
  // which loads the sheets `id` needs and then calls runSceneWithID(id, true).
  void runSceneFromLoading(SCENE_ID id, bool replace);

  void setOriginScene(SCENE_ID id);
  SCENE_ID getOriginScene() const { return originScene; }
  // runSceneWithID(originScene, true).
  void backToOriginScene();
  // GameScene::releaseScene().
  void releaseGameScene();

 private:
  GameLogic() = default;
  SCENE_ID originScene = SCENE_MENU;
};
