/*
 * Plays the short show of an egg and flies it to its counter. The constructor queues swell,
 * settle, bounce and flight as one sequence ending in flyEndCallback, which reports the arrival to
 * the world passed in. That world is a plain pointer, so it has to live as long as the egg can
 * still arrive.
 */
#include "field/FlyEgg.h"

#include <new>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "field/FieldWorld.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"

namespace {
// The egg counter at the left edge, as fractions of the window (70/1024, 350/768).
constexpr float kTargetX = 0.068359375f;
constexpr float kTargetY = 0.45572916f;

constexpr float kPictureScale = 0.3f;
// Swell, settle and bounce before the flight; each takes this long.
constexpr float kShowSeconds = 0.4f;
constexpr float kSwellScale = 1.8f;
constexpr float kBounceHeight = 20.0f;
constexpr int kBounces = 2;
constexpr const char* kSparkleTexture = "stars.png";
}  // namespace

engine::Vec2 FlyEgg::targetPoint() {
  engine::Size win = engine::Director::instance()->getWinSize();
  return engine::Vec2(win.width * kTargetX, win.height * kTargetY);
}

// Three show steps of 0.4 s come before the flight, so an egg 500 points away needs 1.2 + 0.5 =
// 1.7 s. A step added to the constructor's sequence must be added here too.
float FlyEgg::flightSeconds(const engine::Vec2& start) {
  return 3 * kShowSeconds + start.distance(targetPoint()) / kSpeed;
}

FlyEgg::FlyEgg(const engine::Vec2& start, FieldWorld* world_) : eggSprite(nullptr), arrived(false), world(world_) {
  eggSprite = engine::Sprite::createWithSpriteFrameName("egg_0.png");
  if (!eggSprite) {
    engine::log("FlyEgg: missing frame egg_0.png");
    eggSprite = engine::Sprite::create();
  }
  // This shrinks the picture, not the node: when the node swells to 1.8 the egg shows at 0.54 of
  // its picture size, and at 0.3 once settled.
  eggSprite->setScale(kPictureScale);
  addChild(eggSprite.get());
  setPosition(start);

  engine::Vec2 target = targetPoint();
  runAction(engine::Sequence::create({
      engine::ScaleTo::create(kShowSeconds, kSwellScale),
      engine::ScaleTo::create(kShowSeconds, 1.0f),
      engine::JumpBy::create(kShowSeconds, engine::Vec2::ZERO, kBounceHeight, kBounces),
      engine::MoveTo::create(start.distance(target) / kSpeed, target),
      engine::CallFunc::create(this, ENGINE_SEL_VOID(FlyEgg::flyEndCallback)),
  }));

  if (engine::ParticleSystem* sparkle = ParticleGold::create()) {
    sparkle->setTexture(engine::TextureCache::instance()->addImage(kSparkleTexture));
    sparkle->setPosition(engine::Vec2::ZERO);
    sparkle->setAutoRemoveOnFinish(true);
    addChild(sparkle);
  }
}

FlyEgg::~FlyEgg() = default;

FlyEgg* FlyEgg::create(const engine::Vec2& start, FieldWorld* world) {
  FlyEgg* egg = new (std::nothrow) FlyEgg(start, world);
  if (egg) egg->autorelease();
  return egg;
}

void FlyEgg::flyEndCallback() {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_EGG);
  arrived = true;
  // Reported before the removal, which may drop the last reference to the egg.
  if (world) world->countEgg();
  removeFromParentAndCleanup(true);
}
