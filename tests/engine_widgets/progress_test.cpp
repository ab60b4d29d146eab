// Progress timers: the percentage clamp, the bar and radial geometry as drawn, and the progress
// actions' timing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RecordingRenderer.h"
#include "TestFixtures.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ProgressTo.h"

using namespace engine;

namespace {

// Each test gets fresh file and texture state, a 200 x 20 picture and a running scene. makeTimer
// wraps that picture in a timer, and the tests either read the timer's geometry directly or add it
// to scene_ and record what a step draws. The picture's size is behind the pixel numbers expected
// below.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::instance()->reset();
    TextureCache::instance()->reset();
    widgets_test::addPng("bar.png", 200, 20);
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  void TearDown() override {
    TextureCache::instance()->reset();
    FileUtils::instance()->reset();
  }
  // A missing sprite is reported here and then passed on; ProgressTimer::create answers null for
  // it, so callers get null as well.
  ProgressTimer* makeTimer() {
    Sprite* sprite = Sprite::create("bar.png");
    EXPECT_NE(sprite, nullptr);
    return ProgressTimer::create(sprite);
  }
  engine::testing::Harness harness_;
  Scene* scene_ = nullptr;
};

// Even-odd test of a point against a polygon.
bool inside(const std::vector<Vec2>& poly, const Vec2& p) {
  bool in = false;
  // j trails i by one and starts at the last vertex, which closes the polygon.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // The edge counts only if its ends lie on different sides of the point's height. That also
    // excludes horizontal edges, so the division never has a zero divisor. Points exactly on an
    // edge can go either way, so the tests pick points away from the edges.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

// Whether a point (normalised picture coordinates) is covered by one of the drawn fan triangles.
bool coveredByFan(const std::vector<Quad>& quads, const Vec2& p, const Rect& box) {
  for (const Quad& q : quads) {
    // A fan triangle is read from three corners of its quad; tl is ignored. Dividing by the box
    // makes the result independent of the picture's shape: (450, 245) in the box at (300, 230) of
    // 200 x 20 becomes (0.75, 0.75).
    std::vector<Vec2> tri{{(q.bl.x - box.origin.x) / box.size.width, (q.bl.y - box.origin.y) / box.size.height},
                          {(q.br.x - box.origin.x) / box.size.width, (q.br.y - box.origin.y) / box.size.height},
                          {(q.tr.x - box.origin.x) / box.size.width, (q.tr.y - box.origin.y) / box.size.height}};
    if (inside(tri, p)) return true;
  }
  return false;
}

// Counts callbacks. It is reference counted because it serves as the target of a CallFunc action.
class Recorder : public RefCounted {
 public:
  void done() { ++calls; }
  int calls = 0;
};

}  // namespace

TEST_F(ProgressTest, PercentageIsClampedToZeroAndHundred) {
  ProgressTimer* t = makeTimer();
  ASSERT_NE(t, nullptr);
  // Not-a-number fails every comparison, so a plain min and max clamp may let it through; it has
  // to end at 0, while infinity ends at 100.
  struct Case {
    float in;
    float out;
  } cases[] = {{-5.f, 0.f},
               {0.f, 0.f},
               {30.f, 30.f},
               {100.f, 100.f},
               {250.f, 100.f},
               {std::numeric_limits<float>::quiet_NaN(), 0.f},
               {std::numeric_limits<float>::infinity(), 100.f}};
  for (const Case& c : cases) {
    t->setPercentage(c.in);
    EXPECT_FLOAT_EQ(t->getPercentage(), c.out) << c.in;
  }
  EXPECT_EQ(t->getContentSize(), Size(200, 20));  // the sprite's
  EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTest, BarFillsFromTheMidpointAlongItsRate) {
  // On each axis the visible size is 1 - rate x (1 - percent / 100), and the origin is midpoint x
  // (1 - size). For midpoint 1, rate 1 and 25 % that gives a width of 0.25 starting at 0.75. A
  // rate of 0 leaves the axis at full size, whatever its midpoint.
  struct Case {
    Vec2 midpoint;
    Vec2 rate;
    float percent;
    Rect expected;  // normalised
  } cases[] = {
      {{0, 0}, {1, 0}, 30, {0, 0, 0.3f, 1}},     // the splash bar: left to right, full height
      {{0, 0.5f}, {1, 0}, 30, {0, 0, 0.3f, 1}},  // the experience bar
      {{0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},          {{1, 0}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},  // right to left
      {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}}, {{0, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},       // bottom to top
      {{0, 0}, {1, 1}, 50, {0, 0, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    // Never added to the scene, since getBarRect is read without drawing.
    ProgressTimer* t = makeTimer();
    t->setType(ProgressTimer::Type::Bar);
    t->setMidpoint(c.midpoint);
    t->setBarChangeRate(c.rate);
    t->setPercentage(c.percent);
    const Rect r = t->getBarRect();
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5f);
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5f);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5f);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5f);
  }
}

TEST_F(ProgressTest, BarIsDrawnAsTheVisiblePartOfThePicture) {
  ProgressTimer* t = makeTimer();
  t->setType(ProgressTimer::Type::Bar);
  t->setMidpoint(Vec2(0, 0.5f));
  t->setBarChangeRate(Vec2(1, 0));
  t->setPercentage(30);
  t->setPosition(400, 240);  // box (300, 230) .. (500, 250)
  scene_->addChild(t);
  widgets_test::RecordingRenderer recorder;
  harness_.step(1);
  ASSERT_EQ(recorder.quadCount(), 1u);
  const Quad& q = recorder.draws[0].quads[0];
  EXPECT_FLOAT_EQ(q.bl.x, 300.f);
  // 30 % of the 200 units of width is 60, added to the left edge at 300.
  EXPECT_FLOAT_EQ(q.br.x, 360.f);
  EXPECT_FLOAT_EQ(q.bl.y, 230.f);
  EXPECT_FLOAT_EQ(q.tl.y, 250.f);
  EXPECT_NEAR(q.br.u, 0.3f, 1e-5f);  // the left 30 % of the picture, not a squeezed whole
  EXPECT_NEAR(q.bl.u, 0.f, 1e-5f);
  // An empty bar must draw nothing at all, not a quad of zero width.
  t->setPercentage(0);
  recorder.clear();
  harness_.step(1);
  EXPECT_EQ(recorder.quadCount(), 0u);
}

TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelveOClock) {
  // Points are in normalised picture coordinates with y upwards, so 25 % covers the upper right
  // quarter and 50 % the right half. The first row also tries points close to both edges of the
  // quarter, to catch a sweep that starts or ends at the wrong angle.
  struct Case {
    float percent;
    std::vector<Vec2> in;
    std::vector<Vec2> out;
  } cases[] = {
      {25, {{0.75f, 0.75f}, {0.9f, 0.55f}, {0.55f, 0.95f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
      {50, {{0.75f, 0.75f}, {0.75f, 0.25f}}, {{0.25f, 0.75f}, {0.25f, 0.25f}}},
      {75, {{0.75f, 0.25f}, {0.25f, 0.25f}}, {{0.25f, 0.75f}}},
      {100, {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.1f, 0.9f}}, {}},
      {0, {}, {{0.75f, 0.75f}, {0.25f, 0.25f}}},
  };
  for (const Case& c : cases) {
    ProgressTimer* t = makeTimer();
    t->setType(ProgressTimer::Type::Radial);
    t->setPercentage(c.percent);
    t->setPosition(400, 240);
    scene_->addChild(t);
    widgets_test::RecordingRenderer recorder;
    harness_.step(1);
    std::vector<Quad> quads;
    // The fan may be spread over several draws, so all their quads are gathered before the points
    // are tested.
    for (const auto& d : recorder.draws) quads.insert(quads.end(), d.quads.begin(), d.quads.end());
    // The 200 x 20 picture centred on (400, 240).
    const Rect box(300, 230, 200, 20);
    for (const Vec2& p : c.in)
      EXPECT_TRUE(coveredByFan(quads, p, box)) << c.percent << "% (" << p.x << "," << p.y << ")";
    for (const Vec2& p : c.out)
      EXPECT_FALSE(coveredByFan(quads, p, box)) << c.percent << "% (" << p.x << "," << p.y << ")";
    // The outside points alone would miss a sliver lying elsewhere, so zero percent must have no
    // quads.
    if (c.percent == 0) {
      EXPECT_TRUE(quads.empty());
    }
    // Leaves the scene empty, so the next recording holds only its own timer.
    t->removeFromParent();
  }
}

TEST_F(ProgressTest, ProgressToMovesLinearlyAndCallsBackOnTheLastFrame) {
  ProgressTimer* t = makeTimer();
  scene_->addChild(t);
  // The test owns this reference and gives it up only after the last look at calls.
  Recorder* rec = new Recorder();
  t->runAction(
      Sequence::create({ProgressTo::create(1.0f, 100), CallFunc::create(rec, ENGINE_SEL_VOID(Recorder::done))}));
  // Half of the one-second action, starting from the new timer's 0.
  harness_.step(10, 0.05f);
  EXPECT_NEAR(t->getPercentage(), 50.f, 1e-3f);
  EXPECT_EQ(rec->calls, 0);
  // The twentieth step completes the second. The callback has to run in that same frame, not one
  // frame later.
  harness_.step(10, 0.05f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 100.f);
  EXPECT_EQ(rec->calls, 1);
  rec->release();
}

TEST_F(ProgressTest, ProgressDownAndFromTo) {
  ProgressTimer* t = makeTimer();
  scene_->addChild(t);
  t->setPercentage(100);
  // Starts from the timer's current 100; twenty steps are one of its two seconds, hence 50.
  t->runAction(ProgressTo::create(2.0f, 0));
  harness_.step(20, 0.05f);
  EXPECT_NEAR(t->getPercentage(), 50.f, 1e-3f);
  harness_.step(20, 0.05f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 0.f);

  // The timer stands at 0 here, but this action brings its own start of 100, so one twentieth of
  // the way gives 95 and not 0.
  t->runAction(ProgressFromTo::create(1.0f, 100, 0));
  harness_.step(1, 0.05f);
  EXPECT_NEAR(t->getPercentage(), 95.f, 1e-3f);
  harness_.step(19, 0.05f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 0.f);

  // Reversed, it runs from 80 down to 20: one step covers 60 x 0.05 = 3, which gives 77.
  ActionInterval* back = ProgressFromTo::create(1.0f, 20, 80)->reverse();
  ASSERT_NE(back, nullptr);
  t->runAction(back);
  harness_.step(1, 0.05f);
  EXPECT_NEAR(t->getPercentage(), 77.f, 1e-3f);
}

TEST_F(ProgressTest, ProgressActionsOnOtherNodesDoNothingHarmful) {
  Node* plain = Node::create();
  scene_->addChild(plain);
  plain->runAction(ProgressTo::create(0.5f, 100));
  // One second for a half-second action: on a node that is not a timer it must still run out and
  // be dropped.
  harness_.step(20, 0.05f);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTest, TimerColourAndOpacityTintTheSpritePicture) {
  ProgressTimer* t = makeTimer();
  t->setType(ProgressTimer::Type::Bar);
  t->setPercentage(100);
  t->setColor(Color3B(255, 0, 255));
  t->setOpacity(128);
  t->getSprite()->setColor(Color3B(255, 255, 0));
  widgets_test::RecordingRenderer recorder;
  // Drawn directly, without a scene, so the recorded quad shows just the two tints and the timer's
  // opacity.
  t->draw();
  ASSERT_EQ(recorder.quadCount(), 1u);
  const Color4B c = recorder.draws[0].quads[0].tl.color;
  EXPECT_EQ(c.a, 128);
  EXPECT_EQ(c.r, 128);  // 255 x 255 tints, premultiplied by the opacity
  EXPECT_EQ(c.g, 0);    // the timer's 0 wins over the sprite's 255
  EXPECT_EQ(c.b, 0);    // the sprite's 0 wins over the timer's 255
  EXPECT_EQ(recorder.draws[0].texture, t->getSprite()->getTexture());
}
