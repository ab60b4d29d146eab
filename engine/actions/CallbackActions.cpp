/*
 * Instant actions that call a stored member function or change the running node's visibility or
 * place in the tree. The create functions fill a new object and pass it through finish, which
 * autoreleases it. When the action runs, update raises done_ and calls the virtual execute, which
 * the node and node-plus-data variants override to add their own arguments.
 */
#include "engine/actions/CallbackActions.h"

#include <new>

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* finish(T* a) {
  // Takes the null of a failed nothrow allocation, so callers need no check of their own.
  if (!a) return nullptr;
  a->autorelease();
  return a;
}
}  // namespace

CallFunc* CallFunc::create(RefCounted* target, SelVoid selector) {
  CallFunc* a = new (std::nothrow) CallFunc();
  if (a) {
    a->callTarget_ = target;
    a->selVoid_ = selector;
  }
  return finish(a);
}

void CallFunc::update(float t) {
  (void)t;
  if (done_) return;  // once per start
  // Raised before the call, so an update that arrives from inside the callback returns at once.
  done_ = true;
  execute();
}

void CallFunc::execute() {
  // The local reference keeps the target alive through the call, even if the callback releases
  // this action and callTarget_ with it.
  RefPtr<RefCounted> keep = callTarget_;
  if (keep && selVoid_) invokeSelector(keep.get(), selVoid_);
}

CallFuncN* CallFuncN::create(RefCounted* target, SelNode selector) {
  CallFuncN* a = new (std::nothrow) CallFuncN();
  if (a) {
    a->callTarget_ = target;
    a->selNode_ = selector;
  }
  return finish(a);
}

void CallFuncN::execute() {
  RefPtr<RefCounted> keep = callTarget_;
  if (keep && selNode_) invokeSelector(keep.get(), selNode_, target_);
}

CallFuncND* CallFuncND::create(RefCounted* target, SelNodeData selector, void* data) {
  CallFuncND* a = new (std::nothrow) CallFuncND();
  if (a) {
    a->callTarget_ = target;
    a->selNodeData_ = selector;
    a->data_ = data;
  }
  return finish(a);
}

void CallFuncND::execute() {
  RefPtr<RefCounted> keep = callTarget_;
  if (keep && selNodeData_) invokeSelector(keep.get(), selNodeData_, target_, data_);
}

Show* Show::create() { return finish(new (std::nothrow) Show()); }
void Show::update(float t) {
  (void)t;
  if (target_) target_->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return finish(new (std::nothrow) Hide()); }
void Hide::update(float t) {
  (void)t;
  if (target_) target_->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create() { return finish(new (std::nothrow) RemoveSelf()); }
void RemoveSelf::update(float t) {
  (void)t;
  if (done_) return;
  // Set first, as the removal can reach back into this action.
  done_ = true;
  if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
