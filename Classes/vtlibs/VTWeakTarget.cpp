/*
 * Forwards a call to a receiver it does not own, until detach() clears that receiver.
 */
#include "vtlibs/VTWeakTarget.h"

VTWeakTarget* VTWeakTarget::create(engine::RefCounted* receiver, engine::SelSender selector) {
  auto* target = new VTWeakTarget(receiver, selector);
  target->autorelease();
  return target;
}

void VTWeakTarget::fire(engine::RefCounted* sender) {
  if (receiver && callback) (receiver->*callback)(sender);
}
