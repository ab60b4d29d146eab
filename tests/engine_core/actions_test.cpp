// Interval actions, composition, easing and call-backs, stepped by the director.
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// The journal is declared before the harness and so is destroyed after it, which lets probes dying
// with the harness still write their last event.
struct ActionFixture : ::testing::Test {
  Journal j;
  engine::testing::Harness h;
  Scene* scene = nullptr;
  void SetUp() override {
    scene = Scene::create();
    h.runScene(scene);
  }
  // The returned pointer is borrowed: the scene's child list keeps the probe alive, so it is valid
  // until the probe is removed.
  Probe* addProbe(const std::string& name) {
    Probe* p = Probe::create(&j, name);
    scene->addChild(p);
    return p;
  }
  CallFunc* call(Probe* p) { return CallFunc::create(p, ENGINE_SEL_VOID(Probe::call)); }
};

// A call-back target that is not a node.
class Counter : public RefCounted {
 public:
  // The result sits in the release pool, so a test that reads it after a step needs its own
  // RefPtr.
  static Counter* create() {
    Counter* c = new Counter();
    c->autorelease();
    return c;
  }
  void hit(Node* n) {
    ++hits;
    last = n;
  }
  int hits = 0;
  Node* last = nullptr;
};

}  // namespace

// Twenty ticks of 0.05 s have to add up to the full second although 0.05 has no exact binary form.
// After 19 ticks the call must still be waiting, and the 20th both lands the move on 100 and fires
// it.
TEST_F(ActionFixture, MoveToCompletesOnItsLastTickAndTheFollowingCallbackFiresThen) {
  Probe* p = addProbe("p");
  p->runAction(Sequence::create({MoveTo::create(1.0f, Vec2(100, 0)), call(p)}));
  h.step(10, 0.05f);
  EXPECT_NEAR(p->getPositionX(), 50.f, 1e-3);
  h.step(9, 0.05f);
  EXPECT_EQ(j.count("p:call"), 0);
  h.step(1, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 100.f);
  EXPECT_EQ(j.count("p:call"), 1);
  EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
}

// The start value is taken inside runAction, not on the first tick. Had it been taken when the
// node entered the scene, the scale would run from 0.5 and stand at 0.75 half-way instead of 0.5.
TEST_F(ActionFixture, ActionOnANodeNotRunningWaitsAndKeepsItsStartValue) {
  Probe* p = Probe::create(&j, "p");
  p->setScale(0.f);
  p->runAction(ScaleTo::create(1.0f, 1.0f));
  p->setScale(0.5f);  // after runAction: the captured start stays 0
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(p->getScale(), 0.5f);  // paused: untouched
  scene->addChild(p);
  h.step(10, 0.05f);
  EXPECT_NEAR(p->getScale(), 0.5f, 1e-4);  // from 0: half-way after 0.5 s
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(p->getScale(), 1.f);
}

TEST_F(ActionFixture, OneLongTickCompletesEveryCrossedMemberInOrder) {
  Probe* a = addProbe("a");
  Probe* b = addProbe("b");
  a->runAction(Sequence::create({DelayTime::create(0.1f), call(a), DelayTime::create(0.1f), call(b)}));
  // Drops the enter events, because the whole journal is compared below.
  j.clear();
  // The tick of 0.5 s passes the ends of both delays, at 0.1 s and 0.2 s, so both calls are due
  // within it.
  h.step(1, 0.5f);
  EXPECT_EQ(j.events, (std::vector<std::string>{"a:call", "b:call"}));
}

// The second move must start from where the first one ended. If both captured their start at 0
// when the sequence began, the node would end at 10 and not 20.
TEST_F(ActionFixture, SequenceMembersCaptureStartWhenReached) {
  Probe* p = addProbe("p");
  p->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(10, 0))}));
  h.step(20, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 20.f);
}

TEST_F(ActionFixture, InstantMembersAtTheStartFireOnTheFirstStepEvenWithZeroDt) {
  Probe* p = addProbe("p");
  p->runAction(Sequence::create({call(p), DelayTime::create(1.f)}));
  // Restarting the loop makes the next frame carry no time, so the call can only fire because its
  // member has no length, not because time has passed.
  h.director()->stopLoop();
  h.director()->startLoop();  // next dt 0
  h.step(1);
  EXPECT_EQ(j.count("p:call"), 1);
  Probe* q = addProbe("q");
  // A delay of zero length is finished in the step that reaches it, so the call behind it does not
  // wait for another tick.
  q->runAction(Sequence::create({DelayTime::create(0.f), call(q)}));
  h.step(1);
  EXPECT_EQ(j.count("q:call"), 1);
}

// After 0.5 s the short move is done while the scale is half-way from 1 to 2, at 1.5. The call
// behind the spawn has to wait for the scale's full second.
TEST_F(ActionFixture, SpawnLastsForItsLongestMember) {
  Probe* p = addProbe("p");
  p->runAction(
      Sequence::create({Spawn::create({MoveTo::create(0.5f, Vec2(50, 0)), ScaleTo::create(1.0f, 2.f)}), call(p)}));
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 50.f);
  EXPECT_NEAR(p->getScale(), 1.5f, 1e-4);
  EXPECT_EQ(j.count("p:call"), 0);
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(p->getScale(), 2.f);
  EXPECT_EQ(j.count("p:call"), 1);
}

TEST_F(ActionFixture, EaseBackOutOvershootsAndEaseBackInDipsFirst) {
  Probe* p = addProbe("p");
  p->setScale(0.f);
  p->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.f)));
  // 0.4 s of 0.5 s; the curve is past its target here, at about 1.05, and returns to exactly 1 at
  // the end.
  h.step(8, 0.05f);  // t = 0.8
  EXPECT_GT(p->getScale(), 1.f);
  h.step(2, 0.05f);
  EXPECT_FLOAT_EQ(p->getScale(), 1.f);

  Probe* q = addProbe("q");
  q->runAction(EaseBackIn::create(MoveTo::create(1.f, Vec2(100, 0))));
  // A tenth of the way in, the curve is slightly below zero, so the node first moves backwards, to
  // about -1.4.
  h.step(2, 0.05f);
  EXPECT_LT(q->getPositionX(), 0.f);
  h.step(18, 0.05f);
  EXPECT_FLOAT_EQ(q->getPositionX(), 100.f);
}

TEST_F(ActionFixture, EaseCurvesAtKnownPoints) {
  // One inner action can serve all the eases because none of them is run; only their curve
  // functions are evaluated.
  ActionInterval* inner = DelayTime::create(1.f);
  struct Case {
    ActionEase* ease;
    float t;
    float expected;
  };
  // The exponential values are 2^-5 = 0.03125 and its complement. EaseIn raises the time to the
  // rate, 0.5^2 = 0.25, and EaseOut takes the root, 0.25^(1/2) = 0.5.
  const Case cases[] = {
      {EaseBackIn::create(inner), 0.5f, -0.0876975f},      {EaseBackOut::create(inner), 0.5f, 1.0876975f},
      {EaseExponentialOut::create(inner), 0.5f, 0.96875f}, {EaseExponentialIn::create(inner), 0.5f, 0.03125f},
      {EaseIn::create(inner, 2.f), 0.5f, 0.25f},           {EaseOut::create(inner, 2.f), 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-6);
    // The ends are compared exactly, so an eased action starts and finishes precisely on its
    // values. An exponential curve does not give this by itself: 2^(10 * (0 - 1)) is about 0.001,
    // not 0.
    EXPECT_EQ(c.ease->ease(0.f), 0.f);
    EXPECT_EQ(c.ease->ease(1.f), 1.f);
  }
}

TEST_F(ActionFixture, RepeatForeverCarriesExcessTime) {
  Probe* p = addProbe("p");
  Probe* ref = addProbe("ref");
  p->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(1.f, 0.85f), ScaleTo::create(1.f, 1.f)})));
  ref->runAction(Sequence::create({ScaleTo::create(1.f, 0.85f), ScaleTo::create(1.f, 1.f)}));
  h.step(1, 0.5f);
  // A quarter through the 2 s cycle the scale is half-way from 1 to 0.85, at 0.925.
  const float atHalf = ref->getScale();
  // 2.5 s is one whole cycle of 2 s plus 0.5 s, so the repeated sequence must be where the single
  // one was after 0.5 s.
  h.step(4, 0.5f);  // 2.5 s
  EXPECT_NEAR(p->getScale(), atHalf, 1e-5);
  // Uneven steps cross the boundary with carry-over.
  Probe* q = addProbe("q");
  // Were the excess dropped at the end of a run, the node would stand at 10 after the second step
  // instead of 14.
  q->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2(10, 0))));
  h.step(1, 0.7f);
  h.step(1, 0.7f);  // 1.4 s: one run (10) plus 0.4 of the next
  EXPECT_NEAR(q->getPositionX(), 14.f, 1e-4);
}

// Each run takes 0.5 s and captures its start anew, so the moves add up: two runs in the first
// second give 20, the third gives 30. The call fires only when the third run ends.
TEST_F(ActionFixture, RepeatRunsTheInnerActionNTimesWithRestart) {
  Probe* p = addProbe("p");
  p->runAction(Sequence::create({Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3), call(p)}));
  h.step(10, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 20.f, 1e-4);
  EXPECT_EQ(j.count("p:call"), 0);
  h.step(5, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 30.f, 1e-4);
  EXPECT_EQ(j.count("p:call"), 1);
}

TEST_F(ActionFixture, ReverseOfScaleByAndOfAnEasedRotate) {
  Probe* p = addProbe("p");
  ScaleBy* s = ScaleBy::create(0.1f, 1.0f, 1.2f);
  // The reverse is made before either action has run, so it must work from the factors alone: 1.2
  // up, then 1 / 1.2 back to 1. The factor for x is 1 and leaves that axis as it is.
  p->runAction(Sequence::create({s, s->reverse()}));
  h.step(2, 0.05f);
  EXPECT_NEAR(p->getScaleY(), 1.2f, 1e-5);
  h.step(2, 0.05f);
  EXPECT_FLOAT_EQ(p->getScaleX(), 1.f);
  EXPECT_FLOAT_EQ(p->getScaleY(), 1.f);

  Probe* q = addProbe("q");
  ActionInterval* shake = EaseExponentialOut::create(RotateBy::create(0.1f, 15.f));
  ActionInterval* back = shake->reverse();
  // The reverse of an ease-out has to be an ease-in around the reversed rotation; only then does
  // the way back mirror the way out. The assertion also keeps a null pointer out of the sequence
  // below.
  ASSERT_NE(dynamic_cast<EaseExponentialIn*>(back), nullptr);
  q->runAction(Sequence::create({shake, back}));
  h.step(2, 0.05f);
  EXPECT_FLOAT_EQ(q->getRotation(), 15.f);
  h.step(2, 0.05f);
  EXPECT_FLOAT_EQ(q->getRotation(), 0.f);
}

TEST_F(ActionFixture, RotateToTakesOneTurnAtMost) {
  struct Case {
    float from;
    float to;
    float end;
    float midway;
  };
  // The start is first brought within one turn, so 360 counts as 0. A difference above 180 then
  // loses one turn: 720 becomes 360, and 10 to 350 becomes -20, ending at -10 and passing 0
  // half-way. A difference of -90, from 45 to -45, is used as it is.
  const Case cases[] = {
      {0.f, 720.f, 360.f, 180.f},
      {360.f, 720.f, 360.f, 180.f},
      {45.f, -45.f, -45.f, 0.f},
      {10.f, 350.f, -10.f, 0.f},
  };
  for (const Case& c : cases) {
    Probe* p = addProbe("p");
    p->setRotation(c.from);
    p->runAction(RotateTo::create(1.f, c.to));
    h.step(10, 0.05f);
    EXPECT_NEAR(p->getRotation(), c.midway, 1e-3) << c.from << " -> " << c.to;
    h.step(10, 0.05f);
    EXPECT_NEAR(p->getRotation(), c.end, 1e-4) << c.from << " -> " << c.to;
    p->removeFromParent();
  }
}

TEST_F(ActionFixture, FadesUseAbsoluteStartsFadeToUsesTheCurrent) {
  Probe* p = addProbe("p");
  p->runAction(FadeIn::create(1.f));
  h.step(1, 0.05f);
  // One tick is a twentieth of the second, and 255 / 20 = 12.75, hence the bound of 13.
  EXPECT_LE(p->getOpacity(), 13);  // from 0 although it was 255
  h.step(19, 0.05f);
  EXPECT_EQ(p->getOpacity(), 255);
  p->runAction(FadeOut::create(0.5f));
  h.step(10, 0.05f);
  EXPECT_EQ(p->getOpacity(), 0);
  p->setOpacity(100);
  p->runAction(FadeTo::create(1.f, 200));
  h.step(10, 0.05f);
  // Half-way from the opacity set just before, 100, to 200. A fade with a fixed start of 0 or 255
  // would miss 150.
  EXPECT_EQ(p->getOpacity(), 150);
  h.step(10, 0.05f);
  EXPECT_EQ(p->getOpacity(), 200);
}

// Each channel moves on its own: half-way, red has risen from 0 to 50, green has stayed at 100 and
// blue has fallen from 200 to 100.
TEST_F(ActionFixture, TintToInterpolatesColour) {
  Probe* p = addProbe("p");
  p->setColor(Color3B(0, 100, 200));
  p->runAction(TintTo::create(1.f, 100, 100, 0));
  h.step(10, 0.05f);
  EXPECT_EQ(p->getColor(), Color3B(50, 100, 100));
  h.step(10, 0.05f);
  EXPECT_EQ(p->getColor(), Color3B(100, 100, 0));
}

TEST_F(ActionFixture, JumpByHopsAndJumpToEndsOnItsPoint) {
  Probe* p = addProbe("p");
  p->setPosition(5, 7);
  // Two hops in 0.4 s take 0.2 s each, so the peaks of 20 above the start height 7 fall at 0.1 s
  // and 0.3 s, and the node touches down at 0.2 s and 0.4 s.
  p->runAction(JumpBy::create(0.4f, Vec2(0, 0), 20.f, 2));
  const float expected[] = {27.f, 7.f, 27.f, 7.f};  // at 0.1, 0.2, 0.3, 0.4 s
  for (float y : expected) {
    h.step(1, 0.1f);
    EXPECT_NEAR(p->getPositionY(), y, 1e-3);
  }
  // Starts from (5, 7), where the first jump ended, and takes an absolute target instead of an
  // offset.
  p->runAction(JumpTo::create(0.3f, Vec2(50, 7), 20.f, 1));
  h.step(3, 0.1f);
  EXPECT_NEAR(p->getPositionX(), 50.f, 1e-4);
  EXPECT_NEAR(p->getPositionY(), 7.f, 1e-4);
}

TEST_F(ActionFixture, BezierFollowsTheCurveToItsEnd) {
  Probe* p = addProbe("p");
  p->setPosition(10, 10);
  // The first point is the end of the curve and the other two are its control points, all relative
  // to the start. Half-way the control points weigh 3/8 each and the end 1/8: x = 37.5 + 12.5 =
  // 50, y = 37.5 + 37.5 = 75.
  BezierConfig c{Vec2(100, 0), Vec2(0, 100), Vec2(100, 100)};
  p->runAction(BezierBy::create(1.f, c));
  h.step(10, 0.05f);
  EXPECT_NEAR(p->getPositionX(), 10.f + 50.f, 1e-3);
  EXPECT_NEAR(p->getPositionY(), 10.f + 75.f, 1e-3);
  h.step(10, 0.05f);
  EXPECT_NEAR(p->getPositionX(), 110.f, 1e-4);
  EXPECT_NEAR(p->getPositionY(), 10.f, 1e-4);
  // Here the points are absolute: the node goes from (110, 10) to the first point, the origin.
  p->runAction(BezierTo::create(1.f, BezierConfig{Vec2(0, 0), Vec2(0, 50), Vec2(0, 50)}));
  h.step(20, 0.05f);
  EXPECT_NEAR(p->getPositionX(), 0.f, 1e-4);
  EXPECT_NEAR(p->getPositionY(), 0.f, 1e-4);
}

TEST_F(ActionFixture, CallbackThatRestartsItsOwnNodeKeepsAnExactCycle) {
  // The flap cycle: the last member stops every action of the node and runs the sequence anew.
  static std::vector<double> starts;
  // The list is static and would keep its entries if the test ran again in the same process.
  starts.clear();
  static engine::testing::Harness* harness = nullptr;
  harness = &h;
  Probe* p = addProbe("bird");
  p->onCall = [](Probe* self) {
    // This also stops the sequence that is making this very call, so the engine must keep that
    // action usable until the call returns.
    self->stopAllActions();
    starts.push_back(harness->getElapsed());
    self->runAction(Sequence::create(
        {DelayTime::create(1.0f), DelayTime::create(0.2f), CallFunc::create(self, ENGINE_SEL_VOID(Probe::call))}));
  };
  p->runAction(Sequence::create(
      {DelayTime::create(1.0f), DelayTime::create(0.2f), CallFunc::create(p, ENGINE_SEL_VOID(Probe::call))}));
  // A cycle is 24 ticks of 0.05 s, so the third one ends on the last tick. A tick lost at each
  // restart would show up as 0.05 s more drift per cycle.
  h.step(72, 0.05f);  // 3.6 s
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0], 1.2, 1e-4);
  EXPECT_NEAR(starts[1], 2.4, 1e-4);
  EXPECT_NEAR(starts[2], 3.6, 1e-4);
  // Only the sequence started by the last call is left; the stopped ones must not linger.
  EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, NodeRemovingItselfInsideItsOwnCallback) {
  bool dead = false;
  Probe* p = addProbe("coin");
  p->destroyedFlag = &dead;
  p->onCall = [](Probe* self) { self->removeFromParentAndCleanup(true); };
  p->runAction(Sequence::create({DelayTime::create(0.1f), call(p), MoveBy::create(1.f, Vec2(100, 0))}));
  h.step(1, 0.05f);
  h.step(1, 0.05f);  // the call-back removes it; it lives to the end of its step
  // The pointer p dangles from here on, so the test asks only the flag and the journal. The move
  // behind the call must not bring the removed node back into use.
  EXPECT_TRUE(dead);
  EXPECT_EQ(j.count("coin:call"), 1);
}

TEST_F(ActionFixture, RemoveSelfAndNonNodeCallbackTargets) {
  Counter* counter = Counter::create();
  // Keeps the counter readable after the pool has dropped the creating reference and the action
  // has let go.
  RefPtr<Counter> keep(counter);
  Probe* p = addProbe("strip");
  p->runAction(Sequence::create(
      {DelayTime::create(0.1f), CallFuncN::create(counter, ENGINE_SEL_NODE(Counter::hit)), RemoveSelf::create()}));
  h.step(1, 0.05f);  // the counter is now kept by the action and by this test
  EXPECT_EQ(counter->getReferenceCount(), 2u);
  h.step(1, 0.05f);
  EXPECT_EQ(counter->hits, 1);
  // Only the address is compared, since the node has already been taken out of the scene.
  EXPECT_EQ(counter->last, p);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  h.step(1);
  EXPECT_EQ(counter->getReferenceCount(), 1u);  // the finished action let go of its target
}

TEST_F(ActionFixture, CallFuncNDPassesNodeAndData) {
  Probe* layer = addProbe("layer");
  Probe* bird = addProbe("bird");
  int payload = 5;
  // The call goes to the layer, but the node it receives is the one running the action, the bird.
  // The data pointer is passed on untouched, so what it points to must live until the call.
  bird->runAction(CallFuncND::create(layer, ENGINE_SEL_NODE_DATA(Probe::callNodeData), &payload));
  h.step(1);
  EXPECT_EQ(layer->lastNode, bird);
  EXPECT_EQ(layer->lastData, &payload);
  bird->runAction(CallFuncN::create(layer, ENGINE_SEL_NODE(Probe::callNode)));
  h.step(1);
  EXPECT_EQ(j.count("layer:callN"), 1);
}

TEST_F(ActionFixture, ActionsAddedDuringAStepStartOnTheNextTick) {
  Probe* p = addProbe("p");
  static Probe* other = nullptr;
  other = addProbe("other");
  // The new action is added while the manager is stepping. It must not receive the current 0.5 s:
  // the other node stays at 0 in this tick and reaches 5, half of its move, in the next.
  p->onCall = [](Probe*) { other->runAction(MoveBy::create(1.f, Vec2(10, 0))); };
  p->runAction(call(p));
  h.step(1, 0.5f);
  EXPECT_FLOAT_EQ(other->getPositionX(), 0.f);
  h.step(1, 0.5f);
  EXPECT_FLOAT_EQ(other->getPositionX(), 5.f);
}

TEST_F(ActionFixture, StopActionByTagAndQueries) {
  Probe* p = addProbe("p");
  Action* a = MoveBy::create(1.f, Vec2(10, 0));
  a->setTag(7);
  p->runAction(a);
  p->runAction(RotateBy::create(1.f, 90.f));
  EXPECT_EQ(p->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(p->getActionByTag(7), a);
  // Takes out only the tagged move. The untagged rotation goes on and reaches 45 of its 90 degrees
  // after 0.5 s.
  p->stopActionByTag(7);
  EXPECT_EQ(p->getActionByTag(7), nullptr);
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 0.f);
  EXPECT_NEAR(p->getRotation(), 45.f, 1e-3);
}

TEST_F(ActionFixture, OpacityCascadeIsOptIn) {
  Probe* number = addProbe("number");
  number->setCascadeOpacityEnabled(true);
  Node* digit = Node::create();
  number->addChild(digit);
  // Half-way through the fade the parent is at about 127.5. The child shows that value, while its
  // own opacity stays 255.
  number->runAction(FadeOut::create(2.f));
  h.step(20, 0.05f);
  EXPECT_NEAR(digit->getDisplayedOpacity(), 128, 1);
  EXPECT_EQ(digit->getOpacity(), 255);

  // The layer's opacity of 160 must not reach its child, because cascading was not switched on.
  ColorLayer* strip = ColorLayer::create(Color4B(20, 20, 20, 160), 100, 50);
  Node* egg = Node::create();
  strip->addChild(egg);
  scene->addChild(strip);
  EXPECT_EQ(egg->getDisplayedOpacity(), 255);
  EXPECT_EQ(strip->getDisplayedOpacity(), 160);
}

TEST_F(ActionFixture, OneActionObjectRunsOnOneNodeAtATime) {
  Probe* a = addProbe("a");
  Probe* b = addProbe("b");
  MoveBy* move = MoveBy::create(0.5f, Vec2(10, 0));
  RefPtr<MoveBy> keep(move);  // outlives its first run
  a->runAction(move);
  {
    LogCapture capture;
    capture.setEcho(false);
    // The second run is refused with a log line, not queued. Accepting it would overwrite the
    // start and target node the first run still depends on.
    b->runAction(move);
    EXPECT_TRUE(capture.contains("already running"));
  }
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(a->getPositionX(), 10.f);
  // A finished action starts afresh, with its start taken from the new node.
  b->runAction(move);  // finished: it may run again
  h.step(10, 0.05f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 10.f);
}

TEST_F(ActionFixture, ZeroLengthMembersAndRepeatsNeverDivideByZero) {
  Probe* p = addProbe("p");
  // Repeats without length take no time, so all three runs fit into one tick.
  p->runAction(Repeat::create(call(p), 3));  // three calls in the first step
  h.step(1);
  EXPECT_EQ(j.count("p:call"), 3);
  Probe* q = addProbe("q");
  // An endless repeat of something without length has to stop after one run per tick, otherwise it
  // would loop for ever inside the first step.
  q->runAction(RepeatForever::create(Sequence::create({call(q)})));  // once per tick
  h.step(4);
  EXPECT_EQ(j.count("q:call"), 4);
  Probe* s = addProbe("s");
  s->runAction(Sequence::create({}));  // empty: done at once
  h.step(1);
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
  Probe* m = addProbe("m");
  // With no duration there is no fraction to compute, so the node goes straight to the target.
  m->runAction(MoveTo::create(0.f, Vec2(7, 8)));
  h.step(1);
  EXPECT_EQ(m->getPosition(), Vec2(7, 8));
}

TEST_F(ActionFixture, SpawnMembersThatAreInstantFireOnce) {
  Probe* p = addProbe("p");
  // The spawn goes on updating its members for 0.2 s, yet the instant one may fire only the first
  // time.
  p->runAction(Spawn::create({call(p), MoveBy::create(0.2f, Vec2(10, 0))}));
  h.step(10, 0.05f);
  EXPECT_EQ(j.count("p:call"), 1);
  EXPECT_FLOAT_EQ(p->getPositionX(), 10.f);
}

TEST_F(ActionFixture, EasingAppliesToTheTimeOfASpawn) {
  Probe* p = addProbe("p");
  p->setScale(0.f);
  // The ease bends the time handed to the spawn, so all members overshoot together: at t = 0.8
  // both scale and position are beyond their targets. The 720 degree target ends at 360, by the
  // one-turn rule of RotateTo.
  p->runAction(EaseBackOut::create(
      Spawn::create({MoveTo::create(0.5f, Vec2(100, 0)), RotateTo::create(0.5f, 720.f), ScaleTo::create(0.5f, 1.f)})));
  h.step(8, 0.05f);
  EXPECT_GT(p->getScale(), 1.f);
  EXPECT_GT(p->getPositionX(), 100.f);
  h.step(2, 0.05f);
  EXPECT_FLOAT_EQ(p->getScale(), 1.f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 100.f);
  EXPECT_NEAR(p->getRotation(), 360.f, 1e-4);
}

TEST_F(ActionFixture, ReverseOfASequencePlaysItBackwards) {
  Probe* p = addProbe("p");
  ActionInterval* there = Sequence::create({MoveBy::create(0.2f, Vec2(10, 0)), RotateBy::create(0.2f, 30.f)});
  // Both the order and each member are reversed: first the rotation by -30, then the move by -10.
  ActionInterval* back = there->reverse();
  ASSERT_NE(back, nullptr);
  p->runAction(Sequence::create({there, back}));
  h.step(8, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 10.f);
  EXPECT_FLOAT_EQ(p->getRotation(), 30.f);
  h.step(4, 0.05f);  // the rotation undoes first
  EXPECT_NEAR(p->getRotation(), 0.f, 1e-4);
  EXPECT_FLOAT_EQ(p->getPositionX(), 10.f);
  h.step(4, 0.05f);
  EXPECT_NEAR(p->getPositionX(), 0.f, 1e-4);
  // A member without a reverse: no reverse for the whole.
  LogCapture quiet;
  quiet.setEcho(false);
  // MoveTo knows only where it ends, not where it started, so a caller of reverse() must be ready
  // for null.
  EXPECT_EQ(Sequence::create({MoveTo::create(1.f, Vec2(1, 1))})->reverse(), nullptr);
}

TEST_F(ActionFixture, CleanupOfANodeOwnedOnlyByItsActions) {
  bool dead = false;
  Probe* p = Probe::create(&j, "orphan");  // never added anywhere
  p->destroyedFlag = &dead;
  // A node outside any scene has its action paused, but the manager retains it all the same.
  p->runAction(MoveBy::create(1.f, Vec2(1, 0)));
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 1.f);
  h.step(1);  // only the action manager and the scheduler keep it now
  EXPECT_FALSE(dead);
  // The last references go while the node's own method is still running, so it must not be freed
  // before that method is through.
  p->cleanup();  // both let go; the node finishes its cleanup first
  EXPECT_TRUE(dead);
}
