/*
 * Converts between a thumb's x on a horizontal track and a value in a range. A touch passes
 * through locationFromTouch, which limits x to the track, and valueForLocation, which turns x into
 * a value; setValue then stores it, has needsLayout move the thumb and crop the fill, and calls
 * the handler. The range setters end in setValue as well, so the picture follows the range. Two
 * pairs of limits are kept: setValue applies the minimum and maximum, while the allowed pair
 * applies only to values computed from a location.
 */
#include "ui/VTControlSlider.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

// Before C++17, a static constexpr member that is bound to a reference needs this definition
// outside the class.
constexpr engine::Color3B VTControlSlider::kDraggedThumbColor;
constexpr engine::Color3B VTControlSlider::kIdleThumbColor;

VTControlSlider* VTControlSlider::create(engine::Sprite* backgroundSprite, engine::Sprite* progress,
                                         engine::Sprite* thumb) {
  auto* slider = new (std::nothrow) VTControlSlider();
  if (slider && slider->initWithSprites(backgroundSprite, progress, thumb)) {
    slider->autorelease();
    return slider;
  }
  // A failed allocation arrives here as null, which delete ignores.
  delete slider;
  return nullptr;
}

VTControlSlider* VTControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile) {
  const char* files[] = {backgroundFile, progressFile, thumbFile};
  engine::Sprite* sprites[3] = {};
  for (int i = 0; i < 3; ++i) {
    sprites[i] = files[i] ? engine::Sprite::create(files[i]) : nullptr;
    // The first picture that fails ends the loop. A null name counts as a failure and is logged as
    // text, since %s must not receive null.
    if (!sprites[i]) {
      engine::log("VTControlSlider: cannot load the picture %s, no slider", files[i] ? files[i] : "(null)");
      return nullptr;
    }
  }
  return create(sprites[0], sprites[1], sprites[2]);
}

VTControlSlider::~VTControlSlider() = default;

bool VTControlSlider::initWithSprites(engine::Sprite* background, engine::Sprite* progress, engine::Sprite* thumb) {
  ENGINE_ASSERT(background != nullptr, "Background sprite must be not nil");
  ENGINE_ASSERT(progress != nullptr, "Progress sprite must be not nil");
  ENGINE_ASSERT(thumb != nullptr, "Thumb sprite must be not nil");
  if (!background || !progress || !thumb) return false;
  if (!engine::RgbaLayer::init()) return false;

  ignoreAnchorPointForPosition(false);
  setTouchEnabled(true);

  // These setters only store references; adding the sprites as children and placing them is done
  // below.
  setBackgroundSprite(background);
  setProgressSprite(progress);
  setThumbSprite(thumb);

  // Measured while the sprites are still where they were made, before they are placed.
  const engine::Rect bounds = getRectUnion(background, thumb);
  setContentSize(bounds.size);
  const engine::Size size = getContentSize();

  background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
  addChild(background);
  // Anchored at its left edge, so that changing the cropped width moves only the right end of the
  // fill.
  progress->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  progress->setPosition(engine::Vec2(0.0f, size.height / 2));
  addChild(progress);
  thumb->setPosition(engine::Vec2(0.0f, size.height / 2));
  addChild(thumb);

  // Written straight to the fields, because each range setter would run setValue as a side effect.
  // The setValue call below then puts the thumb at x 0 and crops the fill to nothing.
  minimumValue = 0;
  maximumValue = 1;
  minimumAllowedValue = 0;
  maximumAllowedValue = 1;
  setValue(minimumValue);
  return true;
}

// Takes the outermost edges of both boxes. A 200 by 10 track and a 30 by 40 thumb centred on the
// same point give 200 by 40.
engine::Rect VTControlSlider::getRectUnion(engine::Sprite* a, engine::Sprite* b) const {
  const engine::Rect ra = a->getBoundingBox();
  const engine::Rect rb = b->getBoundingBox();
  const float left = std::min(ra.getMinX(), rb.getMinX());
  const float right = std::max(ra.getMaxX(), rb.getMaxX());
  const float bottom = std::min(ra.getMinY(), rb.getMinY());
  const float top = std::max(ra.getMaxY(), rb.getMaxY());
  return engine::Rect(left, bottom, right - left, top - bottom);
}

void VTControlSlider::setValue(float value) {
  // With a range of 0 to 100, 130 becomes 100 and -5 becomes 0.
  value = std::max(minimumValue, std::min(value, maximumValue));
  sliderValue = value;
  needsLayout();
  // The handler runs last, so it can read the new value and layout. A handler that calls setValue
  // on this slider re-enters this method and must stop the recursion itself.
  if (valueTarget && valueHandler) {
    // Holds the target and the slider during the call, as the handler may remove either.
    engine::RefPtr<engine::RefCounted> keepTarget(valueTarget);
    engine::RefPtr<VTControlSlider> keepSelf(this);
    engine::invokeSelector(valueTarget, valueHandler, static_cast<engine::RefCounted*>(this));
  }
}

void VTControlSlider::setMinimumValue(float value) {
  minimumValue = value;
  minimumAllowedValue = value;
  if (minimumValue >= maximumValue) maximumValue = minimumValue + 1;
  // Clamps the current value again: from range 0 to 1 and value 0, a new minimum of 5 gives
  // maximum 6 and value 5. The handler runs even if the value stays the same.
  setValue(sliderValue);
}

void VTControlSlider::setMaximumValue(float value) {
  maximumValue = value;
  maximumAllowedValue = value;
  // Keeps the range at least 1 wide when the limits meet or cross: with range 5 to 6, a maximum of
  // 3 moves the minimum to 2.
  if (maximumValue <= minimumValue) minimumValue = maximumValue - 1;
  setValue(sliderValue);
}

void VTControlSlider::replaceSprite(engine::RefPtr<engine::Sprite>& slot, engine::Sprite* sprite) { slot = sprite; }

void VTControlSlider::setThumbSprite(engine::Sprite* sprite) { replaceSprite(thumbSprite, sprite); }
void VTControlSlider::setProgressSprite(engine::Sprite* sprite) { replaceSprite(progressSprite, sprite); }
void VTControlSlider::setBackgroundSprite(engine::Sprite* sprite) { replaceSprite(backgroundSprite, sprite); }

void VTControlSlider::setValueChangedCallback(engine::RefCounted* target, engine::SelSender handler) {
  // Either both fields are set or both are null, so a half-given pair clears the call-back.
  valueTarget = handler ? target : nullptr;
  valueHandler = target ? handler : nullptr;
}

float VTControlSlider::trackWidth() const { return backgroundSprite ? backgroundSprite->getContentSize().width : 0.0f; }

void VTControlSlider::needsLayout() {
  if (!thumbSprite || !progressSprite || !backgroundSprite) return;
  const float range = maximumValue - minimumValue;
  // Value 25 in a range of 0 to 100 is a share of 0.25, which on a 200 wide track puts x at 50. An
  // empty range gives share 0 instead of dividing by zero.
  const float share = range != 0 ? (sliderValue - minimumValue) / range : 0.0f;
  const float x = share * trackWidth();
  thumbSprite->setPosition(engine::Vec2(x, thumbSprite->getPositionY()));

  const engine::Rect rect = progressSprite->getTextureRect();
  const bool rotated = progressSprite->isTextureRectRotated();
  // The texture rectangle and the drawn size both get width x, so the fill is cut, not stretched.
  // Origin, height and rotation are passed back as they were read.
  progressSprite->setTextureRect(engine::Rect(rect.origin.x, rect.origin.y, x, rect.size.height), rotated,
                                 engine::Size(x, rect.size.height));
}

void VTControlSlider::registerWithTouchDispatcher() {
  engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool VTControlSlider::isTouchInside(engine::Touch* touch) {
  if (!touch || !thumbSprite) return false;
  const engine::Vec2 p = convertTouchToNodeSpace(touch);
  const engine::Size thumb = thumbSprite->getContentSize();
  const engine::Vec2& at = thumbSprite->getPosition();
  // A 30 wide thumb at x 50 is hit from 35 to 65. The content size ignores any scale on the thumb.
  return engine::Rect(at.x - thumb.width / 2, at.y - thumb.height / 2, thumb.width, thumb.height).containsPoint(p);
}

engine::Vec2 VTControlSlider::locationFromTouch(engine::Touch* touch) const {
  engine::Vec2 p = convertTouchToNodeSpace(touch);
  // Only x is limited, so a drag goes on when the finger drifts above or below the track.
  p.x = std::max(0.0f, std::min(p.x, trackWidth()));
  return p;
}

float VTControlSlider::valueForLocation(const engine::Vec2& location) const {
  const float width = trackWidth();
  float value = minimumValue;
  // On a 200 wide track with range 0 to 100, x 50 gives 25; an allowed minimum of 30 then raises
  // it to 30. A track without width gives the minimum before those limits.
  if (width > 0) value += location.x / width * (maximumValue - minimumValue);
  value = std::min(value, maximumAllowedValue);
  value = std::max(value, minimumAllowedValue);
  return value;
}

bool VTControlSlider::touchBegan(engine::Touch* touch) {
  if (!sliderEnabled) return false;
  // A hidden ancestor hides the slider without changing the slider's own flag, so the whole parent
  // chain is checked.
  for (const engine::Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  if (!isTouchInside(touch)) return false;
  sliderBegan(locationFromTouch(touch));
  return true;
}

void VTControlSlider::touchMoved(engine::Touch* touch) { sliderMoved(locationFromTouch(touch)); }

void VTControlSlider::touchEnded(engine::Touch* touch) { sliderEnded(locationFromTouch(touch)); }

// The system took the touch away: the thumb is let go where it is.
void VTControlSlider::touchCancelled(engine::Touch* touch) { sliderEnded(locationFromTouch(touch)); }

void VTControlSlider::sliderBegan(const engine::Vec2& location) {
  // Set before setValue, so a handler can tell a drag from a programmatic change by isSelected.
  setSelected(true);
  if (thumbSprite) thumbSprite->setColor(kDraggedThumbColor);
  setValue(valueForLocation(location));
}

void VTControlSlider::sliderMoved(const engine::Vec2& location) { setValue(valueForLocation(location)); }

void VTControlSlider::sliderEnded(const engine::Vec2&) {
  // The final value comes from where the thumb stands, not from the finger. This runs the handler
  // once more, with isSelected still true.
  if (isSelected() && thumbSprite) setValue(valueForLocation(thumbSprite->getPosition()));
  if (thumbSprite) thumbSprite->setColor(kIdleThumbColor);
  setSelected(false);
}
