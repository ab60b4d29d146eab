// Particle systems: emission counts of the bursts, finishing and auto-removal, position types,
// the start on enter and the stop with the parent, independence from the C library's generator,
// and the particle-file loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RecordingRenderer.h"
#include "TestFixtures.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// One frame in seconds: 12 such steps span the 0.2 s emission time of the bursts.
constexpr float kDt = 1.f / 60.f;

// One row of emitter numbers that makeSystem copies into a new system. Rate times duration gives
// the number of particles a burst emits, while total only limits how many can be alive at once.
struct BurstPreset {
  const char* name;
  // Pool size, not the number emitted: kBijo has 150 slots but emits only 375 x 0.2 = 75
  // particles.
  int total;
  // Seconds of emission; -1 makes the system emit until it is stopped.
  float duration;
  float rate;
  float life;
  // Spread around life. With 0.4 and 0.2 the longest-lived particle lasts 0.6 s, the figure the
  // auto-removal test builds its time limit on.
  float lifeVar;
};

// The two bursts of the game and an endless trail, with the numbers the effects use.
const BurstPreset kBijo{"bijo", 150, 0.2f, 375.f, 0.4f, 0.2f};
// No life spread, so each particle lasts 0.4 s and the last one is gone about 0.6 s after the
// start.
const BurstPreset kChangeWeapon{"change-weapon", 100, 0.2f, 250.f, 0.4f, 0.f};
// 75 particles a second living 0.4 s on average keep about 30 alive, which is just the size of the
// pool.
const BurstPreset kGoldTrail{"gold", 30, -1.f, 75.f, 0.4f, 0.2f};

// Builds a detached system from a preset plus a fixed speed, size and blend. Emission begins only
// once the caller adds it to a running scene; a test that still reads the system after it may have
// been removed must retain it first.
ParticleSystemQuad* makeSystem(const BurstPreset& p) {
  ParticleSystemQuad* s = ParticleSystemQuad::createWithTotalParticles(p.total);
  s->setDuration(p.duration);
  s->setEmissionRate(p.rate);
  s->setLife(p.life);
  s->setLifeVar(p.lifeVar);
  s->setSpeed(240.f);
  s->setSpeedVar(100.f);
  s->setAngle(90.f);
  s->setAngleVar(360.f);
  s->setStartSize(30.f);
  s->setStartSizeVar(10.f);
  s->setBlendAdditive(true);
  return s;
}

// A system whose particles stand still where they are emitted.
ParticleSystemQuad* makeStill(int total = 10) {
  // Speed and gravity are left at the values a new system starts with. The position tests rely on
  // those giving no motion, so any shift they see comes from moving a node.
  ParticleSystemQuad* s = ParticleSystemQuad::createWithTotalParticles(total);
  s->setDuration(-1.f);
  // One particle per kDt step, so a single step is enough to have a particle to look at.
  s->setEmissionRate(60.f);
  // Far longer than the few frames these tests run, so particle 0 stays the same particle
  // throughout.
  s->setLife(10.f);
  s->setStartSize(4.f);
  return s;
}

// Gives each test a running scene with empty file and texture state. Tests add systems to scene_
// and advance time through harness_, which drives both the updates and the drawing; nothing moves
// between those calls.
class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both singletons outlive a test, so they are reset on both sides of it; otherwise overlay
    // files or cached textures from one test could answer lookups in the next.
    FileUtils::instance()->reset();
    TextureCache::instance()->reset();
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  void TearDown() override {
    TextureCache::instance()->reset();
    FileUtils::instance()->reset();
  }
  engine::testing::Harness harness_;
  // Handed to the harness as the running scene; the fixture never releases it.
  Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(ParticlesTest, BurstsEmitRateTimesDuration) {
  struct Case {
    // A copy of the preset, with rate times duration beside it: 375 x 0.2 = 75 and 250 x 0.2 = 50.
    BurstPreset preset;
    int expected;
  } cases[] = {{kBijo, 75}, {kChangeWeapon, 50}};
  for (const Case& c : cases) {
    ParticleSystemQuad* s = makeSystem(c.preset);
    scene_->addChild(s);
    // One second, well past the 0.2 s of emission, so the count is final.
    harness_.step(60, kDt);
    // Frame steps need not add up to exactly 0.2 s, so the last particle may fall on either side
    // of the end.
    EXPECT_NEAR(s->getEmittedCount(), c.expected, 1) << c.preset.name;
    EXPECT_FALSE(s->isActive()) << c.preset.name;
    s->removeFromParent();
  }
}

TEST_F(ParticlesTest, EmissionIsIndependentOfTheFrameTime) {
  // These steps cut the 0.2 s into 6, 12, 24 and 4 frames, and none of them gives a whole number
  // of particles per frame. At 0.05 s it is 18.75: dropping the fraction each time would emit 4 x
  // 18 = 72, outside the tolerance. The other three steps would also end at 72, so the test proves
  // that the remainder is carried over.
  for (float dt : {1.f / 30.f, 1.f / 60.f, 1.f / 120.f, 0.05f}) {
    ParticleSystemQuad* s = makeSystem(kBijo);
    scene_->addChild(s);
    harness_.runFor(0.5f, dt);
    EXPECT_NEAR(s->getEmittedCount(), 75, 1) << "dt " << dt;
    s->removeFromParent();
  }
}

TEST_F(ParticlesTest, AutoRemovedBurstLeavesAfterItsLastParticleAndNotBefore) {
  ParticleSystemQuad* s = makeSystem(kBijo);
  // Auto-removal drops the scene's reference, and the loop condition reads the system right after
  // that.
  s->retain();
  s->setAutoRemoveOnFinish(true);
  scene_->addChild(s);
  int frames = 0;
  // The limit of 600 frames, ten seconds, turns a system that never leaves into a failed check
  // instead of an endless loop.
  while (s->getParent() != nullptr && frames < 600) {
    // Still attached: either emitting or with particles alive.
    EXPECT_FALSE(s->isFinished()) << "frame " << frames;
    harness_.step(1, kDt);
    ++frames;
  }
  EXPECT_EQ(s->getParent(), nullptr);
  // Emission time, plus the longest life of 0.4 + 0.2, plus one frame because removal can only
  // happen on a step. That allows 49 frames at most.
  EXPECT_LE(frames * kDt, 0.2f + 0.6f + kDt + 1e-4f);
  // The lower bound catches a system that leaves as soon as emission stops, while its last
  // particles are still visible.
  EXPECT_GT(frames * kDt, 0.2f);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  s->release();
}

TEST_F(ParticlesTest, WithoutAutoRemoveAFinishedBurstStays) {
  ParticleSystemQuad* s = makeSystem(kBijo);
  scene_->addChild(s);
  // More than twice the 0.8 s the burst can last, so it has certainly finished.
  harness_.runFor(2.f, kDt);
  EXPECT_TRUE(s->isFinished());
  EXPECT_EQ(s->getParent(), scene_);
  // A finished system that is still attached can be fired again without adding it anew. Three
  // frames are 0.05 s, inside the new 0.2 s of emission, so it must be active and have particles.
  s->resetSystem();
  harness_.step(3, kDt);
  EXPECT_TRUE(s->isActive());
  EXPECT_GT(s->getParticleCount(), 0);
}

TEST_F(ParticlesTest, EndlessSystemsNeverFinish) {
  ParticleSystemQuad* s = makeSystem(kGoldTrail);
  s->retain();  // it removes itself at the end
  s->setAutoRemoveOnFinish(true);
  scene_->addChild(s);
  // 600 steps of 0.05 s. With lives of 0.6 s at most, the 30 slots are used over and over, which
  // would expose a pool that leaks or overflows.
  harness_.runFor(30.f, 0.05f);
  EXPECT_TRUE(s->isActive());
  EXPECT_FALSE(s->isFinished());
  EXPECT_EQ(s->getParent(), scene_);
  // The average demand already equals the pool, and random lives can push it higher, so the limit
  // is really put to the test here.
  EXPECT_LE(s->getParticleCount(), kGoldTrail.total);
  // Stopping ends only the emission. Live particles run out within 0.6 s, so the following second
  // covers the finish and the removal.
  s->stopSystem();
  harness_.runFor(1.f, 0.05f);
  EXPECT_EQ(s->getParent(), nullptr);  // stopped by hand, it finishes and removes itself
  s->release();
}

TEST_F(ParticlesTest, PositionTypesDecideWhetherLiveParticlesFollow) {
  // The table separates the three types. Free particles ignore both moves, Grouped ones follow the
  // emitter and its parent, and Relative ones follow the parent but not the emitter. The holder
  // starts at the origin, so moving it to (50, 30) carries a particle from (100, 100) to (150,
  // 130).
  struct Case {
    ParticleSystem::PositionType type;
    bool moveParent;  // else the emitter itself moves
    Vec2 expected;    // world position of the first particle after the move
  } cases[] = {
      {ParticleSystem::PositionType::Free, false, {100, 100}},
      {ParticleSystem::PositionType::Free, true, {100, 100}},
      {ParticleSystem::PositionType::Grouped, false, {300, 150}},
      {ParticleSystem::PositionType::Grouped, true, {150, 130}},
      {ParticleSystem::PositionType::Relative, false, {100, 100}},
      {ParticleSystem::PositionType::Relative, true, {150, 130}},
  };
  for (const Case& c : cases) {
    Node* holder = Node::create();
    scene_->addChild(holder);
    ParticleSystemQuad* s = makeStill();
    s->setPositionType(c.type);
    s->setPosition(100, 100);
    holder->addChild(s);
    // Emits the first particle while the emitter is still at (100, 100); the move must come after
    // this step.
    harness_.step(1, kDt);
    ASSERT_GE(s->getParticleCount(), 1);
    EXPECT_EQ(s->getParticleWorldPosition(0), Vec2(100, 100));
    s->stopSystem();  // no new particles at the new place
    if (c.moveParent)
      holder->setPosition(50, 30);
    else
      s->setPosition(300, 150);
    // An update after the move, so a type that wrongly recomputes positions on each frame would
    // show it.
    harness_.step(1, kDt);
    EXPECT_EQ(s->getParticleWorldPosition(0), c.expected)
        << "type " << static_cast<int>(c.type) << (c.moveParent ? " parent moved" : " emitter moved");
    // Drawn where they are: the quad's centre is the particle's world position.
    widgets_test::RecordingRenderer recorder;
    // Called directly, with a recorder created after the step, so the first recorded quad belongs
    // to this system and not to the scene's own drawing.
    s->draw();
    ASSERT_GE(recorder.quadCount(), 1u);
    const Quad& q = recorder.draws[0].quads[0];
    // Averaging two opposite corners gives the centre whatever the particle's size.
    EXPECT_NEAR((q.bl.x + q.tr.x) * 0.5f, c.expected.x, 1e-3f);
    EXPECT_NEAR((q.bl.y + q.tr.y) * 0.5f, c.expected.y, 1e-3f);
    holder->removeFromParent();
  }
}

TEST_F(ParticlesTest, EmissionStartsOnEnterAndStopsWithTheParent) {
  ParticleSystemQuad* s = makeSystem(kGoldTrail);
  // Its counters are read after the holder has left the scene.
  s->retain();
  Node* holder = Node::create();
  holder->retain();  // off stage nobody else keeps it
  holder->addChild(s);
  harness_.runFor(1.f, kDt);  // the holder is not in the running scene yet
  EXPECT_EQ(s->getEmittedCount(), 0);
  scene_->addChild(holder);
  // Ten frames at 75 a second give about a dozen particles.
  harness_.step(10, kDt);
  // Kept for comparison: if the system went on emitting off stage, the next second would raise the
  // count well above it.
  const int emitted = s->getEmittedCount();
  EXPECT_GT(emitted, 0);
  holder->removeFromParent();  // with cleanup
  harness_.runFor(1.f, kDt);
  EXPECT_EQ(s->getEmittedCount(), emitted);
  EXPECT_FALSE(s->isRunning());
  // Releasing the holder gives up its hold on the child, but the test's own reference to the
  // system still needs a release of its own.
  holder->release();
  s->release();
}

TEST_F(ParticlesTest, LeavesTheGameGeneratorSequenceUntouched) {
  // srand48 and lrand48 share one state for the whole process. The test notes the first two values
  // for seed 7, then seeds again so the systems run with the sequence back at its start.
  srand48(7);
  const long first = lrand48();
  const long second = lrand48();
  srand48(7);
  ParticleSystemQuad* a = makeSystem(kBijo);
  ParticleSystemQuad* b = makeSystem(kGoldTrail);
  scene_->addChild(a);
  scene_->addChild(b);
  harness_.runFor(1.f, kDt);
  // Without this the test could pass simply because nothing was emitted and so no random value was
  // needed.
  EXPECT_GT(a->getEmittedCount() + b->getEmittedCount(), 0);
  // A single draw by either system would move the sequence on, and this call would return the
  // second value instead of the first.
  EXPECT_EQ(lrand48(), first);
  EXPECT_EQ(lrand48(), second);
}

TEST_F(ParticlesTest, TheSameSeedReplaysTheSameParticles) {
  ParticleSystemQuad* a = makeSystem(kBijo);
  ParticleSystemQuad* b = makeSystem(kBijo);
  // Seeded before entering the scene, where emission starts, so that the first particles already
  // use the seed.
  a->setRandomSeed(42);
  b->setRandomSeed(42);
  scene_->addChild(a);
  scene_->addChild(b);
  // About 31 particles each (5 x 6.25), all younger than the shortest life of 0.2 s, so none has
  // expired yet.
  harness_.step(5, kDt);
  // Fatal on a mismatch, because the loop uses one index for both pools.
  ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
  for (int i = 0; i < a->getParticleCount(); ++i)
    EXPECT_EQ(a->getParticleWorldPosition(i), b->getParticleWorldPosition(i));
}

TEST_F(ParticlesTest, GravityAndColoursEvolveOverALife) {
  ParticleSystemQuad* s = ParticleSystemQuad::createWithTotalParticles(1);
  // Fast enough to emit in the very first step; the pool of one then keeps it to a single
  // particle.
  s->setEmissionRate(1000.f);
  // No life spread is set, so the 0.5 s step lands on the middle of the life and each expected
  // value is the mean of start and end: size (10 + 30) / 2 = 20, red, blue and alpha 0.5.
  s->setLife(1.f);
  s->setGravity(Vec2(0, -100));
  s->setStartColor(Color4F(1, 0, 0, 1));
  s->setEndColor(Color4F(0, 0, 1, 0));
  s->setStartSize(10.f);
  s->setEndSize(30.f);
  s->setPosition(200, 200);
  scene_->addChild(s);
  harness_.step(1, 0.5f);  // emitted, then half a life
  ASSERT_EQ(s->getParticleCount(), 1);
  const ParticleSystem::Particle& p = s->getParticles()[0];
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(p.size, 20.f, 1e-3f);
  // Only the direction is checked, since the exact drop depends on how the step is integrated. x
  // must not change because gravity has no sideways part.
  EXPECT_LT(s->getParticleWorldPosition(0).y, 200.f);  // falling
  EXPECT_FLOAT_EQ(s->getParticleWorldPosition(0).x, 200.f);
}

TEST_F(ParticlesTest, RadiusModeCirclesTheEmitter) {
  ParticleSystemQuad* s = ParticleSystemQuad::createWithTotalParticles(1);
  s->setEmitterMode(ParticleSystem::EmitterMode::Radius);
  s->setEmissionRate(1000.f);
  s->setLife(10.f);
  // No end radius is set, and the distance is expected to hold at the start radius.
  s->setStartRadius(50.f);
  s->setRotatePerSecond(90.f);
  s->setPosition(400, 240);
  scene_->addChild(s);
  // One second in all: a tenth of the life and, at 90 degrees a second, a quarter turn.
  harness_.step(4, 0.25f);
  ASSERT_EQ(s->getParticleCount(), 1);
  const Vec2 p = s->getParticleWorldPosition(0);
  // Comparing the distance alone leaves the starting angle and the turning direction open.
  EXPECT_NEAR(p.distance(Vec2(400, 240)), 50.f, 1e-2f);
}

TEST_F(ParticlesTest, QuadsCarryTextureBlendColourAndSize) {
  widgets_test::addPng("fire.png", 32, 32);
  ParticleSystemQuad* s = makeStill(1);
  s->setTexture(TextureCache::instance()->addImage("fire.png"));
  s->setStartColor(Color4F(1, 0.5f, 0, 1));
  s->setBlendAdditive(true);
  s->setPosition(50, 60);
  scene_->addChild(s);
  // Created before the step, because here the quad has to come from the scene's normal drawing.
  widgets_test::RecordingRenderer recorder;
  harness_.step(1, kDt);
  ASSERT_EQ(recorder.draws.size(), 1u);
  const auto& d = recorder.draws[0];
  EXPECT_EQ(d.texture, s->getTexture());
  EXPECT_EQ(d.blend, BlendFunc::additive());
  ASSERT_EQ(d.quads.size(), 1u);
  // The 4 is the start size set by makeStill, not the 32 pixels of the texture.
  EXPECT_NEAR(d.quads[0].tr.x - d.quads[0].bl.x, 4.f, 1e-4f);
  // Green 0.5 x 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(d.quads[0].bl.color, Color4B(255, 128, 0, 255));
  // Texture row 0 belongs at the top edge, so the picture is not upside down.
  EXPECT_FLOAT_EQ(d.quads[0].tl.v, 0.f);
}

TEST_F(ParticlesTest, ParticleFileLoaderReadsEveryProperty) {
  widgets_test::addPng("fx/dot.png", 8, 8);
  // Each value differs from its own variance, so a loader that mixed up such a pair would fail
  // below. The radius keys are present although the emitter type selects gravity mode, and they
  // must be read all the same.
  const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>maxParticles</key><integer>200</integer>
<key>duration</key><real>1.5</real>
<key>emissionRate</key><real>120</real>
<key>emitterType</key><integer>0</integer>
<key>positionType</key><integer>2</integer>
<key>particleLifespan</key><real>0.4</real>
<key>particleLifespanVariance</key><real>0.2</real>
<key>startParticleSize</key><real>10</real>
<key>startParticleSizeVariance</key><real>3</real>
<key>finishParticleSize</key><real>-1</real>
<key>finishParticleSizeVariance</key><real>4</real>
<key>startColorRed</key><real>0.9</real>
<key>startColorGreen</key><real>0.4</real>
<key>startColorBlue</key><real>0.1</real>
<key>startColorAlpha</key><real>1</real>
<key>startColorVarianceRed</key><real>0.1</real>
<key>startColorVarianceGreen</key><real>0.2</real>
<key>startColorVarianceBlue</key><real>0.3</real>
<key>startColorVarianceAlpha</key><real>0</real>
<key>finishColorRed</key><real>0.5</real>
<key>finishColorGreen</key><real>0.6</real>
<key>finishColorBlue</key><real>0.7</real>
<key>finishColorAlpha</key><real>0</real>
<key>finishColorVarianceRed</key><real>0.01</real>
<key>finishColorVarianceGreen</key><real>0.02</real>
<key>finishColorVarianceBlue</key><real>0.03</real>
<key>finishColorVarianceAlpha</key><real>0.04</real>
<key>angle</key><real>90</real>
<key>angleVariance</key><real>180</real>
<key>rotationStart</key><real>5</real>
<key>rotationStartVariance</key><real>6</real>
<key>rotationEnd</key><real>7</real>
<key>rotationEndVariance</key><real>8</real>
<key>speed</key><real>100</real>
<key>speedVariance</key><real>60</real>
<key>gravityx</key><real>1</real>
<key>gravityy</key><real>-100</real>
<key>radialAcceleration</key><real>5</real>
<key>radialAccelVariance</key><real>10</real>
<key>tangentialAcceleration</key><real>2</real>
<key>tangentialAccelVariance</key><real>3</real>
<key>maxRadius</key><real>40</real>
<key>maxRadiusVariance</key><real>4</real>
<key>minRadius</key><real>10</real>
<key>minRadiusVariance</key><real>1</real>
<key>rotatePerSecond</key><real>30</real>
<key>rotatePerSecondVariance</key><real>3</real>
<key>sourcePositionx</key><real>12</real>
<key>sourcePositiony</key><real>34</real>
<key>sourcePositionVariancex</key><real>50</real>
<key>sourcePositionVariancey</key><real>70</real>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>dot.png</string>
<key>autoRemoveOnFinish</key><true/>
</dict></plist>)";
  // The overlay supplies the text under a name, and create() then looks it up like any other file.
  FileUtils::instance()->addOverlayFile("fx/dot.plist", std::string(plist));
  ParticleSystemQuad* s = ParticleSystemQuad::create("fx/dot.plist");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getTotalParticles(), 200);
  EXPECT_FLOAT_EQ(s->getDuration(), 1.5f);
  EXPECT_FLOAT_EQ(s->getEmissionRate(), 120.f);
  EXPECT_EQ(s->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
  EXPECT_EQ(s->getPositionType(), ParticleSystem::PositionType::Grouped);
  EXPECT_FLOAT_EQ(s->getLife(), 0.4f);
  EXPECT_FLOAT_EQ(s->getLifeVar(), 0.2f);
  EXPECT_FLOAT_EQ(s->getStartSize(), 10.f);
  EXPECT_FLOAT_EQ(s->getStartSizeVar(), 3.f);
  // The file's -1 is a marker, not a size, and must arrive as exactly this constant.
  EXPECT_FLOAT_EQ(s->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
  EXPECT_FLOAT_EQ(s->getEndSizeVar(), 4.f);
  EXPECT_EQ(s->getStartColor(), Color4F(0.9f, 0.4f, 0.1f, 1.f));
  EXPECT_EQ(s->getStartColorVar(), Color4F(0.1f, 0.2f, 0.3f, 0.f));
  EXPECT_EQ(s->getEndColor(), Color4F(0.5f, 0.6f, 0.7f, 0.f));
  EXPECT_EQ(s->getEndColorVar(), Color4F(0.01f, 0.02f, 0.03f, 0.04f));
  EXPECT_FLOAT_EQ(s->getAngle(), 90.f);
  EXPECT_FLOAT_EQ(s->getAngleVar(), 180.f);
  EXPECT_FLOAT_EQ(s->getStartSpin(), 5.f);
  EXPECT_FLOAT_EQ(s->getStartSpinVar(), 6.f);
  EXPECT_FLOAT_EQ(s->getEndSpin(), 7.f);
  EXPECT_FLOAT_EQ(s->getEndSpinVar(), 8.f);
  EXPECT_FLOAT_EQ(s->getSpeed(), 100.f);
  EXPECT_FLOAT_EQ(s->getSpeedVar(), 60.f);
  EXPECT_EQ(s->getGravity(), Vec2(1.f, -100.f));
  EXPECT_FLOAT_EQ(s->getRadialAccel(), 5.f);
  EXPECT_FLOAT_EQ(s->getRadialAccelVar(), 10.f);
  EXPECT_FLOAT_EQ(s->getTangentialAccel(), 2.f);
  EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 3.f);
  // The file's maximum radius is the start radius and its minimum the end radius, so 40 and 10
  // must not be swapped.
  EXPECT_FLOAT_EQ(s->getStartRadius(), 40.f);
  EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 4.f);
  EXPECT_FLOAT_EQ(s->getEndRadius(), 10.f);
  EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 1.f);
  EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 30.f);
  EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 3.f);
  // The source position becomes the node's own position, which is why a later setPosition replaces
  // it.
  EXPECT_EQ(s->getPosition(), Vec2(12.f, 34.f));
  EXPECT_EQ(s->getPosVar(), Vec2(50.f, 70.f));
  EXPECT_EQ(s->getBlendFunc(), BlendFunc::additive());
  EXPECT_TRUE(s->isAutoRemoveOnFinish());
  ASSERT_NE(s->getTexture(), nullptr);  // found next to the particle file
  EXPECT_EQ(s->getTexture()->getPixelsWide(), 8);
  s->setPosition(400, 240);  // the user's position wins over the file's
  EXPECT_EQ(s->getPosition(), Vec2(400.f, 240.f));
}

TEST_F(ParticlesTest, UnusableParticleFilesGiveNullAndALogLine) {
  // Four ways to fail: no file, XML that breaks off, a pool of zero particles, and a root that is
  // not a dictionary.
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  } cases[] = {
      {"missing.plist", nullptr},
      {"broken.plist", "<plist><dict><key>maxParticles</key>"},
      {"empty-pool.plist", "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>0</integer></dict></plist>"},
      {"not-a-dict.plist", "<plist version=\"1.0\"><array/></plist>"},
  };
  for (const Case& c : cases) {
    if (c.text) FileUtils::instance()->addOverlayFile(c.name, std::string(c.text));
    // A new capture for each case, so a line logged by an earlier one cannot satisfy this check.
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(ParticleSystemQuad::create(c.name), nullptr) << c.name;
    EXPECT_GE(capture.lines().size(), 1u) << c.name;
  }
}

TEST_F(ParticlesTest, AnUnownedBurstRemovesAndDestroysItselfSafely) {
  // Nobody but the parent keeps the burst, as in the game: removal inside its own update drops
  // the last reference (the sanitizer build checks nothing touches it afterwards).
  ParticleSystemQuad* burst = makeSystem(kChangeWeapon);
  burst->setAutoRemoveOnFinish(true);
  scene_->addChild(burst);
  // Shows that the burst really was attached, so the zero at the end means it left.
  ASSERT_EQ(scene_->getChildrenCount(), 1u);
  // The burst lasts about 0.6 s, so the pointer must not be used after this call; only the scene
  // is asked.
  harness_.runFor(1.f, kDt);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}
