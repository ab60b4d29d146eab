#pragma once
// A golden egg that a caught bird drops: it swells, bounces twice and flies to the egg counter,
// where its world counts one more egg (the game's field hands that to the task layer); then it
// removes itself from its parent. An egg without a world counts nowhere.
// It keeps one extra reference to its egg sprite (a RefPtr).
//
//   field->addChild(FlyEgg::create(catchPoint, field), 4);
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}
class FieldWorld;

class FlyEgg : public engine::Node {
 public:
  static constexpr float kSpeed = 1000.0f;

  explicit FlyEgg(const engine::Vec2& start, FieldWorld* world = nullptr);
  ~FlyEgg() override;
  static FlyEgg* create(const engine::Vec2& start, FieldWorld* world = nullptr);

  // Arrival at the egg counter.
  void flyEndCallback();

  bool isArrived() const { return arrived; }
  // The egg counter, in window coordinates.
  static engine::Vec2 targetPoint();
  // Seconds from release to arrival for an egg starting at `start`.
  static float flightSeconds(const engine::Vec2& start);

 protected:
  engine::RefPtr<engine::Sprite> eggSprite;
  bool arrived;
  FieldWorld* world;  // not retained: the world holds the egg
};
