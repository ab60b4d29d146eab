/*
 * Keeps observers in one flat list and delivers a named post to the matching ones in turn. Each
 * record is shared between the list and the copies that running posts work from, so a removal sets
 * the record's flag before dropping it; that flag is how a delivery already under way learns of
 * it.
 */
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/RefCounted.h"

namespace engine {

struct NotificationCenter::Observer {
  RefCounted* target = nullptr;
  SelSender selector = nullptr;
  std::string name;
  bool removed = false;
};

NotificationCenter* NotificationCenter::instance() {
  static NotificationCenter* c = new NotificationCenter();
  return c;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(RefCounted* target, SelSender selector, const std::string& name) {
  if (!target || !selector) return;
  // The selector is not compared: a second add of the same target and name with another member
  // function changes nothing, and the first one stays.
  for (const auto& o : observers_)
    if (o->target == target && o->name == name) return;
  auto o = std::make_shared<Observer>();
  o->target = target;
  o->selector = selector;
  o->name = name;
  observers_.push_back(o);
}

void NotificationCenter::removeObserver(RefCounted* target, const std::string& name) {
  for (auto& o : observers_)
    if (o->target == target && o->name == name) o->removed = true;
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                   observers_.end());
}

void NotificationCenter::removeAllObservers(RefCounted* target) {
  for (auto& o : observers_)
    if (o->target == target) o->removed = true;
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                   observers_.end());
}

void NotificationCenter::removeAll() {
  for (auto& o : observers_) o->removed = true;
  observers_.clear();
}

std::size_t NotificationCenter::getObserverCount(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                [&](const std::shared_ptr<Observer>& o) { return o->name == name; }));
}

void NotificationCenter::postNotification(const std::string& name, RefCounted* object) {
  // A callback may add or remove observers, which would invalidate iterators into observers_; the
  // copy also keeps each record alive until the loop ends.
  std::vector<std::shared_ptr<Observer>> snapshot = observers_;
  for (auto& o : snapshot) {
    if (o->removed || o->name != name) continue;
    invokeSelector(o->target, o->selector, object);
  }
}

}  // namespace engine
