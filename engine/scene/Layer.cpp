/*
 * Keeps a layer's dispatcher registrations in step with its enabled settings and its running
 * state. Setters store the wish; onEnter, onExit or a setter called while running carries it out.
 * The registered flags record what was done, so an add is not repeated and a remove has an add to
 * match. Touch registration goes through two virtual hooks, which the mode, priority and
 * swallowing setters reuse.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
  anchorPoint_ = Vec2(0.5f, 0.5f);
  ignoreAnchor_ = true;
}

Layer::~Layer() = default;

bool Layer::init() {
  // The size is copied once. At 800 x 480 the anchor lies at (400, 240), the point scale and
  // rotation act about.
  setContentSize(Director::instance()->getWinSize());
  return true;
}

void Layer::onEnter() {
  // Own registrations come before the children enter: at equal priority the children, which
  // register later, are then offered touches first.
  if (touchEnabled_ && !touchRegistered_) {
    // The caller sets the flag, so an override of the hook does not have to.
    registerWithTouchDispatcher();
    touchRegistered_ = true;
  }
  if (backKeyEnabled_ && !backKeyRegistered_) {
    Director::instance()->getBackKeyDispatcher()->addDelegate(this);
    backKeyRegistered_ = true;
  }
  Node::onEnter();
}

void Layer::onExit() {
  // Tests what was registered, not what is enabled: the enabled setting survives the exit, and the
  // next onEnter registers again.
  if (touchRegistered_) {
    unregisterWithTouchDispatcher();
    touchRegistered_ = false;
  }
  if (backKeyRegistered_) {
    Director::instance()->getBackKeyDispatcher()->removeDelegate(this);
    backKeyRegistered_ = false;
  }
  Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
  TouchDispatcher* d = Director::instance()->getTouchDispatcher();
  if (touchMode_ == TouchMode::OneByOne) {
    d->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
  } else {
    d->addStandardDelegate(this, touchPriority_);
  }
}

void Layer::unregisterWithTouchDispatcher() {
  TouchDispatcher* d = Director::instance()->getTouchDispatcher();
  // Both kinds are removed because touchMode_ may already hold the new value: setTouchMode stores
  // OneByOne before the standard delegate is taken out. The casts choose the overload.
  d->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
  d->removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool enabled) {
  if (touchEnabled_ == enabled) return;
  touchEnabled_ = enabled;
  if (!running_) return;
  if (enabled && !touchRegistered_) {
    registerWithTouchDispatcher();
    touchRegistered_ = true;
  } else if (!enabled && touchRegistered_) {
    unregisterWithTouchDispatcher();
    touchRegistered_ = false;
  }
}

// Removes and adds again so the dispatcher gets the current settings. The registered flag is true
// before and after, so it needs no update.
static void reRegister(Layer* layer, bool running, bool enabled, bool registered) {
  if (running && enabled && registered) {
    layer->unregisterWithTouchDispatcher();
    layer->registerWithTouchDispatcher();
  }
}

void Layer::setTouchMode(TouchMode mode) {
  if (touchMode_ == mode) return;
  touchMode_ = mode;
  reRegister(this, running_, touchEnabled_, touchRegistered_);
}

void Layer::setTouchPriority(int priority) {
  if (touchPriority_ == priority) return;
  touchPriority_ = priority;
  reRegister(this, running_, touchEnabled_, touchRegistered_);
}

void Layer::setSwallowsTouches(bool swallows) {
  if (swallowsTouches_ == swallows) return;
  swallowsTouches_ = swallows;
  reRegister(this, running_, touchEnabled_, touchRegistered_);
}

void Layer::setBackKeyEnabled(bool enabled) {
  if (backKeyEnabled_ == enabled) return;
  backKeyEnabled_ = enabled;
  // Before the layer runs, the stored setting is enough; onEnter acts on it.
  if (!running_) return;
  BackKeyDispatcher* d = Director::instance()->getBackKeyDispatcher();
  if (enabled && !backKeyRegistered_) {
    d->addDelegate(this);
    backKeyRegistered_ = true;
  } else if (!enabled && backKeyRegistered_) {
    d->removeDelegate(this);
    backKeyRegistered_ = false;
  }
}

bool Layer::touchBegan(Touch* touch) {
  (void)touch;
  return false;
}
void Layer::touchMoved(Touch* touch) { (void)touch; }
void Layer::touchEnded(Touch* touch) { (void)touch; }
void Layer::touchCancelled(Touch* touch) { (void)touch; }
void Layer::touchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
void Layer::touchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
void Layer::touchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
void Layer::touchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }

}  // namespace engine
