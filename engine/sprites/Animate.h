#pragma once
// The action that plays a frame animation on a sprite.
//
//   sprite->runAction(RepeatForever::create(Animate::create(anim)));
//
// With n frames and duration n x delay, frame k shows for t in [k/n, (k+1)/n) and the last frame at t = 1.
// When the action ends the last frame stays, unless the animation's restoreOriginalFrame flag is set, in
// which case the frame the sprite showed before comes back. An animation without frames completes on its
// first step and changes nothing. Run on a node that is not a Sprite it only takes its time.
//
// Ownership: the action retains its animation and, while running, the sprite's original frame.
#include "engine/scene/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  // Null for a null animation.
  static Animate* create(Animation* animation);
  bool initWithAnimation(Animation* animation);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  // The frames in reverse order, same delay and flag.
  Animate* reverse() const override;

  Animation* getAnimation() const { return animation_; }
  // Index of the frame update(t) shows, for n frames (n > 0).
  static int frameIndexFor(float t, int n);

  ~Animate() override;

 protected:
  Animate() = default;

 private:
  Animation* animation_ = nullptr;        // retained
  SpriteFrame* originalFrame_ = nullptr;  // retained while running
  int lastIndex_ = -1;
};

}  // namespace engine
