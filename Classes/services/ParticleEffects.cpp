/*
 * Builds particle effects from constant tables of parameters, so that the classes differ only in
 * their particle count and their table. create() goes through createPreset(), which allocates the
 * object and calls its initWithTotalParticles(); that runs the base initialisation and then
 * applyPreset() copies the table into the system. The tables are never changed, so any number of
 * systems can be built from one. Whatever a user sets after create() replaces the preset's value
 * for that system alone.
 */
#include "services/ParticleEffects.h"

#include "engine/scene/Director.h"

namespace {

using engine::Color4F;
using engine::ParticleSystem;
using engine::Vec2;

// One preset: the fixed parameters of an effect (base and variance pairs).
struct Preset {
  // The presets below fill these fields by position, and most are plain floats, so two swapped or
  // newly inserted values still compile. A change to the order here must be repeated in every
  // preset. A variance spreads its base value both ways: life 0.4 with lifeVar 0.2 means 0.2 to
  // 0.6 seconds.
  float duration;
  // Particles per second. The endless presets use the particle count divided by the mean life,
  // which keeps about the full count alive at once.
  float emissionRate;
  Vec2 gravity;
  float speed, speedVar;
  float angle, angleVar;
  float tangentialAccel, tangentialAccelVar;
  float radialAccel, radialAccelVar;
  float life, lifeVar;
  float startSize, startSizeVar;
  float endSize, endSizeVar;
  Color4F startColor, startColorVar;
  Color4F endColor, endColorVar;
  Vec2 posVar;
  bool atWindowCentre;  // the two bursts place themselves; their users move them
};

constexpr float kEndless = ParticleSystem::kDurationInfinity;
// Given as the end size, it makes a particle keep the size it started with.
constexpr float kSameSize = ParticleSystem::kStartSizeEqualToEndSize;

// The three warm sparkles share their colours.
const Color4F kSparkStart(0.9f, 0.4f, 0.1f, 1.0f);
// No alpha variance here or at the end: a sparkle starts fully opaque and always fades to alpha 0.
const Color4F kSparkStartVar(0.1f, 0.1f, 0.1f, 0.0f);
const Color4F kSparkEnd(0.9f, 0.9f, 0.9f, 0.0f);
const Color4F kSparkEndVar(0.2f, 0.2f, 0.2f, 0.0f);
const Color4F kNoColorVar(0.0f, 0.0f, 0.0f, 0.0f);

// The rate is 150 / 0.4 = 375 per second, so 0.2 seconds of emission release about 75 particles.
// Speeds from 140 to 340 scatter them into a filled cloud, and a start colour of 0.5 with variance
// 0.5 lets each channel begin anywhere from 0 to 1.
const Preset kBijo = {0.2f,
                      ParticleBijo::kTotalParticles / 0.4f,
                      Vec2(0, 0),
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
                      kSameSize,
                      0,
                      Color4F(0.5f, 0.5f, 0.5f, 1.0f),
                      Color4F(0.5f, 0.5f, 0.5f, 1.0f),
                      Color4F(0.1f, 0.1f, 0.1f, 0.2f),
                      Color4F(0.1f, 0.1f, 0.1f, 0.2f),
                      Vec2(0, 0),
                      true};

// Speed and life have no variance, so particles born together stay on one circle and travel 240 *
// 0.4 = 96 units while growing from 10 to 30. They end in opaque black, which adds nothing under
// additive blending, so they fade out without a change of alpha.
const Preset kChangeWeapon = {0.2f,
                              ParticleChangeWeapon::kTotalParticles / 0.4f,
                              Vec2(0, 0),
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
                              Color4F(0.5f, 0.5f, 0.5f, 1.0f),
                              Color4F(0.5f, 0.5f, 0.5f, 0.5f),
                              Color4F(0.0f, 0.0f, 0.0f, 1.0f),
                              kNoColorVar,
                              Vec2(0, 0),
                              true};

// 60 / 0.6 gives 100 particles per second. Both accelerations are 0 with variance 1, a slight
// random drift. Angle 90 with variance 360 sends particles in all directions.
const Preset kCrazy = {kEndless,
                       ParticleCrazy::kTotalParticles / 0.6f,
                       Vec2(0, 0),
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
                       kSameSize,
                       0,
                       Color4F(1.0f, 0.0f, 0.0f, 1.0f),
                       Color4F(0.0f, 0.0f, 0.0f, 0.1f),
                       Color4F(0.8f, 0.3f, 0.1f, 1.0f),
                       kNoColorVar,
                       Vec2(0, 0),
                       false};

// The motion of kCrazy without the drift, and its colours with red and blue exchanged.
const Preset kSlow = {kEndless,
                      ParticleSlow::kTotalParticles / 0.6f,
                      Vec2(0, 0),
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
                      kSameSize,
                      0,
                      Color4F(0.0f, 0.0f, 1.0f, 1.0f),
                      Color4F(0.0f, 0.0f, 0.0f, 0.1f),
                      Color4F(0.1f, 0.3f, 0.8f, 1.0f),
                      kNoColorVar,
                      Vec2(0, 0),
                      false};

// Gravity of -100 bends the paths downwards, and births are spread up to 15 units around the
// emitter on both axes.
const Preset kGold = {kEndless,
                      ParticleGold::kTotalParticles / 0.4f,
                      Vec2(0, -100),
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
                      kSameSize,
                      0,
                      kSparkStart,
                      kSparkStartVar,
                      kSparkEnd,
                      kSparkEndVar,
                      Vec2(15, 15),
                      false};

// The factor 2 is 1 / life: 30 * 2 = 60 per second, times 0.5 seconds, is 30 alive. No gravity, so
// the sparks spread evenly around the path.
const Preset kBullet = {kEndless,
                        ParticleBullet::kTotalParticles * 2.0f,
                        Vec2(0, 0),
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
                        kSameSize,
                        0,
                        kSparkStart,
                        kSparkStartVar,
                        kSparkEnd,
                        kSparkEndVar,
                        Vec2(0, 0),
                        false};

// Angle 90 with variance 180 already covers the full circle. The radial acceleration runs from -5
// to 15, so most particles are pushed outwards, and the births fill an area taller than it is wide
// (50 by 70 either way).
const Preset kEgg = {kEndless,
                     ParticleEgg::kTotalParticles / 0.4f,
                     Vec2(0, -100),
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
                     kSameSize,
                     0,
                     kSparkStart,
                     kSparkStartVar,
                     kSparkEnd,
                     kSparkEndVar,
                     Vec2(50, 70),
                     false};

void applyPreset(ParticleSystem* system, const Preset& p) {
  // The mode comes first because gravity, speed and the two accelerations set below belong to it.
  system->setEmitterMode(ParticleSystem::EmitterMode::Gravity);
  system->setPositionType(ParticleSystem::PositionType::Free);
  system->setDuration(p.duration);
  system->setEmissionRate(p.emissionRate);
  system->setGravity(p.gravity);
  system->setSpeed(p.speed);
  system->setSpeedVar(p.speedVar);
  system->setAngle(p.angle);
  system->setAngleVar(p.angleVar);
  system->setTangentialAccel(p.tangentialAccel);
  system->setTangentialAccelVar(p.tangentialAccelVar);
  system->setRadialAccel(p.radialAccel);
  system->setRadialAccelVar(p.radialAccelVar);
  system->setLife(p.life);
  system->setLifeVar(p.lifeVar);
  system->setStartSize(p.startSize);
  system->setStartSizeVar(p.startSizeVar);
  system->setEndSize(p.endSize);
  system->setEndSizeVar(p.endSizeVar);
  // Spin and blending are the same for all presets, so they are written here and not kept in
  // Preset.
  system->setStartSpin(0);
  system->setStartSpinVar(0);
  system->setEndSpin(0);
  system->setEndSpinVar(0);
  system->setStartColor(p.startColor);
  system->setStartColorVar(p.startColorVar);
  system->setEndColor(p.endColor);
  system->setEndColorVar(p.endColorVar);
  system->setPosVar(p.posVar);
  system->setBlendAdditive(true);
  if (p.atWindowCentre) {
    // The window size is read once, at creation: a 960 x 640 window gives (480, 320). Other
    // presets leave the position alone.
    const engine::Size win = engine::Director::instance()->getWinSize();
    system->setPosition(Vec2(win.width / 2, win.height / 2));
  }
}

// The create convention for a preset class.
template <typename T>
T* createPreset() {
  auto* system = new T();
  // Calls the class's own override, which applies the preset. The count must be the same constant
  // that the preset's emission rate was worked out from. On failure the object is not yet in the
  // autorelease pool, so a plain delete is its one release.
  if (!system->initWithTotalParticles(T::kTotalParticles)) {
    delete system;
    return nullptr;
  }
  system->autorelease();
  return system;
}

}  // namespace

// The base call is qualified by its class, since an unqualified one would call itself without end.
// The preset follows it, so no value set by the base can replace one of the preset's, and a failed
// base leaves the preset unapplied.
#define VT_PARTICLE_PRESET(Class, preset)                                                     \
  Class* Class::create() { return createPreset<Class>(); }                                    \
  bool Class::initWithTotalParticles(int numberOfParticles) {                                 \
    if (!engine::ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false; \
    applyPreset(this, preset);                                                                \
    return true;                                                                              \
  }

// These stand outside the unnamed namespace because they define members of classes declared in the
// header. A new effect needs its class there, a Preset above and a line here.
VT_PARTICLE_PRESET(ParticleBijo, kBijo)
VT_PARTICLE_PRESET(ParticleChangeWeapon, kChangeWeapon)
VT_PARTICLE_PRESET(ParticleCrazy, kCrazy)
VT_PARTICLE_PRESET(ParticleSlow, kSlow)
VT_PARTICLE_PRESET(ParticleGold, kGold)
VT_PARTICLE_PRESET(ParticleBullet, kBullet)
VT_PARTICLE_PRESET(ParticleEgg, kEgg)
