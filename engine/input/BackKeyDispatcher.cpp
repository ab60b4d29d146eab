/*
 * Keeps an ordered list of shared handler records and calls each live delegate when the key
 * arrives. Delivery walks a copy of the list, and the records' removed flag carries removals made
 * meanwhile into that copy.
 */
#include "engine/input/BackKeyDispatcher.h"

#include <algorithm>

#include "engine/base/RefCounted.h"

namespace engine {

struct BackKeyDispatcher::Handler {
  BackKeyDelegate* delegate = nullptr;
  RefCounted* ref = nullptr;  // retained when the delegate is a counted object
  bool removed = false;
};

BackKeyDispatcher* BackKeyDispatcher::instance() {
  static BackKeyDispatcher* d = new BackKeyDispatcher();
  return d;
}

BackKeyDispatcher::BackKeyDispatcher() = default;

BackKeyDispatcher::~BackKeyDispatcher() { removeAllDelegates(); }

void BackKeyDispatcher::addDelegate(BackKeyDelegate* delegate) {
  // Registering twice has no effect, so a delegate gets one call per key.
  if (!delegate || isRegistered(delegate)) return;
  auto h = std::make_shared<Handler>();
  h->delegate = delegate;
  // The two base classes are unrelated, so only a runtime cast can find the counted part; it is
  // null for a plain delegate, which must then stay alive until it is removed.
  h->ref = dynamic_cast<RefCounted*>(delegate);
  if (h->ref) h->ref->retain();
  handlers_.push_back(h);
}

void BackKeyDispatcher::removeDelegate(BackKeyDelegate* delegate) {
  auto it = std::find_if(handlers_.begin(), handlers_.end(),
                         [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
  if (it == handlers_.end()) return;
  std::shared_ptr<Handler> h = *it;
  handlers_.erase(it);
  h->removed = true;
  // Released last, since this may destroy the delegate; by now the list no longer holds it.
  if (h->ref) h->ref->release();
}

void BackKeyDispatcher::removeAllDelegates() {
  std::vector<std::shared_ptr<Handler>> all;
  all.swap(handlers_);
  for (auto& h : all) {
    h->removed = true;
    if (h->ref) h->ref->release();
  }
}

bool BackKeyDispatcher::isRegistered(const BackKeyDelegate* delegate) const {
  for (const auto& h : handlers_)
    if (h->delegate == delegate) return true;
  return false;
}

std::size_t BackKeyDispatcher::getDelegateCount() const { return handlers_.size(); }

void BackKeyDispatcher::dispatchBackKey() {
  std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
  for (auto& h : snapshot) {
    if (h->removed) continue;
    RefCounted* ref = h->ref;
    // A delegate may unregister itself inside the call and lose the list's reference; this extra
    // one keeps it alive until the call returns.
    if (ref) ref->retain();
    h->delegate->backKeyClicked();
    if (ref) ref->release();
  }
}

}  // namespace engine
