#pragma once
// A particle emitter: a node that spawns short-lived particles, moves, fades and shrinks them each
// frame, and (as ParticleSystemQuad) draws each one as a coloured, rotated quad of its texture.
// This is the Object Pool pattern: the system owns a fixed array of total-particles slots and
// never allocates while running.
//
//   auto* burst = ParticleSystemQuad::create("dot.plist");   // or a subclass that presets itself
//   burst->setPosition({400, 240});
//   burst->setAutoRemoveOnFinish(true);
//   layer->addChild(burst);                                  // emission starts on enter
//
// Lifecycle: nothing is emitted or aged until the system enters the running scene (onEnter
// schedules its per-frame update); leaving the scene pauses it; cleanup (removal with cleanup,
// its parent's removal) stops it for good. A system with a duration >= 0 stops emitting once that
// much emission time has passed; when it has stopped and its last particle has died it is
// "finished" and, with auto-remove on, removes itself from its parent with cleanup.
//
// Emission: while active and fewer than total particles live, elapsed emission time accumulates
// and one particle is emitted per 1 / emissionRate seconds; time past the duration does not count,
// so a burst emits emissionRate x duration particles (375/s for 0.2 s -> 75).
//
// Emitter modes: gravity (default: speed, angle, gravity, radial and tangential acceleration) and
// radius (start/end radius, rotation per second). Angles are degrees counter-clockwise from +x, as
// particle editors write them; spin is clockwise degrees, as node rotation.
//
// Position types: Free (default): particles live in world space and stay where they were emitted
// when the emitter moves; Relative: particles live in the parent's space and follow the parent but
// not the emitter; Grouped: particles live in the emitter's space and move with it.
//
// Randomness comes from a private engine::Random stream (never rand/lrand48), so the game's own
// generator sequence is untouched by particles.
//
// Particle files: property lists (XML) with these keys; any key may be absent (the default is in
// brackets). Numbers may be <real> or <integer>.
//   maxParticles                        total particles [0: the file is rejected]
//   duration                            seconds of emission, -1 endless [-1]
//   emissionRate                        particles per second [maxParticles / particleLifespan]
//   emitterType                         0 gravity, 1 radius [0]
//   particleLifespan, particleLifespanVariance                     seconds
//   startParticleSize, startParticleSizeVariance                   points
//   finishParticleSize, finishParticleSizeVariance                 points; -1 = same as start
//   startColorRed/Green/Blue/Alpha, startColorVarianceRed/Green/Blue/Alpha        0..1
//   finishColorRed/Green/Blue/Alpha, finishColorVarianceRed/Green/Blue/Alpha      0..1
//   angle, angleVariance                                           degrees
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance   spin, degrees
//   sourcePositionx, sourcePositiony                               the system's position [not set]
//   sourcePositionVariancex, sourcePositionVariancey               points
//   positionType                        0 free, 1 relative, 2 grouped [0]
//   gravity mode:  speed, speedVariance, gravityx, gravityy, radialAcceleration, radialAccelVariance,
//                  tangentialAcceleration, tangentialAccelVariance
//   radius mode:   maxRadius, maxRadiusVariance (start radius), minRadius, minRadiusVariance (end
//                  radius), rotatePerSecond, rotatePerSecondVariance (degrees)
//   blendFuncSource, blendFuncDestination  GL blend factors [770 (source alpha), 1 (one): additive]
//   textureFileName                     picture, relative to the plist's folder [none: untextured]
//   autoRemoveOnFinish                  bool [false]
// A later setPosition() by the user wins over sourcePositionx/y.
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;
class PlistValue;

class ParticleSystem : public Node {
 public:
  enum class EmitterMode { Gravity = 0, Radius = 1 };
  enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
  // Marks an end size (or end radius) equal to the start one.
  static constexpr float kStartSizeEqualToEndSize = -1.f;
  static constexpr float kStartRadiusEqualToEndRadius = -1.f;
  static constexpr float kDurationInfinity = -1.f;

  struct Particle {
    Vec2 pos;     // relative to origin
    Vec2 origin;  // the emitter's origin in the storage space (see position types) at emission
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0;
    float tangentialAccel = 0;
    // radius mode
    float angle = 0;  // radians
    float degreesPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
  };

  // A system for the given particle file, or null (with a log line) when the file is unusable.
  // This base class simulates but draws nothing; ParticleSystemQuad::create(file) is the one to show.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithTotalParticles(int numberOfParticles);

  // Sizes the pool and sets neutral defaults; subclasses set their preset after calling it.
  virtual bool initWithTotalParticles(int numberOfParticles);
  virtual bool initWithFile(const std::string& plistFile);
  // Applies a parsed particle dictionary (keys above); dirname is the folder for textureFileName.
  virtual bool initWithDictionary(const PlistValue& dict, const std::string& dirname);

  // Node
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // Stops emission; living particles finish their lives.
  void stopSystem();
  // Kills every particle and restarts emission from time 0.
  void resetSystem();
  // Still emitting (not stopped, duration not yet reached).
  bool isActive() const { return active_; }
  // Every slot of the pool holds a live particle.
  bool isFull() const { return particleCount_ >= totalParticles_; }
  // Emission stopped and no particle left.
  bool isFinished() const { return !active_ && particleCount_ == 0; }
  int getParticleCount() const { return particleCount_; }
  const std::vector<Particle>& getParticles() const { return particles_; }  // first getParticleCount() live
  // World position of live particle i (whatever the position type).
  Vec2 getParticleWorldPosition(int i) const;
  float getElapsed() const { return elapsed_; }
  // Particles emitted since the last reset (counting those that already died).
  int getEmittedCount() const { return emittedCount_; }

  // Properties. Variances are +/- around the base value, drawn uniformly.
  int getTotalParticles() const { return totalParticles_; }
  void setTotalParticles(int n);
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  float getEmissionRate() const { return emissionRate_; }
  void setEmissionRate(float r) { emissionRate_ = r; }
  EmitterMode getEmitterMode() const { return emitterMode_; }
  void setEmitterMode(EmitterMode m) { emitterMode_ = m; }
  PositionType getPositionType() const { return positionType_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }

  const Vec2& getSourcePosition() const { return sourcePosition_; }
  void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
  const Vec2& getPosVar() const { return posVar_; }
  void setPosVar(const Vec2& v) { posVar_ = v; }

  float getLife() const { return life_; }
  void setLife(float v) { life_ = v; }
  float getLifeVar() const { return lifeVar_; }
  void setLifeVar(float v) { lifeVar_ = v; }
  float getAngle() const { return angle_; }
  void setAngle(float v) { angle_ = v; }
  float getAngleVar() const { return angleVar_; }
  void setAngleVar(float v) { angleVar_ = v; }

  float getStartSize() const { return startSize_; }
  void setStartSize(float v) { startSize_ = v; }
  float getStartSizeVar() const { return startSizeVar_; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  float getEndSize() const { return endSize_; }
  void setEndSize(float v) { endSize_ = v; }
  float getEndSizeVar() const { return endSizeVar_; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }

  const Color4F& getStartColor() const { return startColor_; }
  void setStartColor(const Color4F& c) { startColor_ = c; }
  const Color4F& getStartColorVar() const { return startColorVar_; }
  void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
  const Color4F& getEndColor() const { return endColor_; }
  void setEndColor(const Color4F& c) { endColor_ = c; }
  const Color4F& getEndColorVar() const { return endColorVar_; }
  void setEndColorVar(const Color4F& c) { endColorVar_ = c; }

  float getStartSpin() const { return startSpin_; }
  void setStartSpin(float v) { startSpin_ = v; }
  float getStartSpinVar() const { return startSpinVar_; }
  void setStartSpinVar(float v) { startSpinVar_ = v; }
  float getEndSpin() const { return endSpin_; }
  void setEndSpin(float v) { endSpin_ = v; }
  float getEndSpinVar() const { return endSpinVar_; }
  void setEndSpinVar(float v) { endSpinVar_ = v; }

  // Gravity mode.
  const Vec2& getGravity() const { return gravity_; }
  void setGravity(const Vec2& g) { gravity_ = g; }
  float getSpeed() const { return speed_; }
  void setSpeed(float v) { speed_ = v; }
  float getSpeedVar() const { return speedVar_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  float getTangentialAccel() const { return tangentialAccel_; }
  void setTangentialAccel(float v) { tangentialAccel_ = v; }
  float getTangentialAccelVar() const { return tangentialAccelVar_; }
  void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
  float getRadialAccel() const { return radialAccel_; }
  void setRadialAccel(float v) { radialAccel_ = v; }
  float getRadialAccelVar() const { return radialAccelVar_; }
  void setRadialAccelVar(float v) { radialAccelVar_ = v; }

  // Radius mode.
  float getStartRadius() const { return startRadius_; }
  void setStartRadius(float v) { startRadius_ = v; }
  float getStartRadiusVar() const { return startRadiusVar_; }
  void setStartRadiusVar(float v) { startRadiusVar_ = v; }
  float getEndRadius() const { return endRadius_; }
  void setEndRadius(float v) { endRadius_ = v; }
  float getEndRadiusVar() const { return endRadiusVar_; }
  void setEndRadiusVar(float v) { endRadiusVar_ = v; }
  float getRotatePerSecond() const { return rotatePerSecond_; }
  void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
  float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
  void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

  // Drawing. The system keeps a reference to its texture.
  Texture* getTexture() const { return texture_; }
  virtual void setTexture(Texture* texture);
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setBlendFunc(const BlendFunc& b) { blendFunc_ = b; }
  // Additive = (source alpha, one); turning it off restores the normal alpha blend.
  bool isBlendAdditive() const;
  void setBlendAdditive(bool additive);

  // The seed of the private random stream (tests replay a system exactly).
  void setRandomSeed(unsigned long long seed);

 protected:
  ParticleSystem();
  ~ParticleSystem() override;

  // Adds one particle if the pool has room; false when full.
  bool addParticle();
  virtual void initParticle(Particle& p);
  float randomMinus1To1();

  std::vector<Particle> particles_;
  int particleCount_ = 0;
  int totalParticles_ = 0;
  int emittedCount_ = 0;
  bool active_ = true;
  float elapsed_ = 0;
  float emitCounter_ = 0;

  float duration_ = kDurationInfinity;
  float emissionRate_ = 0;
  EmitterMode emitterMode_ = EmitterMode::Gravity;
  PositionType positionType_ = PositionType::Free;
  bool autoRemoveOnFinish_ = false;
  Vec2 sourcePosition_;
  Vec2 posVar_;
  float life_ = 0, lifeVar_ = 0;
  float angle_ = 0, angleVar_ = 0;
  float startSize_ = 0, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
  Color4F startColor_, startColorVar_, endColor_, endColorVar_;
  float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
  Vec2 gravity_;
  float speed_ = 0, speedVar_ = 0;
  float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
  float radialAccel_ = 0, radialAccelVar_ = 0;
  float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = kStartRadiusEqualToEndRadius, endRadiusVar_ = 0;
  float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

  Texture* texture_ = nullptr;  // retained
  BlendFunc blendFunc_ = BlendFunc::additive();

 private:
  Random random_;
};

}  // namespace engine
