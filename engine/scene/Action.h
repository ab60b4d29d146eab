#pragma once
// Actions change a node over time. The action manager steps every running action once per tick.
//
//   node->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(400, 0)),
//                                     CallFunc::create(this, ENGINE_SEL_VOID(Game::arrived))}));
//
// Timing: an action is started (startWithTarget, start values captured) by runAction, or by the
// composite holding it when that reaches it. It is first stepped on the first tick after it was
// started, and that step adds the tick's full dt (no skipped first step). An interval action of
// duration d is done on the first step where the elapsed time reaches d (within kEpsilon); it
// then receives update(1) exactly once.
//
// Writing a new interval action: derive from ActionInterval, call initWithDuration(d) from your
// init, override startWithTarget (call the base first, then capture start values) and
// update(float t) with t in [0, 1] (easing may pass values slightly outside), and reverse() if
// it has one. The manager keeps the action alive while it runs; the action does not retain its
// target (the manager does).
#include <cstdint>

#include "engine/base/RefCounted.h"

namespace engine {

class Node;

class Action : public RefCounted {
 public:
  static constexpr int kInvalidTag = -1;
  // Elapsed time within this of the duration counts as done.
  static constexpr double kEpsilon = 1e-6;

  ~Action() override;

  // Binds the action to its target and captures start values; called again on every restart.
  virtual void startWithTarget(Node* target);
  // Called when the action finishes normally; clears the target.
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt);
  // t in [0, 1] of the action's duration.
  virtual void update(float t);
  virtual bool isDone() const;
  // A reversed copy (autoreleased), or null for actions that have none.
  virtual Action* reverse() const;

  Node* getTarget() const { return target_; }
  // The node the action was started on (kept after stop()).
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Set by the action manager when the action is removed before it finished (stopAction,
  // stopAllActions, cleanup), so a composite in the middle of its step stops going on.
  virtual void markRemoved() { removed_ = true; }
  bool isRemoved() const { return removed_; }

 protected:
  Action();
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
  bool removed_ = false;
};

// An action with a known duration (an instant has duration 0).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  FiniteTimeAction* reverse() const override;

 protected:
  FiniteTimeAction() = default;
  float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  ActionInterval* reverse() const override;
  double getElapsed() const { return elapsed_; }

 protected:
  ActionInterval() = default;
  // The time into the action that t stands for: exact (from the elapsed time) while stepping,
  // else t times the duration. Composites use it so long chains do not lose float precision.
  double timeFor(float t) const;

  double elapsed_ = 0.0;
  bool done_ = false;
  bool inStep_ = false;
  float stepT_ = 0.f;
};

// An action that happens at once: step() calls update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  ActionInstant* reverse() const override;

 protected:
  ActionInstant() = default;
  bool done_ = false;
};

}  // namespace engine
