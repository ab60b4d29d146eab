#pragma once
// Delivers the Back key to registered delegates, in registration order.
//
//   BackKeyDispatcher::instance()->addDelegate(layer);
//   BackKeyDispatcher::instance()->dispatchBackKey();   // host or test
//
// Removal during delivery is safe (the removed delegate is not called); delegates added during
// delivery get the next key. RefCounted delegates are retained while registered.
#include <memory>
#include <vector>

namespace engine {

class BackKeyDelegate {
 public:
  virtual ~BackKeyDelegate() = default;
  virtual void backKeyClicked() = 0;
};

class BackKeyDispatcher {
 public:
  static BackKeyDispatcher* instance();

  BackKeyDispatcher();
  ~BackKeyDispatcher();
  BackKeyDispatcher(const BackKeyDispatcher&) = delete;
  BackKeyDispatcher& operator=(const BackKeyDispatcher&) = delete;

  void addDelegate(BackKeyDelegate* delegate);
  void removeDelegate(BackKeyDelegate* delegate);
  void removeAllDelegates();
  bool isRegistered(const BackKeyDelegate* delegate) const;
  std::size_t getDelegateCount() const;

  void dispatchBackKey();

 private:
  struct Handler;
  std::vector<std::shared_ptr<Handler>> handlers_;
};

}  // namespace engine
