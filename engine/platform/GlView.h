#pragma once
// The view the game draws into: the frame (window or surface) size in pixels and the design
// resolution the game is written for (800 x 480), mapped with an exact fit: x and y are scaled
// independently, so the whole design rectangle fills the frame (aspect ratio not kept).
//
//   GlView* view = GlView::create();
//   view->setFrameSize(1280, 720);
//   view->setDesignResolutionSize(800, 480);
//   Director::instance()->setGlView(view);
//   Vec2 p = view->pixelToDesign(640, 0);       // (400, 480)
//
// Hosts may derive to swap buffers or open the on-screen keyboard.
#include "engine/base/RefCounted.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class GlView : public RefCounted {
 public:
  static constexpr float kDesignWidth = 800.f;
  static constexpr float kDesignHeight = 480.f;

  // A view with an 800 x 480 frame and the 800 x 480 design resolution.
  static GlView* create();
  ~GlView() override;

  virtual void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
  const Size& getDesignResolutionSize() const { return designSize_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The whole design rectangle is visible.
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

  // A pixel of the frame (origin top-left, y down) to a design point (origin bottom-left, y up).
  Vec2 pixelToDesign(float px, float py) const;
  // A rectangle of the frame in pixels (origin top-left, y down) to design points.
  Rect pixelRectToDesign(const Rect& pixels) const;
  // A design-point rectangle to the pixel rectangle a GL scissor takes (origin bottom-left).
  Rect designRectToPixels(const Rect& design) const;

  // The on-screen keyboard; the base view only records the request.
  virtual void setKeyboardOpen(bool open) { keyboardOpen_ = open; }
  bool isKeyboardOpen() const { return keyboardOpen_; }

  virtual void swapBuffers() {}

 protected:
  GlView();
  void updateScale();

  Size frameSize_{kDesignWidth, kDesignHeight};
  Size designSize_{kDesignWidth, kDesignHeight};
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  bool keyboardOpen_ = false;
};

}  // namespace engine
