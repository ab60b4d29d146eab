/*
 * Keeps one counted reference to each named animation and hands out plain pointers, which a caller
 * must retain to keep past removal.
 */
#include "engine/sprites/AnimationCache.h"

#include "engine/sprites/Animation.h"

namespace engine {

AnimationCache* AnimationCache::instance() {
  static AnimationCache* cache = new AnimationCache();  // lives for the whole run
  return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (!animation) {
    removeAnimation(name);
    return;
  }
  // Taken before the old reference goes, so adding again the animation already stored under this
  // name does not destroy it.
  animation->retain();
  auto it = animations_.find(name);
  if (it != animations_.end()) {
    Animation* old = it->second;
    it->second = animation;
    old->release();
  } else {
    animations_[name] = animation;
  }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
  auto it = animations_.find(name);
  if (it == animations_.end()) return;
  Animation* a = it->second;
  animations_.erase(it);
  a->release();
}

void AnimationCache::reset() {
  std::map<std::string, Animation*> old;
  // After the swap the cache is already empty when the references are released.
  old.swap(animations_);
  for (auto& kv : old) kv.second->release();
}

}  // namespace engine
