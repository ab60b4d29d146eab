#pragma once
// Cannon kind 3: a centre bullet plus pairs fanned out by `spreadAngle` degrees each side, all
// at once.
//
//   Weapon* cannon = new SpreadShotWeapon(3, 3, 30);
#include "arms/Weapon.h"

class SpreadShotWeapon : public Weapon {
 public:
  SpreadShotWeapon(int kind, int bulletCount, float spreadAngle);

  bool fire(float x, float y) override;

  int getBulletCount() const { return bulletCount; }
  float getSpreadAngle() const { return spreadAngle; }

 protected:
  int bulletCount;
  float spreadAngle;
};
