#pragma once
// Call-backs are a target object and a pointer to one of its member functions, so that a
// scheduled timer can be found again by (target, selector) and unscheduled.
//
//   node->schedule(ENGINE_SEL_TIMER(GameLayer::gameLoop), 0.05f);
//   CallFuncN::create(this, ENGINE_SEL_NODE(GameLayer::onArrived));
//
// The macros turn a pointer to a member of a class derived from RefCounted into the base
// selector type. The class must derive from RefCounted without virtual inheritance.
#include <new>

namespace engine {

class RefCounted;
class Node;

using SelVoid = void (RefCounted::*)();
using SelSender = void (RefCounted::*)(RefCounted*);
using SelNode = void (RefCounted::*)(Node*);
using SelNodeData = void (RefCounted::*)(Node*, void*);
using SelTimer = void (RefCounted::*)(float);

// Calls target->*selector(args...). Use this rather than calling the pointer yourself: for a class
// whose RefCounted base is not its first base, the sanitizer's type check mistakes the adjusted
// object pointer for a wrong type, so the check is switched off for this one call.
template <class Target, class Selector, class... Args>
__attribute__((no_sanitize("vptr"))) inline void invokeSelector(Target* target, Selector selector, Args&&... args) {
  (target->*selector)(static_cast<Args&&>(args)...);
}

}  // namespace engine

#define ENGINE_SEL_VOID(member) static_cast<::engine::SelVoid>(&member)
#define ENGINE_SEL_SENDER(member) static_cast<::engine::SelSender>(&member)
#define ENGINE_SEL_NODE(member) static_cast<::engine::SelNode>(&member)
#define ENGINE_SEL_NODE_DATA(member) static_cast<::engine::SelNodeData>(&member)
#define ENGINE_SEL_TIMER(member) static_cast<::engine::SelTimer>(&member)

// Writes `static T* create()`: new, init(), delete and null on failure, else autorelease.
#define ENGINE_CREATE_FUNC(T)             \
  static T* create() {                    \
    T* created_ = new (std::nothrow) T(); \
    if (created_ && created_->init()) {   \
      created_->autorelease();            \
      return created_;                    \
    }                                     \
    delete created_;                      \
    return nullptr;                       \
  }
