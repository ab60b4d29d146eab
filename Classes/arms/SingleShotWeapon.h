#pragma once
// Cannon kinds 0, 1 and 2: one muzzle, `bulletCount` bullets per accepted shot, 0.2 s apart.
//
//   Weapon* cannon = new SingleShotWeapon(1, 3);   // three bullets one after another
#include "arms/Weapon.h"

class SingleShotWeapon : public Weapon {
 public:
  SingleShotWeapon(int kind, int bulletCount);

  bool fire(float x, float y) override;

  int getBulletCount() const { return bulletCount; }

 protected:
  int bulletCount;
};
