#pragma once
// A vector that keeps a reference to each element: pushBack/insert retain, erase/clear and
// destruction release. Iterates as plain T* pointers.
//
// Erasing by index while walking by index is supported in the usual way:
//   for (std::size_t i = 0; i < list.size(); ++i)
//     if (dead(list.at(i))) { list.erase(i); --i; }
// An erased element may be destroyed at once if the vector held its last reference.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/RefCounted.h"

namespace engine {

template <class T>
class RefVector {
 public:
  using iterator = typename std::vector<T*>::iterator;
  using const_iterator = typename std::vector<T*>::const_iterator;

  RefVector() = default;
  RefVector(const RefVector& o) : items_(o.items_) { retainAll(); }
  RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
  RefVector& operator=(const RefVector& o) {
    if (this != &o) {
      std::vector<T*> old;
      old.swap(items_);
      items_ = o.items_;
      retainAll();
      releaseList(old);
    }
    return *this;
  }
  RefVector& operator=(RefVector&& o) noexcept {
    if (this != &o) {
      std::vector<T*> old;
      old.swap(items_);
      items_.swap(o.items_);
      releaseList(old);
    }
    return *this;
  }
  ~RefVector() { clear(); }

  void pushBack(T* obj) {
    if (!obj) return;
    obj->retain();
    items_.push_back(obj);
  }
  void insert(std::size_t index, T* obj) {
    if (!obj) return;
    obj->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), obj);
  }
  // Removes the element at index (no-op when out of range) and releases it.
  void erase(std::size_t index) {
    if (index >= items_.size()) return;
    T* obj = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    obj->release();
  }
  // Removes the first occurrence of obj; returns whether it was found.
  bool eraseObject(const T* obj) {
    auto it = std::find(items_.begin(), items_.end(), obj);
    if (it == items_.end()) return false;
    T* o = *it;
    items_.erase(it);
    o->release();
    return true;
  }
  void popBack() {
    if (!items_.empty()) erase(items_.size() - 1);
  }
  void clear() {
    std::vector<T*> old;
    old.swap(items_);
    releaseList(old);
  }

  T* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  T* operator[](std::size_t index) const { return items_[index]; }
  T* front() const { return items_.empty() ? nullptr : items_.front(); }
  T* back() const { return items_.empty() ? nullptr : items_.back(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  bool contains(const T* obj) const { return std::find(items_.begin(), items_.end(), obj) != items_.end(); }
  // Index of obj, or -1.
  long getIndex(const T* obj) const {
    auto it = std::find(items_.begin(), items_.end(), obj);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
  }
  std::size_t count(const T* obj) const {
    return static_cast<std::size_t>(std::count(items_.begin(), items_.end(), obj));
  }
  // Direct access to the stored pointers (no references taken).
  const std::vector<T*>& data() const { return items_; }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  void retainAll() {
    for (T* o : items_) o->retain();
  }
  static void releaseList(std::vector<T*>& list) {
    for (T* o : list) o->release();
  }
  std::vector<T*> items_;
};

}  // namespace engine
