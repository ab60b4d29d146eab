#pragma once
// The horizontal slider of the volume controls: a track, a filled part cropped at the thumb,
// and the thumb, mapping the thumb's position on the track to a value in a range.
//
//   VTControlSlider* s = VTControlSlider::create("slide_bar_bg.png", "slide_bar.png", "slide.png");
//   s->setMinimumValue(0);  s->setMaximumValue(100);   // range first,
//   s->setValue(SoundEngine::sharedEngine()->musicVolume);   // then the value,
//   s->setValueChangedCallback(this, ENGINE_SEL_SENDER(Panel::onSliderMusic));   // then the handler
//
// Touch: targeted, priority -129 (before the -128 of menus and panels), swallowing the touches
// it claims. Only a touch-began on the thumb is claimed (enabled and shown); the thumb then
// follows the finger along the track, grey while dragged. A tap on the track beside the thumb is
// not claimed and reaches what lies under the slider.
// Values: setValue clamps to [minimum, maximum]; a touch maps to the track and is clamped to
// [minimum allowed, maximum allowed]. The handler runs after every value change, programmatic
// ones included, and on every move of the thumb even when the value stays the same.
//
// Geometry: the slider's position is where its anchor (the centre) lies. Its content size is
// the union of the track's and the thumb's sizes; the track is centred in it, the filled part
// and the thumb start at its left edge (x = 0) and the thumb's x is the value's share of the
// track width.
//
// Ownership: the three sprites are children of the slider and also retained by it. The handler's
// target is not retained (it is normally the panel the slider sits in); it is kept alive while
// its call-back runs.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class VTControlSlider : public engine::RgbaLayer {
 public:
  // From three sprites; null (after the assertion) when one is missing.
  static VTControlSlider* create(engine::Sprite* backgroundSprite, engine::Sprite* progress, engine::Sprite* thumb);
  // From three picture files; null, with a log line naming the file, when one cannot be loaded.
  static VTControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);
  ~VTControlSlider() override;

  // Range 0 to 1, value 0. A missing sprite is a programming error (assertion); false then.
  bool initWithSprites(engine::Sprite* backgroundSprite, engine::Sprite* progress, engine::Sprite* thumb);

  virtual float getValue() const { return sliderValue; }
  // Clamped to [minimum, maximum]; lays out and calls the handler.
  virtual void setValue(float value);
  virtual float getMinimumValue() const { return minimumValue; }
  // Also the minimum allowed value; a minimum >= the maximum moves the maximum to minimum + 1.
  virtual void setMinimumValue(float value);
  virtual float getMaximumValue() const { return maximumValue; }
  // Also the maximum allowed value; a maximum <= the minimum moves the minimum to maximum - 1.
  virtual void setMaximumValue(float value);
  virtual void setEnabled(bool enabled) { sliderEnabled = enabled; }
  // The touch lies on the thumb (its content size centred on its position, slider space).
  virtual bool isTouchInside(engine::Touch* touch);
  virtual float getMinimumAllowedValue() const { return minimumAllowedValue; }
  virtual void setMinimumAllowedValue(float value) { minimumAllowedValue = value; }
  virtual float getMaximumAllowedValue() const { return maximumAllowedValue; }
  virtual void setMaximumAllowedValue(float value) { maximumAllowedValue = value; }
  virtual engine::Sprite* getThumbSprite() const { return thumbSprite.get(); }
  virtual void setThumbSprite(engine::Sprite* sprite);
  virtual engine::Sprite* getProgressSprite() const { return progressSprite.get(); }
  virtual void setProgressSprite(engine::Sprite* sprite);
  virtual engine::Sprite* getBackgroundSprite() const { return backgroundSprite.get(); }
  virtual void setBackgroundSprite(engine::Sprite* sprite);

  void registerWithTouchDispatcher() override;
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  bool isEnabled() const { return sliderEnabled; }
  bool isSelected() const { return sliderSelected; }
  void setSelected(bool selected) { sliderSelected = selected; }
  // The touch in slider space, x clamped to [0, track width].
  engine::Vec2 locationFromTouch(engine::Touch* touch) const;
  // The value at x on the track, clamped to the allowed range.
  float valueForLocation(const engine::Vec2& location) const;
  // Places the thumb and crops the filled part for the current value.
  void needsLayout();
  void sliderBegan(const engine::Vec2& location);
  void sliderMoved(const engine::Vec2& location);
  void sliderEnded(const engine::Vec2& location);
  // The union of the track's and the thumb's bounding boxes.
  engine::Rect getRectUnion(engine::Sprite* a, engine::Sprite* b) const;
  // Not called at once; a null target or handler clears it.
  void setValueChangedCallback(engine::RefCounted* target, engine::SelSender handler);

  static constexpr int kTouchPriority = -129;
  static constexpr engine::Color3B kDraggedThumbColor{166, 166, 166};
  static constexpr engine::Color3B kIdleThumbColor{255, 255, 255};

 protected:
  VTControlSlider() = default;
  float trackWidth() const;
  // Keeps `sprite` (retained) in `slot`, releasing what was there.
  static void replaceSprite(engine::RefPtr<engine::Sprite>& slot, engine::Sprite* sprite);

  float sliderValue = 0;
  float minimumValue = 0;
  float maximumValue = 0;
  float minimumAllowedValue = 0;
  float maximumAllowedValue = 0;
  engine::RefPtr<engine::Sprite> thumbSprite;
  engine::RefPtr<engine::Sprite> progressSprite;
  engine::RefPtr<engine::Sprite> backgroundSprite;
  engine::RefCounted* valueTarget = nullptr;  // not retained
  engine::SelSender valueHandler = nullptr;
  bool sliderEnabled = true;
  bool sliderSelected = false;
};
