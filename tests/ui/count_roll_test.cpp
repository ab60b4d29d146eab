// The rolling counter: it reaches its target exactly and on time whatever the distance, moves
// only towards it, never leaves the range between the old and the new value, and a new target
// while it rolls starts from what is shown.
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/VTCountRoll.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Frames of a roll: one frame more than the roll time covers, for the float sum.
int framesOfARoll() { return static_cast<int>(VTCountRoll::kRollTime / kFrame) + 1; }

TEST(CountRollTest, ReachesTheTargetExactlyOnTimeWhateverTheDistance) {
  const struct {
    std::uint64_t from, to;
  } cases[] = {{300, 1000}, {300, 299}, {0, 1}, {1, 0}, {0, 4294967295u}, {4294967295u, 0}, {12345, 12345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    VTCountRoll roll;
    roll.jumpTo(c.from);
    roll.rollTo(c.to);
    EXPECT_EQ(roll.target(), c.to);
    EXPECT_EQ(roll.shown(), c.from);  // nothing has moved yet
    const std::uint64_t low = c.from < c.to ? c.from : c.to, high = c.from < c.to ? c.to : c.from;
    std::uint64_t last = c.from;
    float t = 0;
    int frames = 0;
    while (roll.rolling()) {
      ASSERT_LT(frames, framesOfARoll()) << "still rolling after the roll time";
      roll.advance(kFrame);
      t += kFrame;
      ++frames;
      const std::uint64_t now = roll.shown();
      EXPECT_GE(now, low);
      EXPECT_LE(now, high);
      // Only ever towards the target.
      if (c.to >= c.from) {
        EXPECT_GE(now, last);
      } else {
        EXPECT_LE(now, last);
      }
      last = now;
    }
    EXPECT_EQ(roll.shown(), c.to);
    EXPECT_LE(t, VTCountRoll::kRollTime + kFrame);
  }
}

TEST(CountRollTest, ABigJumpIsStillUnderWayHalfwayAndMostOfTheWayThere) {
  VTCountRoll roll;
  roll.jumpTo(0);
  roll.rollTo(1000000);
  roll.advance(VTCountRoll::kRollTime / 2);
  // Eased out: past the middle at half time, short of the end.
  EXPECT_GT(roll.shown(), 500000u);
  EXPECT_LT(roll.shown(), 1000000u);
  EXPECT_TRUE(roll.rolling());
  roll.advance(VTCountRoll::kRollTime / 2);
  EXPECT_EQ(roll.shown(), 1000000u);
  EXPECT_FALSE(roll.rolling());
}

TEST(CountRollTest, ASmallChangeShowsWellBeforeTheRollEnds) {
  VTCountRoll roll;
  roll.jumpTo(300);
  roll.rollTo(299);  // one shot
  roll.advance(0.15f);
  EXPECT_EQ(roll.shown(), 299u);
  EXPECT_FALSE(roll.rolling());
}

TEST(CountRollTest, ANewTargetMidRollStartsFromWhatIsShown) {
  VTCountRoll roll;
  roll.jumpTo(300);
  roll.rollTo(1300);
  roll.advance(0.2f);
  const std::uint64_t seen = roll.shown();
  ASSERT_GT(seen, 300u);
  ASSERT_LT(seen, 1300u);
  // Spent down to 100 while it rolled up: it turns at what was shown and rolls down to 100.
  roll.rollTo(100);
  EXPECT_EQ(roll.shown(), seen);
  std::uint64_t last = seen;
  float t = 0;
  while (roll.rolling() && t < 1.f) {
    roll.advance(kFrame);
    t += kFrame;
    EXPECT_LE(roll.shown(), last);
    EXPECT_GE(roll.shown(), 100u);
    last = roll.shown();
  }
  EXPECT_EQ(roll.shown(), 100u);
  EXPECT_LE(t, VTCountRoll::kRollTime + kFrame);
  // The same target again does not start the roll over.
  roll.rollTo(900);
  roll.advance(0.25f);
  const std::uint64_t half = roll.shown();
  roll.rollTo(900);
  roll.advance(0.25f + kFrame);
  EXPECT_EQ(roll.shown(), 900u);
  EXPECT_GT(half, 100u);
}

TEST(CountRollTest, AJumpShowsAtOnceAndStopsARoll) {
  VTCountRoll roll;
  roll.rollTo(500);
  roll.advance(0.1f);
  roll.jumpTo(42);
  EXPECT_EQ(roll.shown(), 42u);
  EXPECT_FALSE(roll.rolling());
  EXPECT_FALSE(roll.advance(1.f));
  EXPECT_EQ(roll.shown(), 42u);
}

}  // namespace
