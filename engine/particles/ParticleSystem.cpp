/*
 * Simulates a particle emitter. An init method sizes the pool and sets defaults, the dictionary
 * variant then overlays values from a particle file, and entering the scene schedules update. Each
 * update first turns elapsed time into new particles through addParticle and initParticle, which
 * rolls a start state and per-second rates, then ages and moves the live ones. Live particles fill
 * the slots from 0 up to particleCount_ without gaps: adding appends, dying moves the last one
 * into the hole, and anything past the count is stale. Positions are stored relative to an origin
 * whose space depends on the position type.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/render/Texture.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

Color4F clampColor(const Color4F& c) { return Color4F(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)); }

// Keeps the trailing slash, so the result can be joined directly: "fx/dot.plist" gives "fx/", and
// "dot.plist" gives an empty string.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The private stream starts from one draw of the shared generator; setRandomSeed replaces that
// start for repeatable runs.
ParticleSystem::ParticleSystem() : random_(Random::instance()->nextU64()) {}

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* p = new (std::nothrow) ParticleSystem();
  if (p && p->initWithFile(plistFile)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
  auto* p = new (std::nothrow) ParticleSystem();
  if (p && p->initWithTotalParticles(numberOfParticles)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

// Starts the clock and pool afresh but leaves life, speed, emission rate and the like alone; on a
// new object these still hold the zeros of their declarations.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
  if (!Node::init()) return false;
  if (numberOfParticles <= 0 || numberOfParticles > 100000) {
    log("ParticleSystem: refusing a pool of %d particles", numberOfParticles);
    return false;
  }
  totalParticles_ = numberOfParticles;
  particles_.assign(static_cast<std::size_t>(numberOfParticles), Particle());
  particleCount_ = 0;
  emittedCount_ = 0;
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
  duration_ = kDurationInfinity;
  emitterMode_ = EmitterMode::Gravity;
  positionType_ = PositionType::Free;
  autoRemoveOnFinish_ = false;
  // Colours default to opaque white with no spread; every other property to 0.
  startColor_ = endColor_ = Color4F(1.f, 1.f, 1.f, 1.f);
  startColorVar_ = endColorVar_ = Color4F(0.f, 0.f, 0.f, 0.f);
  endSize_ = kStartSizeEqualToEndSize;
  endRadius_ = kStartRadiusEqualToEndRadius;
  blendFunc_ = BlendFunc::additive();
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  bool ok = false;
  const std::string full = FileUtils::instance()->fullPathForFilename(plistFile);
  const std::string text = FileUtils::instance()->getStringFromFile(full, &ok);
  if (!ok) {
    log("ParticleSystem: cannot read \"%s\"", plistFile.c_str());
    return false;
  }
  bool parsed = false;
  const PlistValue dict = Plist::parse(text.data(), text.size(), plistFile, &parsed);
  if (!parsed || !dict.isDict()) {
    log("ParticleSystem: \"%s\" is not a property list dictionary", plistFile.c_str());
    return false;
  }
  return initWithDictionary(dict, folderOf(plistFile));
}

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& dirname) {
  const int maxParticles = d["maxParticles"].asInt(0);
  if (maxParticles <= 0) {
    log("ParticleSystem: particle file without a positive maxParticles");
    return false;
  }
  // Must come before the properties below, since it resets several of them, such as duration_ and
  // blendFunc_.
  if (!initWithTotalParticles(maxParticles)) return false;
  auto f = [&d](const char* key, float def = 0.f) { return d[key].asFloat(def); };
  duration_ = f("duration", kDurationInfinity);
  emitterMode_ = d["emitterType"].asInt(0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
  const int pt = d["positionType"].asInt(0);
  positionType_ = pt == 1 ? PositionType::Relative : (pt == 2 ? PositionType::Grouped : PositionType::Free);
  life_ = f("particleLifespan");
  lifeVar_ = f("particleLifespanVariance");
  // Without an explicit rate, a full pool is spread over one lifespan: 100 particles living 2 s
  // give 50 per second. A lifespan of 0 gives rate 0, and update then emits nothing.
  emissionRate_ =
      d.hasKey("emissionRate") ? f("emissionRate") : (life_ > 0.f ? static_cast<float>(maxParticles) / life_ : 0.f);
  startSize_ = f("startParticleSize");
  startSizeVar_ = f("startParticleSizeVariance");
  endSize_ = f("finishParticleSize", kStartSizeEqualToEndSize);
  endSizeVar_ = f("finishParticleSizeVariance");
  auto color = [&f](const std::string& prefix) {
    return Color4F(f((prefix + "Red").c_str()), f((prefix + "Green").c_str()), f((prefix + "Blue").c_str()),
                   f((prefix + "Alpha").c_str()));
  };
  // Either key makes the file replace the whole colour, with missing components read as 0; with
  // neither, the opaque white default stays.
  if (d.hasKey("startColorRed") || d.hasKey("startColorAlpha")) startColor_ = color("startColor");
  startColorVar_ = color("startColorVariance");
  if (d.hasKey("finishColorRed") || d.hasKey("finishColorAlpha")) endColor_ = color("finishColor");
  endColorVar_ = color("finishColorVariance");
  angle_ = f("angle");
  angleVar_ = f("angleVariance");
  startSpin_ = f("rotationStart");
  startSpinVar_ = f("rotationStartVariance");
  endSpin_ = f("rotationEnd");
  endSpinVar_ = f("rotationEndVariance");
  if (d.hasKey("sourcePositionx") || d.hasKey("sourcePositiony"))
    setPosition(Vec2(f("sourcePositionx"), f("sourcePositiony")));
  posVar_ = Vec2(f("sourcePositionVariancex"), f("sourcePositionVariancey"));
  speed_ = f("speed");
  speedVar_ = f("speedVariance");
  gravity_ = Vec2(f("gravityx"), f("gravityy"));
  radialAccel_ = f("radialAcceleration");
  radialAccelVar_ = f("radialAccelVariance");
  tangentialAccel_ = f("tangentialAcceleration");
  tangentialAccelVar_ = f("tangentialAccelVariance");
  startRadius_ = f("maxRadius");
  startRadiusVar_ = f("maxRadiusVariance");
  endRadius_ = f("minRadius", kStartRadiusEqualToEndRadius);
  endRadiusVar_ = f("minRadiusVariance");
  rotatePerSecond_ = f("rotatePerSecond");
  rotatePerSecondVar_ = f("rotatePerSecondVariance");
  blendFunc_.src = static_cast<unsigned>(d["blendFuncSource"].asInt(static_cast<int>(BlendFunc::additive().src)));
  blendFunc_.dst = static_cast<unsigned>(d["blendFuncDestination"].asInt(static_cast<int>(BlendFunc::additive().dst)));
  autoRemoveOnFinish_ = d["autoRemoveOnFinish"].asBool(false);
  const std::string textureName = d["textureFileName"].asString();
  if (!textureName.empty()) {
    // For a file in "fx/", "dot.png" is tried as "fx/dot.png" first and under its bare name next;
    // a name starting with a slash is used as it is.
    const std::string path = (textureName[0] == '/' || dirname.empty()) ? textureName : dirname + textureName;
    Texture* t = TextureCache::instance()->addImage(path);
    if (!t && path != textureName) t = TextureCache::instance()->addImage(textureName);
    if (t)
      setTexture(t);
    else
      log("ParticleSystem: texture \"%s\" is missing; particles draw untextured", textureName.c_str());
  }
  return true;
}

void ParticleSystem::setTotalParticles(int n) {
  if (n <= 0 || n > 100000) return;
  totalParticles_ = n;
  particles_.resize(static_cast<std::size_t>(n));
  // Shrinking drops the live particles in the slots cut off, so the count never exceeds the pool.
  if (particleCount_ > n) particleCount_ = n;
}

void ParticleSystem::setTexture(Texture* texture) {
  if (texture == texture_) return;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

bool ParticleSystem::isBlendAdditive() const { return blendFunc_ == BlendFunc::additive(); }

void ParticleSystem::setBlendAdditive(bool additive) {
  blendFunc_ = additive ? BlendFunc::additive() : BlendFunc::alphaPremultiplied();
}

void ParticleSystem::setRandomSeed(unsigned long long seed) { random_.seed(seed); }

float ParticleSystem::randomMinus1To1() { return random_.minus1To1(); }

void ParticleSystem::onEnter() {
  Node::onEnter();
  // The per-frame update is what drives emission; it starts with the system's first frame on stage.
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
  emittedCount_ = 0;
  // Setting the count to 0 is enough to kill them all; the slots stay allocated for reuse.
  particleCount_ = 0;
}

bool ParticleSystem::addParticle() {
  if (isFull()) return false;
  Particle& p = particles_[static_cast<std::size_t>(particleCount_)];
  initParticle(p);
  ++particleCount_;
  ++emittedCount_;
  return true;
}

// Rolls one particle's start state. The number and order of random draws decide what a given seed
// replays, so inserting or moving a draw changes the particles that follow.
void ParticleSystem::initParticle(Particle& p) {
  p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
  // Emission point in the emitter's own space, then into the space the particles live in.
  const Vec2 local(sourcePosition_.x + posVar_.x * randomMinus1To1(),
                   sourcePosition_.y + posVar_.y * randomMinus1To1());
  AffineTransform toStorage = AffineTransform::identity();
  if (positionType_ == PositionType::Free)
    toStorage = getNodeToWorldTransform();
  else if (positionType_ == PositionType::Relative)
    toStorage = getNodeToParentTransform();
  // origin is the emitter's own zero point in storage space, and pos the offset from it, so radial
  // forces and radius-mode circles are centred on the emitter's place at emission. Grouped keeps
  // the identity transform, which makes origin zero.
  p.origin = toStorage.apply(Vec2());
  p.pos = toStorage.apply(local) - p.origin;

  const Color4F start = clampColor(Color4F(
      startColor_.r + startColorVar_.r * randomMinus1To1(), startColor_.g + startColorVar_.g * randomMinus1To1(),
      startColor_.b + startColorVar_.b * randomMinus1To1(), startColor_.a + startColorVar_.a * randomMinus1To1()));
  const Color4F end = clampColor(
      Color4F(endColor_.r + endColorVar_.r * randomMinus1To1(), endColor_.g + endColorVar_.g * randomMinus1To1(),
              endColor_.b + endColorVar_.b * randomMinus1To1(), endColor_.a + endColorVar_.a * randomMinus1To1()));
  // Divisor for the rates below; 1 stands in when the lifespan is 0, and such a particle dies in
  // its first update.
  const float life = p.timeToLive > 0.f ? p.timeToLive : 1.f;
  p.color = start;
  // Change per second: alpha 1 fading to 0 over 2 s gives -0.5.
  p.deltaColor =
      Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

  const float startSize = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
  p.size = startSize;
  // With the marker set, the end variance is ignored and no random number is drawn.
  if (endSize_ == kStartSizeEqualToEndSize) {
    p.deltaSize = 0.f;
  } else {
    const float endSize = std::max(0.f, endSize_ + endSizeVar_ * randomMinus1To1());
    p.deltaSize = (endSize - startSize) / life;
  }

  const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
  const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  const float angle = (angle_ + angleVar_ * randomMinus1To1()) * kDegToRad;
  // Only the fields of the current mode are filled; the others keep what the slot's last particle
  // left there.
  if (emitterMode_ == EmitterMode::Gravity) {
    const float speed = speed_ + speedVar_ * randomMinus1To1();
    p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
  } else {
    const float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
    const float endRadius =
        endRadius_ == kStartRadiusEqualToEndRadius ? startRadius : endRadius_ + endRadiusVar_ * randomMinus1To1();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.angle = angle;
    // Holds radians per second despite the field's name, as update adds it to an angle in radians.
    p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1()) * kDegToRad;
  }
}

void ParticleSystem::update(float dt) {
  if (dt < 0.f) dt = 0.f;
  if (active_ && emissionRate_ > 0.f) {
    // Emission time stops at the duration, so a burst emits exactly rate x duration particles.
    float emitDt = dt;
    // With duration 0.2, elapsed 0.15 and dt 0.1, only 0.05 s count towards emission.
    if (duration_ >= 0.f) emitDt = std::min(dt, std::max(0.f, duration_ - elapsed_));
    const float interval = 1.f / emissionRate_;
    // A pool that is already full banks no time, so a long wait does not turn into a burst once
    // slots free up.
    if (particleCount_ < totalParticles_) emitCounter_ += emitDt;
    // A small tolerance keeps float sums such as 12 x (1/60) from losing the last particle of a burst.
    while (particleCount_ < totalParticles_ && emitCounter_ >= interval - 1e-6f) {
      addParticle();
      // The remainder carries over: at 10 per second, a dt of 0.25 emits 2 particles and leaves
      // 0.05 s for the next frame.
      emitCounter_ -= interval;
    }
    if (emitCounter_ < 0.f) emitCounter_ = 0.f;
    elapsed_ += dt;
    if (duration_ >= 0.f && elapsed_ >= duration_ - 1e-6f) stopSystem();
  }

  int i = 0;
  while (i < particleCount_) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) {
      // Dead: the last live particle takes its slot (order among particles does not matter).
      if (i != particleCount_ - 1) p = particles_[static_cast<std::size_t>(particleCount_ - 1)];
      --particleCount_;
      // i stays put, because the particle just moved into this slot has not been aged yet in this
      // frame.
      continue;
    }
    if (emitterMode_ == EmitterMode::Gravity) {
      Vec2 radial;
      // At the origin there is no outward direction; both accelerations then stay zero, and
      // normalizing a zero vector is avoided.
      if (p.pos.x != 0.f || p.pos.y != 0.f) radial = p.pos.getNormalized();
      // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
      Vec2 tangential(-radial.y, radial.x);
      radial *= p.radialAccel;
      tangential *= p.tangentialAccel;
      p.dir += (radial + tangential + gravity_) * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // Recomputed in full from angle and radius, so the offset rolled in initParticle is dropped
      // at the first update. Angle 0 with radius 10 gives (-10, 0).
      p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Checked after the loop, so the system can remove itself in the same update in which its last
  // particle dies.
  if (!active_ && particleCount_ == 0 && autoRemoveOnFinish_ && getParent()) {
    unscheduleUpdate();
    // The parent may hold the last reference; removal happens last in the call for that reason.
    removeFromParentAndCleanup(true);
  }
}

// Brings the stored point to world space: Free is there already, Relative goes through the parent,
// or stays as stored without one, and Grouped goes through this node. An index that is not live
// gives Vec2().
Vec2 ParticleSystem::getParticleWorldPosition(int i) const {
  if (i < 0 || i >= particleCount_) return Vec2();
  const Particle& p = particles_[static_cast<std::size_t>(i)];
  const Vec2 stored = p.origin + p.pos;
  switch (positionType_) {
    case PositionType::Free:
      return stored;
    case PositionType::Relative:
      return getParent() ? getParent()->getNodeToWorldTransform().apply(stored) : stored;
    case PositionType::Grouped:
    default:
      return getNodeToWorldTransform().apply(stored);
  }
}

}  // namespace engine
