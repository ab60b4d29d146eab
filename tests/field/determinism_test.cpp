// A field run from the same seed and clock gives the same birds every time.
#include <cstdlib>
#include <vector>

#include "FieldFixture.h"

namespace {

struct BirdState {
  int kind, way;
  float x, y, angle;
  bool dead;
  bool operator==(const BirdState& o) const {
    return kind == o.kind && way == o.way && x == o.x && y == o.y && angle == o.angle && dead == o.dead;
  }
};

struct FieldState {
  std::vector<BirdState> birds;
  int animalCount, loopCount, pathIndex, nets;
  bool operator==(const FieldState& o) const {
    return birds == o.birds && animalCount == o.animalCount && loopCount == o.loopCount && pathIndex == o.pathIndex &&
           nets == o.nets;
  }
};

class DeterminismTest : public FieldFixture {
 protected:
  // A fresh field on a fresh harness whose clock starts at `startMs`, seeded with `seed` after it
  // was built (kClockSeed: left as the field's own seeding from the clock), run for `n` steps
  // with the spawner on and a shot every ten steps.
  static constexpr long kClockSeed = -1;
  FieldState run(long seed, int n, int64_t startMs = kStartMs) {
    if (GameScene::hasSharedScene()) GameScene::releaseScene();
    harness.reset();
    scene->release();
    GameData::purgeSharedData();
    harness = std::make_unique<engine::testing::Harness>(startMs);
    GameData::shareData()->money = 100;
    scene = engine::Scene::create();
    scene->retain();
    field = GameMainLayer::create();
    scene->addChild(field);
    harness->runScene(scene);
    if (seed != kClockSeed) srand48(seed);
    for (int i = 0; i < n; ++i) {
      if (i % 10 == 0) field->addBullet(i % 3, 2, 400, 40, static_cast<float>(i % 120 - 60), 0);
      steps(1);
    }
    FieldState s{{}, field->animalCount, field->loopCount, field->pathIndex, static_cast<int>(field->netList.size())};
    for (AnimalItem* b : field->animalList)
      s.birds.push_back({b->kind, b->moveWay, b->posX, b->posY, b->angle, b->isAnimalDead()});
    return s;
  }
};

TEST_F(DeterminismTest, SameSeedSameBirds) {
  const FieldState a = run(2024, 1500);
  const FieldState b = run(2024, 1500);
  ASSERT_GT(a.birds.size(), 10u);
  EXPECT_TRUE(a == b);
  const FieldState c = run(2025, 1500);
  EXPECT_FALSE(a == c);
}

TEST_F(DeterminismTest, TheFieldSeedsItselfWithTheClocksSecond) {
  // Another seed in between, so that only the field's own seeding can make the runs agree.
  struct Case {
    int64_t startMs;
    long second;
  } cases[] = {
      {kStartMs, kStartMs / 1000}, {kStartMs + 1000, kStartMs / 1000 + 1}, {kStartMs + 61500, kStartMs / 1000 + 61}};
  std::vector<FieldState> runs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startMs);
    srand48(1);
    const FieldState own = run(kClockSeed, 1500, c.startMs);
    const FieldState seeded = run(c.second, 1500, c.startMs);
    ASSERT_GT(own.birds.size(), 10u);
    EXPECT_TRUE(own == seeded);
    runs.push_back(own);
  }
  EXPECT_FALSE(runs[0] == runs[1]);
  EXPECT_FALSE(runs[1] == runs[2]);
}

}  // namespace
