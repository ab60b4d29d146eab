#include "ui/VTFrameSprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

engine::Sprite* vtFrameSprite(const char* frame, const engine::Size& standIn, const char* owner) {
  // The cache logs a missing frame itself (or hands out its missing-resource hook's frame).
  if (engine::SpriteFrame* found = frame ? engine::SpriteFrameCache::instance()->getSpriteFrame(frame) : nullptr) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(found)) return sprite;
  }
  engine::log("%s: no picture %s, an empty stand-in takes its place", owner ? owner : "?", frame ? frame : "(null)");
  engine::Sprite* empty = engine::Sprite::create();
  if (empty) empty->setContentSize(standIn);
  return empty;
}
