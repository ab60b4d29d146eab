#pragma once
// The view the game draws into: the frame (window or surface) size in pixels and the design
// resolution the game is written for (800 x 480), mapped by one of two fits:
// - ExactFit: x and y are scaled independently, so the whole design rectangle fills the frame
//   (aspect ratio not kept);
// - ShowAll: one scale for both, the largest that shows the whole design; the picture is centred
//   and the spare band beside it (left and right, or above and below) is no part of the picture.
//
//   GlView* view = GlView::create();
//   view->setFrameSize(1280, 720);
//   view->setDesignResolutionSize(800, 480);
//   Director::instance()->setGlView(view);
//   Vec2 p = view->pixelToDesign(640, 0);       // (400, 480)
//   view->setDesignResolutionSize(800, 480, ResolutionPolicy::ShowAll);
//   view->setFrameSize(1000, 400);              // picture 667 x 400 at x 167; bands of 167 and 166
//
// Hosts may derive to swap buffers or open the on-screen keyboard.
#include "engine/base/RefCounted.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll };

// "exact" and "keep" (ShowAll); false for any other name.
bool parseResolutionPolicy(const char* name, ResolutionPolicy* policy);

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
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The frame pixels the design rectangle covers, origin bottom-left as GL's viewport takes it:
  // the whole frame with the exact fit, whole pixels centred in it with ShowAll.
  Rect getViewportRect() const { return viewport_; }
  // Whether the frame leaves a band around the picture.
  bool hasBand() const;
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The whole design rectangle is visible.
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

  // A pixel of the frame (origin top-left, y down) to a design point (origin bottom-left, y up);
  // a pixel of the band gives a point outside the design rectangle.
  Vec2 pixelToDesign(float px, float py) const;
  // Whether a pixel of the frame (origin top-left) lies on the picture, not in the band.
  bool isPixelOnPicture(float px, float py) const;
  // pixelToDesign, a point of the band moved to the nearest point of the design rectangle.
  Vec2 pixelToDesignOnPicture(float px, float py) const;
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
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  Rect viewport_{0.f, 0.f, kDesignWidth, kDesignHeight};
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  bool keyboardOpen_ = false;
};

}  // namespace engine
