// The field loop: building the field, the order within a step, the box test, hits of nets,
// bullets and beams, removal rules and the add operations.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "FieldFixture.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"

namespace {

// Adds hand-driven stepping to the fixture. A test calls manualLoop() first and then loop(), so
// that only gameLoop runs and each expectation can be tied to one exact step.
class FieldLoopTest : public FieldFixture {
 protected:
  // Takes the loop off the scheduler so a test drives it step by step with loop().
  void manualLoop() { field->unschedule(ENGINE_SEL_TIMER(GameMainLayer::gameLoop)); }
  // Calls gameLoop directly rather than stepping the harness, so the simulated clock stays where
  // it is between these steps. Tests that need timed effects to finish use steps() or runFor()
  // instead.
  void loop(int n = 1) {
    for (int i = 0; i < n; ++i) field->gameLoop(kStep);
  }
  // Relies on addNet appending to netList, so back() is the net just made. Setting checkPending by
  // hand makes the very next loop() test the net against the birds; the loop clears the flag
  // again, so a net needs it set anew for another test.
  Net* addPendingNet(int kind, int level, float x, float y) {
    field->addNet(kind, level, x, y, 0);
    Net* net = field->netList.back();
    net->checkPending = true;
    return net;
  }
};

TEST_F(FieldLoopTest, BuildingTheField) {
  EXPECT_FLOAT_EQ(field->fieldRadius, 600);
  // The angle follows from the radius: 1200 is twice 600, so this is 2 x acos(0.4), about 2.319
  // radians.
  EXPECT_NEAR(field->minCrossArc, 2 * std::acos(480.0 / 1200), 1e-5);
  ASSERT_NE(field->getBottomBar(), nullptr);
  EXPECT_EQ(field->getBottomBar()->getZOrder(), 4);
  EXPECT_FLOAT_EQ(field->getBottomBar()->getAnchorPoint().y, 0);
  EXPECT_FLOAT_EQ(field->getBottomBar()->getPositionX(), 400);
  int water = 0;
  // The water layer is found by type among the children, and the count afterwards proves there is
  // exactly one.
  for (engine::Node* child : field->getChildren()) {
    if (auto* layer = dynamic_cast<WaterLayer*>(child)) {
      ++water;
      EXPECT_EQ(layer->getZOrder(), 0);
      ASSERT_EQ(layer->getChildrenCount(), 1u);
      EXPECT_FLOAT_EQ(layer->getChildren().at(0)->getPositionX(), 400);
      EXPECT_FLOAT_EQ(layer->getChildren().at(0)->getPositionY(), 0);
    }
  }
  EXPECT_EQ(water, 1);
  EXPECT_FALSE(field->queueShowMode);
  EXPECT_EQ(field->loopCount, 0);
  EXPECT_EQ(field->pathIndex, 0);
  EXPECT_EQ(field->lastTreasureMs, 0);
}

TEST_F(FieldLoopTest, BuildingTheFieldSwitchesFromTheMenuTrackToTheMapTrack) {
  // The menu track has to be playing first, otherwise the check could not tell a switch from a
  // track that was already on.
  SoundEngine::sharedEngine()->playBackgroundSound(BGM_MENU);
  GameMainLayer::create();
  EXPECT_EQ(audio.getCurrentMusic(), "bgm_map_0.mp3");
}

TEST_F(FieldLoopTest, UnknownMapFallsBackToTheFirstBackgroundWithALogLine) {
  engine::LogCapture log;
  log.setEcho(false);
  // The index must be set before create(), because the background is chosen while the field is
  // being built.
  GameData::shareData()->mapIndex = 7;
  GameMainLayer* other = GameMainLayer::create();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(log.contains("map 7 has no background"));
}

TEST_F(FieldLoopTest, BuildingSeedsTheGeneratorWithTheTimeInSeconds) {
  GameMainLayer* other = GameMainLayer::create();
  // The first number drawn after building must equal the first one after seeding with the clock's
  // second. This holds only if create() seeds the generator and nothing draws from it between that
  // seeding and this line.
  const long drawn = lrand48();
  srand48(static_cast<long>(vtGetMillisecond() / 1000));
  EXPECT_EQ(drawn, lrand48());
  EXPECT_NE(other, nullptr);
}

TEST_F(FieldLoopTest, LoopRunsTwentyStepsASecondWhileOnTheRunningScene) {
  // Sixty frames of 1/60 s add up to one second, or twenty steps of 0.05 s. Float rounding may
  // leave the last step just short of due, so 19 is accepted too.
  harness->step(60, 1.f / 60);
  EXPECT_GE(field->loopCount, 19);
  EXPECT_LE(field->loopCount, 20);
  // Holds the field while it has no parent; without this reference, removal from the scene could
  // destroy it. The matching release comes once the scene owns it again.
  field->retain();
  // Passing false skips the cleanup, so the loop stays registered and merely pauses. That is why
  // adding the field back is enough to make it run again.
  field->removeFromParentAndCleanup(false);
  const int before = field->loopCount;
  steps(20);
  EXPECT_EQ(field->loopCount, before);
  scene->addChild(field);
  field->release();
  steps(20);
  EXPECT_EQ(field->loopCount, before + 20);
}

TEST_F(FieldLoopTest, BoxTestBoundaries) {
  struct Case {
    float ax, ay, aw, ah, bx, by, bw, bh, ka, kb;
    bool hit;
  };
  // The rows agree with boxes whose scaled size is cut to a whole number, whose low edge is the
  // centre minus half that size in integers, and whose high edge is the low edge plus the full
  // size. At 100 x 0.85 the first box spans -42 to 43. A second one centred at 84 starts at 42 and
  // overlaps; at 85 it starts at 43 and only touches, which is no hit.
  const Case cases[] = {
      {0, 0, 10, 10, 10, 0, 10, 10, 1, 1, false},  // centres 10 apart: boxes only touch
      {0, 0, 10, 10, 9, 0, 10, 10, 1, 1, true},
      {0, 0, 10, 10, -10, 0, 10, 10, 1, 1, false},
      {0, 0, 10, 10, 0, 10, 10, 10, 1, 1, false},
      {0, 0, 10, 10, 0, -9, 10, 10, 1, 1, true},
      {0, 0, 10, 10, 9, 9, 10, 10, 1, 1, true},
      {0, 0, 10, 10, 9, 10, 10, 10, 1, 1, false},
      {0, 0, 100, 100, 85, 0, 100, 100, 0.85f, 0.85f, false},  // 85 wide, half 42
      {0, 0, 100, 100, 84, 0, 100, 100, 0.85f, 0.85f, true},
      {0, 0, 11, 11, 11, 0, 11, 11, 1, 1, false},  // half of 11 is 5 in integers
      {0, 0, 11, 11, 10.9f, 0, 11, 11, 1, 1, true},
      {-0.5f, 0, 10, 10, 9.4f, 0, 10, 10, 1, 1, true},                // -5.5 truncates to -5
      {400, 240, 65, 30, 400 + 42, 240, 60, 40, 0.9f, 0.45f, false},  // bullet 58 wide, bird 27
      {400, 240, 65, 30, 400 + 41, 240, 60, 40, 0.9f, 0.45f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by);
    EXPECT_EQ(GameMainLayer::checkCollision({c.ax, c.ay}, {c.aw, c.ah}, {c.bx, c.by}, {c.bw, c.bh}, c.ka, c.kb), c.hit);
  }
}

TEST_F(FieldLoopTest, BulletOverlappingTwoBirdsMakesOneNetThatTestsBoth) {
  manualLoop();
  GameData::shareData()->money = 600000;
  AnimalItem* a = addStillBird(9, 400, 240);
  AnimalItem* b = addStillBird(9, 410, 245);
  field->addBullet(0, 2, 405, 240, 0, 0);
  // The reference keeps the bullet readable after the second step has taken it off the list and
  // out of the field.
  engine::RefPtr<Bullet> bullet(field->bulletList.back());
  loop();
  EXPECT_TRUE(bullet->used);
  // One net, although the bullet overlaps both birds: the bullet is used up by its first hit.
  ASSERT_EQ(field->netList.size(), 1u);
  Net* net = field->netList.back();
  EXPECT_FLOAT_EQ(net->getPositionX(), 405);
  // Power grows with level as 0.8 x (level + 1), so level 2 gives 2.4.
  EXPECT_FLOAT_EQ(net->power, 0.8f * 3);
  EXPECT_FLOAT_EQ(bullet->posY, 240);  // a bullet that hit does not move
  // The bullet only opens the net; catching is decided when the net itself is tested. The next
  // step does that for both birds and also removes the used bullet.
  net->checkPending = true;
  loop();
  EXPECT_EQ(field->bulletList.size(), 0u);
  EXPECT_EQ(bullet->getParent(), nullptr);
  EXPECT_NE(a->lastNetHitMs, 0);
  EXPECT_NE(b->lastNetHitMs, 0);
  EXPECT_FALSE(net->checkPending);
}

TEST_F(FieldLoopTest, SecondNetOfAStepSeesTheBirdDeadOnlyIfTheFirstCaughtIt) {
  struct Case {
    int kind;
    int level;
    int coins;
  };
  // Kind 15 sheds power x 5 coins per net hit; kind 4 nets (power 600) always catch.
  const Case cases[] = {{4, 0, 20}, {0, 0, 8}};
  GameData::shareData()->money = 600000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    manualLoop();
    GameMainLayer* rewards = field;
    // The field is shared by both cases, so coins left from the first would be counted in the
    // second.
    removeChildrenOfKind<FlyCoin>(rewards);
    field->netList.clear();
    AnimalItem* bird = addStillBird(15, 400, 240);
    // Both nets cover the bird in the same step. With kind 0 at level 0 each hit sheds 0.8 x 5 = 4
    // coins and the bird survives, so two hits make 8. With kind 4 the first net kills it and the
    // second must find it dead.
    addPendingNet(c.kind, c.level, 400, 240);
    addPendingNet(c.kind, c.level, 410, 240);
    // Seeded right before the step, so that the catch rolls do not depend on how many numbers the
    // setup drew.
    srand48(3);  // the low-power nets miss with this seed
    loop();
    EXPECT_EQ(countChildren<FlyCoin>(rewards), c.coins);
    EXPECT_EQ(bird->isAnimalDead(), c.kind == 4);
    // The bird of this case stands where the next one will, so it must leave the list or the next
    // nets would hit it too.
    field->animalList.clear();
  }
}

TEST_F(FieldLoopTest, NetsAreTestedBeforeBirdsMove) {
  manualLoop();
  GameData::shareData()->money = 600000;
  // The bird moves 200 px in one step. If it moved first it would be at 600, far outside the 100
  // px wide net at 400, and would not be hit.
  AnimalItem* bird = addBird(9, MOVE_WAY_AXIS, 400, 240, 200, 0);
  addPendingNet(0, 0, 400, 240);
  loop();
  EXPECT_FLOAT_EQ(bird->posX, 600);
  EXPECT_NE(bird->lastNetHitMs, 0);
}

TEST_F(FieldLoopTest, BirdsMoveBeforeBulletsAreTested) {
  manualLoop();
  // The bird reaches the bullet in this step; before its move the boxes were apart.
  addBird(3, MOVE_WAY_AXIS, 100, 240, 50, 0);
  // The centres start 50 px apart, while a 58 wide bullet box and a 27 wide bird box no longer
  // meet at 42. Only the bird's move to 150 brings them together, so a net appears only if birds
  // move first.
  field->addBullet(0, 0, 150, 240, 0, 0);
  loop();
  EXPECT_EQ(field->netList.size(), 1u);
}

TEST_F(FieldLoopTest, BulletIsTestedWhereItIsBeforeItMoves) {
  manualLoop();
  addStillBird(3, 400, 130);
  // The centres are 30 px apart in height. At the bullet and bird scales of the box table the
  // bullet spans 87 to 114 and the bird starts at 121, so the first step misses. After the 25 px
  // move the bullet spans 112 to 139 and the second step hits.
  field->addBullet(0, 0, 400, 100, 0, 0);
  loop();
  EXPECT_EQ(field->netList.size(), 0u);
  EXPECT_FLOAT_EQ(field->bulletList.back()->posY, 125);
  loop();
  ASSERT_EQ(field->netList.size(), 1u);
  EXPECT_FLOAT_EQ(field->netList.back()->getPositionY(), 125);
}

TEST_F(FieldLoopTest, DeadBirdsAreNotHitByBullets) {
  manualLoop();
  AnimalItem* bird = addStillBird(3, 400, 240);
  // A caught bird is dead at once but still on the field's list, so the bullet test has to look at
  // its state and not just at its presence.
  bird->catchAction(true);
  field->addBullet(0, 0, 400, 240, 0, 0);
  loop();
  EXPECT_EQ(field->netList.size(), 0u);
}

TEST_F(FieldLoopTest, BeamSkipsTheEggBirdAndDeadBirds) {
  manualLoop();
  AnimalItem* egg = addStillBird(11, 400, 240);
  AnimalItem* near = addStillBird(3, 450, 240);
  AnimalItem* dead = addStillBird(4, 400, 300);
  dead->catchAction(true);
  AnimalItem* far = addStillBird(5, 520, 240);
  // The beam is 60 px wide around x = 400. The bird at 450 reaches into it and the one at 520 does
  // not, while the egg bird stands in the middle and is spared only because of its kind.
  field->addLight({400, 50}, 0);
  engine::RefPtr<Light> light(field->lightList.back());
  EXPECT_EQ(light->getZOrder(), 4);
  loop();
  EXPECT_FALSE(egg->isAnimalDead());
  EXPECT_TRUE(near->isAnimalDead());
  EXPECT_FALSE(near->noReward);
  EXPECT_TRUE(dead->noReward);  // not caught a second time
  EXPECT_FALSE(far->isAnimalDead());
  EXPECT_FALSE(light->pending);
  // Placed inside the beam after its single test, which shows that the cleared pending flag, not
  // the position, protects latecomers.
  AnimalItem* late = addStillBird(6, 400, 200);
  loop();
  EXPECT_FALSE(late->isAnimalDead());  // a beam tests once
  // Set by hand because loop() does not play the beam's animation; the next step then takes the
  // beam off the list and out of the field.
  light->finished = true;
  loop();
  EXPECT_EQ(field->lightList.size(), 0u);
  EXPECT_EQ(light->getParent(), nullptr);
}

TEST_F(FieldLoopTest, RemovalRulesDuringAndOutsideShows) {
  struct Case {
    const char* name;
    float x;
    int entered;
    bool canRemove;
    bool dead;
    bool show;
    bool removed;
  };
  // A bird goes when canRemove is set, or when it is outside and has either entered before or a
  // show is on. Being dead does not remove it by itself, as the last row shows.
  const Case cases[] = {
      {"inside", 400, 0, false, false, false, false},
      {"outside, never entered", 2000, 0, false, false, false, false},
      {"outside, never entered, during a show", 2000, 0, false, false, true, true},
      {"outside after entering", 2000, 1, false, false, false, true},
      {"removable inside", 400, 0, true, false, false, true},
      {"dead and outside after entering", 2000, 1, false, true, false, true},
      {"dead inside", 400, 1, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manualLoop();
    field->animalList.clear();
    field->animalCount = kSpawnerOff;
    field->queueShowMode = c.show;
    field->queueCount = 0;
    // Keeps the bird alive through its removal, so its parent and flags can still be read below.
    engine::RefPtr<AnimalItem> bird(addBird(0, MOVE_WAY_LINE, c.x, 240, 0, 0));
    bird->hasEntered = c.entered;
    bird->canRemove = c.canRemove;
    if (c.dead) bird->catchAction(true);
    field->loopCount = 0;
    field->gameLoop(kStep);
    EXPECT_EQ(!field->animalList.contains(bird.get()), c.removed);
    EXPECT_EQ(bird->getParent() == nullptr, c.removed);
    // Each removal outside a show gives one place back to the spawner's count. The count is left
    // unchecked for the show case.
    if (!c.show) {
      EXPECT_EQ(field->animalCount, kSpawnerOff - (c.removed ? 1 : 0));
    }
    // A live bird found inside the field is marked as entered, which is what later allows its
    // removal outside. One at x = 2000 keeps the value it had.
    if (!c.removed && !c.dead) {
      EXPECT_EQ(bird->hasEntered, c.x < 1000 ? 1 : c.entered);
    }
  }
}

TEST_F(FieldLoopTest, RemovalDuringAPassSkipsNoObject) {
  manualLoop();
  std::vector<AnimalItem*> birds;
  for (int i = 0; i < 6; ++i) {
    AnimalItem* b = addBird(0, MOVE_WAY_AXIS, 300 + 10 * i, 240, 1, 0);
    if (i % 2 == 0) b->canRemove = true;
    birds.push_back(b);
  }
  loop();
  ASSERT_EQ(field->animalList.size(), 3u);
  // Each survivor follows a removed bird in the list. Having moved by exactly 1 px shows that the
  // pass visited it once: a skipped bird would still be at its start, and one visited twice would
  // be 2 px on.
  for (int i = 1; i < 6; i += 2) {
    EXPECT_FLOAT_EQ(birds[i]->posX, 300 + 10 * i + 1);
  }
  for (int i = 0; i < 3; ++i) field->addNet(0, 0, 100, 100, 0);
  // Two neighbours are removed in a row, and the third net must still get its test in the same
  // pass.
  field->netList[0]->canRemove = true;
  field->netList[1]->canRemove = true;
  field->netList[2]->checkPending = true;
  loop();
  ASSERT_EQ(field->netList.size(), 1u);
  EXPECT_FALSE(field->netList[0]->checkPending);
}

TEST_F(FieldLoopTest, BulletsNetsAndBeamsTakeTheirZOrders) {
  field->addBullet(1, 0, 400, 60, 10, 0);
  field->addNet(1, 0, 300, 200, 0);
  field->addLight({400, 60}, 5);
  EXPECT_EQ(field->bulletList.back()->getZOrder(), 4);
  // Nets lie one level under the bullets and beams, which share level 4.
  EXPECT_EQ(field->netList.back()->getZOrder(), 3);
  EXPECT_FLOAT_EQ(field->netList.back()->getPositionY(), 200);
  EXPECT_EQ(field->lightList.back()->getZOrder(), 4);
  EXPECT_FLOAT_EQ(field->lightList.back()->getPositionX(), 400);
}

TEST_F(FieldLoopTest, NumbersOfCatchesAtOnePlaceStandApartAndALoneOneWhereItWasAsked) {
  // Three birds caught under one net: their numbers would all stand at the catch point + (40, 0).
  for (int i = 0; i < 3; ++i) field->addFlycoin(25, {300, 200});
  std::vector<FloatNum*> numbers;
  for (engine::Node* child : field->getChildren())
    if (auto* n = dynamic_cast<FloatNum*>(child)) numbers.push_back(n);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0]->getPosition(), engine::Vec2(340, 200));  // the first one where it was asked
  steps(2);                                                      // the top of the pop
  for (std::size_t a = 0; a < numbers.size(); ++a)
    for (std::size_t b = a + 1; b < numbers.size(); ++b) {
      const engine::Rect ra = numbers[a]->getPopBox(), rb = numbers[b]->getPopBox();
      // Strict comparisons, so boxes that merely touch do not count as overlapping; numbers
      // stacked exactly one row apart share an edge.
      const bool overlap = ra.getMinX() < rb.getMaxX() && rb.getMinX() < ra.getMaxX() && ra.getMinY() < rb.getMaxY() &&
                           rb.getMinY() < ra.getMaxY();
      EXPECT_FALSE(overlap) << a << " and " << b;
    }
  // Lined up in a column: the second right below the first (a step up counts double: they
  // rise), the third above it.
  const engine::Rect own = numbers[0]->getOwnBox();
  // The row is as high as a number at the peak of its pop, not at its resting size, so that
  // neighbours stay apart even then.
  const float row = own.size.height * FloatNum::kPopOver;
  EXPECT_NEAR(numbers[1]->getPositionX(), numbers[0]->getPositionX(), 1e-3);
  EXPECT_NEAR(numbers[1]->getPositionY() - numbers[0]->getPositionY(), -row, 1e-3);
  EXPECT_NEAR(numbers[2]->getPositionX(), numbers[0]->getPositionX(), 1e-3);
  EXPECT_NEAR(numbers[2]->getPositionY() - numbers[0]->getPositionY(), row, 1e-3);
  // A lone number stays where it was asked, even partly out of the window.
  steps(60);
  // The usual offset of 40 puts this number at x = 820, past the 800 px window, and it is not
  // pulled back in.
  field->addFlycoin(25, {780, 470});
  FloatNum* lone = nullptr;
  for (engine::Node* child : field->getChildren())
    if (auto* n = dynamic_cast<FloatNum*>(child)) lone = n;
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->getPosition(), engine::Vec2(820, 470));
}

TEST_F(FieldLoopTest, ANumberKeepsClearOfTheBoxesItIsGivenWhileItIsBright) {
  // The second argument is the time the number takes for its whole rise, as the division by 2.0
  // further down shows. The number is never added to the field; it only supplies its size for the
  // search.
  FloatNum* number = FloatNum::create(25, 2.0f);
  ASSERT_NE(number, nullptr);
  const engine::Rect window(0, 0, 800, 480);
  const engine::Rect box(250, 180, 180, 70);  // say, a bubble over the field
  const engine::Vec2 wanted(340, 200);
  // Nothing to keep clear of: where it was asked.
  EXPECT_EQ(FloatNum::findFreeSpot(field, number, wanted, window), wanted);
  // The wanted point (340, 200) lies inside the box, which spans 250 to 430 by 180 to 250, so the
  // search has to move it.
  const engine::Vec2 at = FloatNum::findFreeSpot(field, number, wanted, window, {box});
  // The position must be set before the pop box is read, since the box is compared in field
  // coordinates.
  number->setPosition(at);
  const engine::Rect pop = number->getPopBox();
  const float rise = FloatNum::kRise * FloatNum::kBrightTime / 2.0f;
  EXPECT_FLOAT_EQ(number->getBrightRise(), rise);
  // Neither where it pops nor its way up over its first second reaches into the box.
  const engine::Rect way(pop.origin.x, pop.origin.y, pop.size.width, pop.size.height + rise);
  const bool overlap = way.getMinX() < box.getMaxX() && box.getMinX() < way.getMaxX() &&
                       way.getMinY() < box.getMaxY() && box.getMinY() < way.getMaxY();
  EXPECT_FALSE(overlap) << at.x << "," << at.y;
  // It stands right against the box, not somewhere far off: beside it, or just below it.
  const bool beside =
      std::fabs(pop.getMinX() - box.getMaxX()) < 1e-3f || std::fabs(pop.getMaxX() - box.getMinX()) < 1e-3f;
  // From below, the top of the swept area touches the box, not the top of the pop box, so the
  // number starts lower by the whole bright rise.
  const bool below = std::fabs(way.getMaxY() - box.getMinY()) < 1e-3f;
  EXPECT_TRUE(beside || below) << at.x << "," << at.y;
  EXPECT_TRUE(pop.getMinX() >= 0 && pop.getMaxX() <= 800 && pop.getMinY() >= 0 && pop.getMaxY() <= 480);
}

TEST_F(FieldLoopTest, DoubleCoinsForACatch) {
  GameData::shareData()->coinMultiplier = 2;
  field->addFlycoin(32, {300, 200});
  std::vector<FlyCoin*> coins;
  FloatNum* number = nullptr;
  for (engine::Node* child : field->getChildren()) {
    if (auto* coin = dynamic_cast<FlyCoin*>(child)) coins.push_back(coin);
    if (auto* n = dynamic_cast<FloatNum*>(child)) number = n;
  }
  ASSERT_EQ(coins.size(), 2u);
  // Doubling makes a second coin of full value and leaves each coin's own value alone. The second
  // is shifted by (20, 50), while the number and the catch sound still come once.
  EXPECT_EQ(coins[0]->getValue(), 32);
  EXPECT_EQ(coins[1]->getValue(), 32);
  EXPECT_FALSE(coins[0]->isNoCredit());
  EXPECT_FLOAT_EQ(coins[0]->getPositionX(), 300);
  EXPECT_FLOAT_EQ(coins[1]->getPositionX(), 320);
  EXPECT_FLOAT_EQ(coins[1]->getPositionY(), 250);
  EXPECT_EQ(coins[0]->getZOrder(), 4);
  ASSERT_NE(number, nullptr);
  EXPECT_FLOAT_EQ(number->getPositionX(), 340);
  EXPECT_FLOAT_EQ(number->getPositionY(), 200);
  EXPECT_EQ(number->getZOrder(), 0);
  EXPECT_EQ(audio.countEffects("effect_catch.mp3"), 1);
}

TEST_F(FieldLoopTest, CaughtKindFiveWithDoubleCoinsPaysTwoCoinsOfThirtyTwo) {
  GameData::shareData()->coinMultiplier = 2;
  AnimalItem* bird = addStillBird(5, 300, 200);
  bird->catchAction(false);
  // Thirteen steps are 0.65 s, just past the 0.6 s of the catch animation, after which the coins
  // are released.
  steps(13);  // 2 frames x 0.15 s x 2
  GameMainLayer* rewards = field;
  int coins = 0;
  for (engine::Node* child : rewards->getChildren())
    if (auto* coin = dynamic_cast<FlyCoin*>(child)) {
      ++coins;
      EXPECT_EQ(coin->getValue(), 32);
    }
  EXPECT_EQ(coins, 2);
  // The catch is counted once per bird, however many coins it pays.
  EXPECT_EQ(GameData::shareData()->catchCount[5], 1);
}

TEST_F(FieldLoopTest, EggBirdAlsoReleasesAnEgg) {
  field->addFlyEgg({200, 200});
  EXPECT_EQ(audio.countEffects("effect_catch.mp3"), 1);
  EXPECT_EQ(countChildren<FlyEgg>(field), 1);
}

TEST_F(FieldLoopTest, SkillEffectActsOnTheBirdsOfTheList) {
  AnimalItem* inRange = addStillBird(0, 400 + 179.9f, 240);
  AnimalItem* atRange = addStillBird(0, 400 + 180, 240);
  // A bird still waiting for its delayed start is not in the list.
  auto* waiting = new AnimalItem(0, 0);
  waiting->autorelease();
  // Stands at the very centre of the effect and is a child of the field, so only its absence from
  // animalList can keep it from freezing.
  waiting->initMoveArgs(MOVE_WAY_LINE, 400, 240, 0);
  field->addChild(waiting);
  // The centre is cut to whole pixels, (400, 240). From 400.7 the bird at 580 would be only 179.3
  // away and would freeze; from 400 it is exactly 180 away, and the radius itself is excluded.
  field->addAEffect(1, {400.7f, 240.2f});
  EXPECT_TRUE(inRange->frozen);
  EXPECT_FALSE(atRange->frozen);
  EXPECT_FALSE(waiting->frozen);
}

TEST_F(FieldLoopTest, NetBurstReseedsSoTwoBurstsInOneSecondMatch) {
  GameMainLayer* sceneLayer = field;
  // No time passes between the two calls, so both bursts seed from the same second and net i of
  // the first must match net i + 3 of the second.
  sceneLayer->addNetByCount(3, 0, 3);
  sceneLayer->addNetByCount(3, 0, 3);
  ASSERT_EQ(sceneLayer->netList.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    Net* a = sceneLayer->netList[i];
    Net* b = sceneLayer->netList[i + 3];
    EXPECT_FLOAT_EQ(a->getPositionX(), b->getPositionX());
    EXPECT_FLOAT_EQ(a->getPositionY(), b->getPositionY());
    // Nets land between 10% and 90% of the 800 px width and between 20% and 80% of the 480 px
    // height, upper bounds excluded.
    EXPECT_GE(a->getPositionX(), 80);
    EXPECT_LT(a->getPositionX(), 720);
    EXPECT_GE(a->getPositionY(), 96);
    EXPECT_LT(a->getPositionY(), 384);
    EXPECT_EQ(a->weaponType, 0);
    EXPECT_EQ(a->level, 3);
  }
  EXPECT_TRUE(sceneLayer->netList[0]->activated);   // no delay
  EXPECT_FALSE(sceneLayer->netList[1]->activated);  // 0.1 s later
  EXPECT_FALSE(sceneLayer->netList[2]->activated);  // 0.2 s later
}

TEST_F(FieldLoopTest, NetBurstOpensOneNetEveryTenthOfASecond) {
  GameScene* game = GameScene::shareScene();
  harness->runScene(game);
  GameMainLayer* sceneLayer = game->getMainLayer();
  // The shared game scene brings its own field, so the spawner the fixture held off on the other
  // one has to be held off here as well.
  sceneLayer->animalCount = kSpawnerOff;
  game->addNetByCount(3);
  ASSERT_EQ(sceneLayer->netList.size(), 3u);
  // The checks fall at 0.05, 0.15 and 0.25 s, halfway between the openings at 0, 0.1 and 0.2 s, so
  // rounding in the 0.01 s frames cannot change the result.
  harness->runFor(0.05f, 0.01f);
  EXPECT_TRUE(sceneLayer->netList[0]->activated);
  EXPECT_FALSE(sceneLayer->netList[1]->activated);
  harness->runFor(0.1f, 0.01f);
  EXPECT_TRUE(sceneLayer->netList[1]->activated);
  EXPECT_FALSE(sceneLayer->netList[2]->activated);
  harness->runFor(0.1f, 0.01f);
  EXPECT_TRUE(sceneLayer->netList[2]->activated);
  EXPECT_FLOAT_EQ(sceneLayer->netList[2]->power, 0.8f * 4);
}

TEST_F(FieldLoopTest, BottomBarSlidesOutAndBack) {
  engine::Sprite* bar = field->getBottomBar();
  field->hindBottomBar();
  // By 0.55 s the slide must be finished, so the bar is checked at its resting place; only its
  // height changes.
  harness->runFor(0.55f, 0.01f);
  EXPECT_NEAR(bar->getPositionY(), -120, 1e-3);
  EXPECT_NEAR(bar->getPositionX(), 400, 1e-3);
  field->showBottomBar();
  harness->runFor(0.55f, 0.01f);
  EXPECT_NEAR(bar->getPositionY(), 0, 1e-3);
}

}  // namespace
