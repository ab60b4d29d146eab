#include "arms/SpreadShotWeapon.h"

#include "engine/sprites/Sprite.h"

SpreadShotWeapon::SpreadShotWeapon(int kind, int count, float angle)
    : Weapon(kind), bulletCount(count), spreadAngle(angle) {}

bool SpreadShotWeapon::fire(float x, float y) {
  engine::Vec2 muzzle;
  if (!aimPayAndCheck(x, y, &muzzle)) return false;

  float rotation = weaponSprite->getRotation();
  float h = weaponSprite->getContentSize().height;
  // Pairs step out sideways by a bulletCount-th of the cannon's height and fan out by
  // spreadAngle each; the centre bullet goes last. All start at once.
  for (int i = 0; i < (bulletCount - 1) / 2; ++i) {
    int m = i + 1;
    float side = h / bulletCount * m;
    engine::Vec2 right = cannonPointToWorld(side, h / 2);
    engine::Vec2 left = cannonPointToWorld(-side, h / 2);
    world->addBullet(weaponType, level, right.x, right.y, rotation + m * spreadAngle, 0.0f);
    world->addBullet(weaponType, level, left.x, left.y, rotation - m * spreadAngle, 0.0f);
  }
  world->addBullet(weaponType, level, muzzle.x, muzzle.y, rotation, 0.0f);
  return true;
}
