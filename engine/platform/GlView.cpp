/*
 * Converts between frame pixels, with y down, and design points, with y up. Each accepted change
 * of frame size or design resolution recomputes the viewport rectangle and both scales, and the
 * conversions work from that stored state. A subclass that alters the sizes or the policy directly
 * has to call updateScale() afterwards, or touches and scissors would follow the old fit.
 */
#include "engine/platform/GlView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

GlView::GlView() = default;
GlView::~GlView() = default;

GlView* GlView::create() {
  GlView* v = new GlView();
  v->autorelease();
  return v;
}

// The negated comparison refuses NaN as well as zero and negative values, so none of them reaches
// the divisions by scale. A refused size leaves the old one in force.
void GlView::setFrameSize(float width, float height) {
  if (!(width > 0.f) || !(height > 0.f)) {
    log("GlView: frame size %.1f x %.1f ignored", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  frameSize_ = Size(width, height);
  updateScale();
}

bool parseResolutionPolicy(const char* name, ResolutionPolicy* policy) {
  if (!name) return false;
  if (std::strcmp(name, "exact") == 0) {
    *policy = ResolutionPolicy::ExactFit;
  } else if (std::strcmp(name, "keep") == 0) {
    *policy = ResolutionPolicy::ShowAll;
  } else {
    return false;
  }
  return true;
}

void GlView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (!(width > 0.f) || !(height > 0.f)) {
    log("GlView: design size %.1f x %.1f ignored", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  designSize_ = Size(width, height);
  policy_ = policy;
  updateScale();
}

void GlView::updateScale() {
  viewport_ = Rect(0.f, 0.f, frameSize_.width, frameSize_.height);
  if (policy_ == ResolutionPolicy::ShowAll) {
    // Whole pixels, so the picture's edge is sharp and the same at every frame; the scales follow
    // the rounded size, so that touches and scissors meet what GL draws.
    const float scale = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    // A 1000 x 400 frame with an 800 x 480 design has scale 0.8333: 666.67 rounds to w = 667, h is
    // 400, and floor(166.5) puts the picture at x 166. The lower bound of 1 keeps a very thin
    // frame from rounding a side, and so a scale, to zero.
    const float w = std::min(frameSize_.width, std::max(1.f, std::round(designSize_.width * scale)));
    const float h = std::min(frameSize_.height, std::max(1.f, std::round(designSize_.height * scale)));
    viewport_ = Rect(std::floor((frameSize_.width - w) / 2.f), std::floor((frameSize_.height - h) / 2.f), w, h);
  }
  scaleX_ = viewport_.size.width / designSize_.width;
  scaleY_ = viewport_.size.height / designSize_.height;
}

bool GlView::hasBand() const {
  return viewport_.origin.x > 0.f || viewport_.origin.y > 0.f || viewport_.size.width < frameSize_.width ||
         viewport_.size.height < frameSize_.height;
}

// viewport_ counts y from the bottom, so py is flipped against the frame height before the origin
// is subtracted.
Vec2 GlView::pixelToDesign(float px, float py) const {
  return Vec2((px - viewport_.origin.x) / scaleX_, (frameSize_.height - py - viewport_.origin.y) / scaleY_);
}

bool GlView::isPixelOnPicture(float px, float py) const {
  const Vec2 d = pixelToDesign(px, py);
  return d.x >= 0.f && d.y >= 0.f && d.x <= designSize_.width && d.y <= designSize_.height;
}

Vec2 GlView::pixelToDesignOnPicture(float px, float py) const {
  const Vec2 d = pixelToDesign(px, py);
  return Vec2(std::min(std::max(d.x, 0.f), designSize_.width), std::min(std::max(d.y, 0.f), designSize_.height));
}

Rect GlView::pixelRectToDesign(const Rect& pixels) const {
  // The bottom edge of the pixel rectangle (largest y down) becomes the design origin.
  const Vec2 bottomLeft = pixelToDesign(pixels.origin.x, pixels.origin.y + pixels.size.height);
  return Rect(bottomLeft.x, bottomLeft.y, pixels.size.width / scaleX_, pixels.size.height / scaleY_);
}

// Both sides have a bottom-left origin, so y is not flipped here. The result is not rounded to
// whole pixels.
Rect GlView::designRectToPixels(const Rect& design) const {
  return Rect(viewport_.origin.x + design.origin.x * scaleX_, viewport_.origin.y + design.origin.y * scaleY_,
              design.size.width * scaleX_, design.size.height * scaleY_);
}

}  // namespace engine
