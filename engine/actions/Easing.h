#pragma once
// Easing wrappers: they reshape the t of the wrapped interval action (a spawn or sequence too).
//
//   node->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.f)));
//
// back-in      t' = t^2 ((s + 1) t - s), s = 1.70158 (dips below the start first)
// back-out     t' = (t - 1)^2 ((s + 1)(t - 1) + s) + 1 (overshoots, ends at exactly 1)
// exp-in       t' = 2^(10 (t - 1)), exactly 0 at t = 0
// exp-out      t' = 1 - 2^(-10 t), exactly 1 at t = 1
// in (rate r)  t' = t^r;   out (rate r)  t' = t^(1/r)
// Each reverse is the opposite curve around the reversed inner action.
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  bool initWithAction(ActionInterval* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void markRemoved() override;
  ActionInterval* getInnerAction() const { return inner_.get(); }
  // The curve: eased t for t.
  virtual float ease(float t) const = 0;

 protected:
  ActionEase() = default;
  RefPtr<ActionInterval> inner_;
};

class EaseBackIn : public ActionEase {
 public:
  static constexpr float kOvershoot = 1.70158f;
  static EaseBackIn* create(ActionInterval* action);
  float ease(float t) const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBackIn() = default;
};

class EaseBackOut : public ActionEase {
 public:
  static constexpr float kOvershoot = 1.70158f;
  static EaseBackOut* create(ActionInterval* action);
  float ease(float t) const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBackOut() = default;
};

class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* action);
  float ease(float t) const override;
  ActionInterval* reverse() const override;

 protected:
  EaseExponentialIn() = default;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  float ease(float t) const override;
  ActionInterval* reverse() const override;

 protected:
  EaseExponentialOut() = default;
};

class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  float ease(float t) const override;
  ActionInterval* reverse() const override;
  float getRate() const { return rate_; }

 protected:
  EaseIn() = default;
  float rate_ = 2.f;
};

class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  float ease(float t) const override;
  ActionInterval* reverse() const override;
  float getRate() const { return rate_; }

 protected:
  EaseOut() = default;
  float rate_ = 2.f;
};

}  // namespace engine
