/*
 * Drives timed call-backs and per-frame updates from one tick. Each target has a single Entry,
 * shared by the ordered list, the lookup map and, when it has an update, the priority-sorted list;
 * the entry's reference to the target lasts until its last timer and update are gone. The tick
 * walks copies of the lists, so call-backs may schedule and unschedule: removals show in the
 * valid, alive and hasUpdate flags, and additions are held back by their serial numbers. A removal
 * can release the last reference to a target.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Shared ownership lets a timer outlive its removal while a tick still holds it in a copied list.
struct Scheduler::Timer {
  SelTimer selector = nullptr;
  double interval = 0.0;
  double delay = 0.0;
  unsigned repeat = kRepeatForever;  // fires left after the first
  double elapsed = 0.0;
  bool firstFireDone = false;
  unsigned fired = 0;
  uint64_t serial = 0;
  bool valid = true;
};

struct Scheduler::Entry {
  RefCounted* target = nullptr;  // retained while the entry lives in the scheduler
  bool paused = false;
  std::vector<std::shared_ptr<Timer>> timers;
  bool hasUpdate = false;
  int updatePriority = 0;
  uint64_t updateSerial = 0;
  bool alive = true;
};

Scheduler* Scheduler::instance() {
  static Scheduler* s = new Scheduler();
  return s;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::Entry* Scheduler::findEntry(RefCounted* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second.get();
}

Scheduler::Entry* Scheduler::getOrCreateEntry(RefCounted* target, bool paused) {
  if (Entry* e = findEntry(target)) return e;
  auto e = std::make_shared<Entry>();
  e->target = target;
  e->paused = paused;
  // One reference per entry, however many timers it has; removeEntryIfEmpty or unscheduleAll gives
  // it back.
  target->retain();
  entries_.push_back(e);
  byTarget_[target] = e;
  return e.get();
}

void Scheduler::removeEntryIfEmpty(Entry* entry) {
  if (!entry || !entry->timers.empty() || entry->hasUpdate) return;
  entry->alive = false;
  RefCounted* target = entry->target;
  // This copy keeps the entry alive through the erasures and is the value searched for in both
  // lists.
  std::shared_ptr<Entry> keep = byTarget_[target];
  byTarget_.erase(target);
  entries_.erase(std::remove(entries_.begin(), entries_.end(), keep), entries_.end());
  updates_.erase(std::remove(updates_.begin(), updates_.end(), keep), updates_.end());
  target->release();  // may destroy the target; callers must not touch it afterwards
}

void Scheduler::schedule(SelTimer selector, RefCounted* target, float interval, unsigned repeat, float delay,
                         bool paused) {
  if (!selector || !target) return;
  Entry* e = getOrCreateEntry(target, paused);
  std::shared_ptr<Timer> timer;
  for (auto& t : e->timers)
    if (t->selector == selector) timer = t;
  if (!timer) {
    timer = std::make_shared<Timer>();
    timer->selector = selector;
    timer->serial = ++serial_;
    e->timers.push_back(timer);
  }
  // An existing timer keeps the time it accumulated and its fire count; only its settings change.
  timer->interval = std::max(0.0, static_cast<double>(interval));
  timer->delay = std::max(0.0, static_cast<double>(delay));
  timer->repeat = repeat;
}

void Scheduler::schedule(SelTimer selector, RefCounted* target, float interval, bool paused) {
  schedule(selector, target, interval, kRepeatForever, 0.f, paused);
}

void Scheduler::scheduleOnce(SelTimer selector, RefCounted* target, float delay, bool paused) {
  // With no repeats only the first fire counts, so a positive delay alone sets the time; a zero
  // delay fires on the first tick that reaches the timer.
  schedule(selector, target, 0.f, 0, delay, paused);
}

void Scheduler::unschedule(SelTimer selector, RefCounted* target) {
  Entry* e = findEntry(target);
  if (!e) return;
  for (std::size_t i = 0; i < e->timers.size(); ++i) {
    if (e->timers[i]->selector == selector) {
      // A running tick may hold this timer in its copied list; the flag is what stops it from
      // firing there.
      e->timers[i]->valid = false;
      e->timers.erase(e->timers.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  removeEntryIfEmpty(e);
}

bool Scheduler::isScheduled(SelTimer selector, RefCounted* target) const {
  Entry* e = findEntry(target);
  if (!e) return false;
  for (const auto& t : e->timers)
    if (t->selector == selector) return true;
  return false;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  if (!target) return;
  Entry* e = getOrCreateEntry(target, paused);
  std::shared_ptr<Entry> shared = byTarget_[target];
  if (e->hasUpdate) {
    if (e->updatePriority == priority) return;
    // A new priority means a new place and a new serial, so a change made during a tick, before
    // this update's turn, postpones it to the next tick.
    updates_.erase(std::remove(updates_.begin(), updates_.end(), shared), updates_.end());
  }
  e->hasUpdate = true;
  e->updatePriority = priority;
  e->updateSerial = ++serial_;
  // Keep (priority, serial) order: insert after every entry with priority <= this one.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                              [](int p, const std::shared_ptr<Entry>& x) { return p < x->updatePriority; });
  // With priorities 0, 0, 5 in the list, a new 0 goes in at index 2.
  updates_.insert(pos, shared);
}

void Scheduler::unscheduleUpdate(RefCounted* target) {
  Entry* e = findEntry(target);
  if (!e || !e->hasUpdate) return;
  e->hasUpdate = false;
  std::shared_ptr<Entry> shared = byTarget_[target];
  updates_.erase(std::remove(updates_.begin(), updates_.end(), shared), updates_.end());
  removeEntryIfEmpty(e);
}

void Scheduler::unscheduleAllForTarget(RefCounted* target) {
  Entry* e = findEntry(target);
  if (!e) return;
  for (auto& t : e->timers) t->valid = false;
  e->timers.clear();
  if (e->hasUpdate) {
    e->hasUpdate = false;
    std::shared_ptr<Entry> shared = byTarget_[target];
    updates_.erase(std::remove(updates_.begin(), updates_.end(), shared), updates_.end());
  }
  removeEntryIfEmpty(e);
}

void Scheduler::unscheduleAll() {
  // The copy keeps the entries reachable for the release loop at the end. Releasing waits until
  // the lists are empty, since destroying a target may call back into the scheduler.
  std::vector<std::shared_ptr<Entry>> all = entries_;
  for (auto& e : all) {
    for (auto& t : e->timers) t->valid = false;
    e->timers.clear();
    e->hasUpdate = false;
    e->alive = false;
  }
  entries_.clear();
  byTarget_.clear();
  updates_.clear();
  for (auto& e : all) e->target->release();
}

void Scheduler::pauseTarget(RefCounted* target) {
  if (Entry* e = findEntry(target)) e->paused = true;
}

void Scheduler::resumeTarget(RefCounted* target) {
  if (Entry* e = findEntry(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(RefCounted* target) const {
  Entry* e = findEntry(target);
  return e ? e->paused : false;
}

std::size_t Scheduler::getTimerCount(RefCounted* target) const {
  Entry* e = findEntry(target);
  return e ? e->timers.size() : 0;
}

void Scheduler::update(float dt) {
  const uint64_t tickSerial = serial_;  // anything newer was added during this tick
  const double step = std::max(0.0, static_cast<double>(dt));

  // Per-frame updates, by (priority, insertion).
  {
    std::vector<std::shared_ptr<Entry>> updates = updates_;
    for (auto& e : updates) {
      if (!e->alive || !e->hasUpdate || e->paused || e->updateSerial > tickSerial) continue;
      RefPtr<RefCounted> keep(e->target);
      // The cast holds because hasUpdate is set only by scheduleUpdate, which takes a Node.
      static_cast<Node*>(e->target)->update(dt);
    }
  }

  // Interval timers, by target order, then scheduling order.
  std::vector<std::shared_ptr<Entry>> entries = entries_;
  for (auto& e : entries) {
    if (!e->alive || e->paused) continue;
    RefPtr<RefCounted> keep(e->target);
    std::vector<std::shared_ptr<Timer>> timers = e->timers;
    for (auto& t : timers) {
      if (!t->valid || t->serial > tickSerial) continue;
      // An earlier timer's call-back may have paused or removed the target, which ends this
      // target's turn.
      if (!e->alive || e->paused) break;
      t->elapsed += step;
      int fires = 0;
      // Catch-up loop: with interval 0.5 and a step of 1.2 from zero, it fires twice and leaves
      // 0.2. The conditions are read again after each call, since the call-back may change them.
      while (t->valid && e->alive && !e->paused && fires < kMaxFiresPerTick) {
        const bool useDelay = !t->firstFireDone && t->delay > 0.0;
        const double threshold = useDelay ? t->delay : t->interval;
        if (threshold <= 0.0) {
          // Interval 0: once per tick with dt.
          if (fires > 0) break;
        } else if (t->elapsed < threshold - kEpsilon) {
          break;
        }
        // Call-backs get the nominal time, not the measured one: two catch-up fires at interval
        // 0.5 each receive 0.5.
        const float arg = threshold > 0.0 ? static_cast<float>(threshold) : dt;
        if (threshold > 0.0) t->elapsed -= threshold;
        // Firing up to kEpsilon early can leave a tiny negative remainder.
        if (t->elapsed < 0.0) t->elapsed = 0.0;
        t->firstFireDone = true;
        ++fires;
        // Tested before this fire is counted: with repeat 2, the fire that finds fired at 2 is the
        // last, giving three in all.
        const bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        ++t->fired;
        const SelTimer sel = t->selector;
        if (last) unschedule(sel, e->target);  // removed before the call: it may schedule itself again
        invokeSelector(e->target, sel, arg);
        if (last) break;
      }
      if (t->valid && fires >= kMaxFiresPerTick && t->interval > 0.0 && t->elapsed >= t->interval) {
        // Interval 0.1 and a step of 1.55: ten fires leave 0.55, which fmod cuts to about 0.05.
        t->elapsed = std::fmod(t->elapsed, t->interval);  // drop the backlog beyond the cap
      }
    }
  }
}

}  // namespace engine
