/*
 * Builds reference-counted frames that hold a reference to their texture from creation to
 * destruction; the short form of create passes through the full one.
 */
#include "engine/sprites/SpriteFrame.h"

#include <new>

#include "engine/render/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  SpriteFrame* f = new (std::nothrow) SpriteFrame();
  if (!f) return nullptr;
  f->texture_ = texture;
  // A null texture is accepted here, which is why the destructor tests the pointer too.
  if (texture) texture->retain();
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  f->originalSize_ = originalSize;
  f->autorelease();
  return f;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
  return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

}  // namespace engine
