/*
 * Moves a bird step by step, animates it with its shadow, and decides whether a net catches it. A
 * bird is given a start by initMoveArgs() and, depending on its way of moving, an angle or a path;
 * each move() then updates speed, position, heading and shadow. Flapping runs apart from this, as
 * a chain in which flyAction() and nextAction() start each other until catchAction() breaks it. A
 * catch sets dead at once, while canRemove and the reward wait for the end of the catch animation.
 * Ice and fire share one timer, and both raise the chance of a catch.
 */
#include "field/AnimalItem.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "field/FieldWorld.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/ParticleEffects.h"
#include "services/VTAnimationManager.h"
#include "services/VTMath.h"

namespace {

struct KindRow {
  int flapFrames;
  int catchFrames;
  int coinValue;
  float speed;
  int groupSize;
};

// Per-kind table: frames of the flap and catch animations, coin value (also the base catch
// resistance), points per step, largest group.
const KindRow kKinds[AnimalItem::kKindCount] = {
    {10, 2, 1, 5.6f, 5},  {10, 2, 2, 5.0f, 5},   {10, 2, 4, 4.8f, 5},  {10, 2, 8, 4.5f, 2},
    {10, 2, 16, 4.0f, 2}, {10, 2, 32, 3.5f, 2},  {10, 2, 40, 4.5f, 2}, {10, 4, 40, 4.2f, 2},
    {10, 4, 80, 3.7f, 1}, {16, 4, 100, 2.8f, 1}, {16, 4, 90, 2.7f, 1}, {16, 4, 100, 2.5f, 1},
    {10, 4, 80, 3.2f, 1}, {10, 4, 60, 3.8f, 1},  {10, 2, 70, 3.0f, 1}, {10, 4, 70, 3.0f, 1},
};

// An unknown kind reads row 0, so the lookups below accept any number.
const KindRow& rowOf(int kind) { return (kind >= 0 && kind < AnimalItem::kKindCount) ? kKinds[kind] : kKinds[0]; }

// Flap cycle: 0.1 s per frame, then a 0.2 s pause.
constexpr float kFlapFrameDelay = 0.1f;
constexpr float kFlapPause = 0.2f;
// Catch animation: 0.15 s per frame, played twice.
constexpr float kCatchFrameDelay = 0.15f;
constexpr unsigned kCatchRepeats = 2;
// Shadow: black at 120 of 255, offset 30 px short of the picture's half diagonal.
constexpr uint8_t kShadowOpacity = 120;
constexpr float kShadowInset = 30.0f;

// Net wear: each hit within two seconds multiplies the resistance by 0.9^(power / 10); a pause of
// 1000..1999 ms restores it by 1.1 per full 500 ms beyond the first.
constexpr int64_t kResistanceResetMs = 2000;
constexpr int64_t kRecoveryStepMs = 500;
constexpr float kWearBase = 0.9f;
constexpr float kRecoveryFactor = 1.1f;
constexpr double kCatchChanceFactor = 0.3;
constexpr double kEffectChanceFactor = 1.5;

// The richer the player, the harder the catch: (gold above, factor), first match wins.
struct GoldFactor {
  unsigned above;
  double factor;
};
// Must stay sorted from the highest limit down, because the search stops at the first match. With
// 60000 gold the factor is 0.7; with exactly 50000 it is 0.9, and up to 10000 the chance is left
// as it is.
const GoldFactor kGoldFactors[] = {{500000, 0.4}, {200000, 0.5}, {50000, 0.7}, {10000, 0.9}};

// Treasure bird: k = power x 5 coins, at most 20, each worth k / 20 once k reaches 20, scattered
// by -80..79 px.
constexpr float kTreasureCoinsPerPower = 5.0f;
constexpr int kTreasureMaxCoins = 20;
constexpr int kTreasureScatter = 160;

// Ice and fire last 15 s, checked by a one-second timer.
constexpr float kEffectTimerInterval = 1.0f;
constexpr float kEffectDurationMs = 15000.0f;
const char* const kEffectTexture = "fire.png";

// A random-turn step of the wandering mode.
constexpr float kWanderTurn = 3.0f;
constexpr int kWanderBiasLimit = 9;

float toRadians(float degrees) { return degrees * kVTPi / 180.0f; }

// Never hands back the null of a failed lookup: an empty sprite takes its place, so the
// constructor can use the result unchecked.
engine::Sprite* spriteFromFrame(const char* name) {
  engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
  if (!s) {
    engine::log("AnimalItem: missing sprite frame %s, the bird is drawn empty", name);
    s = engine::Sprite::create();
  }
  return s;
}

// Direction of (dx, dy) in degrees in [0, 360) for a path step; see move().
float headingOfStep(float dx, float dy) {
  // Steps along an axis are settled first, which also keeps dx = 0 out of the division below.
  if (dy == 0) return dx > 0 ? 0.0f : 180.0f;
  if (dx == 0) return dy > 0 ? 90.0f : 270.0f;
  // atan can't tell opposite directions apart, so the signs choose the quadrant: a step of (-1, 1)
  // gives -45 and becomes 135, and (1, -1) gives -45 and becomes 315.
  float a = std::atan(dy / dx) * 180.0f / kVTPi;
  if (dx < 0) return a + 180.0f;
  if (dy < 0) return a + 360.0f;
  return a;
}

}  // namespace

// Copies field by field, so a field added to the struct has to be added here and in operator= too.
_birdBezierConfig::_birdBezierConfig(const _birdBezierConfig& other)
    : startPoint(other.startPoint),
      controlPoint1(other.controlPoint1),
      controlPoint2(other.controlPoint2),
      endPoint(other.endPoint) {}

_birdBezierConfig& _birdBezierConfig::operator=(const _birdBezierConfig& other) {
  startPoint = other.startPoint;
  controlPoint1 = other.controlPoint1;
  controlPoint2 = other.controlPoint2;
  endPoint = other.endPoint;
  return *this;
}

int AnimalItem::flapFramesOf(int kind) { return rowOf(kind).flapFrames; }
int AnimalItem::catchFramesOf(int kind) { return rowOf(kind).catchFrames; }
int AnimalItem::coinValueOf(int kind) { return rowOf(kind).coinValue; }
float AnimalItem::speedOf(int kind) { return rowOf(kind).speed; }
int AnimalItem::groupSizeOf(int kind) { return rowOf(kind).groupSize; }

float AnimalItem::uniformDraw() {
  // lrand48() is below 2^31, but its conversion to float can round up to 2^31; keep the draw
  // inside [0, 1) so that "integer part of (u x n)" never reaches n.
  constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;
  constexpr float kBelowOne = 0.99999994f;
  // The largest draw, 2147483647, becomes 2^31 as a float and so gives exactly 1; it is replaced
  // by the next float below, and times 1000 that still yields 999.
  float u = static_cast<float>(lrand48()) * kTwoToMinus31;
  return u < 1.0f ? u : kBelowOne;
}

// The kind is put in range first because the table lookup and the frame name depend on it.
// startDelay holds back only the first flap; move() doesn't look at it.
AnimalItem::AnimalItem(int kind_, float startDelay) : kind(kind_) {
  if (kind < 0 || kind >= kKindCount) {
    engine::log("AnimalItem: bird kind %d is out of range, using kind 0", kind);
    kind = 0;
  }
  catchResistance = static_cast<float>(coinValueOf(kind));

  char name[64];
  std::snprintf(name, sizeof name, "bird_%d_0_0.png", kind);
  birdSprite = spriteFromFrame(name);
  shadowSprite = spriteFromFrame(name);

  const engine::Size& size = birdSprite->getContentSize();
  // A picture of 80 x 60 has a half diagonal of 50, which puts the shadow 20 px from the centre.
  shadowDistance =
      -kShadowInset + std::sqrt((size.width / 2) * (size.width / 2) + (size.height / 2) * (size.height / 2));
  placeShadow();
  shadowSprite->setColor(engine::Color3B(0, 0, 0));
  shadowSprite->setOpacity(kShadowOpacity);
  // As a child at depth -1 the shadow is drawn behind the bird and turns with it; placeShadow()
  // makes up for that turn.
  birdSprite->addChild(shadowSprite, -1);
  addChild(birdSprite.get());

  birdSprite->runAction(
      engine::Sequence::create({engine::DelayTime::create(startDelay),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(AnimalItem::nextAction))}));
}

AnimalItem::~AnimalItem() {
  // Takes the effect timer off if ice or fire was still running.
  if (logicScheduled) disableLogicSchedule();
}

// Sets the start and puts the path back to its beginning, but leaves angle, path and speed program
// alone. A program that is still active replaces speed_ at the next move().
void AnimalItem::initMoveArgs(MOVE_WAY way, float x, float y, float speed_) {
  moveWay = way;
  posX = x;
  posY = y;
  speed = speed_;
  setPosition(x, y);
  pathTravelled = 0;
}

void AnimalItem::initMoveArgs(MOVE_WAY way, float x, float y, const _birdSpeedRange& range) {
  initMoveArgs(way, x, y, range.startSpeed);
  runSpeedActions(1, range);
}

// The angle runs counterclockwise from the right and the rotation clockwise, hence the minus sign.
// Flight to the left, angle 180, needs no rotation, so the pictures face left.
void AnimalItem::setAngle(float angle_) {
  angle = angle_;
  setRotation(180.0f - angle);
}

// On this path controlPoint1 is the start and controlPoint2 the only control point. The length is
// that of the two straight legs, which is never shorter than the curve: (0,0), (300,400), (600,0)
// counts as 1000, so at speed 5 the bird takes 200 steps.
void AnimalItem::setBezierArgs(const _birdQuadPath& path) {
  useCubicPath = false;
  quadPath = path;
  pathLength = path.controlPoint1.distance(path.controlPoint2) + path.endPoint.distance(path.controlPoint2);
}

void AnimalItem::setBirdBezierArgs(const _birdBezierConfig& path) {
  useCubicPath = true;
  cubicPath = path;
  // The three legs from start to end stand for the curve's length, as with the quadratic path.
  pathLength = path.startPoint.distance(path.controlPoint1) + path.controlPoint1.distance(path.controlPoint2) +
               path.endPoint.distance(path.controlPoint2);
}

// count must equal the number of ranges passed, and each must be a _birdSpeedRange itself, because
// va_arg can't check either.
void AnimalItem::runSpeedActions(int count, ...) {
  std::vector<_birdSpeedRange> ranges;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) ranges.push_back(va_arg(args, _birdSpeedRange));
  va_end(args);
  setSpeedProgram(ranges);
}

void AnimalItem::runSpeedAction(const _birdSpeedRange& range) { runSpeedActions(1, range); }

// Replaces the whole program and starts it at its first range; the speed itself changes at the
// next move().
void AnimalItem::setSpeedProgram(const std::vector<_birdSpeedRange>& ranges) {
  speedRanges = ranges;
  speedRangeIndex = 0;
  rampActive = true;
  rampElapsed = 0;
}

// Plays the stored program again and sends a Bezier bird back to the start of its path. The
// position changes only with the next move().
void AnimalItem::resetSpeedActions() {
  pathTravelled = 0;
  speedRangeIndex = 0;
  rampActive = true;
  rampElapsed = 0;
}

void AnimalItem::letAnimalStraightMove() { straightOnly = true; }

// Works out the speed for this step and then advances the program by a fixed 0.05 s, whatever the
// real frame time. A range from 2 to 6 over 0.2 s yields 2, 3, 4 and 5, and the next call uses the
// following range. A range without duration yields its endSpeed once, which also avoids a division
// by zero.
float AnimalItem::calculateSpeed() {
  if (speedRangeIndex < 0 || speedRangeIndex >= static_cast<int>(speedRanges.size())) {
    // No program to play (a reset without one): keep the speed.
    rampActive = false;
    return speed;
  }
  const _birdSpeedRange& r = speedRanges[static_cast<size_t>(speedRangeIndex)];
  float result = r.duration > 0 ? r.startSpeed + (r.endSpeed - r.startSpeed) / r.duration * rampElapsed : r.endSpeed;
  rampElapsed = static_cast<float>(static_cast<double>(rampElapsed) + 0.05);
  if (rampElapsed >= r.duration) {
    rampElapsed = 0;
    speedRangeIndex += 1;
    if (speedRangeIndex >= static_cast<int>(speedRanges.size())) rampActive = false;
  }
  return result;
}

void AnimalItem::move() {
  // Leaving before the speed update stops the program and the path as well, so a thawed bird goes
  // on from where it was.
  if (frozen) return;
  if (rampActive) speed = calculateSpeed();

  switch (moveWay) {
    case MOVE_WAY_AXIS:
      // The comparisons are exact: an angle other than 0, 90 or 180 moves the bird down.
      if (angle == 0) {
        posX += speed;
      } else if (angle == 90) {
        posY += speed;
      } else if (angle == 180) {
        posX -= speed;
      } else {
        posY -= speed;
      }
      break;
    case MOVE_WAY_WANDER: {
      if (!straightOnly) {
        // r runs from 0 to 999: up to 299 pushes the bias up, above 700 pushes it down, and the
        // rest leaves it. The turn follows the sign of the accumulated bias, so the bird tends to
        // curve one way for several steps instead of trembling.
        int r = static_cast<int>(uniformDraw() * 1000);
        if (r <= 299) {
          turnBias += 1;
        } else if (r > 700) {
          turnBias -= 1;
        }
        if (turnBias > 0) {
          angle += kWanderTurn;
        } else if (turnBias < 0) {
          angle -= kWanderTurn;
        }
      }
      float rad = toRadians(angle);
      posX += std::cos(rad) * speed;
      posY += std::sin(rad) * speed;
      // Once the bias reaches 10 either way it starts again from 0, so a long run can't hold the
      // bird in one curve.
      if (turnBias < -kWanderBiasLimit || turnBias > kWanderBiasLimit) turnBias = 0;
      break;
    }
    case MOVE_WAY_BEZIER: {
      pathTravelled += speed;
      // t is the share of the path covered. It can pass 1 on the last step, and the position is
      // still worked out from it after canRemove is set.
      float t = pathLength > 0 ? pathTravelled / pathLength : 1.0f;
      // A path without length ends at once.
      if (t > 1 || pathLength <= 0) canRemove = true;
      // The old position is kept because the heading comes from the step actually made.
      prevX = posX;
      prevY = posY;
      float s = 1 - t;
      if (useCubicPath) {
        const _birdBezierConfig& c = cubicPath;
        posX = s * s * s * c.startPoint.x + 3 * t * s * s * c.controlPoint1.x + 3 * s * t * t * c.controlPoint2.x +
               t * t * t * c.endPoint.x;
        posY = s * s * s * c.startPoint.y + 3 * t * s * s * c.controlPoint1.y + 3 * s * t * t * c.controlPoint2.y +
               t * t * t * c.endPoint.y;
      } else {
        const _birdQuadPath& q = quadPath;
        posX = s * s * q.controlPoint1.x + 2 * t * s * q.controlPoint2.x + t * t * q.endPoint.x;
        posY = s * s * q.controlPoint1.y + 2 * t * s * q.controlPoint2.y + t * t * q.endPoint.y;
      }
      angle = headingOfStep(posX - prevX, posY - prevY);
      break;
    }
    case MOVE_WAY_LINE:
    default: {
      float rad = toRadians(angle);
      posX += std::cos(rad) * speed;
      posY += std::sin(rad) * speed;
      break;
    }
  }

  setRotation(180.0f - angle);
  setPosition(posX, posY);
  // Has to follow setRotation(), since the shadow's place depends on the new rotation.
  placeShadow();
}

void AnimalItem::placeShadow() {
  if (!birdSprite || !shadowSprite) return;
  const engine::Size& size = birdSprite->getContentSize();
  // The bird's own rotation is added because the shadow is its child: at a rotation of 90 the
  // shadow is laid 90 degrees further round and the clockwise turn takes that back, so it falls
  // the same way on screen at every heading.
  float r = toRadians(getRotation() + shadowAngle);
  shadowSprite->setPosition(size.width / 2 + std::cos(r) * shadowDistance,
                            size.height / 2 + std::sin(r) * shadowDistance);
}

const engine::Size& AnimalItem::getContentSize() const {
  return birdSprite ? birdSprite->getContentSize() : engine::Node::getContentSize();
}

engine::Size AnimalItem::getAnimalSize() const { return getContentSize(); }

// An axis bird is measured along its line of flight only and isn't out while it still approaches
// the centre, so it may start far outside. With centre 512, radius 600 and flight to the right, x
// = -200 is 712 away but coming closer, so it stays; x = 1200 is 688 away and receding, so it is
// out. Other ways of moving use the plain distance to the centre.
bool AnimalItem::isOutofScene(float cx, float cy, float radius) const {
  float limit = (radius + 1) * (radius + 1);
  if (moveWay == MOVE_WAY_AXIS) {
    bool horizontal = angle == 0 || angle == 180;
    float d = horizontal ? cx - posX : cy - posY;
    float next = (angle == 0 || angle == 90) ? d - speed : d + speed;
    if (next * next < d * d) return false;  // still approaching the centre
    return d * d > limit;
  }
  float dx = cx - posX;
  float dy = cy - posY;
  return dx * dx + dy * dy > limit;
}

// Updates the resistance first, then rolls for the catch. A bird worth 32 hit with power 10 has a
// chance of 10 / 32 x 0.3, about 0.094; a second hit soon after lowers the resistance to 28.8 and
// raises the chance to about 0.104. Gold and effects then scale the chance.
void AnimalItem::catchByNet(float netPower) {
  const int base = coinValueOf(kind);
  const int64_t now = vtGetMillisecond();
  if (now > lastNetHitMs + kResistanceResetMs) {
    catchResistance = static_cast<float>(base);
  } else {
    catchResistance = static_cast<float>(static_cast<double>(catchResistance) *
                                         std::pow(static_cast<double>(kWearBase), static_cast<double>(netPower / 10)));
    // After a pause of 1600 ms n is 3, so the resistance, already worn by this hit, is multiplied
    // by 1.1 twice.
    int64_t n = (now - lastNetHitMs) / kRecoveryStepMs;
    if (n == 2 || n == 3) {
      for (int64_t i = 0; i < n - 1; ++i) catchResistance = catchResistance * kRecoveryFactor;
    }
  }
  // Recovery can lift the value past its starting point, so it is capped at the coin value.
  if (catchResistance > base) catchResistance = static_cast<float>(base);
  lastNetHitMs = now;

  // The chance may exceed 1: power 10 against kind 0 gives 3. As u stays below 1, a result of 1 or
  // more after the factors below is a certain catch.
  float p = static_cast<float>(netPower / catchResistance * kCatchChanceFactor);
  float u = uniformDraw();
  // Being frozen and burning together counts once.
  if (frozen || burning) p = static_cast<float>(p * kEffectChanceFactor);
  const unsigned gold = GameData::shareData()->money;
  for (const GoldFactor& g : kGoldFactors) {
    if (gold > g.above) {
      p = static_cast<float>(p * g.factor);
      break;
    }
  }
  if (p > u) catchAction(false);

  // These coins fall at every hit, whether or not the roll caught the bird. Power 3 gives 15 coins
  // worth 1; power 10 gives k = 50, so 20 coins worth 2 each.
  if (kind == kTreasureKind) {
    int k = static_cast<int>(netPower * kTreasureCoinsPerPower);
    int count = k < kTreasureMaxCoins ? k : kTreasureMaxCoins;
    int value = k >= kTreasureMaxCoins ? k / kTreasureMaxCoins : 1;
    for (int i = 0; i < count; ++i) {
      int ox = static_cast<int>(uniformDraw() * 1000) % kTreasureScatter - kTreasureScatter / 2;
      int oy = static_cast<int>(uniformDraw() * 1000) % kTreasureScatter - kTreasureScatter / 2;
      if (world) world->addFlycoin(value, getPosition() + engine::Vec2(static_cast<float>(ox), static_cast<float>(oy)));
    }
  }
}

void AnimalItem::catchAction(bool noReward_) {
  noReward = noReward_;
  // Ends the flap chain, whose pending callback would otherwise put the flap animation back over
  // the catch.
  birdSprite->stopAllActions();
  char name[64];
  std::snprintf(name, sizeof name, "bird_%d_1", kind);
  engine::Animation* anim =
      VTAnimationManager::shareManager()->getAnimationByName(name, catchFramesOf(kind), kCatchFrameDelay);
  // The reward waits for both rounds: 2 frames take 0.6 s and 4 frames 1.2 s.
  birdSprite->runAction(
      engine::Sequence::create({engine::Repeat::create(engine::Animate::create(anim), kCatchRepeats),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(AnimalItem::catchEndCallback))}));
  shadowSprite->runAction(engine::Repeat::create(engine::Animate::create(anim), kCatchRepeats));
  dead = true;
}

void AnimalItem::catchEndCallback() {
  // Set before the early returns, so a bird without reward or world can be removed too.
  canRemove = true;
  if (noReward) return;
  if (!world) return;
  world->addFlycoin(coinValueOf(kind), getPosition());
  if (kind == kEggKind) world->addFlyEgg(getPosition());
  world->creditCatch(kind);
}

void AnimalItem::addEffectParticle(engine::Node* particle, int tag) { addChild(particle, 0, tag); }

void AnimalItem::iceAttack() {
  if (ParticleSlow* frost = ParticleSlow::create()) {
    const engine::Size& size = birdSprite->getContentSize();
    frost->setTexture(engine::TextureCache::instance()->addImage(kEffectTexture));
    frost->setAutoRemoveOnFinish(true);
    frost->setPositionType(engine::ParticleSystem::PositionType::Free);
    frost->setPosVar(engine::Vec2(size.width / 3, size.height / 3));
    frost->setPosition(0, 0);
    addEffectParticle(frost, kIceTag);
  }
  // Set on every hit, so the 15 s count from the latest one. The state holds even if no particle
  // could be made.
  iceStartMs = vtGetMillisecond();
  frozen = true;
  enableLogicSchedule();
}

void AnimalItem::fireAttack() {
  if (ParticleCrazy* flames = ParticleCrazy::create()) {
    const engine::Size& size = birdSprite->getContentSize();
    flames->setTexture(engine::TextureCache::instance()->addImage(kEffectTexture));
    flames->setAutoRemoveOnFinish(true);
    flames->setPositionType(engine::ParticleSystem::PositionType::Free);
    flames->setPosVar(engine::Vec2(size.width / 3, size.height / 3));
    flames->setPosition(0, 0);
    addEffectParticle(flames, kFireTag);
  }
  // Works as for ice, but a burning bird keeps moving; the fire shows in the particles and the
  // better catch chance.
  fireStartMs = vtGetMillisecond();
  burning = true;
  enableLogicSchedule();
}

void AnimalItem::enableLogicSchedule() {
  // Ice and fire share the timer, so the second effect must not schedule it again.
  if (logicScheduled) return;
  logicScheduled = true;
  schedule(ENGINE_SEL_TIMER(AnimalItem::logiceLoop), kEffectTimerInterval);
}

void AnimalItem::disableLogicSchedule() {
  unschedule(ENGINE_SEL_TIMER(AnimalItem::logiceLoop));
  logicScheduled = false;
}

// Checks each effect against its own start time, so one can end while the other goes on; the timer
// stops when neither is left. With one tick a second, an effect ends at the first tick that finds
// 15 s gone.
void AnimalItem::logiceLoop(float) {
  if (!logicScheduled) return;
  const int64_t now = vtGetMillisecond();
  if (burning && static_cast<float>(now - fireStartMs) >= kEffectDurationMs) {
    burning = false;
    removeChildByTag(kFireTag, true);
  }
  if (frozen && static_cast<float>(now - iceStartMs) >= kEffectDurationMs) {
    frozen = false;
    removeChildByTag(kIceTag, true);
  }
  if (!burning && !frozen) disableLogicSchedule();
}

// Plays one flap and the pause, then comes back through nextAction(). With 10 frames a round takes
// 1.2 s, with 16 it takes 1.8 s.
void AnimalItem::flyAction() {
  birdSprite->stopAllActions();
  char name[64];
  std::snprintf(name, sizeof name, "bird_%d_0", kind);
  engine::Animation* anim =
      VTAnimationManager::shareManager()->getAnimationByName(name, flapFramesOf(kind), kFlapFrameDelay);
  birdSprite->runAction(
      engine::Sequence::create({engine::Animate::create(anim), engine::DelayTime::create(kFlapPause),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(AnimalItem::nextAction))}));
  // The shadow needs no callback: the bird's chain starts it anew each round, and the pause gives
  // it time to finish.
  shadowSprite->runAction(engine::Animate::create(anim));
}

void AnimalItem::nextAction() { flyAction(); }
