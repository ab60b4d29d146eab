#pragma once
// Intrusive reference counting and the per-frame release pool.
//
// Every engine object derives from RefCounted. A new object has a count of 1 and belongs to
// whoever called `new`. `create()` functions hand their object to the AutoreleasePool instead:
// the pool drops that reference at the end of the current frame, so an object nobody retained
// by then is destroyed.
//
//   Node* n = Node::create();     // count 1, owned by the pool
//   parent->addChild(n);          // count 2: the parent keeps a reference
//   // end of frame: the pool releases -> count 1, the parent is the only owner
//
// retain/release of an object nobody else shares may be used on any thread; autorelease() and
// the pool are main-thread only.
#include <cstddef>
#include <vector>

namespace engine {

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted();

  void retain();
  // Drops one reference; the object deletes itself when the count reaches 0.
  void release();
  // Hands one reference to the release pool, which drops it when it is drained (end of frame).
  RefCounted* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

 protected:
  RefCounted();

 private:
  unsigned referenceCount_ = 1;
};

// The single release pool. The director drains it at the end of every frame; tests may drain it
// explicitly through clear().
class AutoreleasePool {
 public:
  static AutoreleasePool* instance();

  void addObject(RefCounted* object);
  // Releases every object once, in the order they were added. Objects autoreleased while
  // draining go into the next drain.
  void clear();
  bool contains(const RefCounted* object) const;
  std::size_t getCount() const { return objects_.size(); }

 private:
  AutoreleasePool() = default;
  std::vector<RefCounted*> objects_;
  bool draining_ = false;
};

}  // namespace engine
