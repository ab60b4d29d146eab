#pragma once
// One picture inside a texture: the rectangle it occupies, whether it is stored turned, and where the
// trimmed picture sits inside its original (untrimmed) size.
//
// rect is in texture pixels with its origin at the top-left of the texture; its size is the picture's
// upright size. A rotated frame is stored turned 90 degrees clockwise, so it occupies rect.size.height x
// rect.size.width pixels of the texture starting at rect.origin. offset is how far the centre of the
// trimmed picture lies from the centre of the original size (x right, y up). A sprite showing the frame
// has the original size as its content size.
//
//   SpriteFrame* f = SpriteFrame::create(texture, Rect(0, 0, 37, 21));   // autoreleased
//
// Reference-counted; the frame retains its texture, so the texture lives as long as any frame of it.
#include "engine/base/RefCounted.h"
#include "engine/base/Types.h"

namespace engine {

class Texture;

class SpriteFrame : public RefCounted {
 public:
  static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);
  // Untrimmed, not rotated: the original size is the rectangle's.
  static SpriteFrame* create(Texture* texture, const Rect& rect);

  Texture* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }

  ~SpriteFrame() override;

 private:
  SpriteFrame() = default;

  Texture* texture_ = nullptr;  // retained
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
