#pragma once
// The game's degree/radian factor. Every degree-to-radian (and back) conversion of the game's
// rules uses this value of pi, written as the game has always rounded it: the flight paths, the
// beams' areas, the cannon's aim and the weapon fan are computed with it, so it must not change.
constexpr float kVTPi = 3.1415925f;
