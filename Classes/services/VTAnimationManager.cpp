/*
 * Builds frame animations on demand and shares them through the animation cache, which is asked
 * first, so frames are looked up only on a miss.
 */
#include "services/VTAnimationManager.h"

#include <string>
#include <vector>

#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

VTAnimationManager* VTAnimationManager::shareManager() {
  static VTAnimationManager* manager = new VTAnimationManager();
  return manager;
}

engine::Animation* VTAnimationManager::getAnimationByName(const char* name, int frameCount, float delay) {
  if (!name) return nullptr;
  engine::AnimationCache* cache = engine::AnimationCache::instance();
  if (engine::Animation* cached = cache->getAnimation(name)) return cached;

  // Frames are "<name>_<i>.png", i from 0 in plain decimal; missing ones are left out.
  engine::SpriteFrameCache* frameCache = engine::SpriteFrameCache::instance();
  std::vector<engine::SpriteFrame*> frames;
  const std::string prefix = std::string(name) + "_";
  for (int i = 0; i < frameCount; ++i) {
    // A gap closes up: if only frames 0 and 2 of 3 are found, the animation has two frames, in
    // that order.
    if (engine::SpriteFrame* frame = frameCache->getSpriteFrame(prefix + std::to_string(i) + ".png"))
      frames.push_back(frame);
  }
  engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
  if (!animation) return nullptr;
  // Whatever was built is what later requests get, so the sprite frames must be loaded before a
  // name is first requested.
  cache->addAnimation(animation, name);
  return animation;
}
