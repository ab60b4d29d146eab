#pragma once
// Named notifications delivered to observers (target + member function taking the posted object).
//
//   NotificationCenter::instance()->addObserver(this, ENGINE_SEL_SENDER(Label::reload),
//                                               "event_come_to_foreground");
//   NotificationCenter::instance()->postNotification("event_come_to_foreground");
//   // in the destructor: NotificationCenter::instance()->removeAllObservers(this);
//
// Observers are not retained: remove them before they die. Delivery is in registration order;
// removal during delivery is safe; observers added during delivery get the next post.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Callbacks.h"

namespace engine {

class NotificationCenter {
 public:
  static NotificationCenter* instance();

  NotificationCenter();
  ~NotificationCenter();

  // The same (target, name) twice is registered once.
  void addObserver(RefCounted* target, SelSender selector, const std::string& name);
  void removeObserver(RefCounted* target, const std::string& name);
  void removeAllObservers(RefCounted* target);
  void removeAll();
  std::size_t getObserverCount(const std::string& name) const;

  // Calls each observer of the name with `object` (may be null).
  void postNotification(const std::string& name, RefCounted* object = nullptr);

 private:
  struct Observer;
  std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
