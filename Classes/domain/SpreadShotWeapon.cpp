#include "domain/SpreadShotWeapon.h"

#include "engine/sprites/Sprite.h"
#include "vtlibs/SoundEngine.h"
#include "vtlibs/VTCodec.h"

namespace {
// A shot is refused when the last accepted one is at most this many milliseconds old.
constexpr int64_t kMinShotGapMs = 299;
}  // namespace

SpreadShotWeapon::SpreadShotWeapon(int kind, int count, float angle)
    : Weapon(kind), bulletCount(count), spreadAngle(angle) {}

bool SpreadShotWeapon::fire(float x, float y) {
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
  // Pairs step out sideways by a bulletCount-th of the cannon's height and fan out by
  // spreadAngle each; the centre bullet goes last. All start at once.
  for (int i = 0; i < (bulletCount - 1) / 2; ++i) {
    int m = i + 1;
    float side = h / bulletCount * m;
    engine::Vec2 right = cannonPointToWorld(side, h / 2);
    engine::Vec2 left = cannonPointToWorld(-side, h / 2);
    field()->addBullet(weaponType, level, right.x, right.y, rotation + m * spreadAngle, 0.0f);
    field()->addBullet(weaponType, level, left.x, left.y, rotation - m * spreadAngle, 0.0f);
  }
  field()->addBullet(weaponType, level, muzzle.x, muzzle.y, rotation, 0.0f);
  return true;
}
