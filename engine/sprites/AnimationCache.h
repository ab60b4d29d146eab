#pragma once
// Frame animations by name.
//
//   AnimationCache::instance()->addAnimation(anim, "gold");
//   Animation* a = AnimationCache::instance()->getAnimation("gold");   // null when unknown
//
// The cache retains what it holds; nothing is dropped unless removed. Main-thread only.
#include <map>
#include <string>

namespace engine {

class Animation;

class AnimationCache {
 public:
  static AnimationCache* instance();

  // Adds or replaces the animation under name (null removes it).
  void addAnimation(Animation* animation, const std::string& name);
  Animation* getAnimation(const std::string& name) const;
  void removeAnimation(const std::string& name);
  std::size_t getCount() const { return animations_.size(); }

  // Tests: drop every animation.
  void reset();

 private:
  AnimationCache() = default;
  std::map<std::string, Animation*> animations_;  // one reference each
};

}  // namespace engine
