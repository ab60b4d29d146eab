/*
 * Converts between window pixels, with y down from the top, and design units, with y up from the
 * bottom. Both size setters end in updateScale(), so they can be called in either order and the
 * conversions use the latest pair of sizes.
 */
#include "engine/platform/GlView.h"

#include "engine/base/Log.h"

namespace engine {

GlView::GlView() = default;
GlView::~GlView() = default;

GlView* GlView::create() {
  GlView* v = new GlView();
  v->autorelease();
  return v;
}

void GlView::setFrameSize(float width, float height) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(width > 0.f) || !(height > 0.f)) {
    log("GlView: frame size %.1f x %.1f ignored", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  frameSize_ = Size(width, height);
  updateScale();
}

void GlView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  (void)policy;  // exact fit is the only policy
  if (!(width > 0.f) || !(height > 0.f)) {
    log("GlView: design size %.1f x %.1f ignored", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  designSize_ = Size(width, height);
  updateScale();
}

void GlView::updateScale() {
  // Each axis has its own scale, so the design area fills the frame even if the proportions
  // differ.
  scaleX_ = frameSize_.width / designSize_.width;
  scaleY_ = frameSize_.height / designSize_.height;
}

// With a 1920 x 1080 frame and a 960 x 540 design both scales are 2, and pixel (200, 80) becomes
// (100, 500).
Vec2 GlView::pixelToDesign(float px, float py) const { return Vec2(px / scaleX_, (frameSize_.height - py) / scaleY_); }

Rect GlView::pixelRectToDesign(const Rect& pixels) const {
  // The bottom edge of the pixel rectangle (largest y down) becomes the design origin.
  const Vec2 bottomLeft = pixelToDesign(pixels.origin.x, pixels.origin.y + pixels.size.height);
  return Rect(bottomLeft.x, bottomLeft.y, pixels.size.width / scaleX_, pixels.size.height / scaleY_);
}

// Scales without flipping y: the result is still measured from the bottom left, unlike the input
// of pixelRectToDesign().
Rect GlView::designRectToPixels(const Rect& design) const {
  return Rect(design.origin.x * scaleX_, design.origin.y * scaleY_, design.size.width * scaleX_,
              design.size.height * scaleY_);
}

}  // namespace engine
