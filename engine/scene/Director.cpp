#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GlView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

Director* Director::instance() {
  // Never destroyed: scenes may still be alive when the program exits.
  static Director* d = new Director();
  return d;
}

void Director::setGlView(GlView* view) {
  if (view == glView_) return;
  if (view) view->retain();
  if (glView_) glView_->release();
  glView_ = view;
  // What lies below the director is handed the view instead of asking for it.
  TouchDispatcher::instance()->setGlView(view);
  KeyboardDispatcher::instance()->setGlView(view);
  // The renderer in use draws for the new view; one installed later is handed it by its installer.
  Renderer::current().setWindowView(view);
}

Size Director::getWinSize() const {
  return glView_ ? glView_->getDesignResolutionSize() : Size(GlView::kDesignWidth, GlView::kDesignHeight);
}

Size Director::getWinSizeInPixels() const { return glView_ ? glView_->getFrameSize() : getWinSize(); }

Scheduler* Director::getScheduler() const { return Scheduler::instance(); }
ActionManager* Director::getActionManager() const { return ActionManager::instance(); }
TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::instance(); }
BackKeyDispatcher* Director::getBackKeyDispatcher() const { return BackKeyDispatcher::instance(); }
KeyboardDispatcher* Director::getKeyboardDispatcher() const { return KeyboardDispatcher::instance(); }

static void setPending(Scene*& slot, Scene* scene) {
  // Retaining first keeps a scene alive when the same one is requested twice. A null scene just
  // empties the slot.
  if (scene) scene->retain();
  if (slot) slot->release();  // the last request wins; the earlier scene never enters
  slot = scene;
}

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("Director::runWithScene: null scene ignored");
    return;
  }
  if (runningScene_) {
    log("Director::runWithScene: a scene is already running; replacing it");
  }
  replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("Director::replaceScene: null scene ignored");
    return;
  }
  setPending(nextScene_, scene);
  pending_ = Pending::Replace;
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    log("Director::pushScene: null scene ignored");
    return;
  }
  setPending(nextScene_, scene);
  // With no running scene there is nothing to put on the stack, so the push becomes a replace.
  pending_ = runningScene_ ? Pending::Push : Pending::Replace;
}

void Director::popScene() {
  // With an empty stack the call does nothing, and a request made earlier stays pending.
  if (sceneStack_.empty()) return;
  setPending(nextScene_, nullptr);
  pending_ = Pending::Pop;
}

void Director::stopLoop() { stopped_ = true; }

void Director::startLoop() {
  if (!stopped_) return;
  stopped_ = false;
  // Both flags are needed: haveLastTime_ makes mainLoop() forget the time spent stopped, and
  // nextDeltaZero_ gives a zero first step to callers of frame() too.
  nextDeltaZero_ = true;
  haveLastTime_ = false;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
  if (!paused_) return;
  paused_ = false;
  nextDeltaZero_ = true;
}

void Director::applyPendingScene() {
  if (pending_ == Pending::None) return;
  // The request is taken and cleared before any scene call-back runs, so onExit() or onEnter() can
  // ask for another scene, which is then applied on the next frame.
  const Pending what = pending_;
  pending_ = Pending::None;
  Scene* incoming = nextScene_;  // the reference moves to runningScene_
  nextScene_ = nullptr;

  if (what == Pending::Pop) {
    if (sceneStack_.empty()) return;
    incoming = sceneStack_.back();  // its stack reference moves to runningScene_
    sceneStack_.pop_back();
  }

  Scene* outgoing = runningScene_;
  // The outgoing scene leaves before the incoming one enters, and during its onExit() and
  // cleanup() no scene counts as running.
  runningScene_ = nullptr;
  if (outgoing) {
    if (outgoing->isRunning()) outgoing->onExit();
    if (what == Pending::Push) {
      sceneStack_.push_back(outgoing);  // kept alive and not cleaned up
    } else {
      outgoing->cleanup();
      outgoing->release();
    }
  }
  runningScene_ = incoming;
  if (runningScene_ && !runningScene_->isRunning()) runningScene_->onEnter();
}

void Director::drawScene() {
  Renderer& r = Renderer::current();
  r.beginFrame();
  if (runningScene_) runningScene_->visit();
  r.endFrame();
  if (glView_) glView_->swapBuffers();
}

void Director::frame(float dt) {
  // Here the caller decides the time, so the clock is moved by the same dt.
  Clock::advance(dt);
  runFrame(dt);
}

void Director::runFrame(float dt) {
  // While paused, scenes are still switched and drawn; while stopped, they are switched but not
  // drawn. The frame count and the pool go on in both cases.
  if (!stopped_ && !paused_) {
    float step = dt > 0.f ? dt : 0.f;
    // After a resume, a frame with dt 0.016 is stepped with 0, and the one after it with its full
    // dt.
    if (nextDeltaZero_) {
      step = 0.f;
      nextDeltaZero_ = false;
    }
    deltaTime_ = step;
    // Actions first, then per-frame updates, then interval timers.
    getActionManager()->update(step);
    getScheduler()->update(step);
  }
  // Switching waits until the updates are over, so a call-back that replaces its own scene does
  // not lose it halfway. The new scene is drawn in this same frame before its first step.
  applyPendingScene();
  if (!stopped_) drawScene();
  ++totalFrames_;
  AutoreleasePool::instance()->clear();
}

void Director::mainLoop() {
  const double now = Clock::nowSeconds();
  float dt = 0.f;
  // A clock that runs backwards gives 0, and a long gap is cut to kMaxRealTimeStep. The first
  // call, with no earlier time, keeps dt at 0.
  if (haveLastTime_) dt = static_cast<float>(std::min(std::max(now - lastTime_, 0.0), double(kMaxRealTimeStep)));
  haveLastTime_ = true;
  lastTime_ = now;
  // dt was measured on the clock, which therefore is not advanced again.
  runFrame(dt);
}

void Director::reset() {
  // Scenes leave the stage the way a replace would take them.
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  pending_ = Pending::None;
  if (runningScene_) {
    Scene* s = runningScene_;
    runningScene_ = nullptr;
    if (s->isRunning()) s->onExit();
    s->cleanup();
    s->release();
  }
  while (!sceneStack_.empty()) {
    Scene* s = sceneStack_.back();
    sceneStack_.pop_back();
    // Scenes on the stack had their onExit() when they were pushed, so only the cleanup is left.
    s->cleanup();
    s->release();
  }
  // This comes after the scenes are gone, so whatever their exit code registered is dropped as
  // well.
  getActionManager()->removeAllActions();
  getScheduler()->unscheduleAll();
  getTouchDispatcher()->removeAllDelegates();
  getTouchDispatcher()->setDispatchEvents(true);
  getBackKeyDispatcher()->removeAllDelegates();
  getKeyboardDispatcher()->reset();
  NotificationCenter::instance()->removeAll();
  AutoreleasePool::instance()->clear();
  // The view goes after the scenes and pooled objects, so their clean-up still finds it set.
  setGlView(nullptr);
  stopped_ = false;
  paused_ = false;
  nextDeltaZero_ = false;
  deltaTime_ = 0.f;
  totalFrames_ = 0;
  haveLastTime_ = false;
  animationInterval_ = 1.0 / 60.0;
  // Objects released by the clearing above may have autoreleased others.
  AutoreleasePool::instance()->clear();
}

}  // namespace engine
