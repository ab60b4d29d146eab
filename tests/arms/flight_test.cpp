// Coins, eggs and numbers in flight: their timings, targets, credits and self-removal.
#include <gtest/gtest.h>

#include "ArmsFixture.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"
#include "field/GameMainLayer.h"

namespace arms {
namespace {

using FlightTest = ArmsTest;

// At 50 ms a frame, 20 frames make one second. The frame counts expected below are written against
// this step, so changing it means recomputing them.
constexpr float kFrame = 0.05f;

// Frames of kFrame until `arrived` turns true, at most `limit`.
template <class T>
int framesUntilArrival(engine::testing::Harness& h, T* flyer, int limit) {
  // The step comes before the check, so the result counts from 1, and a flyer that lands during
  // the third frame gives 3. Flyers leave their parent on arrival, so the caller must hold its own
  // reference for isArrived() to be readable afterwards. Running out of frames gives -1, which
  // matches no expected count.
  for (int n = 1; n <= limit; ++n) {
    h.step(1, kFrame);
    if (flyer->isArrived()) return n;
  }
  return -1;
}

// Uses a bare harness instead of the fixture: the targets can be read with no scene, player record
// or flyer in place.
TEST(FlightTargets, AreTheCountersOfTheWindow) {
  engine::testing::Harness h;
  EXPECT_NEAR(FlyCoin::targetPoint().x, 93.75f, 1e-4);
  EXPECT_NEAR(FlyCoin::targetPoint().y, 31.25f, 1e-4);
  EXPECT_NEAR(FlyEgg::targetPoint().x, 54.6875f, 1e-4);
  EXPECT_NEAR(FlyEgg::targetPoint().y, 218.75f, 1e-4);
}

// Flight time is 1 s of waiting plus the distance divided by 1000. The offset (300, 400) is 500
// points long, so 1 + 0.5 = 1.5 s, or 30 frames. The test checks the computed duration and the
// frames really taken, so the two cannot drift apart.
TEST_F(FlightTest, CoinWaitsOneSecondThenFliesAThousandPointsASecond) {
  const engine::Vec2 counter = FlyCoin::targetPoint();
  const struct {
    engine::Vec2 start;
    int framesToArrive;  // of 50 ms
  } cases[] = {
      {counter, 20},                           // 1.0 s: waits, then arrives at once
      {counter + engine::Vec2(1000, 0), 40},   // 2.0 s
      {counter + engine::Vec2(300, 400), 30},  // 500 px: 1.5 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y);
    EXPECT_NEAR(FlyCoin::flightSeconds(c.start), c.framesToArrive * kFrame, 1e-4);
    FlyCoin* coin = FlyCoin::create(c.start, 7, false);
    scene->addChild(coin, 4);
    // Arrival removes the coin from the scene, which would otherwise drop the last reference
    // before the checks below read its position and parent.
    coin->retain();
    EXPECT_EQ(coin->getPosition(), c.start);
    EXPECT_EQ(framesUntilArrival(*harness, coin, 100), c.framesToArrive);
    // Exact equality is intended: the coin must end on the counter itself, not near it.
    EXPECT_EQ(coin->getPosition(), counter);
    EXPECT_EQ(coin->getParent(), nullptr);
    coin->release();
  }
}

// A coin of 32 adds 32 to both gold and charge, giving 1032 and 32. A no-credit coin changes
// neither, yet it still plays the sound and removes itself.
TEST_F(FlightTest, ArrivingCoinCreditsGoldAndChargeUnlessItIsANoCreditCoin) {
  const struct {
    bool noCredit;
    unsigned gold;
    int power;
  } cases[] = {{false, 1032, 32}, {true, 1000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noCredit);
    // Both cases share one record and one audio log, so each starts by resetting them; otherwise
    // the first coin's 32 would leak into the second case.
    record()->money = 1000;
    record()->powerValue = 0;
    audio.clearEvents();
    FlyCoin* coin = FlyCoin::create(engine::Vec2(400, 240), 32, c.noCredit);
    scene->addChild(coin, 4);
    coin->retain();
    // 0.9 s falls inside the one-second wait. The path from (400, 240) is about 371 points, so
    // arrival comes near 1.37 s, well within the further 2 s.
    harness->runFor(0.9f, kFrame);
    EXPECT_EQ(gold(), 1000u);  // nothing before arrival
    harness->runFor(2.0f, kFrame);
    EXPECT_EQ(gold(), c.gold);
    EXPECT_EQ(record()->powerValue, c.power);
    EXPECT_EQ(audio.countEffects("effect_gettingcoin.mp3"), 1);
    EXPECT_EQ(coin->getParent(), nullptr);
    coin->release();
  }
}

// Credit belongs to the arrival, not to the creation of the coin. The layer is removed at 0.5 s,
// and the 5 s that follow are far longer than the flight would have needed, so a late credit or
// sound would show up.
TEST_F(FlightTest, CoinDroppedWithTheFieldBeforeArrivalCreditsNothing) {
  engine::Node* fieldLayer = engine::Node::create();
  scene->addChild(fieldLayer);
  fieldLayer->addChild(FlyCoin::create(engine::Vec2(400, 240), 50, false), 4);
  harness->runFor(0.5f, kFrame);
  fieldLayer->removeFromParent();
  harness->runFor(5.0f, kFrame);
  EXPECT_EQ(gold(), 1000u);
  EXPECT_EQ(audio.countEffects("effect_gettingcoin.mp3"), 0);
}

TEST_F(FlightTest, EggSwellsBouncesAndFliesToTheEggCounter) {
  // The shared game scene has to exist before the egg lands, since the landing is counted through
  // it; the next test covers an egg that lands without one.
  GameMainLayer* gameField = GameScene::shareScene()->getMainLayer();  // its owner's task layer counts eggs
  record()->eggCount = 0;
  const engine::Vec2 counter = FlyEgg::targetPoint();
  // 600 and 800 are the legs of a right triangle with hypotenuse 1000, which makes the flying part
  // exactly 1 s.
  const engine::Vec2 start = counter + engine::Vec2(600, 800);  // 1000 px away
  FlyEgg* egg = FlyEgg::create(start, gameField);
  scene->addChild(egg, 4);
  egg->retain();
  EXPECT_EQ(egg->getPosition(), start);

  harness->step(8, kFrame);  // 0.4 s: swollen
  EXPECT_NEAR(egg->getScale(), 1.8f, 1e-4);
  harness->step(8, kFrame);  // 0.8 s: settled
  EXPECT_NEAR(egg->getScale(), 1.0f, 1e-4);
  // Each bounce lasts 0.2 s, so two frames reach its peak and the remaining six finish both
  // bounces: 0.8 + 2 x 0.2 = 1.2 s.
  harness->step(2, kFrame);  // top of the first of two bounces: 20 px up
  EXPECT_NEAR(egg->getPositionY(), start.y + 20, 1e-2);
  harness->step(6, kFrame);  // 1.2 s: back where it started
  EXPECT_NEAR(egg->getPositionY(), start.y, 1e-2);
  EXPECT_FALSE(egg->isArrived());

  // The total includes the 1.2 s spent swelling and bouncing, so 1.2 + 1.0 = 2.2 s. The count on
  // the next line starts after those 24 frames and therefore sees 20.
  EXPECT_NEAR(FlyEgg::flightSeconds(start), 2.2f, 1e-4);
  EXPECT_EQ(framesUntilArrival(*harness, egg, 100), 20);  // 1.0 s of flight
  EXPECT_EQ(egg->getPosition(), counter);
  EXPECT_EQ(egg->getParent(), nullptr);
  EXPECT_EQ(record()->eggCount, 1);
  EXPECT_EQ(audio.countEffects("effect_egg.wav"), 1);
  egg->release();
}

// Starting on the target leaves just the 1.2 s of swelling and bouncing, so 1.5 s is enough to
// land. The landing must not create the shared game scene as a side effect, and the egg must still
// remove itself.
TEST_F(FlightTest, EggArrivingWithoutAGameSceneBuildsNone) {
  FlyEgg* egg = FlyEgg::create(FlyEgg::targetPoint());
  scene->addChild(egg, 4);
  harness->runFor(1.5f, kFrame);
  EXPECT_FALSE(GameScene::hasSharedScene());
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The number rises linearly, 80 points in 2 s, so from y 200 it passes 240 at half time and ends
// at 280. Opacity falls from 255 over the same time, to about 127 halfway.
TEST_F(FlightTest, FloatingNumberShowsTimesSignAndDigitsRisingEightyPointsOverItsLife) {
  FloatNum* n = FloatNum::create(64, 2.0f);
  n->setPosition(engine::Vec2(300, 200));
  scene->addChild(n);
  n->retain();

  engine::LabelAtlas* digits = nullptr;
  engine::Sprite* times = nullptr;
  // The children are found by type, so the test does not depend on the order in which they were
  // added.
  for (engine::Node* child : n->getChildren()) {
    if (auto* l = dynamic_cast<engine::LabelAtlas*>(child))
      digits = l;
    else if (auto* s = dynamic_cast<engine::Sprite*>(child))
      times = s;
  }
  ASSERT_NE(digits, nullptr);
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(digits->getString(), "64");
  // Ten glyphs share the 180-point atlas, so each is 18 wide and "64" measures 36 x 30.
  EXPECT_EQ(digits->getContentSize(), engine::Size(2 * kDigitsW / 10, kDigitsH));
  EXPECT_EQ(digits->getAnchorPoint(), engine::Vec2(0, 0.5f));
  EXPECT_EQ(digits->getPosition(), engine::Vec2(0, 0));
  // The sign is anchored at its right edge and the digits at their left, so the sign ends 5 points
  // before the first digit whatever the length of the number.
  EXPECT_EQ(times->getAnchorPoint(), engine::Vec2(1, 0.5f));
  EXPECT_EQ(times->getPosition(), engine::Vec2(-5, 0));
  EXPECT_EQ(times->getDisplayFrame(), engine::SpriteFrameCache::instance()->getSpriteFrame("num_x.png"));

  harness->step(20, kFrame);  // 1.0 s: halfway up, half faded, children fading with it
  EXPECT_NEAR(n->getPositionY(), 240, 1e-2);
  EXPECT_NEAR(n->getOpacity(), 127, 1.0);
  EXPECT_NEAR(digits->getDisplayedOpacity(), n->getOpacity(), 1.0);
  EXPECT_EQ(n->getParent(), scene);

  harness->step(20, kFrame);  // 2.0 s: gone
  EXPECT_NEAR(n->getPositionY(), 280, 1e-2);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_EQ(n->getChildrenCount(), 0u);
  n->release();
}

TEST_F(FlightTest, MissingPicturesLogAndStillFly) {
  // The hook must go before the flyers are created, because the frames are looked up during
  // creation: the log is checked before any frame has run.
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  engine::LogCapture logs;
  logs.setEcho(false);
  FlyCoin* coin = FlyCoin::create(FlyCoin::targetPoint(), 5, false);
  scene->addChild(coin, 4);
  scene->addChild(FloatNum::create(5, 2.0f));
  EXPECT_TRUE(logs.contains("gold_0.png"));
  EXPECT_TRUE(logs.contains("num_x.png"));
  coin->retain();
  // The coin starts on its target and lands after 1 s, so 2.5 s covers it and also the 2 s life of
  // the number. The credit of 5 must arrive even without a picture.
  harness->runFor(2.5f, kFrame);
  EXPECT_EQ(gold(), 1005u);
  EXPECT_EQ(coin->getParent(), nullptr);
  coin->release();
}

}  // namespace
}  // namespace arms
