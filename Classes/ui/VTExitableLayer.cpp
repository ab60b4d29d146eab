/*
 * Runs a modal panel from pop-in to removal. init() claims touches and starts the growth; onQuit()
 * tells the exit target and starts the shrink, whose last step is quitCallback(). Both animations
 * drive the same scale, so each is tagged and the opening one is stopped before another starts.
 */
#include "ui/VTExitableLayer.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

bool VTExitableLayer::init() {
  if (!engine::Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  popIn(1.0f);
  return true;
}

void VTExitableLayer::popIn(float scale) {
  stopActionByTag(kPopActionTag);
  setScale(0.0f);
  engine::Action* grow = engine::EaseBackOut::create(engine::ScaleTo::create(kPopTime, scale));
  grow->setTag(kPopActionTag);
  runAction(grow);
}

// Target and selector are stored as a pair or both cleared, so half a call-back is never kept.
void VTExitableLayer::setExitCallback(engine::RefCounted* target, engine::SelVoid selector) {
  exitTarget = selector ? target : nullptr;
  exitSelector = target ? selector : nullptr;
}

void VTExitableLayer::onQuit() {
  // Closing twice would call the opener back twice and shrink twice.
  if (quitting) return;
  quitting = true;
  // The call-back may remove the panel from its parent and drop the last reference; this one keeps
  // the members usable until onQuit() returns.
  engine::RefPtr<VTExitableLayer> keep(this);
  if (exitTarget && exitSelector) {
    engine::RefPtr<engine::RefCounted> keepTarget(exitTarget);
    engine::invokeSelector(exitTarget, exitSelector);
  }
  // A panel closed within its first half second is still growing, and that action would fight the
  // shrink over the scale.
  stopActionByTag(kPopActionTag);
  // The call-back may have taken the panel away already; a detached panel gets no animation
  // (it would be held paused, and kept, for ever).
  if (!getParent()) return;
  engine::Action* shrink =
      engine::Sequence::create({engine::EaseBackIn::create(engine::ScaleTo::create(kQuitTime, 0.0f)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(VTExitableLayer::quitCallback))});
  shrink->setTag(kQuitActionTag);
  runAction(shrink);
}

void VTExitableLayer::quitCallback() { removeFromParentAndCleanup(true); }

bool VTExitableLayer::touchBegan(engine::Touch*) { return true; }

VTExitableLayer* VTExitableLayer::openInRunningScene(VTExitableLayer* panel, engine::RefCounted* target,
                                                     engine::SelVoid onClose, const char* what) {
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!panel || !running) {
    engine::log("%s: %s", what ? what : "panel", panel ? "no running scene to open it in" : "could not be built");
    return nullptr;
  }
  // Set before addChild, so a panel that closes as it enters the scene still reaches its opener.
  panel->setExitCallback(target, onClose);
  running->addChild(panel, kPanelZ, kPanelTag);
  return panel;
}
