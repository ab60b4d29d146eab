// The seven particle presets: their parameters, the bursts' particle counts and removal, and the
// endless effects going with their node.
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "services/ParticleEffects.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using engine::ParticleSystem;
using shelltest::ShellTest;

// Compares the seven particle presets with a table of expected values, then runs some of them in a
// scene. The table test reads each system straight after it is made, before a frame runs, so it
// sees the starting values. The scene tests step the harness by fixed times and check that the two
// bursts remove themselves and that an endless effect emits until its parent is removed.
class ParticleEffectsTest : public ShellTest {};

// Rows are filled by position, so the order of these fields is the order of the values in kRows; a
// field moved here shifts the meaning of the numbers, without an error where the types agree.
struct PresetRow {
  const char* name;
  // The lambdas capture nothing, so they convert to this plain pointer; the cast in them gives the
  // exact return type the conversion needs.
  ParticleSystem* (*make)();
  int total;
  float duration, rate, gravityX, gravityY, speed, speedVar, angle, angleVar;
  float tangential, tangentialVar, radial, radialVar, life, lifeVar;
  float startSize, startSizeVar, endSize, endSizeVar;
  engine::Color4F startColor, startColorVar, endColor, endColorVar;
  float posVarX, posVarY;
};

using C = engine::Color4F;
// Gold, Bullet and Egg share the spark colours. These must stay above kRows, which copies them
// while the file's globals are initialised from top to bottom.
const C kSpark(0.9f, 0.4f, 0.1f, 1), kSparkVar(0.1f, 0.1f, 0.1f, 0), kSparkEnd(0.9f, 0.9f, 0.9f, 0),
    kSparkEndVar(0.2f, 0.2f, 0.2f, 0), kZero(0, 0, 0, 0);

// In all seven rows the rate is total / life: 150 / 0.4 = 375 for Bijo, 60 / 0.6 = 100 for Crazy,
// 200 / 0.4 = 500 for Egg. Change one of the three and another has to follow to keep this. A
// duration of -1 marks the endless effects.
const PresetRow kRows[] = {
    {"Bijo",
     [] { return static_cast<ParticleSystem*>(ParticleBijo::create()); },
     150,
     0.2f,
     375,
     0,
     0,
     240,
     100,
     90,
     360,
     0,
     0,
     0,
     0,
     0.4f,
     0.2f,
     30,
     10,
     -1,
     0,
     C(0.5f, 0.5f, 0.5f, 1),
     C(0.5f, 0.5f, 0.5f, 1),
     C(0.1f, 0.1f, 0.1f, 0.2f),
     C(0.1f, 0.1f, 0.1f, 0.2f),
     0,
     0},
    {"ChangeWeapon",
     [] { return static_cast<ParticleSystem*>(ParticleChangeWeapon::create()); },
     100,
     0.2f,
     250,
     0,
     0,
     240,
     0,
     90,
     360,
     0,
     0,
     0,
     0,
     0.4f,
     0,
     10,
     0,
     30,
     0,
     C(0.5f, 0.5f, 0.5f, 1),
     C(0.5f, 0.5f, 0.5f, 0.5f),
     C(0, 0, 0, 1),
     kZero,
     0,
     0},
    {"Crazy",
     [] { return static_cast<ParticleSystem*>(ParticleCrazy::create()); },
     60,
     -1,
     100,
     0,
     0,
     20,
     10,
     90,
     360,
     0,
     1,
     0,
     1,
     0.6f,
     0.3f,
     30,
     20,
     -1,
     0,
     C(1, 0, 0, 1),
     C(0, 0, 0, 0.1f),
     C(0.8f, 0.3f, 0.1f, 1),
     kZero,
     0,
     0},
    {"Slow",
     [] { return static_cast<ParticleSystem*>(ParticleSlow::create()); },
     60,
     -1,
     100,
     0,
     0,
     20,
     10,
     90,
     360,
     0,
     0,
     0,
     0,
     0.6f,
     0.3f,
     30,
     20,
     -1,
     0,
     C(0, 0, 1, 1),
     C(0, 0, 0, 0.1f),
     C(0.1f, 0.3f, 0.8f, 1),
     kZero,
     0,
     0},
    {"Gold",
     [] { return static_cast<ParticleSystem*>(ParticleGold::create()); },
     30,
     -1,
     75,
     0,
     -100,
     100,
     60,
     90,
     360,
     0,
     0,
     0,
     0,
     0.4f,
     0.2f,
     10,
     10,
     -1,
     0,
     kSpark,
     kSparkVar,
     kSparkEnd,
     kSparkEndVar,
     15,
     15},
    {"Bullet",
     [] { return static_cast<ParticleSystem*>(ParticleBullet::create()); },
     30,
     -1,
     60,
     0,
     0,
     60,
     20,
     90,
     360,
     0,
     0,
     0,
     0,
     0.5f,
     0.3f,
     20,
     10,
     -1,
     0,
     kSpark,
     kSparkVar,
     kSparkEnd,
     kSparkEndVar,
     0,
     0},
    {"Egg",
     [] { return static_cast<ParticleSystem*>(ParticleEgg::create()); },
     200,
     -1,
     500,
     0,
     -100,
     100,
     60,
     90,
     180,
     0,
     0,
     5,
     10,
     0.4f,
     0.2f,
     10,
     10,
     -1,
     0,
     kSpark,
     kSparkVar,
     kSparkEnd,
     kSparkEndVar,
     50,
     70},
};

void expectColor(const C& actual, const C& expected, const char* what, const char* name) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << name << " " << what;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << name << " " << what;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << name << " " << what;
  EXPECT_FLOAT_EQ(actual.a, expected.a) << name << " " << what;
}

TEST_F(ParticleEffectsTest, EveryPresetHasItsParameters) {
  for (const PresetRow& row : kRows) {
    ParticleSystem* p = row.make();
    ASSERT_NE(p, nullptr) << row.name;
    const char* n = row.name;
    EXPECT_EQ(p->getTotalParticles(), row.total) << n;
    EXPECT_FLOAT_EQ(p->getDuration(), row.duration) << n;
    EXPECT_FLOAT_EQ(p->getEmissionRate(), row.rate) << n;
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::EmitterMode::Gravity) << n;
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Free) << n;
    EXPECT_FLOAT_EQ(p->getGravity().x, row.gravityX) << n;
    EXPECT_FLOAT_EQ(p->getGravity().y, row.gravityY) << n;
    EXPECT_FLOAT_EQ(p->getSpeed(), row.speed) << n;
    EXPECT_FLOAT_EQ(p->getSpeedVar(), row.speedVar) << n;
    EXPECT_FLOAT_EQ(p->getAngle(), row.angle) << n;
    EXPECT_FLOAT_EQ(p->getAngleVar(), row.angleVar) << n;
    EXPECT_FLOAT_EQ(p->getTangentialAccel(), row.tangential) << n;
    EXPECT_FLOAT_EQ(p->getTangentialAccelVar(), row.tangentialVar) << n;
    EXPECT_FLOAT_EQ(p->getRadialAccel(), row.radial) << n;
    EXPECT_FLOAT_EQ(p->getRadialAccelVar(), row.radialVar) << n;
    EXPECT_FLOAT_EQ(p->getLife(), row.life) << n;
    EXPECT_FLOAT_EQ(p->getLifeVar(), row.lifeVar) << n;
    EXPECT_FLOAT_EQ(p->getStartSize(), row.startSize) << n;
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), row.startSizeVar) << n;
    EXPECT_FLOAT_EQ(p->getEndSize(), row.endSize) << n;
    EXPECT_FLOAT_EQ(p->getEndSizeVar(), row.endSizeVar) << n;
    // Spin is zero in every preset, so, like the emitter mode, position type and blending, it is
    // checked here and has no column.
    EXPECT_FLOAT_EQ(p->getStartSpin(), 0) << n;
    EXPECT_FLOAT_EQ(p->getStartSpinVar(), 0) << n;
    EXPECT_FLOAT_EQ(p->getEndSpin(), 0) << n;
    EXPECT_FLOAT_EQ(p->getEndSpinVar(), 0) << n;
    expectColor(p->getStartColor(), row.startColor, "start colour", n);
    expectColor(p->getStartColorVar(), row.startColorVar, "start colour variance", n);
    expectColor(p->getEndColor(), row.endColor, "end colour", n);
    expectColor(p->getEndColorVar(), row.endColorVar, "end colour variance", n);
    EXPECT_FLOAT_EQ(p->getPosVar().x, row.posVarX) << n;
    EXPECT_FLOAT_EQ(p->getPosVar().y, row.posVarY) << n;
    EXPECT_TRUE(p->isBlendAdditive()) << n;
  }
}

TEST_F(ParticleEffectsTest, TheBurstsStartAtTheWindowCentre) {
  // (400, 240) is the middle of an 800 x 480 window; Gold, an endless effect, starts at the origin
  // instead.
  EXPECT_EQ(ParticleBijo::create()->getPosition(), engine::Vec2(400, 240));
  EXPECT_EQ(ParticleChangeWeapon::create()->getPosition(), engine::Vec2(400, 240));
  EXPECT_EQ(ParticleGold::create()->getPosition(), engine::Vec2(0, 0));
}

struct BurstCase {
  const char* name;
  ParticleSystem* (*make)();
  // Rate times duration: 375 * 0.2 = 75 and 250 * 0.2 = 50, both below the presets' totals of 150
  // and 100, so the limit on particles does not cut the count.
  int emitted;
};

TEST_F(ParticleEffectsTest, ABurstEmitsRateTimesDurationAndIsGoneWithinPointEightSeconds) {
  const BurstCase cases[] = {
      {"Bijo", [] { return static_cast<ParticleSystem*>(ParticleBijo::create()); }, 75},
      {"ChangeWeapon", [] { return static_cast<ParticleSystem*>(ParticleChangeWeapon::create()); }, 50},
  };
  for (const BurstCase& c : cases) {
    engine::Scene* scene = engine::Scene::create();
    harness->runScene(scene);
    ParticleSystem* burst = c.make();
    burst->setAutoRemoveOnFinish(true);
    scene->addChild(burst);
    // Emission ends at 0.2 s. Bijo's particles live at least 0.4 - 0.2 = 0.2 s, so at 0.3 s the
    // late ones still hold the burst in the scene.
    harness->runFor(0.3f);
    EXPECT_NEAR(burst->getEmittedCount(), c.emitted, 1) << c.name;
    EXPECT_EQ(burst->getParent(), scene) << c.name;
    // The longest Bijo life is 0.4 + 0.2 = 0.6 s, so the last particle is gone 0.8 s after the
    // start; the extra frame leaves time for the removal. After this the scene is asked, as the
    // burst may already be freed.
    harness->runFor(0.5f + 1.0f / 60.0f);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << c.name << " still there after 0.8 s";
  }
}

TEST_F(ParticleEffectsTest, AnEndlessEffectNeverFinishesAndStopsWithItsParent) {
  engine::Scene* scene = engine::Scene::create();
  harness->runScene(scene);
  engine::Layer* bird = engine::Layer::create();
  scene->addChild(bird);
  ParticleSystem* fire = ParticleCrazy::create();
  // With auto-removal on, finishing would take the effect off its layer, so the parent check below
  // also shows that it did not end.
  fire->setAutoRemoveOnFinish(true);
  // Keeps the effect alive after its layer is removed, so that its count can still be read; the
  // release at the end balances it.
  fire->retain();
  bird->addChild(fire);
  harness->runFor(5.0f);
  EXPECT_FALSE(fire->isFinished());
  EXPECT_EQ(fire->getParent(), bird);
  bird->removeFromParentAndCleanup(true);
  harness->step();
  const int emitted = fire->getEmittedCount();
  // At 100 particles a second, an effect still running would add about 100 in this time.
  harness->runFor(1.0f);
  EXPECT_EQ(fire->getEmittedCount(), emitted);
  fire->release();
}

}  // namespace
