#pragma once
// The running game scene as the rooms above the field reach it: the bars (hud), the tasks, and
// the panels opened over the game. The game scene (app/) implements it; the interface lives here,
// below all of them, so none of them includes the scene itself.
//
// Handed in, never looked up: GameScene::init hands itself to each layer it builds
// (setStage), the layers hand it on to what they open (the skill buttons, the golden eggs), and
// the scene clears it when it lets its layers go. A holder keeps a plain pointer (the scene owns
// the holder, so it outlives every call) and drops its requests while it has none.
//
//   bar->setStage(scene);                                  // GameScene::init
//   if (stage) stage->addFlyCoin(50, point);               // in the bar
#include "engine/base/Types.h"

class GameStage {
 public:
  virtual ~GameStage() = default;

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
};
