// Timers and per-frame updates driven by the director's frame loop.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/testing/Harness.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

struct SchedulerFixture : ::testing::Test {
  Journal j;  // declared first: outlives the harness
  engine::testing::Harness h;
  Scene* scene = nullptr;
  void SetUp() override {
    scene = Scene::create();
    h.runScene(scene);
  }
  // The scene is already running, so the probe enters at once and its timers count from the moment
  // they are scheduled. The scene owns it; the returned pointer is borrowed.
  Probe* addProbe(const std::string& name) {
    Probe* p = Probe::create(&j, name);
    scene->addChild(p);
    return p;
  }
};

// At namespace scope these can be used inside lambdas that capture nothing.
const SelTimer kA = ENGINE_SEL_TIMER(Probe::tickA);
const SelTimer kB = ENGINE_SEL_TIMER(Probe::tickB);

}  // namespace

TEST_F(SchedulerFixture, IntervalTimersFireOnExactTicksWithoutDrift) {
  struct Case {
    float dt;
    float interval;
    int ticks;
    int period;
  };
  // The period is the interval in ticks: 0.05 s at 60 frames a second is 3, and 1.0 s at 0.05 is
  // 20. The long runs would expose rounding errors that build up, as a fire on the wrong tick or a
  // wrong total.
  const Case cases[] = {{1.f / 60.f, 0.05f, 60000, 3}, {0.05f, 1.0f, 20000, 20}, {0.05f, 0.05f, 1000, 1}};
  for (const Case& c : cases) {
    Probe* p = addProbe("p");
    p->schedule(kA, c.interval);
    int fires = 0;
    bool onlyOnPeriod = true;
    for (int tick = 1; tick <= c.ticks; ++tick) {
      const int before = p->firesA;
      h.step(1, c.dt);
      if (p->firesA != before) {
        // This counts ticks in which the timer fired, not calls, to match the expected ticks /
        // period, such as 60000 / 3 = 20000.
        ++fires;
        if (tick % c.period != 0) onlyOnPeriod = false;
        // A timer with a non-zero interval is passed that interval, not the frame time, and the
        // comparison is exact.
        EXPECT_EQ(p->lastArg, c.interval);
      }
    }
    EXPECT_EQ(fires, c.ticks / c.period) << "dt " << c.dt << " interval " << c.interval;
    EXPECT_TRUE(onlyOnPeriod);
    p->removeFromParent();
  }
}

TEST_F(SchedulerFixture, CatchUpFiresSeveralTimesPerTickUpToTheCap) {
  Probe* p = addProbe("p");
  p->schedule(kA, 0.01f);
  int maxInTick = 0;
  for (int i = 0; i < 60; ++i) {
    const int before = p->firesA;
    h.step(1, 1.f / 60.f);
    maxInTick = std::max(maxInTick, p->firesA - before);
  }
  // Sixty ticks make one second, which holds 100 intervals of 0.01 s, so some ticks have to fire
  // twice.
  EXPECT_EQ(p->firesA, 100);
  EXPECT_LE(maxInTick, Scheduler::kMaxFiresPerTick);

  Probe* q = addProbe("q");
  q->schedule(kA, 0.05f);
  h.step(1, 0.2f);
  EXPECT_EQ(q->firesA, 4);

  Probe* r = addProbe("r");
  r->schedule(kA, 0.01f);
  h.step(1, 1.0f);  // a long stall: capped, backlog dropped
  // One second holds 100 due fires. Had the ones above the cap been kept, the next tick would fire
  // more than the single time checked below.
  EXPECT_EQ(r->firesA, Scheduler::kMaxFiresPerTick);
  h.step(1, 0.01f);
  EXPECT_EQ(r->firesA, Scheduler::kMaxFiresPerTick + 1);
}

TEST_F(SchedulerFixture, ScheduleOnceFiresOnceAtItsDelayAndNeverOnTheCurrentTick) {
  Probe* p = addProbe("p");
  p->scheduleOnce(kA, 0.1f);
  h.step(5, 1.f / 60.f);
  EXPECT_EQ(p->firesA, 0);
  h.step(1, 1.f / 60.f);  // 6/60 = 0.1
  EXPECT_EQ(p->firesA, 1);
  h.step(30, 1.f / 60.f);
  EXPECT_EQ(p->firesA, 1);
  EXPECT_FALSE(p->isScheduled(kA));

  // Delay 0 scheduled from inside a timer: fires on the next tick, not the current one.
  Probe* q = addProbe("q");
  // The probe raises its count before it calls the hook, so the first call sees 1.
  q->onB = [](Probe* self) {
    if (self->firesB == 1) self->scheduleOnce(kA, 0.f);
  };
  // Repeat 0 means no further fires after the first, so kB runs once and schedules kA from inside
  // that tick.
  q->schedule(kB, 0.f, 0, 0.f);
  h.step(1);
  EXPECT_EQ(q->firesB, 1);
  EXPECT_EQ(q->firesA, 0);
  h.step(1);
  EXPECT_EQ(q->firesA, 1);
}

TEST_F(SchedulerFixture, OnceTimerMayScheduleItselfAgain) {
  Probe* p = addProbe("p");
  // The timer is finishing while its callback schedules the same selector, and that ending must
  // not take the new timer with it. The first two fires schedule a successor and the third does
  // not, so 60 ticks yield 3.
  p->onA = [](Probe* self) {
    if (self->firesA < 3) self->scheduleOnce(kA, 0.1f);
  };
  p->scheduleOnce(kA, 0.1f);
  h.step(60, 0.05f);
  EXPECT_EQ(p->firesA, 3);
}

TEST_F(SchedulerFixture, IntervalZeroRunsEveryTickWithDt) {
  Probe* p = addProbe("p");
  p->schedule(kA);
  h.step(7, 0.02f);
  EXPECT_EQ(p->firesA, 7);
  // With interval 0 the argument is the frame time, unlike a timer that has an interval.
  EXPECT_FLOAT_EQ(p->lastArg, 0.02f);
}

TEST_F(SchedulerFixture, RepeatAndDelay) {
  Probe* p = addProbe("p");
  p->schedule(kA, 0.1f, 2, 0.5f);  // first at 0.5 s, then 0.6 and 0.7, then done
  std::vector<int> fireTicks;
  for (int tick = 1; tick <= 40; ++tick) {
    const int before = p->firesA;
    h.step(1, 0.05f);
    if (p->firesA != before) fireTicks.push_back(tick);
  }
  // At 0.05 s a tick, 0.5, 0.6 and 0.7 s are ticks 10, 12 and 14. Repeat 2 means two fires after
  // the first, and the loop runs on to tick 40 to show that no more follow.
  EXPECT_EQ(fireTicks, (std::vector<int>{10, 12, 14}));
}

TEST_F(SchedulerFixture, ReschedulingUpdatesTheIntervalWithoutADuplicate) {
  Probe* p = addProbe("p");
  p->schedule(kA, 1.0f);
  p->schedule(kA, 0.1f);
  EXPECT_EQ(h.director()->getScheduler()->getTimerCount(p), 1u);
  h.step(10, 0.05f);
  // The second call replaced the interval: 0.5 s holds five fires at 0.1 s, while at 1.0 s there
  // would be none yet.
  EXPECT_EQ(p->firesA, 5);
}

TEST_F(SchedulerFixture, UnscheduleInsideCallbacks) {
  // A timer unscheduling itself stops.
  Probe* self = addProbe("self");
  self->onA = [](Probe* me) {
    if (me->firesA == 2) me->unschedule(kA);
  };
  self->schedule(kA, 0.05f);
  h.step(20, 0.05f);
  EXPECT_EQ(self->firesA, 2);

  // A timer unscheduling another that has not fired yet this tick prevents that fire.
  Probe* a = addProbe("a");
  Probe* b = addProbe("b");
  static Probe* victim = nullptr;
  // Assigned apart from the declaration, because a static initialiser runs once and a repeated run
  // of the test would keep the old probe.
  victim = b;
  a->onA = [](Probe*) { victim->unschedule(kB); };
  a->schedule(kA, 0.05f);
  b->schedule(kB, 0.05f);
  // Both timers are due on this tick, and a comes first because it was scheduled first.
  h.step(1, 0.05f);
  EXPECT_EQ(a->firesA, 1);
  EXPECT_EQ(b->firesB, 0);

  // A timer scheduled during a tick first fires on a later tick, even with a due interval.
  Probe* c = addProbe("c");
  static Probe* late = nullptr;
  late = addProbe("late");
  c->onA = [](Probe*) {
    if (!late->isScheduled(kB)) late->schedule(kB, 0.f);
  };
  c->schedule(kA, 0.f);
  h.step(1);
  EXPECT_EQ(late->firesB, 0);
  h.step(1);
  EXPECT_EQ(late->firesB, 1);
}

TEST_F(SchedulerFixture, UpdatesRunByPriorityThenInsertionBeforeTimers) {
  Probe* t = addProbe("timer");
  Probe* u0 = addProbe("u0");
  Probe* um1 = addProbe("um1");
  Probe* u0b = addProbe("u0b");
  Probe* u5 = addProbe("u5");
  t->schedule(kA, 0.f);
  u0->scheduleUpdate(0);
  um1->scheduleUpdate(-1);
  u0b->scheduleUpdate();
  u5->scheduleUpdate(5);
  j.clear();
  h.step(1);
  // Priorities ascend, u0 and u0b keep their insertion order at 0, and the timer comes last
  // although it was scheduled before all the updates.
  EXPECT_EQ(j.events, (std::vector<std::string>{"um1:update", "u0:update", "u0b:update", "u5:update", "timer:A"}));
}

TEST_F(SchedulerFixture, TimersFireByTargetOrderThenSchedulingOrder) {
  Probe* first = addProbe("first");
  Probe* second = addProbe("second");
  first->schedule(kB, 0.f);
  second->schedule(kA, 0.f);
  first->schedule(kA, 0.f);
  j.clear();
  h.step(1);
  // Timers are grouped by target, so first:A runs ahead of second:A although it was scheduled
  // later.
  EXPECT_EQ(j.events, (std::vector<std::string>{"first:B", "first:A", "second:A"}));
}

TEST_F(SchedulerFixture, TimerOfANodeNotYetRunningCountsFromEnter) {
  Probe* p = Probe::create(&j, "loading");
  p->scheduleOnce(kA, 0.1f);
  // Five seconds pass, far beyond the 0.1 s delay, yet after entering the timer still needs two
  // full ticks of 0.05 s.
  h.step(100, 0.05f);  // waits off-stage: no accumulation
  EXPECT_EQ(p->firesA, 0);
  EXPECT_GE(p->getReferenceCount(), 1u);  // kept alive by the scheduler
  scene->addChild(p);
  h.step(1, 0.05f);
  EXPECT_EQ(p->firesA, 0);
  h.step(1, 0.05f);
  EXPECT_EQ(p->firesA, 1);
}

TEST_F(SchedulerFixture, ExitPausesAndCleanupRemoves) {
  Probe* p = addProbe("p");
  // Keeps the probe alive after the cleanup below, when neither the scene nor the scheduler holds
  // it.
  p->retain();
  p->schedule(kA, 0.1f);
  h.step(1, 0.05f);
  p->removeFromParentAndCleanup(false);  // paused, kept
  h.step(10, 0.05f);
  EXPECT_EQ(p->firesA, 0);
  scene->addChild(p);
  h.step(1, 0.05f);  // 0.05 before + 0.05 now
  EXPECT_EQ(p->firesA, 1);
  p->removeFromParent();  // cleanup
  EXPECT_FALSE(p->isScheduled(kA));
  scene->addChild(p);
  h.step(10, 0.05f);
  EXPECT_EQ(p->firesA, 1);
  p->release();
}

TEST_F(SchedulerFixture, SchedulerRetainsTargets) {
  bool dead = false;
  Probe* p = addProbe("p");
  p->destroyedFlag = &dead;
  p->schedule(kA, 1.f);
  p->removeFromParentAndCleanup(false);  // the parent lets go, timers stay (paused)
  h.step(1);
  EXPECT_FALSE(dead);
  // This drops the last reference, so p is destroyed here and the flag alone may be read
  // afterwards.
  p->unscheduleAllSelectors();  // the scheduler lets go as well
  EXPECT_TRUE(dead);
}

TEST_F(SchedulerFixture, StoppedLoopTicksNothing) {
  Probe* p = addProbe("p");
  p->schedule(kA, 0.f);
  p->scheduleUpdate();
  h.director()->stopLoop();
  h.step(10);
  EXPECT_EQ(p->firesA, 0);
  h.director()->startLoop();
  h.step(1, 0.5f);
  EXPECT_EQ(p->firesA, 1);
  EXPECT_EQ(p->lastArg, 0.f);  // the first frame after startLoop has dt 0
  EXPECT_EQ(p->lastDt, 0.f);
  h.step(1, 0.5f);
  EXPECT_EQ(p->lastDt, 0.5f);
}

namespace {
// The counted base is not the first base: selectors must still reach the right object.
struct Listener {
  virtual ~Listener() = default;
  virtual void onChange() {}
  // Together with the virtual table this pushes the Node part of MultiNode away from its start, so
  // a selector called without adjusting the pointer would reach the wrong address.
  int padding[3] = {1, 2, 3};
};
class MultiNode : public Listener, public Node {
 public:
  ENGINE_CREATE_FUNC(MultiNode)
  void tick(float) {
    ++ticks;
    self = this;
  }
  int ticks = 0;
  MultiNode* self = nullptr;
};
}  // namespace

TEST_F(SchedulerFixture, SelectorsWorkThroughMultipleInheritance) {
  MultiNode* m = MultiNode::create();
  scene->addChild(m);
  m->schedule(ENGINE_SEL_TIMER(MultiNode::tick), 0.f);
  h.step(2);
  EXPECT_EQ(m->ticks, 2);
  EXPECT_EQ(m->self, m);
  // The selector is built afresh here, so the timer has to be found by comparing values.
  m->unschedule(ENGINE_SEL_TIMER(MultiNode::tick));
  h.step(2);
  EXPECT_EQ(m->ticks, 2);
}

TEST_F(SchedulerFixture, ReschedulingKeepsTheAccumulatedTime) {
  Probe* p = addProbe("p");
  p->schedule(kA, 0.1f);
  h.step(1, 0.05f);
  p->schedule(kA, 0.1f);  // again while scheduled: still one timer, no restart
  h.step(1, 0.05f);
  EXPECT_EQ(p->firesA, 1);
  p->schedule(kA, 0.2f);
  h.step(3, 0.05f);
  EXPECT_EQ(p->firesA, 1);
  // The fire at 0.1 s used up the accumulated time, so the 0.2 s interval needs four ticks of 0.05
  // s from there.
  h.step(1, 0.05f);
  EXPECT_EQ(p->firesA, 2);
}
