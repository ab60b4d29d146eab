#pragma once
// The running game scene as the rooms above the field reach it: the bars (hud), the tasks, and
// the panels opened over the game. The game scene (app/) implements it; the interface lives here,
// below all of them, so none of them includes the scene itself.
//
//   if (GameStage* stage = GameStage::shared()) stage->addFlyCoin(50, point);
//   if (auto* stage = dynamic_cast<GameStage*>(getParent())) stage->hindBar();
//
// shared() is the game scene singleton (GameScene::shareScene()) while it exists, null otherwise:
// unlike shareScene() it never builds a scene, so a request arriving after the game went is
// dropped. The scene registers and unregisters itself; nobody retains it through this pointer.
#include "engine/base/Types.h"

class GameStage {
 public:
  virtual ~GameStage() = default;

  // The shared game scene, or null; never builds one.
  static GameStage* shared();

  // --- the field ---
  virtual void addFlyCoin(int value, const engine::Vec2& point) = 0;
  virtual void addAEffect(int skillKind, engine::Vec2 point) = 0;
  // `count` nets of the record's bombNetKind at level 3, at random places.
  virtual void addNetByCount(int count) = 0;
  // --- the task layer and the bottom bar ---
  virtual void setSmallHeadVisible(bool visible) = 0;
  virtual void setOnceSuperWeapon() = 0;
  // --- the bars and the scene flow ---
  // Slide the bars out / back in; a repeated call in the same direction is ignored.
  virtual void hindBar() = 0;
  virtual void showBar() = 0;
  // Leaves the game for the main menu.
  virtual void backToMenu() = 0;

 protected:
  // The game scene names itself the shared one (null: none).
  static void setShared(GameStage* stage);
};
