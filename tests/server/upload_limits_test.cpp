// The upload buckets on a clock the test steps: a burst up to the limit, then one upload per
// share of the minute, the wait said in whole seconds, each uid and address counted apart.
#include <gtest/gtest.h>

#include "PlayerIds.h"
#include "UploadLimits.h"

namespace {

using Clock = vtlb::UploadLimits::Clock;

TEST(UploadLimits, ABurstThenOnePerShareOfTheMinute) {
  vtlb::UploadLimits limits({6, 0});  // six a minute: one every 10 s
  const Clock::time_point t0{};
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(limits.admit("ada", "10.0.0.1", t0)) << i;
  EXPECT_EQ(limits.admit("ada", "10.0.0.1", t0), 10);
  EXPECT_EQ(limits.admit("ada", "10.0.0.1", t0 + std::chrono::milliseconds(9500)), 1);
  EXPECT_FALSE(limits.admit("ada", "10.0.0.1", t0 + std::chrono::seconds(10)));
  EXPECT_EQ(limits.admit("ada", "10.0.0.1", t0 + std::chrono::seconds(10)), 10);
  // Another player is not held up by Ada's uploads; a refused upload is not counted.
  EXPECT_FALSE(limits.admit("bob", "10.0.0.1", t0 + std::chrono::seconds(10)));
  // A minute of quiet fills the bucket again, and not beyond.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(limits.admit("ada", "10.0.0.1", t0 + std::chrono::minutes(5))) << i;
  EXPECT_TRUE(limits.admit("ada", "10.0.0.1", t0 + std::chrono::minutes(5)));
}

TEST(UploadLimits, AnAddressIsLimitedOverAllItsPlayers) {
  vtlb::UploadLimits limits({100, 3});
  const Clock::time_point t0{};
  EXPECT_FALSE(limits.admit("a", "10.0.0.1", t0));
  EXPECT_FALSE(limits.admit("b", "10.0.0.1", t0));
  EXPECT_FALSE(limits.admit("c", "10.0.0.1", t0));
  EXPECT_EQ(limits.admit("d", "10.0.0.1", t0), 20);
  EXPECT_FALSE(limits.admit("d", "10.0.0.2", t0));
  // Off with 0.
  vtlb::UploadLimits none({0, 0});
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(none.admit("a", "10.0.0.1", t0));
}

TEST(UploadLimits, TheTableForgetsWhoHasWaitedLongEnough) {
  vtlb::UploadLimits limits({1, 0});
  const Clock::time_point t0{};
  for (std::size_t i = 0; i < vtlb::UploadLimits::kMaxBuckets + 10; ++i) {
    ASSERT_FALSE(limits.admit("p" + std::to_string(i), "", t0 + std::chrono::milliseconds(i)));
  }
  // Far later every bucket is full again: the first player uploads at once.
  EXPECT_FALSE(limits.admit("p0", "", t0 + std::chrono::hours(1)));
}

TEST(PlayerIds, StableOpaqueAndKeyedBySecretAndGame) {
  const vtlb::PlayerIds ids(std::string(64, 'a'));
  const vtlb::PlayerIds other(std::string(64, 'b'));
  const std::string ada = ids.of("corvatine", "ada");
  EXPECT_EQ(ada.size(), 24u);
  EXPECT_EQ(ada.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ids.of("corvatine", "ada"), ada);
  EXPECT_NE(ids.of("corvatine", "bob"), ada);
  EXPECT_NE(ids.of("other", "ada"), ada);
  EXPECT_NE(other.of("corvatine", "ada"), ada);
  // The separator keeps game and uid apart.
  EXPECT_NE(ids.of("corva", "tineada"), ada);
  EXPECT_EQ(vtlb::newServerSecret().size(), 64u);
  EXPECT_NE(vtlb::newServerSecret(), vtlb::newServerSecret());
}

}  // namespace
