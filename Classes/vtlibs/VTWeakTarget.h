#pragma once
// A call-back target that forwards to a receiver without keeping it alive.
//
// Menu items retain their target. A panel that is the target of its own buttons would then keep
// itself alive through its children (panel -> menu -> item -> panel) and never be destroyed. The
// panel instead gives its items a VTWeakTarget, owns that one reference itself and detaches it in
// its destructor; a press after that does nothing.
//
//   closeTarget = VTWeakTarget::create(this, ENGINE_SEL_SENDER(PromptLayer::closeCallback));
//   closeTarget->retain();
//   auto* item = engine::MenuItemSprite::create(normal, pressed, nullptr, closeTarget, VTWeakTarget::selector());
//   ...
//   ~PromptLayer() { closeTarget->detach(); closeTarget->release(); }
#include "engine/base/Callbacks.h"
#include "engine/base/RefCounted.h"

class VTWeakTarget : public engine::RefCounted {
 public:
  // Autoreleased; the receiver is not retained.
  static VTWeakTarget* create(engine::RefCounted* receiver, engine::SelSender selector);
  // The selector to hand to the item together with this target.
  static engine::SelSender selector() { return ENGINE_SEL_SENDER(VTWeakTarget::fire); }

  // Calls receiver->selector(sender) unless detached.
  void fire(engine::RefCounted* sender);
  // From now on fire() does nothing (the receiver is going away).
  void detach() { receiver = nullptr; }
  bool isAttached() const { return receiver != nullptr; }

 private:
  VTWeakTarget(engine::RefCounted* r, engine::SelSender s) : receiver(r), callback(s) {}
  engine::RefCounted* receiver;  // not retained
  engine::SelSender callback;
};
