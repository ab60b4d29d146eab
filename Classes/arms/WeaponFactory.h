#pragma once
// The one table from weapon kind to weapon class and arguments:
//
//   kind 0  SingleShotWeapon(0, 1)      kind 3  SpreadShotWeapon(3, 3, 30)
//   kind 1  SingleShotWeapon(1, 3)      kind 4  SuperWeapon(4)
//   kind 2  SingleShotWeapon(2, 1)
//
// The bottom bar, the tutorial's cannon and the tests build their weapons here.
//
//   engine::RefPtr<Weapon> cannon(vtNewWeapon(2));   // the RefPtr takes a second reference,
//   cannon->release();                               // so the first one is given back
#include "arms/Weapon.h"

// A weapon of `kind` at level 0, made with new: the caller holds its one reference (autorelease
// or release it once it is held elsewhere). Null for a kind outside 0 to 4.
Weapon* vtNewWeapon(int kind);
