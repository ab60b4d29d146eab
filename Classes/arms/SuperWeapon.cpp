#include "arms/SuperWeapon.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"

namespace {
constexpr const char* kSheet = "super_weapon.plist";
constexpr const char* kSheetTexture = "super_weapon.vantrel1";

// A shot is refused when the last accepted one is at most this many milliseconds old.
constexpr int64_t kMinBeamGapMs = 1999;

// The two sparks on the cannon, as fractions of its content size.
constexpr float kSparkRightX = 0.73913044f;
constexpr float kSparkLeftX = 0.24782608f;
constexpr float kSparkY = 0.35882354f;
constexpr float kSparkFrameDelay = 0.1f;

// The charge glow sits above the cannon's top edge.
constexpr float kChargeX = 0.5f;
constexpr float kChargeY = 1.117647f;
constexpr float kChargeFrameDelay = 0.12f;

// Where the beam leaves the cannon, as a fraction of its height above its bottom edge.
constexpr float kBeamOriginY = 0.64705884f;

// The one-shot super weapon's level: its shots cost nothing.
constexpr int kFreeLevel = 1;

// Super weapons alive: a new one is built before the bottom bar lets go of the old one, so the
// shared sheet goes only with the last of them.
int liveSuperWeapons = 0;

engine::Sprite* frameSprite(const char* name) {
  engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
  if (!s) {
    engine::log("SuperWeapon: missing frame %s", name);
    s = engine::Sprite::create();
  }
  return s;
}
}  // namespace

SuperWeapon::SuperWeapon(int kind) : Weapon(kind), changeable(false), enabled(true) {
  minShotGapMs = kMinBeamGapMs;
  ++liveSuperWeapons;
  const engine::Size& size = weaponSprite->getContentSize();
  engine::Animation* lightning =
      VTAnimationManager::shareManager()->getAnimationByName("lightning", 4, kSparkFrameDelay);
  const float xs[2] = {kSparkRightX, kSparkLeftX};
  for (int i = 0; i < 2; ++i) {
    engine::Sprite* spark = frameSprite("lightning_0.png");
    spark->setPosition(size.width * xs[i], size.height * kSparkY);
    if (i == 1) spark->setFlipY(true);
    if (lightning) spark->runAction(engine::RepeatForever::create(engine::Animate::create(lightning)));
    weaponSprite->addChild(spark);
  }
}

SuperWeapon::~SuperWeapon() {
  if (--liveSuperWeapons > 0) return;
  engine::TextureCache::instance()->removeTexture(kSheetTexture);
  engine::SpriteFrameCache::instance()->removeSheet(kSheet);
}

void SuperWeapon::levelUp() {}
void SuperWeapon::levelDow() {}
void SuperWeapon::resetWeapon() {}

void SuperWeapon::setChangeable(bool c) {
  changeable = c;
  level = kFreeLevel;
}

bool SuperWeapon::fire(float x, float y) {
  if (!enabled) return false;
  if (getPositionY() > y) return false;

  int64_t now = vtGetMillisecond();
  if (isTooSoon(now)) return false;
  lastFireMs = now;

  if (!Weapon::fire(x, y)) return false;

  SoundEngine::sharedEngine()->playEffectSound(EFFECT_POWER_UP);
  const engine::Size& size = weaponSprite->getContentSize();
  engine::Sprite* charge = frameSprite("collect_power_0.png");
  charge->setPosition(size.width * kChargeX, size.height * kChargeY);
  weaponSprite->addChild(charge, 1, kChargeTag);

  VTAnimationManager* animations = VTAnimationManager::shareManager();
  engine::Animation* collect = animations->getAnimationByName("collect_power", 12, kChargeFrameDelay);
  engine::Animation* release = animations->getAnimationByName("weapon_fire", 4, kChargeFrameDelay);
  charge->runAction(engine::Sequence::create({engine::Animate::create(collect), engine::Animate::create(release),
                                              engine::CallFunc::create(this, ENGINE_SEL_VOID(Weapon::fireCallback))}));
  return true;
}

void SuperWeapon::fireCallback() {
  weaponSprite->removeChildByTag(kChargeTag, true);
  float h = weaponSprite->getContentSize().height;
  engine::Vec2 start(getPositionX(), getPositionY() + (kBeamOriginY - 0.5f) * h);
  world->addLight(start, weaponSprite->getRotation());
  if (changeable) {
    world->setWeaponBackAfterPowerRelease();
    changeable = false;
    level = 0;
    enabled = false;
  }
}
