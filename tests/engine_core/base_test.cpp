// Value types, reference counting and the release pool, RefVector, logging, clock, random.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "Probe.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefString.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Adds one to the caller's counter when it is destroyed, so a test can see a deletion without
// touching the dead object. The counter must outlive the object.
class Counted : public RefCounted {
 public:
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

}  // namespace

TEST(Vec2Test, Arithmetic) {
  const Vec2 a(3, 4), b(1, 2);
  EXPECT_EQ(a + b, Vec2(4, 6));
  EXPECT_EQ(a - b, Vec2(2, 2));
  EXPECT_EQ(a * 2.f, Vec2(6, 8));
  EXPECT_EQ(2.f * a, Vec2(6, 8));
  EXPECT_FLOAT_EQ(a.length(), 5.f);
  EXPECT_FLOAT_EQ(a.getLength(), 5.f);
  // The difference is (2, 2), hence the root of 8.
  EXPECT_FLOAT_EQ(a.distance(b), std::sqrt(8.f));
  EXPECT_FLOAT_EQ(a.dot(b), 11.f);
  Vec2 n = a;
  n.normalize();
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, 0.8f);
  Vec2 z;
  // Dividing by a length of 0 would give NaN, so a zero vector has to be left as it is.
  z.normalize();  // zero stays zero, no NaN
  EXPECT_EQ(z, Vec2::ZERO);
}

TEST(RectTest, ContainsPointIsInclusiveAndRejectsNonFinite) {
  const Rect r(10, 20, 30, 40);
  struct Case {
    Vec2 p;
    bool inside;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The rectangle covers x 10 to 40 and y 20 to 60, edges included. NaN compares false with
  // everything, so the check must demand that the point is inside; one that looked for a point
  // outside would accept NaN.
  const Case cases[] = {
      {{10, 20}, true},     {{40, 60}, true},      {{10, 60}, true},      {{40, 20}, true},      {{25, 40}, true},
      {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 19.99f}, false}, {{20, 60.01f}, false}, {{nan, 30}, false},
      {{20, nan}, false},   {{inf, 30}, false},    {{-inf, -inf}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FLOAT_EQ(r.getMinX(), 10);
  EXPECT_FLOAT_EQ(r.getMaxX(), 40);
  EXPECT_FLOAT_EQ(r.getMidX(), 25);
  EXPECT_FLOAT_EQ(r.getMinY(), 20);
  EXPECT_FLOAT_EQ(r.getMaxY(), 60);
  EXPECT_FLOAT_EQ(r.getMidY(), 40);
}

TEST(RectTest, IntersectsAndUnion) {
  const Rect a(0, 0, 10, 10);
  EXPECT_TRUE(a.intersectsRect(Rect(5, 5, 10, 10)));
  EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 1, 1)));  // touching corner
  EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 1, 1)));
  // The corners of the union are (0, -5) and (25, 10), which makes it 25 wide and 15 high.
  EXPECT_EQ(a.unionWithRect(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
}

TEST(AffineTest, ConcatInvertAndSingular) {
  // The left transform is applied first: (1, 1) is scaled to (2, 3) and then moved to (7, 10). In
  // the other order the result would be (12, 24).
  const AffineTransform t = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(5, 7));
  const Vec2 p = t.apply(Vec2(1, 1));
  EXPECT_EQ(p, Vec2(7, 10));
  const Vec2 back = t.invert().apply(p);
  EXPECT_NEAR(back.x, 1.f, 1e-6);
  EXPECT_NEAR(back.y, 1.f, 1e-6);
  // With y pointing up, a clockwise quarter turn takes a point above the origin to its right.
  const AffineTransform r = AffineTransform::makeRotationDegreesClockwise(90);
  const Vec2 q = r.apply(Vec2(0, 10));
  EXPECT_NEAR(q.x, 10.f, 1e-5);
  EXPECT_NEAR(q.y, 0.f, 1e-5);
  // A singular transform inverts to non-finite values, and nothing contains the mapped point.
  const Vec2 s = AffineTransform::makeScale(0, 0).invert().apply(Vec2(3, 4));
  EXPECT_FALSE(std::isfinite(s.x) && std::isfinite(s.y));
  // Even a rectangle this large must not contain it, so a node scaled to zero cannot be hit by a
  // point.
  EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(s));
}

TEST(ColorTest, ConvertsBetweenByteAndFloat) {
  const Color4F f(Color4B(255, 0, 51, 102));
  EXPECT_FLOAT_EQ(f.r, 1.f);
  EXPECT_FLOAT_EQ(f.b, 0.2f);
  EXPECT_EQ(f.toColor4B(), Color4B(255, 0, 51, 102));
  // Values outside 0 to 1 are clamped, 0.5 * 255 = 127.5 rounds up to 128, and NaN becomes 0.
  EXPECT_EQ(Color4F(2.f, -1.f, 0.5f, std::nanf("")).toColor4B(), Color4B(255, 0, 128, 0));
}

TEST(RefCountTest, CountsAndDeletesAtZero) {
  int deaths = 0;
  Counted* c = new Counted(&deaths);
  // A new object starts with one reference, which belongs to its creator.
  EXPECT_EQ(c->getReferenceCount(), 1u);
  c->retain();
  EXPECT_EQ(c->getReferenceCount(), 2u);
  c->release();
  EXPECT_EQ(deaths, 0);
  c->release();
  EXPECT_EQ(deaths, 1);
}

TEST(RefCountTest, PoolReleasesOnDrain) {
  int deaths = 0;
  Counted* kept = new Counted(&deaths);
  // The pool takes over the creator's reference, and the retain below adds a second one. Draining
  // leaves this object with one, while the other object falls to zero and dies.
  kept->autorelease();
  kept->retain();
  Counted* dropped = new Counted(&deaths);
  dropped->autorelease();
  EXPECT_TRUE(AutoreleasePool::instance()->contains(dropped));
  AutoreleasePool::instance()->clear();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->getReferenceCount(), 1u);
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST(RefCountTest, CreatedObjectDiesAtEndOfFrameUnlessParented) {
  coretest::Journal j;  // outlives the harness, which destroys the probes
  engine::testing::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  bool lonelyDead = false, childDead = false;
  coretest::Probe* lonely = coretest::Probe::create(&j, "lonely");
  lonely->destroyedFlag = &lonelyDead;
  coretest::Probe* child = coretest::Probe::create(&j, "child");
  child->destroyedFlag = &childDead;
  scene->addChild(child);
  EXPECT_FALSE(lonelyDead);
  // The pool is drained at the end of the frame. The probe nobody retained dies then, and the
  // child lives on through the scene's reference, the only one left.
  h.step(1);
  EXPECT_TRUE(lonelyDead);
  EXPECT_FALSE(childDead);
  EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST(RefPtrTest, RetainsAndReleases) {
  int deaths = 0;
  Counted* c = new Counted(&deaths);
  {
    RefPtr<Counted> a(c);
    EXPECT_EQ(c->getReferenceCount(), 2u);
    RefPtr<Counted> b = a;
    EXPECT_EQ(c->getReferenceCount(), 3u);
    b = nullptr;
    EXPECT_EQ(c->getReferenceCount(), 2u);
    RefPtr<Counted>& same = a;
    // Assigning an object to its own pointer must not release it for good before it is retained
    // again.
    a = same;  // self-assignment keeps the object
    EXPECT_EQ(c->getReferenceCount(), 2u);
  }
  EXPECT_EQ(c->getReferenceCount(), 1u);
  c->release();
  EXPECT_EQ(deaths, 1);
}

TEST(RefVectorTest, EraseByIndexDuringIndexIteration) {
  int deaths = 0;
  RefVector<Counted> list;
  for (int i = 0; i < 6; ++i) {
    Counted* c = new Counted(&deaths);
    list.pushBack(c);
    // From here an erase destroys the element, so the death counter shows what the list let go.
    c->release();  // the list is the only owner
  }
  EXPECT_EQ(list.size(), 6u);
  // Remove every other element while walking by index.
  int seen = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    ++seen;
    if (seen % 2 == 1) {
      list.erase(i);
      // The next element has moved into slot i, so the index steps back to visit it. At i = 0 it
      // wraps to the largest value and the loop's increment brings it back to 0, which is well
      // defined for an unsigned type.
      --i;
    }
  }
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(deaths, 3);
  Counted* first = list.at(0);
  EXPECT_TRUE(list.contains(first));
  EXPECT_EQ(list.getIndex(first), 0);
  EXPECT_EQ(list.at(99), nullptr);
  list.erase(99);  // out of range: no-op
  EXPECT_TRUE(list.eraseObject(first));
  // The object is already destroyed, so the list may only compare the address here.
  EXPECT_FALSE(list.eraseObject(first));
  list.clear();
  EXPECT_EQ(deaths, 6);
}

TEST(LogTest, CaptureReceivesExactLines) {
  LogCapture capture;
  capture.setEcho(false);
  log("Unknown Scene ID!");
  log("%0.2f value", 0.5);
  // The final newline is not part of the stored line.
  log("line with newline\n");
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Unknown Scene ID!");
  EXPECT_EQ(lines[1], "0.50 value");
  EXPECT_EQ(lines[2], "line with newline");
}

TEST(LogTest, LongLinesAreNotTruncated) {
  LogCapture capture;
  capture.setEcho(false);
  const std::string big(5000, 'x');
  log("%s!", big.c_str());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], big + "!");
}

TEST(LogTest, ConcurrentLoggingKeepsWholeLines) {
  LogCapture capture;
  capture.setEcho(false);
  auto writer = [](char c) {
    // Each thread writes a single letter, so a line torn between the two would show up as a
    // mixture or a wrong length.
    const std::string text(200, c);
    for (int i = 0; i < 500; ++i) log("%s", text.c_str());
  };
  std::thread t1(writer, 'a');
  std::thread t2(writer, 'b');
  t1.join();
  t2.join();
  // Read only after both threads are joined, when all 2 * 500 lines are in.
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 1000u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.size(), 200u);
    EXPECT_TRUE(l == std::string(200, 'a') || l == std::string(200, 'b'));
  }
}

TEST(LogTest, AssertLogsMessageFunctionAndLineWhenTrapped) {
  LogCapture capture;
  capture.setEcho(false);
  // While the trap is in place a failed assertion is counted and the test carries on.
  AssertTrap trap;
  // The assertion has to stay on the very next line; anything put between the two makes the
  // expected number wrong.
  const int line = __LINE__ + 1;
  ENGINE_ASSERT(1 + 1 == 3, "Background sprite must be not nil");
  EXPECT_EQ(trap.failures(), 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  const std::string expected =
      "Background sprite must be not nil function:" + std::string(__func__) + " line:" + std::to_string(line);
  EXPECT_EQ(capture.lines()[0], expected);
  ENGINE_ASSERT(true, "never logged");
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(ClockTest, SimulatedClockAdvancesExactly) {
  // The value is in milliseconds: its last three digits, 123, come back as 123000 microseconds
  // beside the whole seconds.
  Clock::useSimulated(1700000000123);
  EXPECT_EQ(Clock::nowMilliseconds(), 1700000000123);
  long sec = 0, usec = 0;
  Clock::timeOfDay(&sec, &usec);
  EXPECT_EQ(sec, 1700000000);
  EXPECT_EQ(usec, 123000);
  // 20000 steps of 0.05 s are exactly 1000 s. Rounding each step by itself must not build up, or
  // the comparison by the millisecond fails.
  for (int i = 0; i < 20000; ++i) Clock::advance(0.05);
  EXPECT_EQ(Clock::nowMilliseconds(), 1700000000123 + 1000000);
  EXPECT_EQ(Clock::timeSeconds(), 1700001000);
  Clock::advance(-5);  // ignored
  EXPECT_EQ(Clock::nowMilliseconds(), 1700000000123 + 1000000);
  // The clock is shared by the whole process, so later tests would otherwise go on with simulated
  // time.
  Clock::useReal();
  EXPECT_FALSE(Clock::isSimulated());
  EXPECT_GT(Clock::timeSeconds(), 1600000000);
}

TEST(ClockTest, DirectorFrameAdvancesSimulatedClock) {
  engine::testing::Harness h(5000);
  // Three frames of 250 ms on top of the 5000 ms the harness starts with.
  h.step(3, 0.25f);
  EXPECT_EQ(Clock::nowMilliseconds(), 5750);
}

TEST(RandomTest, DeterministicPerSeedAndInRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const float x = a.next01();
    EXPECT_EQ(x, b.next01());
    if (x != c.next01()) differs = true;
    EXPECT_GE(x, 0.f);
    EXPECT_LT(x, 1.f);
    const float m = a.minus1To1();
    // The results are not needed, but all three generators must make the same number of draws, or
    // the next comparison of a and b would be out of step.
    b.minus1To1();
    c.minus1To1();
    EXPECT_GE(m, -1.f);
    EXPECT_LT(m, 1.f);
  }
  EXPECT_TRUE(differs);
  // A bound of zero leaves no valid number to draw and gives 0.
  EXPECT_EQ(a.below(0), 0u);
}

TEST(RandomTest, LeavesTheGame48BitGeneratorAlone) {
  srand48(7);
  // Notes the first number that follows the seed. After reseeding, the same number must come out
  // although Random was used in between; a single draw from the global generator would shift it.
  const long expected = lrand48();
  srand48(7);
  Random r(1);
  for (int i = 0; i < 100; ++i) r.nextU32();
  Random::instance()->next01();
  EXPECT_EQ(lrand48(), expected);
}

TEST(RefStringTest, HoldsTextAndNumbers) {
  RefString* s = RefString::create("42 birds");
  EXPECT_STREQ(s->c_str(), "42 birds");
  EXPECT_EQ(s->length(), 8u);
  // Reads the leading digits and stops at the space; text without a leading number gives 0.
  EXPECT_EQ(s->intValue(), 42);
  EXPECT_EQ(RefString::create("x")->intValue(), 0);
  EXPECT_DOUBLE_EQ(RefString::create("0.5")->doubleValue(), 0.5);
  // No harness runs frames here, so the test drains the pool itself, which ends the life of the
  // strings.
  AutoreleasePool::instance()->clear();
}
