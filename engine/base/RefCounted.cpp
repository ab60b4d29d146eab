/*
 * Keeps an intrusive count in each object and a pool of references to drop later. autorelease()
 * leaves the count alone and only queues the object, so the pool takes over a reference the caller
 * already holds.
 */
#include "engine/base/RefCounted.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

RefCounted::RefCounted() = default;

RefCounted::~RefCounted() = default;

void RefCounted::retain() {
  ENGINE_ASSERT(referenceCount_ > 0, "retain of a destroyed object");
  ++referenceCount_;
}

void RefCounted::release() {
  ENGINE_ASSERT(referenceCount_ > 0, "release of a destroyed object");
  if (referenceCount_ == 0) return;
  if (--referenceCount_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
  AutoreleasePool::instance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::instance() {
  // Never destroyed: objects may still be pooled when the program exits.
  static AutoreleasePool* pool = new AutoreleasePool();
  return pool;
}

void AutoreleasePool::addObject(RefCounted* object) {
  // Duplicates are kept: an object added twice is released twice.
  if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
  if (draining_) return;
  draining_ = true;
  std::vector<RefCounted*> drained;
  // Releasing may run destructors that autorelease more objects; swapping first sends those to the
  // emptied list, not the one being walked.
  drained.swap(objects_);
  for (RefCounted* o : drained) o->release();
  draining_ = false;
}

bool AutoreleasePool::contains(const RefCounted* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
