#pragma once
// Named frame animations. An animation "gold" with 5 frames is built from the sprite frames
// "gold_0.png" ... "gold_4.png" the first time it is asked for, and kept in the framework's
// animation cache under the bare name; every later request for that name returns the same
// object (the frame count and delay of later calls are ignored).
//
//   auto* anim = VTAnimationManager::shareManager()->getAnimationByName("gold", 5, 0.1f);
//   coin->runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
//
// The result belongs to the animation cache. Frames missing from the sprite-frame cache are
// left out; with none present the animation is empty. Process-wide singleton; GL thread only.
namespace engine {
class Animation;
}

class VTAnimationManager {
 public:
  static VTAnimationManager* shareManager();

  engine::Animation* getAnimationByName(const char* name, int frameCount, float delay);

 private:
  VTAnimationManager() = default;
};
