/*
 * Shows one animation frame at a time on a sprite as the action's progress goes from 0 to 1.
 * Starting records the sprite's current frame if it must come back, updates turn progress into a
 * frame index and touch the sprite only when that index changes, and stopping puts the recorded
 * frame back.
 */
#include "engine/sprites/Animate.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

namespace {
// Fraction of a frame by which t may fall short of a frame boundary and still count as reaching it:
// elapsed time summed from many small steps lands a hair below k x delay.
constexpr double kBoundarySlack = 1e-4;
}  // namespace

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  Animate* a = new (std::nothrow) Animate();
  if (a && a->initWithAnimation(animation)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool Animate::initWithAnimation(Animation* animation) {
  if (!animation || !initWithDuration(animation->getDuration())) return false;
  // Retained before the old one is released, so passing the current animation again does not
  // destroy it.
  animation->retain();
  if (animation_) animation_->release();
  animation_ = animation;
  return true;
}

int Animate::frameIndexFor(float t, int n) {
  if (n <= 0) return 0;
  if (t >= 1.f) return n - 1;
  // For n = 3 and t = 0.33333 the product 0.99999 plus the slack passes 1, giving frame 1 instead
  // of 0.
  const int k = static_cast<int>(std::floor(static_cast<double>(t) * n + kBoundarySlack));
  return k < 0 ? 0 : (k >= n ? n - 1 : k);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No real index is -1, so the first update sets a frame even when the action is started again.
  lastIndex_ = -1;
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  Sprite* sprite = dynamic_cast<Sprite*>(target);
  if (sprite && animation_->getRestoreOriginalFrame() && sprite->getDisplayFrame()) {
    originalFrame_ = sprite->getDisplayFrame();
    originalFrame_->retain();
  }
}

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (frames.empty()) return;
  Sprite* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite) return;
  const int index = frameIndexFor(t, static_cast<int>(frames.size()));
  if (index == lastIndex_) return;
  lastIndex_ = index;
  sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
}

void Animate::stop() {
  if (originalFrame_) {
    if (Sprite* sprite = dynamic_cast<Sprite*>(target_)) sprite->setDisplayFrame(originalFrame_);
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  ActionInterval::stop();
}

Animate* Animate::reverse() const {
  std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
  Animation* reversed = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
  if (!reversed) return nullptr;
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}

Animate::~Animate() {
  // An action destroyed without stop gives its reference back but does not restore the frame.
  if (originalFrame_) originalFrame_->release();
  if (animation_) animation_->release();
}

}  // namespace engine
