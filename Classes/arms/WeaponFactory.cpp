#include "arms/WeaponFactory.h"

#include "arms/SingleShotWeapon.h"
#include "arms/SpreadShotWeapon.h"
#include "arms/SuperWeapon.h"

namespace {
// Bullets per shot of the bullet cannons, and the spread cannon's angle between its bullets.
constexpr int kOneBullet = 1;
constexpr int kThreeBullets = 3;
constexpr float kSpreadDegrees = 30;
}  // namespace

Weapon* vtNewWeapon(int kind) {
  switch (kind) {
    case 0:
      return new SingleShotWeapon(0, kOneBullet);
    case 1:
      return new SingleShotWeapon(1, kThreeBullets);
    case 2:
      return new SingleShotWeapon(2, kOneBullet);
    case 3:
      return new SpreadShotWeapon(3, kThreeBullets, kSpreadDegrees);
    case Weapon::kSuperKind:
      return new SuperWeapon(Weapon::kSuperKind);
    default:
      return nullptr;
  }
}
