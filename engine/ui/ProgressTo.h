#pragma once
// Actions that move a ProgressTimer's percentage linearly over a duration.
//
//   timer->runAction(Sequence::create({ProgressTo::create(1.0f, 100), CallFunc::create(this, ...)}));
//   cooldown->runAction(ProgressFromTo::create(60.0f, 100, 0));
//
// ProgressTo starts from the timer's percentage when the action starts; ProgressFromTo sets the
// start itself. On a target that is not a ProgressTimer both do nothing (and finish on time).
#include "engine/scene/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float percent);
  bool initWithDuration(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // A ProgressFromTo from this one's target value back to the start is not knowable before start:
  // null, like other "to" actions.
  ActionInterval* reverse() const override { return nullptr; }
  float getTo() const { return to_; }

 protected:
  ProgressTo() = default;
  float from_ = 0.f;
  float to_ = 0.f;
};

class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  bool initWithDuration(float duration, float fromPercent, float toPercent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // The same span the other way round (autoreleased).
  ActionInterval* reverse() const override;

 protected:
  ProgressFromTo() = default;
  float from_ = 0.f;
  float to_ = 0.f;
};

}  // namespace engine
