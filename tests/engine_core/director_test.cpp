// The frame loop: order inside a frame, scene switches, stop/start, GL view sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GlView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/testing/Harness.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// A scene that journals its lifecycle and destruction.
class JScene : public Scene {
 public:
  // The constructor is private, so scenes come from here already autoreleased. The caller owns
  // nothing: a test that uses the pointer after the director has let go of the scene must retain
  // it first.
  static JScene* create(Journal* j, const std::string& name) {
    JScene* s = new JScene(j, name);
    s->init();
    s->autorelease();
    return s;
  }
  // The journal is a raw pointer written to even during destruction, so the Journal has to outlive
  // the scene. The tests declare it before the Harness, which is therefore torn down first.
  ~JScene() override { journal->add(name + ":dtor"); }
  void onEnter() override {
    journal->add(name + ":enter");
    Scene::onEnter();
  }
  // The entry is written before the base call passes the exit on to the children, so a scene's
  // line comes before its children's: "first:exit", then "p:exit".
  void onExit() override {
    journal->add(name + ":exit");
    Scene::onExit();
  }
  void cleanup() override {
    journal->add(name + ":cleanup");
    Scene::cleanup();
  }
  Journal* journal;
  std::string name;

 private:
  JScene(Journal* j, const std::string& n) : journal(j), name(n) {}
};

// Registers for one-by-one touches and for the back key while it is on stage, so a test can check
// that both dispatchers forget the layer when its scene goes.
class TouchyLayer : public Layer {
 public:
  ENGINE_CREATE_FUNC(TouchyLayer)
  bool init() override {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    return true;
  }
  bool touchBegan(Touch*) override { return true; }
};

}  // namespace

TEST(DirectorTest, OneFrameRunsActionsThenUpdatesThenTimersThenDrainsThePool) {
  Journal j;
  engine::testing::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::create(&j, "p");
  scene->addChild(p);
  // The interval equals the single 0.05 s step below, so the timer comes due in that very frame.
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 0.05f);
  p->scheduleUpdate();
  // The delay is used up by the same step, and the sequence goes on to its callback without
  // waiting for another frame. All three kinds of work thus fall in one frame and their order can
  // be compared.
  p->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create(p, ENGINE_SEL_VOID(Probe::call))}));
  // The temporary has only its autorelease reference, so its destructor entry marks the moment the
  // pool is drained. Coming after "p:A", it shows that the pool is emptied once the timers have
  // run.
  p->onA = [](Probe* self) {
    Probe* temp = Probe::create(self->journal_, "temp");  // nobody keeps it
    (void)temp;
  };
  // Drops what was journaled during set-up, so the exact comparison below sees one frame only.
  j.clear();
  h.step(1, 0.05f);
  EXPECT_EQ(j.events, (std::vector<std::string>{"p:call", "p:update", "p:A", "temp:dtor"}));
}

TEST(DirectorTest, ReplaceInsideATimerSwitchesAfterTheTick) {
  Journal j;
  engine::testing::Harness h;
  JScene* first = JScene::create(&j, "first");
  h.runScene(first);
  // Static storage lets the lambda below use the pointer without capturing it.
  static JScene* second = nullptr;
  second = JScene::create(&j, "second");
  // Keeps the pointer valid for the comparisons below, whatever the director does with the scene;
  // the matching release comes after the first check.
  second->retain();
  Probe* p = Probe::create(&j, "p");
  first->addChild(p);
  // replaceScene only records the request. The running scene is still the probe's parent when the
  // call returns, so the rest of the callback works on a live tree.
  p->onA = [](Probe* self) {
    Director::instance()->replaceScene(second);
    EXPECT_EQ(Director::instance()->getRunningScene(), self->getParent());
    self->journal_->add("requested");
  };
  p->scheduleOnce(ENGINE_SEL_TIMER(Probe::tickA), 0.f);
  j.clear();
  h.step(1);
  // The old scene is taken down completely (exit, cleanup, destruction) before the new one enters,
  // and none of it starts until the timer callback has returned, as "requested" shows.
  EXPECT_EQ(j.events,
            (std::vector<std::string>{"p:A", "requested", "first:exit", "p:exit", "first:cleanup", "p:cleanup",
                                      "first:dtor", "second:enter", "p:dtor"}));  // p was still in this frame's pool
  EXPECT_EQ(h.director()->getRunningScene(), second);
  second->release();

  // Requested between frames: applied in the next frame.
  JScene* third = JScene::create(&j, "third");
  h.director()->replaceScene(third);
  EXPECT_EQ(h.director()->getRunningScene(), second);
  h.step(1);
  EXPECT_EQ(h.director()->getRunningScene(), third);
}

TEST(DirectorTest, ReplacedSceneWithAnExtraOwnerSurvivesFullyCleanedUp) {
  Journal j;
  engine::testing::Harness h;
  JScene* game = JScene::create(&j, "game");
  game->retain();  // like a scene singleton
  TouchyLayer* layer = TouchyLayer::create();
  game->addChild(layer);
  Probe* p = Probe::create(&j, "p");
  layer->addChild(p);
  // The timer repeats and the move lasts 10 s, so both are still active when the scene is
  // replaced. Only the cleanup can account for their being gone afterwards.
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 0.1f);
  p->runAction(MoveBy::create(10.f, Vec2(1, 0)));
  h.runScene(game);
  EXPECT_TRUE(h.director()->getTouchDispatcher()->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
  EXPECT_TRUE(h.director()->getBackKeyDispatcher()->isRegistered(layer));

  // The switch has already happened when runScene returns; the checks that follow need no further
  // step.
  h.runScene(JScene::create(&j, "menu"));
  EXPECT_EQ(j.count("game:dtor"), 0);
  EXPECT_EQ(j.count("p:exit"), 1);
  EXPECT_EQ(j.count("p:cleanup"), 1);
  EXPECT_FALSE(h.director()->getTouchDispatcher()->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
  EXPECT_FALSE(h.director()->getBackKeyDispatcher()->isRegistered(layer));
  // The probe can still be asked, because the retained scene keeps its layer and the layer keeps
  // the probe.
  EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(p->isScheduled(ENGINE_SEL_TIMER(Probe::tickA)));
  // The one reference left is the test's own retain: neither the director nor a pool still holds
  // the scene. The release below therefore destroys the whole tree at once, probe included.
  EXPECT_EQ(game->getReferenceCount(), 1u);
  game->release();
  EXPECT_EQ(j.count("game:dtor"), 1);
  EXPECT_EQ(j.count("p:dtor"), 1);
}

TEST(DirectorTest, LastReplaceWinsAndTheEarlierSceneNeverEnters) {
  Journal j;
  engine::testing::Harness h;
  h.runScene(JScene::create(&j, "a"));
  h.director()->replaceScene(JScene::create(&j, "b"));
  // A second request before the next frame takes the place of the first. Scene b loses its pending
  // place and is destroyed without having entered, so it gets no exit to balance either.
  h.director()->replaceScene(JScene::create(&j, "c"));
  h.step(1);
  EXPECT_EQ(j.count("b:enter"), 0);
  EXPECT_EQ(j.count("b:dtor"), 1);
  EXPECT_EQ(j.count("c:enter"), 1);
  EXPECT_EQ(j.count("a:dtor"), 1);
}

TEST(DirectorTest, RunWithSceneAndPushKeepsTheOldScene) {
  Journal j;
  engine::testing::Harness h;
  EXPECT_EQ(h.director()->getRunningScene(), nullptr);
  JScene* a = JScene::create(&j, "a");
  h.director()->runWithScene(a);
  EXPECT_EQ(h.director()->getRunningScene(), nullptr);  // enters in the first frame
  h.step(1);
  EXPECT_EQ(h.director()->getRunningScene(), a);
  JScene* b = JScene::create(&j, "b");
  // Pushing makes the old scene exit but does not clean it up, unlike replacing. It stays alive
  // below the new one, ready to enter again.
  h.director()->pushScene(b);
  h.step(1);
  EXPECT_EQ(h.director()->getRunningScene(), b);
  EXPECT_EQ(j.count("a:exit"), 1);
  EXPECT_EQ(j.count("a:cleanup"), 0);
  EXPECT_EQ(j.count("a:dtor"), 0);
  h.director()->popScene();
  h.step(1);
  EXPECT_EQ(h.director()->getRunningScene(), a);
  // Scene a entered once at the start and again when the pop uncovered it, while the popped scene
  // b is destroyed.
  EXPECT_EQ(j.count("a:enter"), 2);
  EXPECT_EQ(j.count("b:dtor"), 1);
}

TEST(DirectorTest, StopLoopFreezesEverythingAndStartGivesADtOfZero) {
  Journal j;
  engine::testing::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::create(&j, "p");
  scene->addChild(p);
  p->runAction(MoveBy::create(1.f, Vec2(100, 0)));
  // Two steps of 0.1 s at 100 units per second bring the probe to x = 20.
  h.step(2, 0.1f);
  h.director()->stopLoop();
  // These 5 s would finish the 1 s move if the stopped loop still passed time on; x stays at 20.
  h.step(50, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 20.f, 1e-3);
  // The first frame after a restart runs with a time step of 0, so the stopped time is not made
  // up. The frame after that counts in full: 20 + 0.1 * 100 = 30.
  h.director()->startLoop();
  h.step(1, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 20.f, 1e-3);
  EXPECT_EQ(h.director()->getDeltaTime(), 0.f);
  h.step(1, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 30.f, 1e-3);
}

TEST(GlViewTest, DesignSizeAndPixelConversionsForSeveralFrames) {
  struct Case {
    float fw, fh;
  };
  // The design size stays 800 x 480 whatever the frame. 1280 x 720 has other proportions, so its
  // two axes are scaled differently.
  for (Case c : {Case{800, 480}, Case{1600, 960}, Case{1280, 720}}) {
    engine::testing::Harness h(engine::testing::Harness::kDefaultStartMs, c.fw, c.fh);
    EXPECT_EQ(h.director()->getWinSize(), Size(800, 480));
    EXPECT_EQ(h.director()->getWinSizeInPixels(), Size(c.fw, c.fh));
  }
  engine::testing::Harness h(engine::testing::Harness::kDefaultStartMs, 1280, 720);
  GlView* v = h.director()->getGlView();
  // Frame pixels count down from the top left, design units up from the bottom left. Pixel (640,
  // 0) gives x = 640 / 1.6 = 400 and y = 480 - 0 / 1.5 = 480.
  EXPECT_EQ(v->pixelToDesign(640, 0), Vec2(400, 480));
  EXPECT_EQ(v->pixelToDesign(0, 720), Vec2(0, 0));
  EXPECT_FLOAT_EQ(v->getScaleX(), 1.6f);
  EXPECT_FLOAT_EQ(v->getScaleY(), 1.5f);
  // This direction scales without flipping, as both origins are at the bottom left: 10 * 1.6 = 16,
  // 20 * 1.5 = 30, 100 * 1.6 = 160, 50 * 1.5 = 75.
  EXPECT_EQ(v->designRectToPixels(Rect(10, 20, 100, 50)), Rect(16, 30, 160, 75));
  // This direction does flip: the rectangle's top is 360 pixels down and it reaches the frame's
  // bottom, so in the design it starts at y = 0 and is 360 / 1.5 = 240 high.
  const Rect kb = v->pixelRectToDesign(Rect(0, 360, 1280, 360));  // bottom half of the frame
  EXPECT_EQ(kb, Rect(0, 0, 800, 240));
  v->setFrameSize(0, 100);  // ignored with a log line
  EXPECT_EQ(v->getFrameSize(), Size(1280, 720));
}

TEST(DirectorTest, PixelTouchesGoThroughTheView) {
  engine::testing::Harness h(engine::testing::Harness::kDefaultStartMs, 1280, 720);
  Scene* scene = Scene::create();
  h.runScene(scene);
  struct Grab : Layer {
    ENGINE_CREATE_FUNC(Grab)
    bool touchBegan(Touch* t) override {
      at = t->getLocation();
      return true;
    }
    Vec2 at;
  };
  Grab* g = Grab::create();
  g->setTouchMode(TouchMode::OneByOne);
  g->setTouchEnabled(true);
  scene->addChild(g);
  // Takes raw frame pixels, so the layer sees the point only after the director's view has
  // converted it: the same (640, 0) to (400, 480) as in the view test.
  h.director()->getTouchDispatcher()->dispatchPixels(TouchPhase::Began, {{1, Vec2(640, 0)}});
  EXPECT_EQ(g->at, Vec2(400, 480));
}

// Keeping the design's proportions: the picture is the largest 5:3 rectangle of whole pixels
// centred in the frame, and pixels map through it (band pixels fall outside the design).
TEST(GlViewTest, ShowAllCentresThePictureAndMapsThroughTheBand) {
  struct Case {
    float fw, fh;
    Rect picture;  // GL pixels, origin bottom left
  };
  // The tighter axis sets the scale. For 1000 x 400 it is 400 / 480, so the width is 666.7,
  // rounded to 667, and the left margin of 166.5 is cut to 166. For 480 x 780 it is 0.6, giving a
  // height of 288 and a margin of (780 - 288) / 2 = 246.
  for (Case c : {Case{800, 480, Rect(0, 0, 800, 480)}, Case{1000, 400, Rect(166, 0, 667, 400)},
                 Case{480, 780, Rect(0, 246, 480, 288)}, Case{2400, 1080, Rect(300, 0, 1800, 1080)},
                 Case{1600, 960, Rect(0, 0, 1600, 960)}}) {
    SCOPED_TRACE(::testing::Message() << c.fw << "x" << c.fh);
    engine::testing::Harness h(engine::testing::Harness::kDefaultStartMs, c.fw, c.fh);
    GlView* v = h.director()->getGlView();
    v->setDesignResolutionSize(800, 480, ResolutionPolicy::ShowAll);
    EXPECT_EQ(v->getViewportRect(), c.picture);
    EXPECT_EQ(v->hasBand(), c.picture != Rect(0, 0, c.fw, c.fh));
    // Rounding to whole pixels leaves the scales slightly apart, for example 667 / 800 = 0.83375
    // against 400 / 480 = 0.83333, hence the tolerance.
    EXPECT_NEAR(v->getScaleX(), v->getScaleY(), 0.01f);
    EXPECT_EQ(h.director()->getWinSize(), Size(800, 480));
    // The picture's corners are the design's corners; the frame's own corners lie outside it.
    const float top = c.fh - c.picture.getMaxY();
    // The picture's rectangle counts y from the bottom, while pixelToDesign takes it from the top,
    // so each y is subtracted from the frame height first.
    const Vec2 topLeft = v->pixelToDesign(c.picture.getMinX(), top);
    const Vec2 bottomRight = v->pixelToDesign(c.picture.getMaxX(), c.fh - c.picture.getMinY());
    EXPECT_NEAR(topLeft.x, 0.f, 1e-3);
    EXPECT_NEAR(topLeft.y, 480.f, 1e-3);
    EXPECT_NEAR(bottomRight.x, 800.f, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0.f, 1e-3);
    EXPECT_TRUE(v->isPixelOnPicture(c.picture.getMidX(), c.fh - c.picture.getMidY()));
    if (v->hasBand()) {
      EXPECT_FALSE(v->isPixelOnPicture(0.5f, 0.5f));
      // This variant pulls a band pixel onto the picture before converting it. The tolerance is a
      // whole unit because only the axis with the band is pulled in: at 480 x 780, x becomes 0.5 /
      // 0.6 = 0.83.
      const Vec2 edge = v->pixelToDesignOnPicture(0.5f, 0.5f);  // the frame's top-left corner
      EXPECT_NEAR(edge.x, 0.f, 1.f);
      EXPECT_NEAR(edge.y, 480.f, 1.f);
    }
    const Rect px = v->designRectToPixels(Rect(0, 0, 800, 480));
    EXPECT_NEAR(px.origin.x, c.picture.origin.x, 1e-3);
    EXPECT_NEAR(px.origin.y, c.picture.origin.y, 1e-3);
    EXPECT_NEAR(px.size.width, c.picture.size.width, 1e-2);
  }
  // Starts at the other value, so the first check shows that "exact" really writes the result. An
  // unknown name and a null name are both refused with false.
  ResolutionPolicy p = ResolutionPolicy::ShowAll;
  EXPECT_TRUE(parseResolutionPolicy("exact", &p));
  EXPECT_EQ(p, ResolutionPolicy::ExactFit);
  EXPECT_TRUE(parseResolutionPolicy("keep", &p));
  EXPECT_EQ(p, ResolutionPolicy::ShowAll);
  EXPECT_FALSE(parseResolutionPolicy("stretch", &p));
  EXPECT_FALSE(parseResolutionPolicy(nullptr, &p));
}

// Pixel touches through a picture with bands (a 1000 x 400 frame: picture x 166 to 833): a finger
// put down on the band is no touch, and its moves and lift reach nobody; a touch begun on the
// picture and dragged out onto the band stays on the picture's edge.
TEST(DirectorTest, PixelTouchesMapThroughTheBandBesideAKeptPicture) {
  engine::testing::Harness h(engine::testing::Harness::kDefaultStartMs, 1000, 400);
  h.director()->getGlView()->setDesignResolutionSize(800, 480, ResolutionPolicy::ShowAll);
  Scene* scene = Scene::create();
  h.runScene(scene);
  struct Grab : Layer {
    ENGINE_CREATE_FUNC(Grab)
    bool touchBegan(Touch* t) override {
      journal.push_back("began " + where(t));
      return true;
    }
    void touchMoved(Touch* t) override { journal.push_back("moved " + where(t)); }
    void touchEnded(Touch* t) override { journal.push_back("ended " + where(t)); }
    // Rounds to whole design units, so the journal can be compared as exact text although the
    // conversion yields fractions.
    static std::string where(Touch* t) {
      char text[64];
      std::snprintf(text, sizeof text, "%d %.0f %.0f", t->getId(), static_cast<double>(t->getLocation().x),
                    static_cast<double>(t->getLocation().y));
      return text;
    }
    std::vector<std::string> journal;
  };
  Grab* g = Grab::create();
  g->setTouchMode(TouchMode::OneByOne);
  g->setTouchEnabled(true);
  scene->addChild(g);
  TouchDispatcher* touches = h.director()->getTouchDispatcher();
  struct Step {
    TouchPhase phase;
    int id;
    float px, py;
  };
  // The picture is 667 x 400 pixels from x = 166. Touch 2 begins at (499.5 - 166) / 667 * 800 =
  // 400. Its move is held at x = 800, with y = 480 - 20 * 1.2 = 456, and its lift at y = 450 is
  // below the frame, so y is held at 0. Touch 3 gives 1.2 and 478.8, journaled as 1 and 479.
  const Step steps[] = {
      {TouchPhase::Began, 1, 80, 200},      // left band: dropped
      {TouchPhase::Moved, 1, 500, 200},     // ... and so are its moves
      {TouchPhase::Ended, 1, 500, 200},     // ... and its lift
      {TouchPhase::Began, 2, 499.5f, 200},  // the picture's centre
      {TouchPhase::Moved, 2, 950, 20},      // out over the right band, near the top
      {TouchPhase::Ended, 2, 990, 450},     // lifted below the frame, right of the picture
      {TouchPhase::Began, 3, 167, 1},       // near the picture's top-left corner
      {TouchPhase::Ended, 3, 167, 1},
  };
  for (const Step& s : steps) touches->dispatchPixels(s.phase, {{s.id, Vec2(s.px, s.py)}});
  EXPECT_EQ(g->journal, (std::vector<std::string>{"began 2 400 240", "moved 2 800 456", "ended 2 800 0",
                                                  "began 3 1 479", "ended 3 1 479"}));
  // Nothing stays active, neither for the finger dropped on the band nor for the one lifted
  // outside the picture.
  EXPECT_EQ(touches->getActiveTouchCount(), 0u);
}

TEST(DirectorTest, ResetLeavesNothingBehind) {
  Journal j;
  {
    // Lives in an inner block so that its destructor runs before the checks. The journal outside
    // the block is still there to record the destructors.
    engine::testing::Harness h;
    JScene* s = JScene::create(&j, "s");
    h.runScene(s);
    TouchyLayer* l = TouchyLayer::create();
    s->addChild(l);
    Probe* p = Probe::create(&j, "p");
    s->addChild(p);
    // Still pending when the harness goes, as no step is run; the probe must be destroyed all the
    // same.
    p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 1.f);
  }
  EXPECT_EQ(j.count("s:dtor"), 1);
  EXPECT_EQ(j.count("p:dtor"), 1);
  EXPECT_EQ(Director::instance()->getRunningScene(), nullptr);
  // The layer had registered for the back key, so a count of zero shows that the teardown took it
  // out as well.
  EXPECT_EQ(Director::instance()->getBackKeyDispatcher()->getDelegateCount(), 0u);
  EXPECT_EQ(Director::instance()->getGlView(), nullptr);
}

TEST(DirectorTest, RealTimeStepIsMeasuredOnTheClockAndClamped) {
  engine::testing::Harness h(1000);
  Director* d = h.director();
  // There is no earlier call to measure from, so the step is 0 rather than the clock's 1000 ms.
  d->mainLoop();  // first call: dt 0
  EXPECT_EQ(d->getDeltaTime(), 0.f);
  Clock::advance(0.02);
  d->mainLoop();
  EXPECT_NEAR(d->getDeltaTime(), 0.02f, 1e-6);
  // The limit applies to the step handed to the frame, not to the clock, which still shows the
  // full 3000 ms in the sum below.
  Clock::advance(3.0);  // a stall
  d->mainLoop();
  EXPECT_FLOAT_EQ(d->getDeltaTime(), Director::kMaxRealTimeStep);
  EXPECT_EQ(Clock::nowMilliseconds(), 1000 + 20 + 3000);  // mainLoop never moves the clock itself
}

TEST(DirectorTest, PauseStopsTicksButKeepsDrawing) {
  Journal j;
  engine::testing::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::create(&j, "p");
  scene->addChild(p);
  // An interval of 0 makes the timer due in every frame that ticks, so five paused steps without a
  // call mean that no tick got through.
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 0.f);
  h.director()->pause();
  h.step(5);
  EXPECT_EQ(p->firesA, 0);
  h.director()->resume();
  // As after a restart, the first frame after resuming has a step of 0: the timer fires but is
  // handed 0, not the 0.5 passed here.
  h.step(1, 0.5f);
  EXPECT_EQ(p->firesA, 1);
  EXPECT_EQ(p->lastArg, 0.f);
}

TEST(DirectorTest, BadFrameTimesAndNullScenesAreHarmless) {
  Journal j;
  engine::testing::Harness h(1000);
  // Collects the log so the test can look for the message about null scenes; with the echo off,
  // the expected complaints stay out of the test output.
  LogCapture capture;
  capture.setEcho(false);
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::create(&j, "p");
  scene->addChild(p);
  p->runAction(MoveBy::create(1.f, Vec2(10, 0)));
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), std::nanf(""));
  // A frame time that is not a number or is negative counts as no time: neither the move nor the
  // clock advances.
  for (float bad : {std::nanf(""), -1.f, -INFINITY}) h.director()->frame(bad);
  EXPECT_FLOAT_EQ(p->getPositionX(), 0.f);
  EXPECT_EQ(Clock::nowMilliseconds(), 1000);
  // Each null request is dropped and the running scene stays. The good step that follows moves the
  // probe by 0.5 * 10 = 5, so the bad frame times have left no trace in the action either.
  h.director()->replaceScene(nullptr);
  h.director()->runWithScene(nullptr);
  h.director()->pushScene(nullptr);
  h.step(1, 0.5f);
  EXPECT_EQ(h.director()->getRunningScene(), scene);
  EXPECT_FLOAT_EQ(p->getPositionX(), 5.f);
  EXPECT_TRUE(capture.contains("null scene"));
  p->addChild(nullptr);
  p->runAction(nullptr);
  p->addChild(p);  // a node is never its own child
  EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST(RendererTest, EachRendererKeepsTheViewItWasHandedAndTheDirectorHandsOnlyTheInstalledOne) {
  GlView* first = GlView::create();
  GlView* second = GlView::create();
  Renderer installed, other;
  installed.setWindowView(first);
  other.setWindowView(second);
  EXPECT_EQ(installed.windowView(), first);
  EXPECT_EQ(other.windowView(), second);
  // Makes this renderer the one in use. From here on the director passes each change of view to it
  // and leaves the other alone.
  Renderer::install(&installed);
  GlView* next = GlView::create();
  Director::instance()->setGlView(next);
  EXPECT_EQ(installed.windowView(), next);
  EXPECT_EQ(other.windowView(), second);  // a renderer that is not in use keeps its own
  // Clearing the view is passed on too, so the renderer in use does not keep pointing at a view
  // the director has given up.
  Director::instance()->setGlView(nullptr);
  EXPECT_EQ(installed.windowView(), nullptr);
  // The renderers are locals of this test, so the installed one must be taken out of use before it
  // goes out of scope; otherwise later code would reach a destroyed object.
  Renderer::install(nullptr);
}
