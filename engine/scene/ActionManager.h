#pragma once
// Steps every action of every running target once per tick (before per-frame updates and timers).
//
// Ownership: the manager retains each action it runs and each node that has actions.
// Rules:
// - actions of a target that is not running (not yet entered, or exited without cleanup) are
//   paused; pausing keeps elapsed time;
// - during a target's step the target is kept alive, even when its last owner lets go or it is
//   removed with cleanup from inside one of its call-backs; it then gets no further steps;
// - removing actions from inside a call-back (stopAllActions) is safe: a removed action does
//   not go on, and an action added during the tick is first stepped on the next tick;
// - targets are stepped in the order they first got an action, actions in the order run.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  static ActionManager* instance();

  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target (startWithTarget now) and keeps it until it is done.
  // `paused` applies when the target is new to the manager.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(Node* target) const;

  void update(float dt);

  struct Entry;  // internal

 private:
  Entry* findEntry(Node* target) const;
  void removeEntry(Node* target);
  void detachAction(Entry* entry, std::size_t index);

  std::vector<std::shared_ptr<Entry>> entries_;
  std::unordered_map<Node*, std::shared_ptr<Entry>> byTarget_;
  uint64_t serial_ = 0;
};

}  // namespace engine
