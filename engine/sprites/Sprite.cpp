/*
 * Builds sprites from a texture, file or sprite frame and turns their state into one textured quad
 * per draw. The factories pass a new object through makeSprite to an init method, and these all
 * end in initWithTexture, which sets the anchor, texture and rectangle. Later changes of frame or
 * rectangle meet in setTextureRectWithOffset, which keeps rectangle, rotation, content size and
 * picture offset in step. getWorldQuad reads that state, with the flips, transform and colour,
 * when draw() asks for it.
 */
#include "engine/sprites/Sprite.h"

#include <new>
#include <utility>

#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {

// Hands out an autoreleased sprite, so a caller that keeps it must retain it. When init fails, the
// destructor releases whatever init had already retained; a null s from the nothrow new gives
// null.
template <typename Init>
Sprite* makeSprite(Sprite* s, Init&& init) {
  if (s && init(s)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
  if (displayFrame_) displayFrame_->release();
  if (texture_) texture_->release();
}

Sprite* Sprite::create() {
  return makeSprite(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
  return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

// The rect counts pixels of the file's own texture, so this does not look for the picture on a
// shared page, where the same rect would cover other texels.
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  Texture* t = TextureCache::instance()->addImage(file);
  if (!t) return nullptr;
  return createWithTexture(t, rect, false);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (!texture) return nullptr;
  return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  if (!texture) return nullptr;
  return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Retaining before releasing keeps the texture alive when a sprite is initialised again with the
  // one it already holds.
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  // The picture whole on a loaded page: drawn from there, the file is not read.
  if (SpriteFrame* whole = SpriteFrameCache::instance()->findWholePicture(file))
    return initWithTexture(whole->getTexture(), whole->getRect(), false);
  // Reached when no loaded page holds the picture whole. In the page case above, getTextureRect()
  // gives the picture's place on the page, and no display frame is set.
  Texture* t = TextureCache::instance()->addImage(file);
  if (!t) return false;
  return initWithTexture(t, Rect(Vec2(), t->getContentSize()), false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return false;
  if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
  // initWithTexture left the content size at the trimmed size with no offset; this call puts in
  // the frame's original size and offset and retains the frame.
  setDisplayFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::instance()->getSpriteFrame(name);
  return frame && initWithSpriteFrame(frame);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) return;
  // The new frame is retained first because it may be the current one, with this sprite as its
  // last owner.
  frame->retain();
  if (displayFrame_) displayFrame_->release();
  displayFrame_ = frame;
  Texture* t = frame->getTexture();
  // The sprite holds its own reference to the texture, apart from the frame's, so both counts
  // change only when the texture differs.
  if (t != texture_) {
    if (t) t->retain();
    if (texture_) texture_->release();
    texture_ = t;
  }
  setTextureRectWithOffset(frame->getRect(), frame->isRotated(), frame->getOriginalSize(), frame->getOffset());
}

bool Sprite::setDisplayFrameWithName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::instance()->getSpriteFrame(name);
  if (!frame) return false;
  setDisplayFrame(frame);
  return true;
}

// Compares what is drawn, not the pointer: another frame object with the same texture, rect and
// rotation also matches. Offset and original size are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ && frame->isRotated() == rectRotated_;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, rectRotated_, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  setTextureRectWithOffset(rect, rotated, untrimmedSize, Vec2());
}

void Sprite::setTextureRectWithOffset(const Rect& rect, bool rotated, const Size& untrimmedSize, const Vec2& offset) {
  rect_ = rect;
  rectRotated_ = rotated;
  setContentSize(untrimmedSize);
  // Turns a centre-to-centre offset into the picture's bottom-left corner. A 60x40 picture in a
  // 100x80 original with offset (-10, 15) starts at (20 - 10, 20 + 15) = (10, 35).
  offsetPosition_ = Vec2((untrimmedSize.width - rect.size.width) / 2 + offset.x,
                         (untrimmedSize.height - rect.size.height) / 2 + offset.y);
}

void Sprite::setTexture(Texture* texture) {
  if (texture == texture_) return;
  const bool hadNone = texture_ == nullptr;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  // The whole picture is taken only by a sprite that had no texture and an empty rect; a rect set
  // beforehand on an empty sprite is kept.
  if (hadNone && texture && rect_.size.width == 0 && rect_.size.height == 0)
    setTextureRect(Rect(Vec2(), texture->getContentSize()), false, texture->getContentSize());
}

Rect Sprite::getLocalQuadRect() const {
  const Size& content = getContentSize();
  float x = offsetPosition_.x;
  float y = offsetPosition_.y;
  // Mirrors the trimmed picture's place inside the content box: with content width 100, x 10 and
  // width 60, the flipped x is 100 - 10 - 60 = 30.
  if (flipX_) x = content.width - x - rect_.size.width;
  if (flipY_) y = content.height - y - rect_.size.height;
  return Rect(x, y, rect_.size.width, rect_.size.height);
}

Quad Sprite::getWorldQuad() const {
  Quad q{};
  const Rect local = getLocalQuadRect();
  const AffineTransform t = getNodeToWorldTransform();
  const Vec2 bl = t.apply(Vec2(local.getMinX(), local.getMinY()));
  const Vec2 br = t.apply(Vec2(local.getMaxX(), local.getMinY()));
  const Vec2 tr = t.apply(Vec2(local.getMaxX(), local.getMaxY()));
  const Vec2 tl = t.apply(Vec2(local.getMinX(), local.getMaxY()));
  q.bl.x = bl.x;
  q.bl.y = bl.y;
  q.br.x = br.x;
  q.br.y = br.y;
  q.tr.x = tr.x;
  q.tr.y = tr.y;
  q.tl.x = tl.x;
  q.tl.y = tl.y;

  // Without a texture there is no size to divide by, so the texture coordinates keep their initial
  // values.
  if (texture_) {
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    const float x = rect_.origin.x, y = rect_.origin.y;
    // A rotated picture occupies height x width texels (see SpriteFrame.h).
    const float occW = rectRotated_ ? rect_.size.height : rect_.size.width;
    const float occH = rectRotated_ ? rect_.size.width : rect_.size.height;
    // Texture v grows downwards from the top, while node y grows upwards. An upright 30x20 picture
    // stored turned at (0, 0) in a 100x100 texture covers 20x30 texels, so right is 0.2 and bottom
    // 0.3.
    const float left = x / tw, right = (x + occW) / tw;
    const float top = y / th, bottom = (y + occH) / th;
    if (!rectRotated_) {
      q.bl.u = left;
      q.bl.v = bottom;
      q.br.u = right;
      q.br.v = bottom;
      q.tr.u = right;
      q.tr.v = top;
      q.tl.u = left;
      q.tl.v = top;
    } else {
      // Stored turned clockwise: the upright bottom edge runs down the region's left side.
      q.bl.u = left;
      q.bl.v = top;
      q.br.u = left;
      q.br.v = bottom;
      q.tr.u = right;
      q.tr.v = bottom;
      q.tl.u = right;
      q.tl.v = top;
    }
    auto swapUV = [](QuadVertex& a, QuadVertex& b) {
      std::swap(a.u, b.u);
      std::swap(a.v, b.v);
    };
    // getLocalQuadRect has moved the rectangle; swapping the corners' texture coordinates mirrors
    // the pixels in it. It works on upright corners, so it holds for turned pictures too.
    if (flipX_) {
      swapUV(q.bl, q.br);
      swapUV(q.tl, q.tr);
    }
    if (flipY_) {
      swapUV(q.bl, q.tl);
      swapUV(q.br, q.tr);
    }
  }

  // Integer maths, rounded down: red 200 at opacity 128 gives 25600 / 255 = 100.
  const unsigned opacity = getDisplayedOpacity();
  const Color3B& c = getColor();
  // Textures hold premultiplied alpha, so the tint is premultiplied by the opacity as well.
  const Color4B color(static_cast<std::uint8_t>(c.r * opacity / 255), static_cast<std::uint8_t>(c.g * opacity / 255),
                      static_cast<std::uint8_t>(c.b * opacity / 255), static_cast<std::uint8_t>(opacity));
  q.bl.color = q.br.color = q.tr.color = q.tl.color = color;
  return q;
}

// The quad is rebuilt on each call, so the setters need not mark anything as changed.
void Sprite::draw() {
  if (!texture_) return;
  const Quad q = getWorldQuad();
  Renderer::current().drawQuads(texture_, &q, 1, blend_, getShaderProgram());
}

}  // namespace engine
