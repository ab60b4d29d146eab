#pragma once
// The director runs the frame loop and owns the running scene.
//
//   Director* d = Director::instance();
//   d->setGlView(view);
//   d->runWithScene(SplashScene::create());
//   while (running) d->frame(dt);            // or d->mainLoop() with the real clock
//
// One frame(dt):
//   1. (input is dispatched by the host or harness between frames)
//   2. unless the loop is stopped, tick: actions step, then per-frame updates, then timers;
//   3. a pending scene switch is applied: the old scene gets onExit, then cleanup, then is
//      released; the new scene gets onEnter;
//   4. unless the loop is stopped, the running scene is drawn:
//      Renderer::current().beginFrame(); scene->visit(); endFrame();
//   5. the release pool is drained.
// A simulated Clock is advanced by dt at the start of every frame.
//
// Ownership: the director retains the running scene, the scenes pushed under it and a pending
// scene. runWithScene/replaceScene/pushScene never switch at once: they take effect at step 3
// of the current (or next) frame, and getRunningScene() returns the old scene until then. When
// a second switch is requested before the first is applied, the last one wins and the earlier
// scene is released without entering.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Scene;
class GlView;
class Scheduler;
class ActionManager;
class TouchDispatcher;
class BackKeyDispatcher;
class KeyboardDispatcher;

class Director {
 public:
  // The longest step mainLoop() takes after a stall.
  static constexpr float kMaxRealTimeStep = 0.1f;

  static Director* instance();

  // Retains the view; null detaches it.
  void setGlView(GlView* view);
  GlView* getGlView() const { return glView_; }
  // The design size (800 x 480) of the view, or 800 x 480 without a view.
  Size getWinSize() const;
  // The frame size in pixels (the win size without a view).
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const { return getWinSize(); }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  // The running scene stays alive under the new one (it gets onExit, no cleanup).
  void pushScene(Scene* scene);
  // Back to the scene under the running one; with none, nothing happens.
  void popScene();
  // The scene currently running: null before the first switch is applied.
  Scene* getRunningScene() const { return runningScene_; }
  // The scene that will run after the pending switch (null when none is pending).
  Scene* getNextScene() const { return nextScene_; }

  // Stopped: frames tick nothing and draw nothing. startLoop: the next frame's dt is 0.
  void stopLoop();
  void startLoop();
  bool isLoopStopped() const { return stopped_; }
  // Paused: frames tick nothing but still draw. resume: the next frame's dt is 0.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  TouchDispatcher* getTouchDispatcher() const;
  BackKeyDispatcher* getBackKeyDispatcher() const;
  KeyboardDispatcher* getKeyboardDispatcher() const;

  // One frame with the given dt (see above).
  void frame(float dt);
  // One frame with dt measured on the Clock since the previous mainLoop (0 the first time, and
  // after startLoop), clamped to [0, kMaxRealTimeStep]; the clock itself is not advanced.
  void mainLoop();
  // The dt used by the last tick.
  float getDeltaTime() const { return deltaTime_; }
  uint64_t getTotalFrames() const { return totalFrames_; }

  // For tests: the running, pushed and pending scenes get onExit/cleanup and are released; the
  // scheduler, action manager, dispatchers, keyboard and notification centre are cleared; the
  // pool is drained, the view detached and the loop started.
  void reset();

 private:
  Director() = default;
  void runFrame(float dt);
  void applyPendingScene();
  void drawScene();

  GlView* glView_ = nullptr;
  Scene* runningScene_ = nullptr;
  Scene* nextScene_ = nullptr;
  enum class Pending { None, Replace, Push, Pop };
  Pending pending_ = Pending::None;
  std::vector<Scene*> sceneStack_;  // scenes under the running one, retained
  double animationInterval_ = 1.0 / 60.0;
  bool stopped_ = false;
  bool paused_ = false;
  bool nextDeltaZero_ = false;
  float deltaTime_ = 0.f;
  uint64_t totalFrames_ = 0;
  bool haveLastTime_ = false;
  double lastTime_ = 0.0;
};

}  // namespace engine
