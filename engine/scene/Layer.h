#pragma once
// A window-sized container that can take touches and the Back key.
//
//   class Panel : public Layer {
//     bool init() override { if (!Layer::init()) return false;
//       setTouchMode(TouchMode::OneByOne); setTouchPriority(-128); setTouchEnabled(true); return true; }
//     bool touchBegan(Touch*) override { return true; }   // claims (and swallows) every touch
//   };
//
// Like a scene it ignores its (0.5, 0.5) anchor for position, so its position is its origin,
// while scale and rotation act about the window centre.
//
// Touch: when enabled, the layer registers with the touch dispatcher in its own onEnter, before
// its children enter (so, at equal priority, children are offered touches first), or at once
// when enabled while running; it unregisters in onExit, or at once when disabled while running
// (also from inside its own touch call-back). registerWithTouchDispatcher() is the hook a
// subclass overrides to register differently. The dispatcher retains the layer while registered.
// Back key: likewise registered on enter / removed on exit when enabled; delivered to onBackKey().
// Register through setTouchEnabled / registerWithTouchDispatcher rather than by calling the
// dispatcher after Layer::onEnter(): registering after the children entered would put the layer
// before its own menus at equal priority.
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode {
  AllAtOnce,  // standard delegate: touchesBegan/... with every touch nobody swallowed
  OneByOne,   // targeted delegate: touchBegan claims a touch, optional swallowing
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public BackKeyDelegate {
 public:
  ENGINE_CREATE_FUNC(Layer)
  bool init() override;
  ~Layer() override;

  void onEnter() override;
  void onExit() override;

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Mode, priority and swallowing apply at the next registration (re-registers when running).
  void setTouchMode(TouchMode mode);
  TouchMode getTouchMode() const { return touchMode_; }
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallowsTouches_; }
  // Registers this layer with the touch dispatcher per mode, priority and swallowing. Override
  // to register differently (the layer calls it on enter / enable and removes whatever this
  // layer registered, as either kind of delegate, on exit / disable).
  virtual void registerWithTouchDispatcher();
  virtual void unregisterWithTouchDispatcher();

  virtual void setBackKeyEnabled(bool enabled);
  bool isBackKeyEnabled() const { return backKeyEnabled_; }
  // Called when the Back key is pressed while this layer is registered.
  virtual void onBackKey() {}
  void backKeyClicked() override { onBackKey(); }

  // Default handlers: claim nothing.
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;
  void touchesBegan(const std::vector<Touch*>& touches) override;
  void touchesMoved(const std::vector<Touch*>& touches) override;
  void touchesEnded(const std::vector<Touch*>& touches) override;
  void touchesCancelled(const std::vector<Touch*>& touches) override;

 protected:
  Layer();
  bool touchEnabled_ = false;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  int touchPriority_ = 0;
  bool swallowsTouches_ = true;
  bool backKeyEnabled_ = false;
  bool touchRegistered_ = false;
  bool backKeyRegistered_ = false;
};

// A layer that carries colour and opacity for its own use and draws nothing.
class RgbaLayer : public Layer {
 public:
  ENGINE_CREATE_FUNC(RgbaLayer)

 protected:
  RgbaLayer() = default;
};

}  // namespace engine
