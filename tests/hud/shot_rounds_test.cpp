// What one shot and one arriving coin cost the record's listeners in the running game: one round
// each, every listener told once, none inside another's notification.
#include <cstdio>

#include "HudFixture.h"
#include "app/GameScene.h"
#include "engine/base/RefCounted.h"
#include "hud/GameBottomLayer.h"
#include "record/GameData.h"

namespace hudtest {
namespace {

// Counts its calls: one a round.
class CountingListener : public engine::RefCounted, public DataChangeListener {
 public:
  void datachangeHandler() override { ++calls; }
  int calls = 0;
};

// The game on screen with one more listener, registered last: its calls are the rounds, and each
// round tells every listener of the record's list once.
class ShotRoundsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    startHud();
    counter = new CountingListener();
    record()->addAListener(counter);
    counter->release();
    counter->calls = 0;
  }
  void TearDown() override {
    record()->removeAListener(counter);
    HudTest::TearDown();
  }
  CountingListener* counter = nullptr;
};

TEST_F(ShotRoundsTest, AShotTellsEveryListenerOnce) {
  const unsigned before = gold();
  harness->tap(bottomtest::kField);
  ASSERT_EQ(gold(), before - 1);  // the shot was paid
  EXPECT_EQ(counter->calls, 1);
  // The figure for the record: the game's own listeners (all but this test's counter).
  std::printf("game listeners told per shot: %zu (%d round)\n", record()->listeners.size() - 1, counter->calls);
}

TEST_F(ShotRoundsTest, AFullChargeLoadsTheFreeShotAfterTheRoundThatFilledIt) {
  record()->addPower(GameBottomLayer::kFullPower);
  record()->credit(1);
  record()->dataChange();
  EXPECT_EQ(counter->calls, 1);  // taking the charge announces nothing more
  EXPECT_EQ(record()->powerValue, 0);
  EXPECT_TRUE(bar()->isSuperShotLoaded());
}

}  // namespace
}  // namespace hudtest
