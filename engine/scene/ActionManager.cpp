/*
 * Runs actions grouped by target node. Each target has one entry, listed in entries_ for stepping
 * order and in byTarget_ for lookup, and both must change together. update() works on snapshots
 * and checks again before and after each step, because a call-back may add, remove or pause
 * anything. An entry goes away with its last action, and the reference on the node goes with it.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
struct Running {
  RefPtr<Action> action;
  // Tells two runs of the same action object apart: removed and added again, it gets a new number,
  // so a snapshot of the old run no longer matches.
  uint64_t serial;
};
}  // namespace

struct ActionManager::Entry {
  Node* target = nullptr;  // retained while the entry is in the manager
  bool paused = false;
  bool alive = true;
  std::vector<Running> actions;
};

namespace {
// Position of the very run r (same action, same start) in the entry, or -1.
long indexOf(const ActionManager::Entry& e, const Running& r) {
  for (std::size_t i = 0; i < e.actions.size(); ++i)
    if (e.actions[i].action.get() == r.action.get() && e.actions[i].serial == r.serial) return static_cast<long>(i);
  return -1;
}
}  // namespace

ActionManager* ActionManager::instance() {
  static ActionManager* m = new ActionManager();
  return m;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::findEntry(Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->getTarget() && !action->isRemoved() && !action->isDone()) {
    // One action object runs on one node at a time; build a second action for a second node.
    log("ActionManager: the action is already running on a node; ignored");
    return;
  }
  Entry* e = findEntry(target);
  if (!e) {
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->paused = paused;
    target->retain();
    entries_.push_back(entry);
    byTarget_[target] = entry;
    e = entry.get();
  }
  // The check above lets a finished action through, and an action already counts as done inside
  // its own last update() while it is still listed here. This loop catches that case for the same
  // target.
  for (const Running& r : e->actions) {
    if (r.action.get() == action) {
      log("ActionManager: the action is already running; ignored");
      return;
    }
  }
  // The number is raised before use, so an action added in the middle of a tick is above the
  // tickSerial that update() noted.
  e->actions.push_back(Running{RefPtr<Action>(action), ++serial_});
  action->startWithTarget(target);
}

void ActionManager::removeEntry(Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  // Holds the entry while both containers drop it. Everything is unlinked and marked dead before
  // any action or node is released, since a release can run destructors that call back into the
  // manager.
  std::shared_ptr<Entry> keep = it->second;
  keep->alive = false;
  byTarget_.erase(it);
  entries_.erase(std::remove(entries_.begin(), entries_.end(), keep), entries_.end());
  std::vector<Running> actions;
  actions.swap(keep->actions);
  for (Running& r : actions) r.action->markRemoved();
  actions.clear();
  target->release();  // may destroy the target (Node::cleanup keeps itself alive meanwhile)
}

void ActionManager::detachAction(Entry* e, std::size_t index) {
  // The list may hold the last reference, so this one keeps the action valid for markRemoved()
  // after the erase.
  RefPtr<Action> a = e->actions[index].action;
  e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(index));
  a->markRemoved();
  // This may release the target and drop the entry, so e must not be used afterwards unless the
  // caller holds the entry itself, as update() does through its snapshot.
  if (e->actions.empty()) removeEntry(e->target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // The original target is used because stop() clears the current one.
  Node* target = action->getOriginalTarget();
  Entry* e = target ? findEntry(target) : nullptr;
  if (!e) return;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i].action.get() == action) {
      detachAction(e, i);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* e = findEntry(target);
  if (!e) return;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i].action->getTag() == tag) {
      detachAction(e, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) { removeEntry(target); }

void ActionManager::removeAllActions() {
  // A copy, because removeEntry() erases from entries_ during the loop.
  std::vector<std::shared_ptr<Entry>> all = entries_;
  for (auto& e : all) removeEntry(e->target);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
  Entry* e = findEntry(target);
  if (!e) return nullptr;
  for (const Running& r : e->actions)
    if (r.action->getTag() == tag) return r.action.get();
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
  Entry* e = findEntry(target);
  return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = findEntry(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = findEntry(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
  Entry* e = findEntry(target);
  return e ? e->paused : false;
}

void ActionManager::update(float dt) {
  // For example, with serial_ at 7 here, an action added by a call-back gets 8 and is skipped
  // below, as 8 > 7.
  const uint64_t tickSerial = serial_;  // actions added during this tick wait for the next
  std::vector<std::shared_ptr<Entry>> entries = entries_;
  std::vector<Running> actions;
  for (auto& e : entries) {
    if (!e->alive || e->paused) continue;
    // Keeps the target alive through its own call-backs, whoever lets go of it meanwhile.
    RefPtr<Node> keep(e->target);
    // The copy retains each action, so one that removes itself during its step stays valid until
    // that step returns.
    actions = e->actions;
    for (Running& r : actions) {
      if (!e->alive || e->paused) break;
      if (r.serial > tickSerial || indexOf(*e, r) < 0) continue;
      Action* a = r.action.get();
      a->step(dt);
      if (!e->alive) continue;
      const long idx = indexOf(*e, r);  // it may have been removed by its own call-back
      // The position is looked up afresh because the step may have shifted the list. stop() comes
      // before detaching, which may remove the whole entry.
      if (idx >= 0 && a->isDone()) {
        a->stop();
        detachAction(e.get(), static_cast<std::size_t>(idx));
      }
    }
    // Lets go of this target's actions while keep still holds the node.
    actions.clear();
  }
}

}  // namespace engine
