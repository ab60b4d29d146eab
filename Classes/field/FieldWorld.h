#pragma once
// How the objects of a hunting field reach the world around them.
//
// Birds, flying eggs and the field's own add operations never look for the game scene: whoever
// creates a field object hands it the FieldWorld it lives in, and the object asks that world for
// everything beyond itself (a coin for a catch, an egg in flight, a net, a skill effect, a
// floating number, crediting the catch to the player's record, counting an egg that arrived).
//
//   auto* bird = new AnimalItem(kind, 0);
//   bird->setWorld(field);                 // GameMainLayer::addAnimal does this for the spawner
//   ...
//   world->addFlycoin(coinValue, bird->getPosition());   // when a catch ends
//   world->creditCatch(bird->kind);
//
// Implementations:
// - GameMainLayer, the game's field: puts the objects on itself, writes catches to the record and
//   hands what only its owner can do (the egg counter of the task layer, the bars) to the
//   FieldOwner it was given (the game scene). Without an owner those requests are dropped.
// - A practice field (the tutorial) may implement it to show the same objects and credit nothing.
//
// Lifetime: a world is not reference-counted and nobody retains it through this interface. The
// objects that hold a FieldWorld* are the field's own children; they call it only from their
// actions and callbacks while they are on the field, so the world outlives every call.
//
// Weapons (arms/) do not see this interface: they fire through their own WeaponField, which the
// bottom bar implements on top of the field world it is handed.
#include <vector>

#include "engine/base/Types.h"

class FieldWorld {
 public:
  virtual ~FieldWorld() = default;

  // --- objects on the field ---
  // A bullet of weapon `kind` at `level` leaving (x, y) with `rotation` degrees, after `delay` s.
  virtual void addBullet(int kind, int level, float x, float y, float rotation, float delay) = 0;
  // A net of weapon `kind` at `level` opening at (x, y) after `delay` s.
  virtual void addNet(int kind, int level, float x, float y, float delay) = 0;
  // The super weapon's light beam from `point` with `rotation` degrees.
  virtual void addLight(const engine::Vec2& point, float rotation) = 0;
  // The coins of one catch worth `value` each (times the record's coin multiplier), with their
  // floating number, starting at `point`.
  virtual void addFlycoin(int value, const engine::Vec2& point) = 0;
  // A golden egg flying from `point` to the egg counter.
  virtual void addFlyEgg(const engine::Vec2& point) = 0;
  // The effect of skill `kind` at `point`, acting on the field's birds.
  virtual void addAEffect(int kind, const engine::Vec2& point) = 0;
  // A floating "x<number>" at `point`.
  virtual void addFloatNum(int number, const engine::Vec2& point) = 0;

  // --- beyond the field ---
  // A bird of `kind` was caught with reward: the record's catch counts (a practice field credits
  // nothing).
  virtual void creditCatch(int kind) = 0;
  // A flying egg reached the egg counter.
  virtual void countEgg() = 0;
  // Slide the game's bars out of the window / back in.
  virtual void hideBars() = 0;
  virtual void showBars() = 0;
};

// What a field needs from whoever holds it. The game scene implements it; the field keeps a plain
// pointer (its owner holds the field, so it outlives the field's calls) and drops the requests
// while it has none.
class FieldOwner {
 public:
  virtual ~FieldOwner() = default;
  // A flying egg reached the egg counter.
  virtual void countEgg() = 0;
  virtual void hideBars() = 0;
  virtual void showBars() = 0;
  // Appends the boxes, in window points, that the layers drawn over the field cover now or are
  // about to cover (a bubble on its way in counts at its full size). The field's floating
  // numbers keep clear of them, so that each can be read from its first frame.
  virtual void coveredBoxes(std::vector<engine::Rect>& out) const = 0;
};
