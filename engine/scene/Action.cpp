/*
 * Base behaviour for changing a node over time. Starting binds the target and clears the progress
 * flags; each interval step adds to the elapsed time, turns it into a fraction and passes that to
 * update(), while an instant goes straight to update(1). The base update() does nothing and each
 * reverse() here returns null, so derived classes supply the effect.
 */
#include "engine/scene/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

Action::Action() = default;
Action::~Action() = default;

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
  removed_ = false;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float dt) { (void)dt; }

void Action::update(float t) { (void)t; }

bool Action::isDone() const { return true; }

Action* Action::reverse() const { return nullptr; }

FiniteTimeAction* FiniteTimeAction::reverse() const { return nullptr; }

bool ActionInterval::initWithDuration(float duration) {
  // Zero, negative and NaN durations all become 0, which step() finishes on its first call, even
  // with dt 0.
  duration_ = duration > 0.f ? duration : 0.f;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0;
  done_ = false;
}

void ActionInterval::step(float dt) {
  if (dt > 0.f) elapsed_ += dt;
  const double d = duration_;
  float t = 1.f;
  if (elapsed_ >= d - kEpsilon) {
    done_ = true;
  } else if (d > 0.0) {
    t = static_cast<float>(std::min(1.0, elapsed_ / d));
  }
  // Lets timeFor(t) return the elapsed time itself during update(); a t altered on the way no
  // longer equals stepT_ and is multiplied by the duration instead.
  inStep_ = true;
  stepT_ = t;
  update(t);
  inStep_ = false;
}

double ActionInterval::timeFor(float t) const {
  if (t >= 1.f) return duration_;
  if (inStep_ && t == stepT_) return std::min(elapsed_, static_cast<double>(duration_));
  return static_cast<double>(t) * duration_;
}

bool ActionInterval::isDone() const { return done_; }

ActionInterval* ActionInterval::reverse() const { return nullptr; }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float dt) {
  (void)dt;
  update(1.f);
  done_ = true;
}

bool ActionInstant::isDone() const { return done_; }

ActionInstant* ActionInstant::reverse() const { return nullptr; }

}  // namespace engine
