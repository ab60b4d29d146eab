#pragma once
// The base of every modal panel (store, settings, pause, quit, rate, share, about, ...).
//
//   auto* panel = new PauseLayer(2);  panel->autorelease();         // or SomePanel::create()
//   panel->setExitCallback(this, ENGINE_SEL_VOID(Opener::panelExitCallback));
//   Director::instance()->getRunningScene()->addChild(panel, 1, VTExitableLayer::kPanelTag);
//   ...
//   panel->onQuit();   // close button, Back key: opener called back at once, panel gone 0.5 s later
//
// While it is in the running scene the panel takes every touch that reaches it (targeted,
// priority -128, swallowing, claims every touch-began), so nothing underneath reacts. Its own
// menus register after it at the same priority and so are offered touches first; sliders (-129)
// and VTMenu (-130) come before it.
//
// Opening: init() sets the scale to 0 and grows it to 1 in 0.5 s with back-out easing. A panel
// class calls VTExitableLayer::init() first from its own init, then builds its children (and may
// call popIn() again with its own target scale).
// Closing: onQuit() sets `quitting`, calls the exit callback, then shrinks the panel to 0 in
// 0.5 s with back-in easing and calls quitCallback(), which removes it from its parent with
// clean-up. A second onQuit() while quitting does nothing, so the opener is called back once.
//
// Ownership: the parent (the running scene) owns the panel. The exit target is not retained (it
// is normally the opener, which outlives the panel, or the panel itself); it is kept alive while
// its call-back runs.
#include "engine/base/Callbacks.h"
#include "engine/scene/Layer.h"

class VTExitableLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(VTExitableLayer)
  bool init() override;

  // Starts closing (see above).
  virtual void onQuit();
  // End of the closing animation: removes the panel from its parent with clean-up.
  virtual void quitCallback();
  // Stores the call-back run when closing starts; a null target or selector clears it.
  virtual void setExitCallback(engine::RefCounted* target, engine::SelVoid selector);

  bool isQuitting() const { return quitting; }

  // Gives `panel` (null: nothing) `onClose` as exit call-back and adds it to the running scene at
  // z kPanelZ with kPanelTag. Returns the panel, or null with a log line naming `what` when there
  // is no panel or no running scene.
  static VTExitableLayer* openInRunningScene(VTExitableLayer* panel, engine::RefCounted* target,
                                             engine::SelVoid onClose, const char* what);

  // Claims (and so swallows) every touch while shown.
  bool touchBegan(engine::Touch* touch) override;

  static constexpr int kTouchPriority = -128;
  // Tag of an open panel in the running scene; the Back key owners look for it.
  static constexpr int kPanelTag = 0xFF110;
  // z-order of a panel in the running scene.
  static constexpr int kPanelZ = 1;
  static constexpr float kPopTime = 0.5f;
  static constexpr float kQuitTime = 0.5f;
  // Tags of the opening and closing animations.
  static constexpr int kPopActionTag = 0x7E01;
  static constexpr int kQuitActionTag = 0x7E02;

 protected:
  VTExitableLayer() = default;
  // Scale 0, then grows to `scale` in kPopTime with back-out easing (replaces a pop under way).
  void popIn(float scale);

  engine::RefCounted* exitTarget = nullptr;  // not retained, see above
  engine::SelVoid exitSelector = nullptr;
  bool quitting = false;
};
