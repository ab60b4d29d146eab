// The title bubbles: grabbing inside the home rectangle, following the finger, springing home
// with back-out easing when pulled too far or let go.
#include <gtest/gtest.h>

#include "engine/sprites/Sprite.h"
#include "menu/Bubble.h"
#include "tests/support/FrontEndTest.h"

namespace {

using MenuTest = frontendtest::FrontEndTest;

class BubbleTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    scene = engine::Scene::create();
    harness->runScene(scene);
    // A 466-point picture: the glass (and the touch rectangle) is 320 points across.
    engine::Sprite* picture = engine::Sprite::create();
    picture->setContentSize(engine::Size(466, 466));
    bubble = Bubble::createWithSprite(picture);
    ASSERT_NE(bubble, nullptr);
    bubble->setPosition(engine::Vec2(400, 240));
    scene->addChild(bubble);
    harness->step(1);
  }
  engine::Scene* scene = nullptr;
  Bubble* bubble = nullptr;
};

TEST_F(BubbleTest, TheFirstPositionIsHomeAndFixesTheTouchRectangle) {
  EXPECT_EQ(Bubble::createWithSprite(nullptr), nullptr);
  EXPECT_EQ(bubble->getBornPosition(), engine::Vec2(400, 240));
  EXPECT_FLOAT_EQ(bubble->getBubbleSize(), 320.f);
  EXPECT_EQ(bubble->getTouchRect(), engine::Rect(240, 80, 320, 320));
  bubble->setPosition(engine::Vec2(10, 10));
  EXPECT_EQ(bubble->getBornPosition(), engine::Vec2(400, 240));
}

TEST_F(BubbleTest, ANewBubbleWaitsUntilItsFirstFrameAndThenFollowsTouchesDirectly) {
  Bubble* fresh = Bubble::createWithSprite(engine::Sprite::create());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getState(), Bubble::kCreated);
  EXPECT_EQ(bubble->getState(), Bubble::kDirect);  // one frame run: nothing to follow
}

TEST_F(BubbleTest, AGrabFollowsTheFingerAndALetGoSpringsHomeInHalfASecond) {
  harness->touchDown(400, 240);
  EXPECT_TRUE(bubble->isGrabbed());
  EXPECT_EQ(bubble->getState(), Bubble::kGrabbed);
  harness->touchMove(450, 240);
  harness->step(30);
  EXPECT_GT(bubble->getPositionX(), 400.f);
  harness->touchUp(450, 240);
  EXPECT_TRUE(bubble->isReturning());
  EXPECT_FALSE(bubble->isGrabbed());
  harness->runFor(0.25f);
  EXPECT_TRUE(bubble->isReturning());
  harness->runFor(0.3f);
  EXPECT_FALSE(bubble->isReturning());
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(400, 240));
}

TEST_F(BubbleTest, DraggedThreeHundredPointsAwayItSpringsBackWithBackOutEasing) {
  harness->touchDown(400, 240);
  harness->step(2);
  harness->touchMove(420, 240);
  harness->step(10);
  harness->touchMove(700, 240);  // 300 points from home: beyond the elastic reach of 190
  EXPECT_EQ(bubble->getState(), Bubble::kReturningHome);
  EXPECT_TRUE(bubble->isReturning());
  EXPECT_FALSE(bubble->isGrabbed());
  // Back-out overshoots: on the way home it passes the home point.
  float lowest = bubble->getPositionX();
  for (int i = 0; i < 30; ++i) {
    harness->step(1);
    lowest = std::min(lowest, bubble->getPositionX());
  }
  EXPECT_LT(lowest, 400.f);
  // Letting go sends it home once more.
  harness->touchUp(700, 240);
  harness->runFor(0.6f);
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(400, 240));
  EXPECT_FALSE(bubble->isReturning());
}

TEST_F(BubbleTest, DragFartherThanAbout277PointsSendsItHome) {
  bubble->drag(engine::Vec2(400 + 270, 240));
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(670, 240));
  bubble->drag(engine::Vec2(400 + 280, 240));
  EXPECT_EQ(bubble->getState(), Bubble::kReturningHome);
  EXPECT_TRUE(bubble->isReturning());
}

TEST_F(BubbleTest, ATouchOutsideTheGlassIsClaimedButGrabsNothing) {
  harness->touchDown(100, 100);
  EXPECT_FALSE(bubble->isGrabbed());
  harness->touchUp(100, 100);
  harness->runFor(0.6f);
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(400, 240));
}

}  // namespace
