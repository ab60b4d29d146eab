#pragma once
// A one-line message over a dimmed screen (black, opacity 160) that disappears after four
// seconds or at the first touch. There is one toast for the run; it is attached to whatever
// scene is running when shown (z 50) and detached when hidden.
//
//   VTToast::sharedToast()->show(text);
//
// Showing it again while it is up replaces the text and restarts the four seconds.
// Touches: priority -129, swallowing, while it is in the running scene.
#include "engine/scene/ColorLayer.h"

class VTToast : public engine::ColorLayer {
 public:
  // Created on first use, retained for the rest of the run.
  static VTToast* sharedToast();

  ENGINE_CREATE_FUNC(VTToast)
  bool init() override;

  // Does nothing when the label is missing; otherwise shows `text` for four seconds.
  void show(const char* text);
  // Checks the elapsed time every frame.
  void updateTime(float dt);
  // Takes the toast off the running scene.
  void hind();
  // A touch began on the toast: hind() on the next tick.
  bool isShowing() const { return showing; }

  bool touchBegan(engine::Touch* touch) override;

  static constexpr int kLabelTag = 0xFF10;  // 65296
  static constexpr int kZOrder = 50;
  static constexpr int kTouchPriority = -129;
  static constexpr int kShowMilliseconds = 4000;
  static constexpr unsigned char kOpacity = 160;

 protected:
  VTToast() = default;
  int shownAt = 0;  // low 32 bits of vtGetMillisecond() when the current text was shown
  bool showing = false;
};
