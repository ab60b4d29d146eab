/*
 * Animates a ProgressTimer's percentage over an action's duration. Both actions interpolate
 * linearly between from_ and to_ in update() and differ in where from_ comes from: the timer at
 * start, or the caller. On a target that is not a ProgressTimer, update() does nothing.
 */
#include "engine/ui/ProgressTo.h"

#include <new>

#include "engine/ui/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = new (std::nothrow) ProgressTo();
  if (a && a->initWithDuration(duration, percent)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  to_ = percent;
  return true;
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  // Read at start rather than at creation, so the animation continues from whatever the timer
  // shows by then.
  from_ = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
  // From 20 to 80, t = 0.5 sets 50; setPercentage() clamps results outside 0 to 100.
  if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget())) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
  auto* a = new (std::nothrow) ProgressFromTo();
  if (a && a->initWithDuration(duration, fromPercent, toPercent)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  from_ = fromPercent;
  to_ = toPercent;
  return true;
}

void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget())) timer->setPercentage(from_ + (to_ - from_) * t);
}

// Swaps the ends and keeps the duration, so 20 to 80 becomes 80 to 20.
ActionInterval* ProgressFromTo::reverse() const { return create(getDuration(), to_, from_); }

}  // namespace engine
