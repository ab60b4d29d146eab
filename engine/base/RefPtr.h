#pragma once
// A strong pointer to a RefCounted object: retains on construction and copy, releases on
// destruction. Used inside the engine wherever an owner must keep an object alive.
//
//   RefPtr<Node> keep(node);      // node retained
//   keep = nullptr;               // released
#include <cstddef>
#include <utility>

#include "engine/base/RefCounted.h"

namespace engine {

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) {
    if (p_) p_->retain();
  }
  ~RefPtr() {
    if (p_) p_->release();
  }

  RefPtr& operator=(const RefPtr& o) {
    reset(o.p_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  RefPtr& operator=(T* p) {
    reset(p);
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset(nullptr);
    return *this;
  }

  // Retains p, then releases the old pointer (safe when p is the same object).
  void reset(T* p = nullptr) {
    if (p) p->retain();
    T* old = p_;
    p_ = p;
    if (old) old->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }
  bool operator!=(const RefPtr& o) const { return p_ != o.p_; }
  bool operator==(const T* p) const { return p_ == p; }
  bool operator!=(const T* p) const { return p_ != p; }

 private:
  T* p_ = nullptr;
};

}  // namespace engine
