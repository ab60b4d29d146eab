// The practice field of the tutorial: the box test, the shot limits, and the five practices (a
// catch with double coins, a frozen bird, a burning bird, the beam, the net bomb) with the
// 0.55 s after each goal; the coins fly and nothing reaches the player record.
#include <gtest/gtest.h>

#include "TutorialFixture.h"
#include "field/FlyCoin.h"
#include "field/Light.h"
#include "field/Net.h"
#include "field/SkillEffect.h"
#include "record/GameData.h"

namespace tutorialtest {
namespace {

class TutorialPracticeTest : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    GameData* record = GameData::shareData();
    goldBefore = record->money;
    powerBefore = record->powerValue;
    catchesBefore = record->totalCatch;
    start();
  }
  int coinsInFlight() const {
    int n = 0;
    for (engine::Node* child : layer()->getChildren())
      if (dynamic_cast<FlyCoin*>(child)) ++n;
    return n;
  }
  void expectRecordUntouched() const {
    GameData* record = GameData::shareData();
    EXPECT_EQ(static_cast<unsigned>(record->money), static_cast<unsigned>(goldBefore));
    EXPECT_EQ(record->powerValue, powerBefore);
    EXPECT_EQ(record->totalCatch, catchesBefore);
  }
  size_t effectsPlayed() const { return audio.getEffectsPlayed().size(); }

  unsigned goldBefore = 0;
  int powerBefore = 0;
  int catchesBefore = 0;
};

TEST_F(TutorialPracticeTest, TheBoxTestWithOneFactorForBothBoxes) {
  struct Case {
    engine::Vec2 bird;
    bool hit;
  };
  const engine::Size bullet(20, 20), bird(100, 100);
  const Case cases[] = {{{125, 100}, false}, {{123, 100}, true}, {{100, 125}, false},
                        {{100, 123}, true},  {{75, 100}, false}, {{77, 100}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bird.x << "," << c.bird.y);
    EXPECT_EQ(TutorialsLayer::checkCollision(engine::Vec2(100, 100), bullet, c.bird, bird, 0.4f), c.hit);
    EXPECT_EQ(TutorialsLayer::checkCollision(c.bird, bird, engine::Vec2(100, 100), bullet, 0.4f), c.hit);
  }
}

TEST_F(TutorialPracticeTest, ShotsComeAtMostEvery300Milliseconds) {
  walkTo(4);
  tap(engine::Vec2(300, 300));
  ASSERT_EQ(layer()->getBulletList().size(), 1u);
  const size_t sounds = effectsPlayed();
  loops(5);  // 250 ms
  tap(engine::Vec2(300, 300));
  EXPECT_EQ(layer()->getBulletList().size(), 1u);
  EXPECT_EQ(effectsPlayed(), sounds);  // ignored without a sound
  loops(2);                            // 350 ms after the accepted shot
  tap(engine::Vec2(300, 300));
  EXPECT_EQ(layer()->getBulletList().size(), 2u);
  expectRecordUntouched();
}

TEST_F(TutorialPracticeTest, ACatchWithDoubleCoinsEndsStepFive) {
  walkTo(5);
  tapElement();
  EXPECT_TRUE(layer()->isDoubleCoinPractice());
  EXPECT_EQ(layer()->getStepProgress(), 1);
  EXPECT_FALSE(layer()->getTipsLayer()->isVisible());
  tapElement();  // the element is used: a second touch does nothing
  EXPECT_EQ(layer()->getStepProgress(), 1);
  EXPECT_TRUE(layer()->getBulletList().empty());

  clearBirds();
  loops(1);
  AnimalItem* bird = addStillBird(kBirdSpot);
  tap(kBirdSpot);
  int waited = 0;
  while (!bird->isAnimalDead() && waited < 40) {
    loops(1);
    ++waited;
  }
  ASSERT_TRUE(bird->isAnimalDead());
  EXPECT_EQ(layer()->getStepProgress(), 2);
  EXPECT_EQ(coinsInFlight(), 2);  // double coins
  EXPECT_EQ(step(), 5);
  loops(9);
  EXPECT_EQ(step(), 5);
  loops(1);  // the goal's loop step and ten more: 0.55 s
  EXPECT_EQ(step(), 6);
  loops(40);  // the coins arrive at the counter and credit nothing
  EXPECT_EQ(coinsInFlight(), 0);
  expectRecordUntouched();
}

TEST_F(TutorialPracticeTest, IceAndFireDropsFreezeOrBurnAndEndTheirSteps) {
  struct Case {
    int step;
    int kind;
  };
  for (const Case& c : {Case{6, SkillEffect::kIce}, Case{7, SkillEffect::kFire}}) {
    SCOPED_TRACE(c.step);
    walkTo(c.step);
    EXPECT_EQ(layer()->getHandHint()->getPosition(), elementAt(c.step));
    AnimalItem* bird = addStillBird(kBirdSpot);
    const size_t bullets = layer()->getBulletList().size();
    harness->touchDown(elementAt(c.step));
    EXPECT_TRUE(layer()->isDragging());
    EXPECT_TRUE(layer()->getRangeSprite()->isVisible());
    EXPECT_EQ(layer()->getRangeSprite()->getPosition(), elementAt(c.step));
    EXPECT_FALSE(layer()->getTipsLayer()->isVisible());
    harness->touchMove(engine::Vec2(500, 300));
    EXPECT_EQ(layer()->getRangeSprite()->getPosition(), engine::Vec2(500, 300));
    harness->touchUp(engine::Vec2(450, 300));
    EXPECT_FALSE(layer()->getRangeSprite()->isVisible());
    EXPECT_TRUE(c.kind == SkillEffect::kIce ? bird->frozen : bird->burning);
    EXPECT_TRUE(layer()->isDragging());  // until the loop sees it
    EXPECT_EQ(layer()->getBulletList().size(), bullets);
    loops(1);
    EXPECT_FALSE(layer()->isDragging());
    EXPECT_EQ(layer()->getStepProgress(), 2);
    loops(9);
    EXPECT_EQ(step(), c.step);
    loops(1);
    EXPECT_EQ(step(), c.step + 1);
  }
  expectRecordUntouched();
}

TEST_F(TutorialPracticeTest, ADropThatReachesNoBirdLeavesTheStepOpenForAnother) {
  walkTo(6);
  clearBirds();
  loops(1);
  harness->touchDown(elementAt(6));
  harness->touchUp(engine::Vec2(60, 440));
  loops(5);
  EXPECT_EQ(layer()->getStepProgress(), 1);
  EXPECT_TRUE(layer()->isDragging());
  EXPECT_EQ(step(), 6);

  // The next touch anywhere is claimed without a shot; lifting it drops another effect.
  AnimalItem* bird = addStillBird(kBirdSpot);
  harness->touchDown(engine::Vec2(300, 300));
  EXPECT_TRUE(layer()->getBulletList().empty());
  EXPECT_FALSE(layer()->getRangeSprite()->isVisible());  // the circle only follows a touch begun on the picture
  harness->touchMove(engine::Vec2(380, 300));
  harness->touchUp(engine::Vec2(400, 300));
  EXPECT_TRUE(bird->frozen);
  loops(12);
  EXPECT_EQ(step(), 7);
}

TEST_F(TutorialPracticeTest, TheSuperWeaponWaitsTwoSecondsAndItsBeamEndsStepEight) {
  walkTo(8);
  clearBirds();
  loops(1);
  tap(engine::Vec2(300, 300));  // a shot of the cannon of kind 0
  ASSERT_EQ(layer()->getBulletList().size(), 1u);
  loops(2);
  tapElement();
  EXPECT_EQ(layer()->getWeaponKind(), 4);
  EXPECT_EQ(layer()->getWeaponLevel(), 0);
  EXPECT_EQ(layer()->getStepProgress(), 1);
  AnimalItem* bird = addStillBird(kBirdSpot);

  const size_t sounds = effectsPlayed();
  loops(30);  // 1.6 s after the last shot
  tap(kBirdSpot);
  EXPECT_EQ(layer()->getCannon()->getChildByTag(TutorialsLayer::kChargeTag), nullptr);
  EXPECT_EQ(effectsPlayed(), sounds);
  loops(9);  // 2.05 s after the last shot
  tap(kBirdSpot);
  ASSERT_NE(layer()->getCannon()->getChildByTag(TutorialsLayer::kChargeTag), nullptr);
  EXPECT_FLOAT_EQ(layer()->getCannon()->getRotation(), 0.f);
  EXPECT_EQ(layer()->getBulletList().size(), 0u);

  loops(38);  // 1.90 s
  EXPECT_TRUE(layer()->getLightList().empty());
  loops(1);  // 1.95 s: the beam is there; its first loop step catches the bird
  ASSERT_EQ(layer()->getLightList().size(), 1u);
  EXPECT_EQ(layer()->getCannon()->getChildByTag(TutorialsLayer::kChargeTag), nullptr);
  loops(1);
  EXPECT_TRUE(bird->isAnimalDead());
  EXPECT_EQ(layer()->getStepProgress(), 2);
  loops(11);
  EXPECT_EQ(step(), 9);
  expectRecordUntouched();
}

TEST_F(TutorialPracticeTest, TheNetBombCatchesABirdUnderItsNets) {
  walkTo(9);
  tapElement();
  EXPECT_EQ(layer()->getNetList().size(), 20u);
  EXPECT_EQ(layer()->getWeaponKind(), 0);
  EXPECT_EQ(layer()->getWeaponLevel(), 2);
  EXPECT_EQ(layer()->getStepProgress(), 1);
  for (size_t i = 0; i < layer()->getNetList().size(); ++i) {
    Net* net = layer()->getNetList()[i];
    EXPECT_GE(net->getPositionX(), 80.f);
    EXPECT_LT(net->getPositionX(), 720.f);
    EXPECT_GE(net->getPositionY(), 96.f);
    EXPECT_LT(net->getPositionY(), 384.f);
  }
  // A bird under the first net.
  AnimalItem* bird = addStillBird(layer()->getNetList()[0]->getPosition());
  ASSERT_TRUE(loopUntilStepLeaves(9, 60));
  EXPECT_TRUE(bird->isAnimalDead());
  EXPECT_EQ(step(), 10);
  expectRecordUntouched();
}

TEST_F(TutorialPracticeTest, WithNoBirdUnderAnyNetStepNineEndsAfterTheLastNetIsGone) {
  walkTo(9);
  clearBirds();
  loops(1);
  tapElement();
  int guard = 0;
  while (!layer()->getNetList().empty() && guard++ < 200) {
    clearBirds();
    loops(1);
  }
  ASSERT_TRUE(layer()->getNetList().empty());
  EXPECT_EQ(step(), 9);
  EXPECT_EQ(layer()->getStepProgress(), 2);
  loops(9);
  EXPECT_EQ(step(), 9);
  loops(1);  // 0.55 s after the loop step that removed the last net
  EXPECT_EQ(step(), 10);
  // No new birds after step 9.
  const size_t birds = layer()->getAnimalList().size();
  loops(30);
  EXPECT_LE(layer()->getAnimalList().size(), birds);
}

}  // namespace
}  // namespace tutorialtest
