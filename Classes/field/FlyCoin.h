#pragma once
// A spinning coin that flies from a catch to the gold counter and credits its value on arrival.
//
// After a 1.0 s pause it travels at 1000 points per second to the counter, then plays the coin
// sound, credits `value` to the gold and to the super-weapon charge (unless `noCredit`), and
// removes itself from its parent. A coin dropped with the field before it arrives credits
// nothing. It keeps one extra reference to its coin sprite (a RefPtr).
//
//   FlyCoin* coin = FlyCoin::create(catchPoint, 32, false);
//   field->addChild(coin, 4);
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class FlyCoin : public engine::Node {
 public:
  // Seconds a coin hangs before it flies.
  static constexpr float kStartPause = 1.0f;
  // Flight speed in points per second.
  static constexpr float kSpeed = 1000.0f;

  FlyCoin(const engine::Vec2& start, int value, bool noCredit);
  ~FlyCoin() override;
  // new + autorelease.
  static FlyCoin* create(const engine::Vec2& start, int value, bool noCredit);

  // Arrival at the counter.
  void flyEndCallback();

  bool isArrived() const { return arrived; }
  int getValue() const { return value; }
  bool isNoCredit() const { return noCredit; }
  // The gold counter, in window coordinates.
  static engine::Vec2 targetPoint();
  // Seconds from release to arrival for a coin starting at `start`.
  static float flightSeconds(const engine::Vec2& start);

 protected:
  bool arrived;
  int value;
  bool noCredit;
  engine::RefPtr<engine::Sprite> coinSprite;
};
