/*
 * Wrappers that change the pace of an interval action without changing its length. ActionEase
 * takes the inner action's duration, forwards start, stop and removal to it, and passes each t
 * through the virtual ease before the inner update. The subclasses supply the curve and a reverse,
 * which wraps the reversed inner action and is null when that action has none.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"

namespace engine {

namespace {
template <class T>
T* wrap(T* e, ActionInterval* inner) {
  // Covers both a failed allocation and a null inner action; deleting a null e is harmless.
  if (e && e->initWithAction(inner)) {
    e->autorelease();
    return e;
  }
  delete e;
  return nullptr;
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) {
    log("Ease: null action");
    return false;
  }
  inner_ = action;
  ActionInterval::initWithDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

// The eased value is not clamped, so the inner action must cope with t below 0 or above 1 from the
// back curves.
void ActionEase::update(float t) { inner_->update(ease(t)); }

void ActionEase::markRemoved() {
  Action::markRemoved();
  inner_->markRemoved();
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return wrap(new (std::nothrow) EaseBackIn(), action); }

float EaseBackIn::ease(float t) const {
  // The ends are returned as they are, so rounding in the polynomial cannot shift them.
  if (t == 0.f || t == 1.f) return t;
  const float s = kOvershoot;
  // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088, so the inner action is briefly
  // behind its start.
  return t * t * ((s + 1.f) * t - s);
}

ActionInterval* EaseBackIn::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return wrap(new (std::nothrow) EaseBackOut(), action); }

float EaseBackOut::ease(float t) const {
  if (t == 0.f || t == 1.f) return t;
  const float s = kOvershoot;
  const float u = t - 1.f;
  // At t = 0.5, u is -0.5 and the result is about 1.088, past the end before it settles back.
  return u * u * ((s + 1.f) * u + s) + 1.f;
}

ActionInterval* EaseBackOut::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseBackIn::create(r) : nullptr;
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
  return wrap(new (std::nothrow) EaseExponentialIn(), action);
}

float EaseExponentialIn::ease(float t) const {
  // The formula alone would give 2^-10, about 0.001, at the start.
  if (t == 0.f) return 0.f;
  if (t == 1.f) return 1.f;
  return std::pow(2.f, 10.f * (t - 1.f));
}

ActionInterval* EaseExponentialIn::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseExponentialOut::create(r) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
  return wrap(new (std::nothrow) EaseExponentialOut(), action);
}

float EaseExponentialOut::ease(float t) const {
  if (t == 0.f) return 0.f;
  // The formula alone would stop at about 0.999 and leave the inner action short of its end.
  if (t == 1.f) return 1.f;
  return 1.f - std::pow(2.f, -10.f * t);
}

ActionInterval* EaseExponentialOut::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseExponentialIn::create(r) : nullptr;
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  EaseIn* e = new (std::nothrow) EaseIn();
  if (e) e->rate_ = rate;
  return wrap(e, action);
}

float EaseIn::ease(float t) const { return std::pow(t, rate_); }

// Stays an EaseIn but inverts the rate: rate 2 becomes 0.5, and t^0.5 is the curve of an EaseOut
// with rate 2. A rate of 0 has no inverse and becomes 1.
ActionInterval* EaseIn::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseIn::create(r, rate_ != 0.f ? 1.f / rate_ : 1.f) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  EaseOut* e = new (std::nothrow) EaseOut();
  if (e) e->rate_ = rate;
  return wrap(e, action);
}

// With rate 2, t = 0.25 gives 0.5; a rate of 0 falls back to linear instead of dividing by zero.
float EaseOut::ease(float t) const { return rate_ != 0.f ? std::pow(t, 1.f / rate_) : t; }

ActionInterval* EaseOut::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? EaseOut::create(r, rate_ != 0.f ? 1.f / rate_ : 1.f) : nullptr;
}

}  // namespace engine
