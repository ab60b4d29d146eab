// The spawner: count control, one spawn event's draws (kind, count, mode, start), groups and
// their delays, the path order and the formation show.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "FieldFixture.h"
#include "field/AnimalFormation.h"
#include "field/AnimalPath.h"

namespace {

// Window size and the distance from its centre at which birds start. Expected positions follow
// from these, such as 400 - 600 = -200 for a bird coming from the left.
constexpr float W = 800, H = 480, R = 600;

// Drives the spawner directly, one event at a time. Its random draws come from the rand48
// generator, so srand48 with a known seed replays an event exactly, and a test can search for a
// seed that gives the case it needs.
class SpawnerTest : public FieldFixture {
 protected:
  // Birds that are children of the field, in the order they were added.
  std::vector<AnimalItem*> birds() {
    // The field's children are read instead of animalList because group members still waiting for
    // their delay are children but not yet in the list.
    std::vector<AnimalItem*> out;
    for (engine::Node* child : field->getChildren())
      if (auto* b = dynamic_cast<AnimalItem*>(child)) out.push_back(b);
    return out;
  }
  void clearBirds() {
    // birds() returns a copy, so removing children does not disturb the loop. The list and the
    // count are reset by hand to match. Bird pointers collected earlier must not be used after
    // this unless something else holds the birds.
    for (AnimalItem* b : birds()) field->removeChild(b, true);
    field->animalList.clear();
    field->animalCount = 0;
  }
  // Spawn events from seeds 1, 2, ... until `accept` likes the birds of one; the field keeps
  // that event's birds. `prepare` sets the spawner state before each try.
  long findSpawn(const std::function<void()>& prepare,
                 const std::function<bool(const std::vector<AnimalItem*>&)>& accept) {
    // The order matters: clearing comes first because it zeroes animalCount, which prepare may
    // want to set, and seeding comes last so that nothing draws between the seed and the event.
    // The upper bound turns a case that can no longer occur into a failure instead of an endless
    // loop.
    for (long seed = 1; seed < 200000; ++seed) {
      clearBirds();
      prepare();
      srand48(seed);
      field->birthAnimal();
      if (accept(birds())) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted spawn";
    return 0;
  }
  // Runs `events` spawn events from one seed and hands each event's birds to `check`.
  void forEachSpawn(int events, const std::function<void(const std::vector<AnimalItem*>&)>& check) {
    // Seeded once for the whole run, so the events differ from each other but the run repeats.
    // Only the birds are cleared between events: pathIndex and lastTreasureMs carry over from one
    // to the next.
    srand48(12345);
    for (int i = 0; i < events; ++i) {
      clearBirds();
      field->birthAnimal();
      check(birds());
    }
  }
};

TEST_F(SpawnerTest, CountControlAroundItsLimits) {
  struct Case {
    int alive;
    bool drawAboveHalf;
    bool spawns;
  };
  // Three bands: up to 24 birds always spawn, 25 to 44 spawn only when the draw is above one half,
  // and from 45 on nothing spawns. Each limit is tested on both sides.
  const Case cases[] = {{0, false, true},   {24, false, true}, {25, true, true},   {25, false, false}, {44, true, true},
                        {44, false, false}, {45, true, false}, {45, false, false}, {60, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alive << " above half " << c.drawAboveHalf);
    clearBirds();
    long seed = 1;
    // Looks for a seed whose first draw falls in the wanted half. The generator is then seeded
    // again, because this check has used up that draw and animalCountControl must meet it first.
    for (;; ++seed) {
      srand48(seed);
      if ((AnimalItem::uniformDraw() > 0.5f) == c.drawAboveHalf) break;
    }
    srand48(seed);
    // Only the counter is raised, with no birds behind it, so birds() afterwards holds nothing but
    // the newly spawned ones.
    field->animalCount = c.alive;
    field->animalCountControl();
    const int added = field->animalCount - c.alive;
    if (c.spawns) {
      // One event adds a single bird or a group of at most five.
      EXPECT_GE(added, 1);
      EXPECT_LE(added, 5);
      EXPECT_EQ(static_cast<int>(birds().size()), added);
    } else {
      EXPECT_EQ(added, 0);
      EXPECT_TRUE(birds().empty());
    }
  }
}

TEST_F(SpawnerTest, FullFieldDrawsNothing) {
  field->animalCount = 45;
  srand48(99);
  const long next = lrand48();
  srand48(99);
  field->animalCountControl();
  // Had the control drawn even once, the generator would have moved on and this value would differ
  // from the one noted for the same seed.
  EXPECT_EQ(lrand48(), next);
}

TEST_F(SpawnerTest, GroupMayTakeTheCountAboveFortyFour) {
  const long seed = findSpawn([] {}, [](const std::vector<AnimalItem*>& b) { return b.size() == 5; });
  clearBirds();
  srand48(seed);
  field->animalCount = 44;
  // birthAnimal does not look at the count, which is checked before an event and not against the
  // group's size. From 44, the highest count that may still spawn, a group of five gives 49.
  field->birthAnimal();
  EXPECT_EQ(field->animalCount, 49);
}

TEST_F(SpawnerTest, TreasureBirdAtMostOncePerThreeHundredSeconds) {
  struct Case {
    int64_t sinceLastMs;
    int kind;
  };
  // The limit is inclusive: 299999 ms after the last treasure bird is too early, 300000 ms is
  // enough. A refused treasure spawn does not fail but becomes kind 0.
  const Case cases[] = {{299999, 0}, {300000, 15}, {1000, 0}};
  // The stamp is compared with this same value after the spawn, so the clock must not advance in
  // between. No frames are run in this test.
  const int64_t now = vtGetMillisecond();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sinceLastMs);
    // A first draw above 0.98 always goes to the treasure test.
    long seed = 1;
    for (;; ++seed) {
      srand48(seed);
      if (AnimalItem::uniformDraw() > 0.98f) break;
    }
    clearBirds();
    field->lastTreasureMs = now - c.sinceLastMs;
    srand48(seed);
    field->birthAnimal();
    std::vector<AnimalItem*> made = birds();
    ASSERT_FALSE(made.empty());
    for (AnimalItem* b : made) {
      EXPECT_EQ(b->kind, c.kind);
    }
    // A refusal leaves the old stamp alone, so refused tries do not lengthen the wait.
    EXPECT_EQ(field->lastTreasureMs, c.kind == 15 ? now : now - c.sinceLastMs);
    if (c.kind == 15) {
      EXPECT_EQ(made.size(), 1u);
    }
  }
}

TEST_F(SpawnerTest, FirstTreasureTestOfAFieldPasses) {
  // Zero stands for no treasure so far and counts as long ago, so the first test is not held back.
  EXPECT_EQ(field->lastTreasureMs, 0);
  findSpawn([] {}, [](const std::vector<AnimalItem*>& b) { return !b.empty() && b[0]->kind == 15; });
  EXPECT_EQ(field->lastTreasureMs, vtGetMillisecond());
}

TEST_F(SpawnerTest, RareDrawOfKindFifteenBecomesKindZeroGroupWithinCooldown) {
  const int64_t now = vtGetMillisecond();
  // First draw in (0.8, 0.98] and the kind draw giving 15.
  long seed = 1;
  for (;; ++seed) {
    srand48(seed);
    const float u = AnimalItem::uniformDraw();
    // Repeats the spawner's first two draws. The second is scaled to 0..999 and taken modulo 8,
    // where remainder 7 means kind 15: 0.5195 gives 519, and 519 % 8 = 7. If the spawner's draw
    // order changes, this search finds the wrong seeds.
    if (u > 0.8f && u <= 0.98f && static_cast<int>(AnimalItem::uniformDraw() * 1000) % 8 == 7) break;
  }
  // Ten milliseconds since the last treasure bird is deep inside the 300 s wait, so kind 15 is
  // refused here and the group is sized for kind 0.
  field->lastTreasureMs = now - 10;
  srand48(seed);
  field->birthAnimal();
  std::vector<AnimalItem*> made = birds();
  ASSERT_FALSE(made.empty());
  EXPECT_LE(made.size(), 5u);
  for (AnimalItem* b : made) {
    EXPECT_EQ(b->kind, 0);
  }
}

TEST_F(SpawnerTest, KindsAndModesOverManySpawns) {
  std::set<int> kindsSeen;
  std::set<int> modesSeen;
  forEachSpawn(3000, [&](const std::vector<AnimalItem*>& made) {
    // A failed ASSERT leaves only this lambda, which is enough to protect made[0] below. The
    // remaining events still run.
    ASSERT_FALSE(made.empty());
    const int kind = made[0]->kind;
    kindsSeen.insert(kind);
    modesSeen.insert(made[0]->moveWay);
    // groupSizeOf is an upper bound, not the exact size.
    EXPECT_LE(static_cast<int>(made.size()), AnimalItem::groupSizeOf(kind));
    if (kind >= 8) {
      EXPECT_EQ(made.size(), 1u) << "kind " << kind;
    }
    for (AnimalItem* b : made) {
      EXPECT_EQ(b->kind, kind);
      EXPECT_EQ(b->moveWay, made[0]->moveWay);
      // Kind 8 also comes alone but may still wander. From kind 9 on that mode is ruled out.
      if (kind >= 9) {
        EXPECT_NE(b->moveWay, MOVE_WAY_WANDER) << "kind " << kind;
      }
      EXPECT_FLOAT_EQ(b->getSpeed(), AnimalItem::speedOf(kind));
    }
  });
  // Kind 15 must be among the 16, although a treasure bird blocks the next for 300 s. This relies
  // on the field starting with no treasure stamp.
  EXPECT_EQ(kindsSeen.size(), 16u);
  EXPECT_EQ(modesSeen.size(), 4u);
}

TEST_F(SpawnerTest, AxisBirdsStartSixHundredPixelsFromTheCentre) {
  int horizontal = 0, vertical = 0;
  forEachSpawn(3000, [&](const std::vector<AnimalItem*>& made) {
    // Groups are skipped because their members are shifted from the drawn start, so the positions
    // below hold for single birds only.
    if (made.size() != 1 || made[0]->moveWay != MOVE_WAY_AXIS) return;
    const AnimalItem* b = made[0];
    const float y = b->posY, x = b->posX;
    if (b->angle == 0 || b->angle == 180) {
      ++horizontal;
      // Heading 0 flies right and so starts on the left, at 400 - 600 = -200. Heading 180 starts
      // at 400 + 600 = 1000.
      EXPECT_FLOAT_EQ(x, b->angle == 0 ? -200 : 1000);
      // The other coordinate is a whole number in the middle 80 percent of the window: 48 up to
      // but not including 432 for y, and 80 up to but not including 720 for x.
      EXPECT_GE(y, 48);
      EXPECT_LE(y, 431);
      EXPECT_FLOAT_EQ(y, std::floor(y));
    } else {
      ++vertical;
      EXPECT_TRUE(b->angle == 90 || b->angle == 270) << b->angle;
      // Heading 90 flies up, from 240 - 600 = -360. Heading 270 flies down, from 240 + 600 = 840.
      EXPECT_FLOAT_EQ(y, b->angle == 90 ? -360 : 840);
      EXPECT_GE(x, 80);
      EXPECT_LE(x, 719);
      EXPECT_FLOAT_EQ(x, std::floor(x));
    }
  });
  // Without these floors the test would pass even if no axis bird had turned up.
  EXPECT_GT(horizontal, 10);
  EXPECT_GT(vertical, 10);
}

TEST_F(SpawnerTest, LineAndWanderBirdsStartOnTheFieldCircleAndCrossTheWindow) {
  int lines = 0, wanderers = 0;
  forEachSpawn(3000, [&](const std::vector<AnimalItem*>& made) {
    if (made.size() != 1) return;
    const AnimalItem* b = made[0];
    if (b->moveWay != MOVE_WAY_LINE && b->moveWay != MOVE_WAY_WANDER) return;
    const float dx = b->posX - W / 2, dy = b->posY - H / 2;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), R, 0.01);
    const double h = b->angle * 3.1415925 / 180;
    // Distance of the centre from the flight line.
    const double miss = std::fabs(-dx * std::sin(h) + dy * std::cos(h));
    if (b->moveWay == MOVE_WAY_LINE) {
      ++lines;
      // A line that passes within half the window height of the centre is sure to cross the
      // window.
      EXPECT_LE(miss, H / 2 + 0.01);
    } else {
      ++wanderers;
      EXPECT_LT(miss, 0.01);  // heads for the centre
    }
    EXPECT_GE(b->angle, 0);
    EXPECT_LT(b->angle, 360);
  });
  EXPECT_GT(lines, 10);
  EXPECT_GT(wanderers, 10);
}

TEST_F(SpawnerTest, PathsComeInStepsOfTwo) {
  std::vector<int> order;
  field->pathIndex = 0;
  forEachSpawn(2000, [&](const std::vector<AnimalItem*>& made) {
    // Other modes leave the path order alone, so only path events are noted, and the first twelve
    // are enough to show the whole cycle and its repeat.
    if (made[0]->moveWay == MOVE_WAY_BEZIER && order.size() < 12) {
      order.push_back(field->pathIndex);
      // After the event pathIndex is the path just used. Group members share start and end on a
      // path, so the first bird can be checked whatever the group's size.
      _birdBezierConfig expected = AnimalPath::scaledPath(field->pathIndex, W, H);
      EXPECT_FLOAT_EQ(made[0]->posX, expected.startPoint.x);
      EXPECT_FLOAT_EQ(made[0]->posY, expected.startPoint.y);
      EXPECT_FLOAT_EQ(made[0]->cubicPath.endPoint.x, expected.endPoint.x);
    }
  });
  // The index moves by 2 modulo 11 before use, so from 0 the first path is 2, and after 10 comes
  // (10 + 2) % 11 = 1. As 11 is odd, every path is used once before any returns.
  EXPECT_EQ(order, (std::vector<int>{2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 0, 2}));
}

TEST_F(SpawnerTest, SingleFileGroupOfKindZeroOnPathThree) {
  // Path 3 is wanted and the index moves by 2 before use, so it is set back to 1 for each try.
  // Equal control points in the first two birds tell a single file from a group that fans out.
  findSpawn([&] { field->pathIndex = 1; },
            [](const std::vector<AnimalItem*>& b) {
              return b.size() == 5 && b[0]->kind == 0 && b[0]->moveWay == MOVE_WAY_BEZIER &&
                     b[0]->cubicPath.controlPoint1.x == b[1]->cubicPath.controlPoint1.x &&
                     b[0]->cubicPath.controlPoint1.y == b[1]->cubicPath.controlPoint1.y;
            });
  ASSERT_EQ(field->pathIndex, 3);
  std::vector<AnimalItem*> group = birds();
  ASSERT_EQ(group.size(), 5u);
  EXPECT_EQ(field->animalCount, 5);
  // The whole group is counted at once, even though only its first member is in the list.
  EXPECT_EQ(field->animalList.size(), 1u);  // the others wait for their delay
  // Expected start speed, end speed and duration of each leg. The members share one schedule, so
  // the spacing given by their delays is kept along the path.
  const _birdSpeedRange row[4] = {
      {12.5f, 28.125f, 1.3f}, {18.75f, 6.25f, 0.5f}, {6.25f, 6.25f, 4.5f}, {6.25f, 21.875f, 0.5f}};
  for (AnimalItem* b : group) {
    ASSERT_EQ(b->speedRanges.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(b->speedRanges[k].startSpeed, row[k].startSpeed);
      EXPECT_FLOAT_EQ(b->speedRanges[k].endSpeed, row[k].endSpeed);
      EXPECT_FLOAT_EQ(b->speedRanges[k].duration, row[k].duration);
    }
    EXPECT_FLOAT_EQ(b->posX, group[0]->posX);
  }
  // Stops further spawning, so that the list grows by the waiting members alone in the checks
  // below.
  field->animalCount = kSpawnerOff;
  // Member i joins 0.65 x i s after the first: check just before and just after each join.
  const double spawnedAt = harness->getElapsed();
  // Runs up to a time measured from the spawn instead of by a fixed amount, so step rounding does
  // not add up over the members. Member 2 is due at 1.30 s and is checked at 1.27 s and 1.33 s.
  auto runUntil = [&](double t) { harness->runFor(static_cast<float>(spawnedAt + t - harness->getElapsed()), 0.01f); };
  for (int i = 1; i < 5; ++i) {
    runUntil(0.65 * i - 0.03);
    EXPECT_EQ(field->animalList.size(), static_cast<size_t>(i)) << "before member " << i;
    runUntil(0.65 * i + 0.03);
    EXPECT_EQ(field->animalList.size(), static_cast<size_t>(i + 1)) << "after member " << i;
    EXPECT_TRUE(field->animalList.contains(group[i]));
  }
}

TEST_F(SpawnerTest, SpreadGroupSharesStartAndEndAndFansOutInTheMiddle) {
  findSpawn([] {},
            [](const std::vector<AnimalItem*>& b) {
              // Two birds of kind 3 or above on a path are the smallest case of a spread group.
              return b.size() == 2 && b[0]->kind >= 3 && b[0]->moveWay == MOVE_WAY_BEZIER;
            });
  std::vector<AnimalItem*> group = birds();
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(field->animalList.size(), 2u);  // no delays
  EXPECT_TRUE(group[0]->speedRanges.empty());
  const _birdBezierConfig& a = group[0]->cubicPath;
  const _birdBezierConfig& b = group[1]->cubicPath;
  EXPECT_EQ(a.startPoint.x, b.startPoint.x);
  EXPECT_EQ(a.endPoint.y, b.endPoint.y);
  // Both control points move by the same amount while the ends stay put, so the birds part in the
  // middle of the flight and meet again at the end.
  const engine::Vec2 shift = b.controlPoint1 - a.controlPoint1;
  EXPECT_FLOAT_EQ(shift.x, (b.controlPoint2 - a.controlPoint2).x);
  bool matchesAFormation = false;
  // The drawn formation is not stored in the birds, so the shift is compared with each of the
  // four, in units of bird width and height.
  for (int f = 0; f < 4; ++f) {
    const engine::Vec2 d = AnimalPath::groupOffset(f, 1) - AnimalPath::groupOffset(f, 0);
    if (d.x * kBirdW == shift.x && d.y * kBirdH == shift.y) matchesAFormation = true;
  }
  EXPECT_TRUE(matchesAFormation) << shift.x << "," << shift.y;
}

TEST_F(SpawnerTest, GroupOffsetsAreInScreenAxesForOtherModes) {
  findSpawn([] {}, [](const std::vector<AnimalItem*>& b) { return b.size() == 5 && b[0]->moveWay == MOVE_WAY_LINE; });
  std::vector<AnimalItem*> group = birds();
  int formation = -1;
  for (int f = 0; f < 4 && formation < 0; ++f) {
    bool all = true;
    // Differences to bird 0 are compared, which removes the unknown start of the group. The
    // offsets are not turned with the heading, so the same numbers must fit whatever the angle.
    for (int i = 1; i < 5; ++i) {
      const engine::Vec2 d = AnimalPath::groupOffset(f, i) - AnimalPath::groupOffset(f, 0);
      all = all && std::fabs(group[i]->posX - group[0]->posX - d.x * kBirdW) < 1e-3 &&
            std::fabs(group[i]->posY - group[0]->posY - d.y * kBirdH) < 1e-3;
    }
    if (all) formation = f;
  }
  EXPECT_GE(formation, 0);
  for (AnimalItem* b : group) {
    // With one heading for all, the birds fly in parallel and the formation keeps its shape.
    EXPECT_FLOAT_EQ(b->angle, group[0]->angle);
  }
}

// --- formation show ---

// Which formation a released set of birds is (by count and kinds), or -1.
int formationOf(const std::vector<AnimalItem*>& made) {
  // Size alone is not enough, since two formations have 34 birds, so the kinds are compared as
  // well. This relies on birds() giving the birds in the order of the formation's table.
  for (int i = 0; i < AnimalFormation::kFormationCount; ++i) {
    const AnimalFormation::Formation& f = AnimalFormation::get(i);
    if (f.count != static_cast<int>(made.size())) continue;
    bool same = true;
    for (int k = 0; k < f.count; ++k) same = same && f.birds[k].kind == made[k]->kind;
    if (same) return i;
  }
  return -1;
}

TEST_F(SpawnerTest, FormationsHoldTheirKindsInsideTheirFrames) {
  int total = 0;
  for (int i = 0; i < AnimalFormation::kFormationCount; ++i) {
    const AnimalFormation::Formation& f = AnimalFormation::get(i);
    EXPECT_LE(f.count, AnimalFormation::kMaxBirds);
    for (int k = 0; k < f.count; ++k) {
      // The bounds are strict: a bird on the frame's edge would stand on the window border instead
      // of beyond it when the formation is released.
      EXPECT_GT(f.birds[k].x, f.minX) << i;
      EXPECT_LT(f.birds[k].x, f.maxX) << i;
      EXPECT_GT(f.birds[k].y, f.minY) << i;
      EXPECT_LT(f.birds[k].y, f.maxY) << i;
    }
    total += f.count;
  }
  EXPECT_EQ(total, 23 + 27 + 34 + 46 + 13 + 25 + 34 + 57 + 61 + 11 + 44 + 35 + 22 + 72 + 40);
  const AnimalFormation::Formation& nine = AnimalFormation::get(9);
  EXPECT_EQ(nine.birds[0].kind, 11);
  EXPECT_EQ(nine.birds[0].x, 518);
  // Bird 10 is the last of eleven here, and bird 12 below the last of thirteen, so a shifted or
  // cut table shows up.
  EXPECT_EQ(nine.birds[10].y, 165);
  EXPECT_EQ(AnimalFormation::get(4).birds[12].x, 174);
  EXPECT_TRUE(AnimalFormation::get(8).rightOnly);
}

TEST_F(SpawnerTest, ShowFormationsArriveFromTheirSide) {
  struct Side {
    float heading;
  };
  const Side sides[] = {{180}, {0}, {270}, {90}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.heading);
    long seed = 1;
    std::vector<AnimalItem*> made;
    int index = -1;
    for (;; ++seed) {
      clearBirds();
      // Puts the field by hand into a show that has released nothing yet. With no birds alive, the
      // next call releases a formation at once.
      field->queueShowMode = true;
      field->queueCount = 0;
      srand48(seed);
      field->createAnimalQuene();
      made = birds();
      index = formationOf(made);
      // Formations that may only come from the right are left to the next test. This one needs
      // those that can arrive from all four sides.
      if (!made.empty() && made[0]->angle == side.heading && !AnimalFormation::get(index).rightOnly) break;
    }
    ASSERT_GE(index, 0);
    const AnimalFormation::Formation& f = AnimalFormation::get(index);
    // Frames are laid out on 1024 x 768 and scaled to the window on each axis separately, so 512
    // units across become 400 pixels and 384 units up become 240.
    const float fw = (f.maxX - f.minX) / 1024 * W, fh = (f.maxY - f.minY) / 768 * H;
    // Lower left corner of the scaled frame. The frame touches the window from outside on the side
    // the birds come from and is centred along the other axis.
    engine::Vec2 origin;
    if (side.heading == 180) origin = {W, H / 2 - fh / 2};
    if (side.heading == 0) origin = {-fw, H / 2 - fh / 2};  // right frame edge at x = 0
    if (side.heading == 270) origin = {W / 2 - fw / 2, H};
    if (side.heading == 90) origin = {W / 2 - fw / 2, -fh};
    for (int k = 0; k < f.count; ++k) {
      EXPECT_EQ(made[k]->moveWay, MOVE_WAY_AXIS);
      EXPECT_FLOAT_EQ(made[k]->getSpeed(), 5);
      EXPECT_NEAR(made[k]->posX, origin.x + (f.birds[k].x - f.minX) / 1024 * W, 1e-3);
      EXPECT_NEAR(made[k]->posY, origin.y + (f.birds[k].y - f.minY) / 768 * H, 1e-3);
    }
    EXPECT_EQ(field->animalCount, f.count);
    // No member is delayed: a formation is in the list as a whole from the start.
    EXPECT_EQ(field->animalList.size(), static_cast<size_t>(f.count));
  }
}

TEST_F(SpawnerTest, RightOnlyFormationsAlwaysComeFromTheRight) {
  int seen = 0;
  // Stops after 20 hits. The seed limit ends the search if such formations become too rare, and
  // the count at the end then fails.
  for (long seed = 1; seed < 400 && seen < 20; ++seed) {
    clearBirds();
    field->queueShowMode = true;
    field->queueCount = 0;
    srand48(seed);
    field->createAnimalQuene();
    std::vector<AnimalItem*> made = birds();
    const int index = formationOf(made);
    ASSERT_GE(index, 0);
    if (!AnimalFormation::get(index).rightOnly) continue;
    ++seen;
    for (AnimalItem* b : made) {
      EXPECT_FLOAT_EQ(b->angle, 180);
      // The frame's left edge lies on the window's right border and each bird is strictly inside
      // its frame, hence strictly beyond 800.
      EXPECT_GT(b->posX, W);
    }
  }
  EXPECT_EQ(seen, 20);
}

TEST_F(SpawnerTest, ShowBringsTwoFormationsAndThenNormalSpawningResumes) {
  // This bird keeps the field from being empty, so the show starts but must hold back its first
  // formation until the bird has left.
  AnimalItem* wanderer = addBird(0, MOVE_WAY_WANDER, 400, 240, 5, 10);
  field->animalCount = 1;
  // At this count the next step starts the show.
  field->loopCount = 8000;
  steps(1);  // the show starts; the wanderer is told to fly straight
  EXPECT_TRUE(field->queueShowMode);
  EXPECT_TRUE(wanderer->straightOnly);
  EXPECT_EQ(field->queueCount, 0);
  int formations = 0;
  int stepsTaken = 0;
  int lastQueueCount = 0;
  // The step limit keeps a show that never ends from hanging the test.
  while (field->queueShowMode && stepsTaken < 5000) {
    steps(1);
    ++stepsTaken;
    // queueCount goes up with each release and once more when the show ends. That last change
    // arrives with queueShowMode already off, so it is not counted as a formation.
    if (field->queueCount != lastQueueCount) {
      lastQueueCount = field->queueCount;
      if (field->queueShowMode) {
        ++formations;
        EXPECT_GT(field->animalCount, 0);
        for (AnimalItem* b : birds()) {
          // The wanderer would fail this check, so it also proves that the field was empty before
          // the release.
          EXPECT_EQ(b->moveWay, MOVE_WAY_AXIS);
        }
      }
    }
    // No count control while the show runs: only formation birds.
    if (field->queueShowMode)
      for (AnimalItem* b : birds())
        if (b != wanderer) {
          EXPECT_EQ(b->moveWay, MOVE_WAY_AXIS);
        }
  }
  EXPECT_FALSE(field->queueShowMode);
  EXPECT_EQ(formations, 2);
  // Counts 1 and 2 were the formations and 3 ended the show. loopCount is back at 0, so the wait
  // for the next show starts over.
  EXPECT_EQ(field->queueCount, 3);
  EXPECT_EQ(field->loopCount, 0);
  EXPECT_EQ(field->animalCount, 0);  // the ending step spawns nothing
  steps(1);
  EXPECT_GT(field->animalCount, 0);  // normal spawning again
}

TEST_F(SpawnerTest, EmptyFieldReleasesTheFirstFormationInTheStepTheShowStarts) {
  field->animalCount = 0;
  field->loopCount = 8000;
  steps(1);
  EXPECT_TRUE(field->queueShowMode);
  // With nobody to wait for, the start of the show and the first release fall into the same step,
  // unlike in the test above, where the count was still 0.
  EXPECT_EQ(field->queueCount, 1);
  EXPECT_GT(field->animalCount, 0);
  EXPECT_GE(formationOf(birds()), 0);
}

}  // namespace
