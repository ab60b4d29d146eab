/*
 * Makes one aimPayAndCheck call per shot, then adds its bullets, which share one muzzle point and
 * rotation and differ only in their delay.
 */
#include "arms/SingleShotWeapon.h"

#include "engine/sprites/Sprite.h"

namespace {
// Bullets of one shot leave this many seconds apart.
constexpr float kBulletGapSeconds = 0.2f;
}  // namespace

SingleShotWeapon::SingleShotWeapon(int kind, int count) : Weapon(kind), bulletCount(count) {}

bool SingleShotWeapon::fire(float x, float y) {
  engine::Vec2 muzzle;
  if (!aimPayAndCheck(x, y, &muzzle)) return false;

  float rotation = weaponSprite->getRotation();
  for (int i = 0; i < bulletCount; ++i) {
    // Three bullets get delays of 0, 0.2 and 0.4 seconds.
    world->addBullet(weaponType, level, muzzle.x, muzzle.y, rotation, i * kBulletGapSeconds);
  }
  return true;
}
