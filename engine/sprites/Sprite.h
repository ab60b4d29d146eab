#pragma once
// A node that shows one textured rectangle: a whole picture, part of a texture, or a sprite frame.
//
//   Sprite* bg = Sprite::create("game_bg.png");                     // via TextureCache
//   Sprite* btn = Sprite::createWithSpriteFrameName("btn_close_nor.png");
//   btn->setDisplayFrame(SpriteFrameCache::instance()->getSpriteFrame("btn_close_sel.png"));
//   btn->setFlipX(true);
//
// Content size is the shown frame's original (untrimmed) size; a trimmed frame is drawn at its offset
// inside that size, a rotated one samples its turned pixels so it appears upright. The anchor is the
// centre. Colour and opacity (from Node) tint the quad; the default blend is premultiplied alpha, which is
// what every texture holds (see Texture.h). Flipping mirrors the picture inside the content box and
// changes neither the content size nor the children. An empty sprite (create()) draws nothing and reports
// whatever content size it is given.
//
// Ownership: the sprite retains its texture and its display frame; both outlive it only if others retain
// them too. draw() builds one quad in world coordinates and hands it to Renderer::current().
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
 public:
  static Sprite* create();
  // The whole picture (null when it cannot be loaded); drawn from a loaded page that holds it whole
  // (SpriteFrameCache::findWholePicture), else from its file.
  static Sprite* create(const std::string& file);
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithTexture(Texture* texture);
  // rect in texture pixels (top-left origin); may exceed the texture (the edge pixels stretch).
  static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // Null (with the frame cache's log line) when the frame is missing.
  static Sprite* createWithSpriteFrameName(const std::string& name);

  bool init() override;
  virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& name);

  // ---- what is shown ------------------------------------------------------------------------
  // Shows frame (its texture, rect, rotation, offset; content size = its original size). Null is ignored.
  virtual void setDisplayFrame(SpriteFrame* frame);
  // The same by name through SpriteFrameCache; false (and no change) when the frame is missing.
  bool setDisplayFrameWithName(const std::string& name);
  // The frame last shown (null for sprites made from a texture rectangle or empty).
  SpriteFrame* getDisplayFrame() const { return displayFrame_; }
  // True when frame's texture, rect and rotation are what the sprite shows now.
  bool isFrameDisplayed(const SpriteFrame* frame) const;

  // Shows rect of the current texture, untrimmed: content size = rect size, keeping the rotation flag.
  void setTextureRect(const Rect& rect);
  // Shows rect (upright size, texture pixels), centred in a content size of untrimmedSize.
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }

  // Changes the texture and keeps the rect; the whole picture when the sprite had none.
  virtual void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_; }

  // ---- appearance ---------------------------------------------------------------------------
  void setFlipX(bool flip) { flipX_ = flip; }
  bool isFlipX() const { return flipX_; }
  void setFlipY(bool flip) { flipY_ = flip; }
  bool isFlipY() const { return flipY_; }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  // The quad draw() submits: world coordinates, texture coordinates and the tinted vertex colour
  // (colour x displayed opacity, premultiplied).
  Quad getWorldQuad() const;
  // The picture's rectangle in the sprite's own coordinates (after trim offset and flips).
  Rect getLocalQuadRect() const;

  void draw() override;

  ~Sprite() override;

 protected:
  Sprite();
  // As setTextureRect, keeping offset as the trimmed picture's offset from the centre.
  void setTextureRectWithOffset(const Rect& rect, bool rotated, const Size& untrimmedSize, const Vec2& offset);

 private:
  Texture* texture_ = nullptr;           // retained
  SpriteFrame* displayFrame_ = nullptr;  // retained
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 offsetPosition_;  // bottom-left of the picture inside the content box (unflipped)
  bool flipX_ = false;
  bool flipY_ = false;
  BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
