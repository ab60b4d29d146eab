#pragma once
// Actions made of actions.
//
//   Sequence::create({DelayTime::create(0.1f), CallFunc::create(this, ENGINE_SEL_VOID(A::go))});
//   Spawn::create({FadeOut::create(2.f), MoveBy::create(2.f, Vec2(0, 80))});
//   RepeatForever::create(Sequence::create({ScaleTo::create(1.f, 0.85f), ScaleTo::create(1.f, 1.f)}));
//
// Composites retain their members. A sequence starts each member when it reaches it (capturing
// start values then); a tick that crosses several members completes each of them in order
// (update(1), call-backs fire once) before advancing the current one. Repeat and RepeatForever
// restart the inner action (re-capturing start values) and carry excess time into the next run.
// Null members are skipped (a log line tells).
#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Sequence* reverse() const override;
  void markRemoved() override;

 protected:
  Sequence() = default;
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> ends_;  // cumulative end time of each member
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

// Members run together; the duration is the longest one's; shorter ones finish early.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Spawn* reverse() const override;
  void markRemoved() override;

 protected:
  Spawn() = default;
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> finished_;
};

// Runs the inner action `times` times; duration = times x inner duration.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool initWithAction(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() const override;
  Repeat* reverse() const override;
  void markRemoved() override;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

 protected:
  Repeat() = default;
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 1;
  unsigned completed_ = 0;
};

// Runs the inner interval action again and again, never done.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  bool initWithAction(ActionInterval* action);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  RepeatForever* reverse() const override;
  void markRemoved() override;
  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  RepeatForever() = default;
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine
