#pragma once
// Timers and per-frame updates, keyed by (target, selector).
//
//   scheduler->schedule(ENGINE_SEL_TIMER(Game::loop), game, 0.05f, Scheduler::kRepeatForever,
//                       0.f, !game->isRunning());
//
// Nodes call this through Node::schedule*/scheduleUpdate, which pass their running state as the
// initial pause state. Rules of one tick(dt):
// - per-frame updates first, ordered by priority (lower first) then by insertion;
// - then interval timers, in the order their targets were first scheduled, then in the order of
//   scheduling within a target;
// - a timer accumulates the dt of every tick its target is not paused, and fires whenever the
//   accumulated time reaches its interval (within kEpsilon), subtracting the interval each time
//   (catch-up), at most kMaxFiresPerTick times per tick; a larger backlog is dropped;
// - a one-shot timer is removed before it is called, so the call-back may schedule it again;
// - timers and updates added during a tick first run on a later tick; one unscheduled during a
//   tick (even from its own call-back) does not fire again.
// The scheduler retains every target that has a timer or an update, and keeps it alive during
// its own call-backs.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Callbacks.h"
#include "engine/base/RefCounted.h"

namespace engine {

class Node;

class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  static constexpr int kMaxFiresPerTick = 10;
  // Accumulated time within this of the interval counts as reaching it.
  static constexpr double kEpsilon = 1e-6;

  // The scheduler the director ticks.
  static Scheduler* instance();

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // repeat = fires after the first (kRepeatForever: without end); delay before the first fire
  // (0: the first fire comes after one interval). Re-scheduling updates interval, repeat and
  // delay of the existing timer, which keeps its accumulated time and fire count; `paused`
  // applies only when the target is new to the scheduler.
  void schedule(SelTimer selector, RefCounted* target, float interval, unsigned repeat, float delay, bool paused);
  void schedule(SelTimer selector, RefCounted* target, float interval, bool paused);
  void scheduleOnce(SelTimer selector, RefCounted* target, float delay, bool paused);
  void unschedule(SelTimer selector, RefCounted* target);
  bool isScheduled(SelTimer selector, RefCounted* target) const;

  // Per-frame node->update(dt). Re-scheduling changes the priority.
  void scheduleUpdate(Node* target, int priority, bool paused);
  void unscheduleUpdate(RefCounted* target);

  // Removes every timer and the update of the target.
  void unscheduleAllForTarget(RefCounted* target);
  void unscheduleAll();

  void pauseTarget(RefCounted* target);
  void resumeTarget(RefCounted* target);
  bool isTargetPaused(RefCounted* target) const;
  // Number of timers (not counting the update) of the target.
  std::size_t getTimerCount(RefCounted* target) const;

  void update(float dt);

 private:
  struct Timer;
  struct Entry;
  Entry* findEntry(RefCounted* target) const;
  Entry* getOrCreateEntry(RefCounted* target, bool paused);
  void removeEntryIfEmpty(Entry* entry);

  std::vector<std::shared_ptr<Entry>> entries_;  // in order of first scheduling
  std::unordered_map<RefCounted*, std::shared_ptr<Entry>> byTarget_;
  std::vector<std::shared_ptr<Entry>> updates_;  // sorted by (priority, serial)
  uint64_t serial_ = 0;
};

}  // namespace engine
