/*
 * Builds autoreleased lists of sprite frames with a common delay; both ways of filling them end in
 * addSpriteFrame, which takes the reference that the destructor gives back.
 */
#include "engine/sprites/Animation.h"

#include <new>

#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create() {
  Animation* a = new (std::nothrow) Animation();
  if (a) a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame) {
  Animation* a = create();
  if (!a) return nullptr;
  a->delay_ = delayPerFrame;
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  return a;
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame) {
  Animation* a = create();
  if (!a) return nullptr;
  a->delay_ = delayPerFrame;
  // Unknown names shorten the animation: five names at 0.1, two of them missing, last 0.3 instead
  // of 0.5.
  for (const auto& n : names) a->addSpriteFrameWithName(n);
  return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // One reference per position, so a frame listed twice is retained and released twice.
  frame->retain();
  frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::instance()->findSpriteFrame(name);
  if (!f) return false;
  addSpriteFrame(f);
  return true;
}

Animation::~Animation() {
  for (SpriteFrame* f : frames_) f->release();
}

}  // namespace engine
