#pragma once
// The net bomb: `count` nets of weapon `kind` at `level` opening 0.1 s apart at random places of
// the middle 80 % x 60 % of the window, put on `world` through its addNet. The generator is
// reseeded with the time in whole seconds first, so two bursts within one second fall alike.
//
//   vtAddNetBurst(field, 20, 0, 0);
class FieldWorld;

void vtAddNetBurst(FieldWorld* world, int count, int kind, int level);
