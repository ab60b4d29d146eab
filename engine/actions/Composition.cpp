/*
 * Actions that run other actions, in order, side by side or repeatedly. The composite turns its
 * own t into a time and hands each running member the fraction of that member's duration, starting
 * and stopping members as the time passes them. RepeatForever differs: it has no end to measure t
 * against, so it overrides step and feeds raw time to the inner action. A member's update can run
 * a callback that removes the whole action, so the loops look at removed_ and target_ again before
 * they go on.
 */
#include "engine/actions/Composition.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Keeps the order of the remaining members; who is the composite's name for the log line.
std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& in, const char* who) {
  std::vector<FiniteTimeAction*> out;
  for (FiniteTimeAction* a : in) {
    if (a) {
      out.push_back(a);
    } else {
      log("%s: null action skipped", who);
    }
  }
  return out;
}
}  // namespace

// ---- sequence ---------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  Sequence* s = new (std::nothrow) Sequence();
  if (s && s->initWithActions(actions)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

// Stores a running total of durations, so members of 0.5, 0 and 1 seconds get ends 0.5, 0.5 and
// 1.5. The sum is kept in double to limit rounding over long lists. An empty list is accepted and
// gives a duration of 0.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  actions_.clear();
  ends_.clear();
  double end = 0.0;
  for (FiniteTimeAction* a : nonNull(actions, "Sequence")) {
    if (dynamic_cast<RepeatForever*>(a)) log("Sequence: a repeat-forever member never ends; run it on its own");
    actions_.emplace_back(a);
    end += a->getDuration();
    ends_.push_back(end);
  }
  ActionInterval::initWithDuration(static_cast<float>(end));
  return true;
}

// Only rewinds to the first member; update starts it, so its start values come from the node as it
// is then.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Members before current_ were stopped when they were crossed and later ones have not started,
  // so at most one needs stopping.
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  ActionInterval::stop();
}

// Walks forward from current_ until it finds the member that the time falls in. With members of 1
// and 2 seconds and a time of 1.5, the first gets update(1) and stop, then the second starts and
// gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
  if (!target_) return;
  const double time = timeFor(t);
  while (current_ < actions_.size()) {
    FiniteTimeAction* a = actions_[current_].get();
    if (!currentStarted_) {
      currentStarted_ = true;
      a->startWithTarget(target_);  // start values are captured when the member is reached
    }
    const double end = ends_[current_];
    const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
    // The tolerance lets a time that rounding left a hair short of the end still count as reaching
    // it.
    if (time >= end - kEpsilon) {
      // Crossed: complete it (call-backs fire once), then move on.
      a->update(1.f);
      // The member may have removed this action during its update, so neither it nor the index is
      // touched after that.
      if (removed_ || !target_) return;
      a->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    const double d = end - begin;
    // A zero-length member has no fraction to compute, so it gets 1 instead of a division by zero.
    a->update(d > 0.0 ? static_cast<float>((time - begin) / d) : 1.f);
    return;
  }
}

// Reverses each member and also their order, so A then B becomes reversed B then reversed A. One
// member without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* r = (*it)->reverse();
    if (!r) {
      log("Sequence::reverse: a member has no reverse");
      return nullptr;
    }
    rev.push_back(r);
  }
  return Sequence::create(rev);
}

void Sequence::markRemoved() {
  Action::markRemoved();
  // Passed down because a nested composite tests its own removed_ flag to leave its loop.
  for (auto& a : actions_) a->markRemoved();
}

// ---- spawn ------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  Spawn* s = new (std::nothrow) Spawn();
  if (s && s->initWithActions(actions)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

// The duration is the maximum, not the sum: members of 1 and 3 seconds give 3. finished_ must stay
// as long as actions_, since both are read with the same index.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  actions_.clear();
  float longest = 0.f;
  for (FiniteTimeAction* a : nonNull(actions, "Spawn")) {
    actions_.emplace_back(a);
    longest = std::max(longest, a->getDuration());
  }
  finished_.assign(actions_.size(), false);
  ActionInterval::initWithDuration(longest);
  return true;
}

// Unlike a sequence, all members capture their start values here, before any of them has changed
// the node in this run.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->stop();
  ActionInterval::stop();
}

// For members of 2 and 0.5 seconds, t = 0.5 is a time of 1: the long one gets 0.5, while the short
// one is completed with 1, stopped and skipped from then on.
void Spawn::update(float t) {
  if (!target_) return;
  const double time = timeFor(t);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i].get();
    const double d = a->getDuration();
    // These members never set finished_ here; their stop comes from Spawn::stop.
    if (d >= duration_ - kEpsilon) {
      // The longest members follow t itself, so an ease's overshoot reaches them.
      a->update(t);
    } else if (time >= d - kEpsilon) {
      a->update(1.f);
      if (removed_ || !target_) return;
      a->stop();
      finished_[i] = true;
    } else {
      a->update(static_cast<float>(time / d));
    }
    if (removed_ || !target_) return;
  }
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (const auto& a : actions_) {
    FiniteTimeAction* r = a->reverse();
    if (!r) {
      log("Spawn::reverse: a member has no reverse");
      return nullptr;
    }
    rev.push_back(r);
  }
  return Spawn::create(rev);
}

void Spawn::markRemoved() {
  Action::markRemoved();
  for (auto& a : actions_) a->markRemoved();
}

// ---- repeat -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  Repeat* r = new (std::nothrow) Repeat();
  if (r && r->initWithAction(action, times)) {
    r->autorelease();
    return r;
  }
  delete r;
  return nullptr;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log("Repeat: null action");
    return false;
  }
  inner_ = action;
  times_ = times;
  // An inner action of 0.5 seconds run 4 times lasts 2 seconds; with times 0 the duration is 0 and
  // the inner action is never started.
  ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
  return true;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  // After the last run completed_ equals times_ and update has already stopped the inner action.
  if (completed_ < times_) inner_->stop();
  ActionInterval::stop();
}

// With an inner action of 1 second and a time of 2.5, two runs are completed and the third gets
// (2.5 - 2) / 1 = 0.5.
void Repeat::update(float t) {
  if (!target_) return;
  const double d = inner_->getDuration();
  const double time = timeFor(t);
  // Every run the time has passed is completed, the next one restarted (start values again).
  while (completed_ < times_ && (d <= kEpsilon || time >= (completed_ + 1) * d - kEpsilon)) {
    // A zero-length inner action runs once while t is below 1; the remaining runs all happen when
    // t reaches 1.
    if (d <= kEpsilon && t < 1.f && completed_ > 0) break;
    inner_->update(1.f);
    if (removed_ || !target_) return;
    inner_->stop();
    ++completed_;
    if (completed_ < times_) inner_->startWithTarget(target_);
  }
  if (completed_ < times_ && d > kEpsilon) inner_->update(static_cast<float>((time - completed_ * d) / d));
}

bool Repeat::isDone() const { return ActionInterval::isDone(); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? Repeat::create(r, times_) : nullptr;
}

void Repeat::markRemoved() {
  Action::markRemoved();
  inner_->markRemoved();
}

// ---- repeat forever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
  RepeatForever* r = new (std::nothrow) RepeatForever();
  if (r && r->initWithAction(action)) {
    r->autorelease();
    return r;
  }
  delete r;
  return nullptr;
}

bool RepeatForever::initWithAction(ActionInterval* action) {
  if (!action) {
    log("RepeatForever: null action");
    return false;
  }
  inner_ = action;
  // This is the length of one run, not of the whole action, which isDone never ends.
  ActionInterval::initWithDuration(action->getDuration());
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// If the inner action stands at 1.2 of 1 second after the step, it is restarted and stepped by the
// remaining 0.2, so the rhythm does not drift with the frame length.
void RepeatForever::step(float dt) {
  if (!target_) return;
  inner_->step(dt);
  // Each finished run restarts and the time beyond its end carries into the next run.
  for (int guard = 0; inner_->isDone() && guard < 1000; ++guard) {
    if (removed_ || !target_) return;
    // Read before the restart, which begins a new run of the same inner object.
    const double excess = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= kEpsilon) break;  // zero length: once per tick
    inner_->step(static_cast<float>(std::max(0.0, excess)));
  }
}

bool RepeatForever::isDone() const { return false; }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::markRemoved() {
  Action::markRemoved();
  inner_->markRemoved();
}

}  // namespace engine
