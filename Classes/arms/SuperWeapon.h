#pragma once
// Cannon kind 4: charges for 1.92 s and releases a light beam along its rotation.
//
// At level 0 a shot costs 300 gold; a one-shot super weapon (setChangeable(true), level 1)
// fires once for free, asks the bottom bar to bring the previous cannon back and is then
// disabled. Building one loads the sheet "super_weapon.plist"; the destructor of the last one alive unloads it.
//
//   SuperWeapon* cannon = new SuperWeapon(4);
//   cannon->setChangeable(true);
#include "arms/Weapon.h"

class SuperWeapon : public Weapon {
 public:
  // Tag of the charge sprite on the cannon while a shot charges.
  static constexpr int kChargeTag = 65297;

  explicit SuperWeapon(int kind);
  ~SuperWeapon() override;

  bool fire(float x, float y) override;
  // The super weapon's level only changes through setChangeable(); these three do nothing.
  void levelUp() override;
  void levelDow() override;
  void resetWeapon() override;
  // Releases the beam at the end of the charge.
  void fireCallback() override;

  void setChangeable(bool c);
  bool isChangeable() const { return changeable; }
  bool isEnabled() const { return enabled; }

 protected:
  bool changeable;
  bool enabled;
};
