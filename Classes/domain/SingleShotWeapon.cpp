#include "domain/SingleShotWeapon.h"

#include "engine/sprites/Sprite.h"
#include "vtlibs/SoundEngine.h"
#include "vtlibs/VTCodec.h"

namespace {
// Bullets of one shot leave this many seconds apart.
constexpr float kBulletGapSeconds = 0.2f;
// A shot is refused when the last accepted one is at most this many milliseconds old.
constexpr int64_t kMinShotGapMs = 299;
}  // namespace

SingleShotWeapon::SingleShotWeapon(int kind, int count) : Weapon(kind), bulletCount(count) {}

bool SingleShotWeapon::fire(float x, float y) {
  bool paid = Weapon::fire(x, y);
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_FIRE);

  float h = weaponSprite->getContentSize().height;
  engine::Vec2 muzzle = cannonPointToWorld(0.0f, h / 2);
  if (muzzle.y > y) return false;

  int64_t now = vtGetMillisecond();
  if (now - lastFireMs <= kMinShotGapMs) return false;
  lastFireMs = now;
  if (!paid) return false;

  float rotation = weaponSprite->getRotation();
  for (int i = 0; i < bulletCount; ++i) {
    field()->addBullet(weaponType, level, muzzle.x, muzzle.y, rotation, i * kBulletGapSeconds);
  }
  return true;
}
