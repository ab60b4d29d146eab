/*
 * Drives the engine's shared singletons from a test under a simulated clock. Construction resets
 * the engine, switches the clock and then installs a view; destruction resets again before
 * returning to the real clock. Time advances through Director's frame call, while input goes
 * straight to the dispatchers. Because that state is global, creating or destroying one harness
 * also resets the engine under any other that is alive.
 */
#include "engine/testing/Harness.h"

#include "engine/base/Clock.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GlView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace testing {

Harness::Harness(int64_t startMilliseconds, float frameWidth, float frameHeight) {
  resetEngine();
  Clock::useSimulated(startMilliseconds);
  GlView* view = GlView::create();
  view->setFrameSize(frameWidth, frameHeight);
  view->setDesignResolutionSize(GlView::kDesignWidth, GlView::kDesignHeight, ResolutionPolicy::ExactFit);
  Director::instance()->setGlView(view);
}

Harness::~Harness() {
  resetEngine();
  Clock::useReal();
}

void Harness::resetEngine() { Director::instance()->reset(); }

Director* Harness::director() const { return Director::instance(); }

void Harness::runScene(Scene* scene) {
  Director* d = Director::instance();
  if (d->getRunningScene()) {
    d->replaceScene(scene);
  } else {
    d->runWithScene(scene);
  }
  d->frame(0.f);
}

void Harness::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    elapsed_ += dt;  // call-backs inside the frame see the time the frame stands for
    Director::instance()->frame(dt);
  }
}

void Harness::runFor(float seconds, float dt) {
  // With a dt of zero the loop below would never end; the negated test also turns away NaN.
  if (!(dt > 0.f)) return;
  double done = 0.0;
  // The tolerance keeps rounding in the sum from adding a frame. One second at 0.25 takes four
  // frames; at 0.3 it also takes four and ends near 1.2.
  while (done < seconds - 1e-9) {
    elapsed_ += dt;
    done += dt;
    Director::instance()->frame(dt);
  }
}

void Harness::touchDown(float x, float y, int id) { Director::instance()->getTouchDispatcher()->touchBegan(id, x, y); }
void Harness::touchMove(float x, float y, int id) { Director::instance()->getTouchDispatcher()->touchMoved(id, x, y); }
void Harness::touchUp(float x, float y, int id) { Director::instance()->getTouchDispatcher()->touchEnded(id, x, y); }
void Harness::touchCancel(float x, float y, int id) {
  Director::instance()->getTouchDispatcher()->touchCancelled(id, x, y);
}
void Harness::pressBack() { Director::instance()->getBackKeyDispatcher()->dispatchBackKey(); }
void Harness::typeText(const std::string& text) { KeyboardDispatcher::instance()->insertText(text); }
void Harness::pressDeleteBackward() { KeyboardDispatcher::instance()->deleteBackward(); }

}  // namespace testing
}  // namespace engine
