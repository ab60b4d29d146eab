#pragma once
// The spawner's path library: eleven cubic flight paths (points as fractions of the window),
// the four-step speed program that goes with each path, the follow delay of a single-file
// group on each path, and the four small group formations.
#include "field/AnimalItem.h"

namespace AnimalPath {

constexpr int kPathCount = 11;
constexpr int kSpeedSteps = 4;
constexpr int kGroupFormationCount = 4;
constexpr int kGroupFormationSize = 5;

// Path `index` with its points scaled by the window size (w, h).
_birdBezierConfig scaledPath(int index, float w, float h);
// Step `step` (0..3) of the speed program of path `index`, start and end speeds multiplied by
// `speedScale` (durations are not scaled).
_birdSpeedRange speedStep(int index, int step, float speedScale);
// Seconds between the birds of a single-file group on path `index`.
float followDelay(int index);
// Offset of member `member` (0..4) of group formation `formation`, in units of the bird's
// content size.
engine::Vec2 groupOffset(int formation, int member);

}  // namespace AnimalPath
