#pragma once
// A frame animation: sprite frames shown one after another, each for the same delay.
//
//   Animation* a = Animation::createWithFrameNames({"gold_0.png", "gold_1.png"}, 0.1f);  // autoreleased
//   sprite->runAction(Animate::create(a));
//
// Only frames that exist go in: null frames and names the frame cache does not know are skipped, so an
// animation may have fewer frames than asked, or none (it then completes at once). By default the last
// frame stays shown when the animation ends; with restoreOriginalFrame the sprite's earlier frame comes
// back. Reference-counted; the animation retains its frames (and so their textures).
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"

namespace engine {

class SpriteFrame;

class Animation : public RefCounted {
 public:
  static Animation* create();
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame);
  // Frames looked up in SpriteFrameCache without logging; missing names are skipped.
  static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame);

  void addSpriteFrame(SpriteFrame* frame);               // null is ignored
  bool addSpriteFrameWithName(const std::string& name);  // false (and nothing added) when missing

  const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
  std::size_t getFrameCount() const { return frames_.size(); }
  float getDelayPerUnit() const { return delay_; }
  void setDelayPerUnit(float delay) { delay_ = delay; }
  // frames x delay.
  float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

  ~Animation() override;

 private:
  Animation() = default;
  std::vector<SpriteFrame*> frames_;  // retained
  float delay_ = 0.f;
  bool restoreOriginalFrame_ = false;
};

}  // namespace engine
