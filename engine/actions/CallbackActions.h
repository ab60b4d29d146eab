#pragma once
// Instant actions that call a member function of a target, typically the last member of a
// sequence ("end-of-animation work").
//
//   CallFunc::create(this, ENGINE_SEL_VOID(Game::onDone));
//   CallFuncN::create(data, ENGINE_SEL_NODE(GameData::removeAchievement));  // gets the running node
//   CallFuncND::create(layer, ENGINE_SEL_NODE_DATA(Layer::arrived), bird);  // node + data
//
// The action retains its target (any RefCounted, not only nodes) for as long as it exists.
// A null target makes the call a no-op. Each start calls it exactly once.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(RefCounted* target, SelVoid selector);
  void update(float t) override;
  RefCounted* getCallTarget() const { return callTarget_.get(); }

 protected:
  CallFunc() = default;
  virtual void execute();
  RefPtr<RefCounted> callTarget_;
  SelVoid selVoid_ = nullptr;
};

// Passes the node that runs the action.
class CallFuncN : public CallFunc {
 public:
  static CallFuncN* create(RefCounted* target, SelNode selector);

 protected:
  CallFuncN() = default;
  void execute() override;
  SelNode selNode_ = nullptr;
};

// Passes the node that runs the action and a data pointer (not owned).
class CallFuncND : public CallFunc {
 public:
  static CallFuncND* create(RefCounted* target, SelNodeData selector, void* data);

 protected:
  CallFuncND() = default;
  void execute() override;
  SelNodeData selNodeData_ = nullptr;
  void* data_ = nullptr;
};

// Small instants for sequences.
class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  ActionInstant* reverse() const override;

 protected:
  Show() = default;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  ActionInstant* reverse() const override;

 protected:
  Hide() = default;
};

// Removes the running node from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  void update(float t) override;

 protected:
  RemoveSelf() = default;
};

}  // namespace engine
