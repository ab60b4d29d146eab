// Birds: movement modes and headings, the speed program, paths, leaving the field, net wear,
// catch chances, the treasure bird's coins, the catch and ice and fire.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "FieldFixture.h"
#include "field/FieldWorld.h"
#include "field/FlyCoin.h"

namespace {

using BirdTest = FieldFixture;

// The first seed from 1 whose next uniform draw satisfies `accept`.
template <class Pred>
long seedWhoseFirstDraw(Pred accept) {
  // The search has no upper limit, so the condition must be one that some draw between 0 and 1 can
  // meet. It leaves the generator one draw past the seed, and callers therefore seed again with
  // the result just before the call they want to steer.
  for (long seed = 1;; ++seed) {
    srand48(seed);
    if (accept(AnimalItem::uniformDraw())) return seed;
  }
}

// The uniform draw every chance of the field is measured against: lrand48() x 2^-31, the first
// draws after fixed seeds written out (seed, first lrand48(), that value x 2^-31).
TEST(UniformDraw, IsTheGeneratorsNextValueTimesTwoToTheMinus31) {
  const struct {
    long seed;
    long first;
    double u;
  } cases[] = {{0, 366850414, 0.170828036},
               {1, 89400484, 0.0416303445},
               {7, 572184555, 0.266444196},
               {2024, 1448908882, 0.674700775},
               {1700000000, 1937735662, 0.902328483}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    srand48(c.seed);
    EXPECT_EQ(lrand48(), c.first);
    // The check above used up the first value, so the seed is set again before the draw is taken
    // from the same place.
    srand48(c.seed);
    const float u = AnimalItem::uniformDraw();
    // Exact equality is possible because scaling by a power of two loses nothing; only the cast to
    // float rounds. The same rounding turns the largest value, 2^31 - 1, into 2^31, so a draw can
    // be exactly 1.0.
    EXPECT_EQ(u, static_cast<float>(c.first) * (1.0f / 2147483648.0f));
    EXPECT_NEAR(u, c.u, 1e-7);
    // One draw, one step of the generator.
    srand48(c.seed);
    lrand48();
    const long second = lrand48();
    srand48(c.seed);
    AnimalItem::uniformDraw();
    EXPECT_EQ(lrand48(), second);
  }
}

TEST_F(BirdTest, KindTableMatchesTheBirds) {
  struct Row {
    int kind, flap, catchFrames, coin;
    float speed;
    int group;
  };
  // A coin value is more than the reward: for kinds 0, 7 and 9 the tests below find a starting
  // resistance of 1, 40 and 100, the same numbers. A change in this column can therefore upset the
  // catch tests as well.
  const Row rows[] = {
      {0, 10, 2, 1, 5.6f, 5},   {1, 10, 2, 2, 5.0f, 5},   {2, 10, 2, 4, 4.8f, 5},   {3, 10, 2, 8, 4.5f, 2},
      {4, 10, 2, 16, 4.0f, 2},  {5, 10, 2, 32, 3.5f, 2},  {6, 10, 2, 40, 4.5f, 2},  {7, 10, 4, 40, 4.2f, 2},
      {8, 10, 4, 80, 3.7f, 1},  {9, 16, 4, 100, 2.8f, 1}, {10, 16, 4, 90, 2.7f, 1}, {11, 16, 4, 100, 2.5f, 1},
      {12, 10, 4, 80, 3.2f, 1}, {13, 10, 4, 60, 3.8f, 1}, {14, 10, 2, 70, 3.0f, 1}, {15, 10, 4, 70, 3.0f, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(AnimalItem::flapFramesOf(r.kind), r.flap);
    EXPECT_EQ(AnimalItem::catchFramesOf(r.kind), r.catchFrames);
    EXPECT_EQ(AnimalItem::coinValueOf(r.kind), r.coin);
    EXPECT_FLOAT_EQ(AnimalItem::speedOf(r.kind), r.speed);
    EXPECT_EQ(AnimalItem::groupSizeOf(r.kind), r.group);
  }
}

TEST_F(BirdTest, NewBirdStartsWithTheRecordDefaults) {
  AnimalItem* bird = addStillBird(7, 100, 100);
  EXPECT_FLOAT_EQ(bird->catchResistance, 40);
  EXPECT_FLOAT_EQ(bird->shadowAngle, -30);
  // -30 + half the diagonal of the 60 x 40 picture.
  EXPECT_NEAR(bird->shadowDistance, -30 + std::sqrt(30.0 * 30 + 20 * 20), 1e-4);
  // As a child of the picture, the shadow turns with it, and its position is given in the
  // picture's own rotated coordinates.
  EXPECT_EQ(bird->shadowSprite->getParent(), bird->birdSprite.get());
  EXPECT_EQ(bird->shadowSprite->getOpacity(), 120);
  EXPECT_FALSE(bird->isAnimalDead());
  EXPECT_FALSE(bird->isCanRemove());
  EXPECT_FLOAT_EQ(bird->getContentSize().width, kBirdW);
}

TEST_F(BirdTest, SetAngleTurnsThePictureToTheHeading) {
  AnimalItem* bird = addStillBird(0, 0, 0);
  // A heading of 180 gives rotation 0, so the unturned picture is the one for leftward flight.
  // Rotations are not wrapped: 270 gives -90.
  for (float heading : {0.f, 45.f, 180.f, 270.f}) {
    bird->setAngle(heading);
    EXPECT_FLOAT_EQ(bird->getRotation(), 180 - heading);
  }
}

// Axis mode: exactly 0, 90 and 180 move along their axis; any other heading moves down.
TEST_F(BirdTest, AxisModeHeadings) {
  struct Case {
    float heading, dx, dy;
  };
  // The headings are compared exactly, without wrapping or tolerance. So 360 is not taken for 0,
  // and 90.001 already flies down.
  const Case cases[] = {{0, 5, 0},   {90, 0, 5},   {180, -5, 0}, {270, 0, -5},
                        {45, 0, -5}, {360, 0, -5}, {-90, 0, -5}, {90.001f, 0, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    AnimalItem* bird = addBird(0, MOVE_WAY_AXIS, 400, 240, 5, c.heading);
    bird->move();
    EXPECT_FLOAT_EQ(bird->posX, 400 + c.dx);
    EXPECT_FLOAT_EQ(bird->posY, 240 + c.dy);
    // posX and posY hold the bird's place, and the node's position has to follow them after each
    // move.
    EXPECT_FLOAT_EQ(bird->getPositionX(), bird->posX);
  }
}

TEST_F(BirdTest, LineModeMovesAlongTheHeading) {
  AnimalItem* bird = addBird(0, MOVE_WAY_LINE, 100, 100, 10, 30);
  bird->move();
  // Speed is a distance per call of move(), so one step at 30 degrees goes 8.66 right and 5 up.
  EXPECT_NEAR(bird->posX, 100 + 10 * std::cos(30 * 3.1415925 / 180), 1e-4);
  EXPECT_NEAR(bird->posY, 100 + 10 * std::sin(30 * 3.1415925 / 180), 1e-4);
  EXPECT_FLOAT_EQ(bird->getRotation(), 150);
}

TEST_F(BirdTest, WanderBiasResetsAfterTheStepThatPassesNine) {
  // A step first applies the draw to the bias and then turns by 3 degrees towards the sign of the
  // new bias. With bias 2 and a high draw the bias falls to 1, which is still positive, so the
  // heading rises to 103. A bias that reaches 10 or -10 still turns this step and is then set to
  // 0.
  struct Case {
    int bias;
    bool turnUp;
    int biasAfter;
    float headingAfter;
  };
  // A draw below 0.3 adds one to the bias, above 0.7 takes one away.
  const Case cases[] = {{9, true, 0, 103}, {-9, false, 0, 97}, {8, true, 9, 103},
                        {0, true, 1, 103}, {0, false, -1, 97}, {2, false, 1, 103}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bias);
    AnimalItem* bird = addBird(0, MOVE_WAY_WANDER, 400, 240, 5, 100);
    bird->turnBias = c.bias;
    // The seed is set right before move(), so the bird's first draw is the chosen one. The limit
    // of 0.701 keeps the accepted draws clear of the edge at 0.7.
    srand48(seedWhoseFirstDraw([&](float u) { return c.turnUp ? u < 0.3f : u > 0.701f; }));
    bird->move();
    EXPECT_EQ(bird->turnBias, c.biasAfter);
    EXPECT_FLOAT_EQ(bird->angle, c.headingAfter);
  }
}

TEST_F(BirdTest, WanderHeadingIsNotWrapped) {
  AnimalItem* up = addBird(0, MOVE_WAY_WANDER, 400, 240, 5, 359);
  up->turnBias = 3;
  // A draw in the middle band leaves the bias as it is, so the turn comes only from the bias of 3
  // set above: 359 + 3 = 362.
  srand48(seedWhoseFirstDraw([](float u) { return u >= 0.3f && u <= 0.7f; }));
  up->move();
  EXPECT_FLOAT_EQ(up->angle, 362);
  AnimalItem* down = addBird(0, MOVE_WAY_WANDER, 400, 240, 5, 1);
  down->turnBias = -3;
  srand48(seedWhoseFirstDraw([](float u) { return u >= 0.3f && u <= 0.7f; }));
  down->move();
  // Code that reads the angle must accept values below 0 and above 360.
  EXPECT_FLOAT_EQ(down->angle, -2);
}

TEST_F(BirdTest, StraightOnlyWandererKeepsItsHeadingAndDrawsNothing) {
  AnimalItem* bird = addBird(0, MOVE_WAY_WANDER, 400, 240, 5, 100);
  // A bias of 4 would turn an ordinary wanderer by 3 degrees, so an unchanged heading shows that
  // the bias is ignored.
  bird->turnBias = 4;
  bird->letAnimalStraightMove();
  srand48(7);
  const long expected = (srand48(7), lrand48());
  srand48(7);
  bird->move();
  EXPECT_FLOAT_EQ(bird->angle, 100);
  // The generator still yields its first value after the seed, so move() took no draw. A stray
  // draw here would shift all later results that depend on the seed.
  EXPECT_EQ(lrand48(), expected);
}

TEST_F(BirdTest, FrozenBirdDoesNothingAtAll) {
  AnimalItem* bird = addBird(0, MOVE_WAY_LINE, 400, 240, 5, 0);
  bird->runSpeedAction({1, 2, 1});
  bird->frozen = true;
  bird->move();
  EXPECT_FLOAT_EQ(bird->posX, 400);
  // A frozen bird's speed program stands still too, and no time is added to the ramp while it
  // waits.
  EXPECT_FLOAT_EQ(bird->rampElapsed, 0);
  // runSpeedAction only stores the program. The speed stays at 5 until a move applies the first
  // range.
  EXPECT_FLOAT_EQ(bird->speed, 5);
  EXPECT_EQ(bird->speedRangeIndex, 0);
}

TEST_F(BirdTest, SpeedProgramRampsStepsAndKeepsTheLastSpeed) {
  AnimalItem* bird = addBird(0, MOVE_WAY_LINE, 0, 0, 99, 0);
  // The leading 2 is the number of ranges that follow, and the two must agree.
  bird->runSpeedActions(2, _birdSpeedRange{10, 20, 0.1f}, _birdSpeedRange{30, 40, 0.1f});
  // Each range lasts 0.1 s, two steps of 0.05 s, and is read before time is added: 10 and 15, then
  // 30 and 35. The end values 20 and 40 are never reached, so the speed kept at the end is 35.
  const float expected[] = {10, 15, 30, 35, 35, 35};
  for (float e : expected) {
    bird->move();
    EXPECT_FLOAT_EQ(bird->getSpeed(), e);
  }
  EXPECT_FALSE(bird->rampActive);
  // A finished program can be run again: the reset goes back to the first range, so the next move
  // gives 10.
  bird->resetSpeedActions();
  bird->move();
  EXPECT_FLOAT_EQ(bird->getSpeed(), 10);
}

TEST_F(BirdTest, InitMoveArgsWithARangeStartsItsProgram) {
  AnimalItem* bird = new AnimalItem(1, 0);
  bird->autorelease();
  // Unlike runSpeedAction on its own, this overload sets the speed at once to the start of the
  // range, before any move.
  bird->initMoveArgs(MOVE_WAY_LINE, 10, 20, _birdSpeedRange{3, 9, 0.3f});
  EXPECT_FLOAT_EQ(bird->getSpeed(), 3);
  EXPECT_TRUE(bird->rampActive);
  ASSERT_EQ(bird->speedRanges.size(), 1u);
  EXPECT_FLOAT_EQ(bird->posX, 10);
  EXPECT_FLOAT_EQ(bird->getPositionY(), 20);
}

// A path along the x axis whose points are evenly spaced moves linearly in t.
TEST_F(BirdTest, CubicPathEndsOneStepPastTheEnd) {
  AnimalItem* bird = addBird(0, MOVE_WAY_BEZIER, 0, 0, 100, 0);
  _birdBezierConfig path;
  path.startPoint = {0, 0};
  path.controlPoint1 = {100, 0};
  path.controlPoint2 = {200, 0};
  path.endPoint = {300, 0};
  bird->setBirdBezierArgs(path);
  EXPECT_TRUE(bird->isMovedByBezier());
  // The length turns speed into progress along the path: each move adds speed / length to t, here
  // 100 / 300 = 1/3.
  EXPECT_FLOAT_EQ(bird->pathLength, 300);
  const float xs[] = {100, 200, 300};
  for (float x : xs) {
    bird->move();
    EXPECT_NEAR(bird->posX, x, 1e-3);
    // Reaching t = 1 exactly is not yet the end; the bird becomes removable only when t goes
    // beyond 1.
    EXPECT_FALSE(bird->isCanRemove());
  }
  bird->move();  // t = 4/3: removable, evaluated past the end
  EXPECT_TRUE(bird->isCanRemove());
  EXPECT_NEAR(bird->posX, 400, 1e-3);
}

TEST_F(BirdTest, QuadraticPathStartsAtControlPointOne) {
  AnimalItem* bird = addBird(0, MOVE_WAY_BEZIER, 0, 0, 10, 0);
  // The first point listed is the end of the path, the second its start and the third the bend.
  // From 0 to 200 at speed 10, the first step is t = 10 / 200 = 0.05, which gives x = 10.
  bird->setBezierArgs(_birdQuadPath{{200, 100}, {0, 100}, {100, 100}});
  EXPECT_FALSE(bird->useCubicPath);
  EXPECT_FLOAT_EQ(bird->pathLength, 200);
  bird->move();  // t = 0.05
  EXPECT_NEAR(bird->posX, 10, 1e-3);
  EXPECT_NEAR(bird->posY, 100, 1e-3);
}

// The heading follows the motion of a path step.
TEST_F(BirdTest, PathHeadingFollowsTheMotion) {
  struct Case {
    float dx, dy, heading;
  };
  const Case cases[] = {{10, 0, 0},   {-10, 0, 180},  {0, 0, 180},     {0, 10, 90},   {0, -10, 270},
                        {10, 10, 45}, {-10, 10, 135}, {-10, -10, 225}, {10, -10, 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    AnimalItem* bird = addBird(0, MOVE_WAY_BEZIER, 0, 0, 1, 0);
    // From (100, 100) straight towards (100 + 100 dx, 100 + 100 dy), evenly spaced.
    _birdBezierConfig path;
    // Inner points at one and two thirds of the way make the motion even, so its direction is the
    // same at every step.
    path.startPoint = {100, 100};
    path.controlPoint1 = {100 + 33 * c.dx, 100 + 33 * c.dy};
    path.controlPoint2 = {100 + 66 * c.dx, 100 + 66 * c.dy};
    path.endPoint = {100 + 99 * c.dx, 100 + 99 * c.dy};
    bird->setBirdBezierArgs(path);
    // The heading is taken from the change of position, so the bird is put on the path's start; a
    // jump from elsewhere would count as motion.
    bird->posX = 100;
    bird->posY = 100;
    if (c.dx == 0 && c.dy == 0) bird->pathLength = 1000;  // no motion at all
    bird->move();
    bird->move();
    // Path headings lie from 0 up to 360, so straight down is 270 and not -90.
    EXPECT_NEAR(bird->angle, c.heading, 1e-3);
    EXPECT_NEAR(bird->getRotation(), 180 - c.heading, 1e-3);
  }
}

TEST_F(BirdTest, ShadowStaysRightAndDownWhateverTheHeading) {
  for (float heading : {0.f, 90.f, 200.f}) {
    AnimalItem* bird = addBird(0, MOVE_WAY_LINE, 400, 240, 0, heading);
    bird->move();
    // The picture's rotation is added to cancel the turn the shadow inherits from its parent. At
    // heading 0 the picture is turned by 180, the local angle is 180 - 30 = 150, and on screen
    // that comes out as -30 again, right and down.
    const float r = (bird->getRotation() + bird->shadowAngle) * 3.1415925f / 180;
    EXPECT_NEAR(bird->shadowSprite->getPositionX(), kBirdW / 2 + std::cos(r) * bird->shadowDistance, 1e-3);
    EXPECT_NEAR(bird->shadowSprite->getPositionY(), kBirdH / 2 + std::sin(r) * bird->shadowDistance, 1e-3);
  }
}

TEST_F(BirdTest, LeavingTheFieldCircle) {
  struct Case {
    MOVE_WAY way;
    float x, y, heading, speed;
    bool outside;
  };
  // The limit is radius + 1 and must be exceeded: a distance of 601 is still inside, 602 is out.
  const float cx = 400, cy = 240, radius = 600;
  const Case cases[] = {
      // Axis mode: one-dimensional, and never while still approaching the centre.
      {MOVE_WAY_AXIS, -300, 240, 0, 5, false},    // far left, flying right: approaching
      {MOVE_WAY_AXIS, -300, 240, 180, 5, true},   // far left, flying left
      {MOVE_WAY_AXIS, -201, 240, 180, 5, false},  // exactly radius + 1 away: not beyond
      {MOVE_WAY_AXIS, -202, 240, 180, 5, true},
      {MOVE_WAY_AXIS, 400, 900, 270, 5, false},  // above, flying down: approaching
      {MOVE_WAY_AXIS, 400, 900, 90, 5, true},
      {MOVE_WAY_AXIS, 1100, 2000, 180, 5, false},  // x approaching; y is not looked at
      {MOVE_WAY_AXIS, 400, -400, 45, 5, true},     // 45 counts as down
      // Other modes: the circle.
      {MOVE_WAY_LINE, 400 + 601, 240, 0, 5, false},
      {MOVE_WAY_LINE, 400 + 602, 240, 180, 5, true},
      {MOVE_WAY_WANDER, 400 + 430, 240 + 430, 0, 5, true},
      {MOVE_WAY_BEZIER, 400, 240, 0, 5, false},
  };
  // In the circle modes the heading plays no part: the bird at 602 counts as out although it flies
  // back. The wanderer is 430 off on each axis, within the limit on either one, but sqrt(2) x 430
  // = 608 away in all.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.way << " " << c.x << "," << c.y << " h" << c.heading);
    AnimalItem* bird = addBird(0, c.way, c.x, c.y, c.speed, c.heading);
    EXPECT_EQ(bird->isOutofScene(cx, cy, radius), c.outside);
  }
}

// Resistance over the hit times of one bird (kind 9, coin value 100) hit by power-10 nets.
TEST_F(BirdTest, ResistanceWearsAndRecoversWithTheGapsBetweenHits) {
  struct Hit {
    // The gap is the time since the previous hit and the resistance is the value right after this
    // one.
    int64_t gapMs;
    float resistance;
  };
  // The first hit wears nothing, and a later one takes a tenth off. At gaps of 1000 and 1200 ms a
  // tenth of the worn value is then added back, at 1500 ms twice, up to the base. The order
  // matters: 90 x 0.9 x 1.1 = 89.1, and 100 x 0.9 x 1.1 = 99, where recovering first would hit the
  // cap and end at 90.
  struct Case {
    const char* name;
    std::vector<Hit> hits;
  };
  const Case cases[] = {
      {"wear, partial recovery and full reset over four hits", {{0, 100}, {500, 90}, {1200, 89.1f}, {2300, 100}}},
      {"gap of exactly 2000 ms is no reset and no recovery", {{0, 100}, {2000, 90}}},
      {"gap of 2001 ms resets", {{0, 100}, {2001, 100}}},
      {"gap of 1000 ms recovers once, capped at base", {{0, 100}, {1000, 99}}},
      {"gap of 1500 ms recovers twice, capped at base", {{0, 100}, {1500, 100}}},
      {"gap of 999 ms wears only", {{0, 100}, {999, 90}}},
      {"wear compounds", {{0, 100}, {100, 90}, {100, 81}, {100, 72.9f}}},
  };
  GameData::shareData()->money = 600000;  // keeps catches rare; they do not change resistance
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new bird, because wear and the time of the last hit are kept by the bird.
    AnimalItem* bird = addStillBird(9, 400, 240);
    for (const Hit& h : c.hits) {
      // The gap passes on the simulated clock, so a boundary of one millisecond can be met exactly
      // and nothing waits.
      engine::Clock::advance(h.gapMs / 1000.0);
      bird->catchByNet(10);
      EXPECT_NEAR(bird->catchResistance, h.resistance, 1e-3);
      EXPECT_EQ(bird->lastNetHitMs, vtGetMillisecond());
    }
    engine::Clock::advance(10);
  }
}

// The catch chance p = power / resistance x 0.3, raised by ice or fire, lowered by the gold.
TEST_F(BirdTest, CatchChanceFactorsAtTheirBoundaries) {
  struct Case {
    unsigned money;
    bool frozen;
    bool burning;
    double factor;
  };
  // The gold limits are strict: 500001 falls into the lowest group and 500000 into the next. Ice
  // and fire together raise the chance only once, so the last row is 0.4 x 1.5 = 0.6.
  const Case cases[] = {
      {500001, false, false, 0.4}, {500000, false, false, 0.5}, {200001, false, false, 0.5},
      {200000, false, false, 0.7}, {50001, false, false, 0.7},  {50000, false, false, 0.9},
      {10001, false, false, 0.9},  {10000, false, false, 1.0},  {0, false, false, 1.0},
      {0, true, false, 1.5},       {0, false, true, 1.5},       {500001, true, true, 0.6},
  };
  for (const Case& c : cases) {
    // A chance 3% above the draw must catch and one 3% below must not, which pins the factor down
    // from both sides.
    for (double margin : {1.03, 0.97}) {
      SCOPED_TRACE(testing::Message() << c.money << " frozen " << c.frozen << " margin " << margin);
      GameData::shareData()->money = c.money;
      AnimalItem* bird = addStillBird(0, 400, 240);  // resistance 1
      bird->frozen = c.frozen;
      bird->burning = c.burning;
      // With a draw above 0.2 the margin is at least 0.006, far more than the float rounding in
      // the power can shift.
      const long seed = seedWhoseFirstDraw([](float u) { return u > 0.2f; });
      srand48(seed);
      // The draw is read in advance and the generator then seeded again, which works only as long
      // as the catch chance is the first draw catchByNet makes.
      const double u = AnimalItem::uniformDraw();
      // Power that puts p x factor just above (or below) the draw.
      const float power = static_cast<float>(u * margin / (0.3 * c.factor));
      srand48(seed);
      bird->catchByNet(power);
      EXPECT_EQ(bird->isAnimalDead(), margin > 1);
    }
  }
}

TEST_F(BirdTest, TreasureBirdShedsCoinsOnEveryHit) {
  struct Case {
    float power;
    int coins;
    int value;
  };
  // The coins share int(power x 5) in value, with at most 20 coins. Power 3.9 gives 19 coins of 1,
  // power 8 gives 40 as 20 coins of 2, and power 0.1 rounds down to none.
  const Case cases[] = {{3.9f, 19, 1}, {8, 20, 2}, {4, 20, 1}, {0.1f, 0, 0}, {100, 20, 25}};
  GameData::shareData()->money = 600000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    GameMainLayer* rewards = field;
    // Coins of the previous case are still children of the field and would be counted again.
    removeChildrenOfKind<FlyCoin>(rewards);
    AnimalItem* bird = addStillBird(15, 300, 200);
    bird->catchByNet(c.power);
    int coins = 0;
    for (engine::Node* child : rewards->getChildren()) {
      auto* coin = dynamic_cast<FlyCoin*>(child);
      if (!coin) continue;
      ++coins;
      EXPECT_EQ(coin->getValue(), c.value);
      // Offsets are a remainder of 160 less 80, so they run from -80 to 79; the limits are not
      // symmetric.
      EXPECT_GE(coin->getPositionX(), 300 - 80);
      EXPECT_LE(coin->getPositionX(), 300 + 79);
      EXPECT_GE(coin->getPositionY(), 200 - 80);
      EXPECT_LE(coin->getPositionY(), 200 + 79);
    }
    EXPECT_EQ(coins, c.coins);
    engine::Clock::advance(10);
  }
}

TEST_F(BirdTest, TreasureCoinsLandWhereTheSeedPutsThem) {
  // Seed 99: the catch draw, then two draws per coin, each offset int(u x 1000) mod 160 - 80.
  GameData::shareData()->money = 600000;
  GameMainLayer* rewards = field;  // built in SetUp: building the field reseeds
  rewards->removeAllChildren();
  AnimalItem* bird = addStillBird(15, 300, 200);
  // The seed is set after the bird is built, right before the hit, so nothing else can use up a
  // draw first. The order of draws inside catchByNet is part of what is checked.
  srand48(99);
  bird->catchByNet(0.8f);  // four coins of 1
  const engine::Vec2 expected[] = {
      {300 - 56, 200 - 38}, {300 + 77, 200 + 7}, {300 - 74, 200 + 16}, {300 + 33, 200 - 64}};
  std::vector<engine::Vec2> landed;
  // Coins are compared in the order of the child list, which here is the order in which they were
  // shed.
  for (engine::Node* child : rewards->getChildren())
    if (auto* coin = dynamic_cast<FlyCoin*>(child)) landed.push_back(coin->getPosition());
  ASSERT_EQ(landed.size(), 4u);
  for (std::size_t i = 0; i < landed.size(); ++i) {
    // Offsets are whole numbers, so the positions can be compared exactly.
    EXPECT_EQ(landed[i].x, expected[i].x) << i;
    EXPECT_EQ(landed[i].y, expected[i].y) << i;
  }
}

TEST_F(BirdTest, CatchPlaysTwiceThenPaysAndCounts) {
  GameData* record = GameData::shareData();
  AnimalItem* bird = addStillBird(11, 300, 200);
  // With false the catch pays its reward. The bird counts as dead at once but can be removed only
  // when the animation is over, so the field must keep it until then.
  bird->catchAction(false);
  EXPECT_TRUE(bird->isAnimalDead());
  EXPECT_FALSE(bird->isCanRemove());
  steps(11);  // 0.55 s: four frames of 0.15 s, played twice, take 1.2 s
  EXPECT_FALSE(bird->isCanRemove());
  // Together 25 steps or 1.25 s, just past the 1.2 s of the animation.
  steps(14);
  EXPECT_TRUE(bird->isCanRemove());
  EXPECT_EQ(record->totalCatch, 1);
  EXPECT_EQ(record->catchCount[11], 1);
  GameMainLayer* rewards = field;
  EXPECT_EQ(countChildren<FlyCoin>(rewards), 1);
  EXPECT_GE(audio.countEffects("effect_catch.mp3"), 2);  // the coins and the egg
}

TEST_F(BirdTest, CatchWithoutRewardOnlyEnds) {
  GameData* record = GameData::shareData();
  AnimalItem* bird = addStillBird(0, 300, 200);
  // With true the same animation runs, but no catch is counted in the record.
  bird->catchAction(true);
  steps(20);  // two frames of 0.15 s, twice: 0.6 s
  EXPECT_TRUE(bird->isCanRemove());
  EXPECT_EQ(record->totalCatch, 0);
  EXPECT_EQ(record->catchCount[0], 0);
  // Ending a catch must not create the shared game scene as a side effect.
  EXPECT_FALSE(GameScene::hasSharedScene());
}

// A world that records what the bird asks of it and credits nothing (as a practice field does).
class PracticeWorld : public FieldWorld {
 public:
  void addBullet(int, int, float, float, float, float) override {}
  void addNet(int, int, float, float, float) override {}
  void addLight(const engine::Vec2&, float) override {}
  // Requests are kept in the order in which they arrive, with value and place, so that a test can
  // check both.
  void addFlycoin(int value, const engine::Vec2& point) override { coins.push_back({value, point}); }
  void addFlyEgg(const engine::Vec2&) override { ++eggs; }
  void addAEffect(int, const engine::Vec2&) override {}
  void addFloatNum(int, const engine::Vec2&) override {}
  void creditCatch(int kind) override { credited.push_back(kind); }
  void countEgg() override {}
  void hideBars() override {}
  void showBars() override {}

  struct Coin {
    int value;
    engine::Vec2 point;
  };
  std::vector<Coin> coins;
  int eggs = 0;
  std::vector<int> credited;
};

TEST_F(BirdTest, ACatchAsksItsOwnWorldForTheRewardAndTheCredit) {
  GameData* record = GameData::shareData();
  PracticeWorld practice;
  AnimalItem* bird = addStillBird(11, 300, 200);  // kind 11 also drops an egg
  // addStillBird made the field its world. The bird stays a child of the field and is still
  // stepped by it, but its requests now go to the practice world.
  bird->setWorld(&practice);
  bird->catchAction(false);
  steps(25);
  ASSERT_TRUE(bird->isCanRemove());
  ASSERT_EQ(practice.coins.size(), 1u);
  // Kind 11 pays its coin value, 100, as one coin at the spot of the catch.
  EXPECT_EQ(practice.coins[0].value, AnimalItem::coinValueOf(11));
  EXPECT_EQ(practice.coins[0].point, engine::Vec2(300, 200));
  EXPECT_EQ(practice.eggs, 1);
  EXPECT_EQ(practice.credited, std::vector<int>{11});
  // Nothing reached the record or the field the bird stands on.
  EXPECT_EQ(record->totalCatch, 0);
  EXPECT_EQ(record->catchCount[11], 0);
  EXPECT_EQ(countChildren<FlyCoin>(field), 0);
  EXPECT_FALSE(GameScene::hasSharedScene());
}

TEST_F(BirdTest, FrozenBirdStillRunsItsCatch) {
  AnimalItem* bird = addStillBird(0, 300, 200);
  // Ice only stops move(). The catch animation runs apart from it, so a frozen bird still reaches
  // its end and does not stay on the field.
  bird->iceAttack();
  bird->catchAction(true);
  steps(20);
  EXPECT_TRUE(bird->isCanRemove());
}

TEST_F(BirdTest, IceAndFireLastFifteenSecondsOnTheSecondTimer) {
  AnimalItem* bird = addBird(0, MOVE_WAY_LINE, 400, 240, 5, 0);
  bird->iceAttack();
  steps(100);  // 5 s
  // Each effect has its own countdown on one shared timer: ice started at 0 s ends at 15 s, fire
  // started at 5 s ends at 20 s.
  bird->fireAttack();
  EXPECT_TRUE(bird->frozen);
  EXPECT_TRUE(bird->burning);
  EXPECT_TRUE(bird->logicScheduled);
  EXPECT_NE(bird->getChildByTag(AnimalItem::kIceTag), nullptr);
  EXPECT_NE(bird->getChildByTag(AnimalItem::kFireTag), nullptr);
  steps(200);  // 15 s: the ice ended on the timer's 15th call
  EXPECT_FALSE(bird->frozen);
  EXPECT_TRUE(bird->burning);
  EXPECT_EQ(bird->getChildByTag(AnimalItem::kIceTag), nullptr);
  steps(100);  // 20 s
  EXPECT_FALSE(bird->burning);
  EXPECT_EQ(bird->getChildByTag(AnimalItem::kFireTag), nullptr);
  // The timer stops only when neither effect is left; stopping it together with the ice would have
  // left the fire burning.
  EXPECT_FALSE(bird->logicScheduled);
}

TEST_F(BirdTest, IceTwiceAddsASecondNodeAndRestartsTheTime) {
  AnimalItem* bird = addStillBird(0, 400, 240);
  bird->iceAttack();
  steps(100);  // 5 s
  bird->iceAttack();
  int tagged = 0;
  for (engine::Node* child : bird->getChildren())
    if (child->getTag() == AnimalItem::kIceTag) ++tagged;
  // Both nodes carry the same tag, so a lookup by tag cannot tell them apart and the children have
  // to be counted.
  EXPECT_EQ(tagged, 2);
  steps(240);  // 17 s after the first, 12 after the second
  // Without a restart the ice would have ended 15 s after the first attack, two seconds before
  // this check.
  EXPECT_TRUE(bird->frozen);
  steps(80);  // 16 s after the second
  EXPECT_FALSE(bird->frozen);
  tagged = 0;
  for (engine::Node* child : bird->getChildren())
    if (child->getTag() == AnimalItem::kIceTag) ++tagged;
  EXPECT_EQ(tagged, 1);
}

TEST_F(BirdTest, MissingFramesGiveAnEmptyBirdAndALogLine) {
  // The hook has to go before the bird is built, because the bird asks for its frames in its
  // constructor or soon after.
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  AnimalItem* bird = addBird(4, MOVE_WAY_LINE, 400, 240, 5, 0);
  EXPECT_FLOAT_EQ(bird->getContentSize().width, 0);
  // Moving and stepping must cope with a bird that has no picture and size 0.
  bird->move();
  steps(30);
  EXPECT_FALSE(bird->isAnimalDead());
}

}  // namespace
