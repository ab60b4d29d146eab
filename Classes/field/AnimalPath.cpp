/*
 * Holds the flight paths, speed programs, follow delays and group offsets as constant tables, and
 * hands out entries by value through stateless lookups. One path index selects the row in the
 * curve, speed and delay tables alike, so those rows must stay in the same order. An index outside
 * its table is clamped to the nearest end instead of failing.
 */
#include "field/AnimalPath.h"

#include <algorithm>

namespace AnimalPath {
namespace {

struct PathFractions {
  float start[2], control1[2], control2[2], end[2];
};

// Start, control 1, control 2, end as fractions of (W, H).
const PathFractions kPaths[kPathCount] = {
    {{-0.1f, 0.4f}, {0.2f, -0.4f}, {0.6f, 1.2f}, {1.2f, 0.6f}},
    {{0.4f, -0.1f}, {0.5f, 0.5f}, {0.7f, 0.6f}, {1.2f, 0.6f}},
    {{-0.1f, 0.6f}, {0.3f, 0.5f}, {0.7f, 1.5f}, {1.2f, 0.5f}},
    {{-0.1f, 0.6f}, {0.3f, 1.5f}, {0.7f, -0.5f}, {1.2f, 0.5f}},
    {{0.0f, 1.1f}, {0.1f, 1.0f}, {0.7f, -0.5f}, {1.2f, 0.5f}},
    {{1.0f, 1.1f}, {0.7f, 0.4f}, {0.3f, 0.8f}, {0.0f, -0.1f}},
    {{1.1f, 1.1f}, {0.6f, 0.6f}, {0.6f, 0.4f}, {1.1f, -0.1f}},
    {{-0.1f, 0.7f}, {0.4f, 1.3f}, {0.6f, 0.3f}, {1.0f, -0.1f}},
    {{-0.1f, 0.9f}, {0.4f, 0.3f}, {0.8f, 0.3f}, {1.1f, 0.6f}},
    {{-0.1f, 0.4f}, {0.4f, 0.9f}, {0.6f, 0.9f}, {1.1f, 0.5f}},
    {{0.8f, 1.1f}, {0.6f, 0.5f}, {0.3f, 0.9f}, {-0.1f, 0.4f}},
};

// (start speed, end speed, duration) per step; speeds are for a 1024 x 768 window.
const _birdSpeedRange kSpeedPrograms[kPathCount][kSpeedSteps] = {
    {{25, 35, 1.5f}, {10, 10, 0.5f}, {10, 10, 4.5f}, {10, 35, 0.5f}},
    {{25, 35, 0.3f}, {30, 10, 0.5f}, {10, 10, 4.5f}, {10, 35, 0.5f}},
    {{25, 35, 0.7f}, {30, 10, 0.5f}, {10, 10, 4.5f}, {10, 35, 0.5f}},
    {{20, 45, 1.3f}, {30, 10, 0.5f}, {10, 10, 4.5f}, {10, 35, 0.5f}},
    {{20, 45, 0.7f}, {30, 10, 0.5f}, {10, 10, 4.5f}, {20, 30, 0.5f}},
    {{20, 40, 0.6f}, {30, 10, 0.5f}, {10, 10, 4.5f}, {20, 30, 0.5f}},
    {{20, 35, 0.3f}, {30, 10, 0.5f}, {10, 10, 3.5f}, {20, 30, 0.5f}},
    {{20, 35, 0.8f}, {30, 10, 0.5f}, {10, 10, 4.3f}, {20, 30, 0.5f}},
    {{10, 25, 0.3f}, {20, 10, 0.3f}, {10, 10, 4.3f}, {20, 30, 0.5f}},
    {{10, 25, 0.4f}, {20, 10, 0.3f}, {10, 10, 4.3f}, {20, 30, 0.5f}},
    {{20, 35, 0.5f}, {30, 10, 0.3f}, {10, 10, 3.5f}, {20, 30, 0.5f}},
};

// Gap between neighbours, not a total: the spawner multiplies it by the bird's place in the group,
// so on path 3 the third bird waits 2 x 0.65 = 1.3 s.
const float kFollowDelays[kPathCount] = {0.6f, 0.4f, 0.5f, 0.65f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f, 0.45f, 0.55f};

// A group of fewer than five uses only the leading entries, so their order shapes small groups
// too: three birds in formation 0 still make a wedge.
const float kGroupOffsets[kGroupFormationCount][kGroupFormationSize][2] = {
    {{0, 1}, {-1, 0}, {1, 0}, {-2, -1}, {2, -1}},
    {{0, 0}, {-1, 0}, {1, 0}, {-2, 0}, {2, 0}},
    {{0, 0}, {0, -1}, {0, -2}, {0, -3}, {0, -4}},
    {{0, 0}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}},
};

// Needs n of at least 1. With the eleven paths, -1 becomes 0 and 11 becomes 10.
int clampIndex(int i, int n) { return std::min(std::max(i, 0), n - 1); }

}  // namespace

// Fractions below 0 or above 1 put a point outside the window, letting birds enter and leave
// unseen. In an 800 x 480 window path 0 runs from (-80, 192) to (960, 288).
_birdBezierConfig scaledPath(int index, float w, float h) {
  const PathFractions& p = kPaths[clampIndex(index, kPathCount)];
  _birdBezierConfig c;
  c.startPoint = engine::Vec2(p.start[0] * w, p.start[1] * h);
  c.controlPoint1 = engine::Vec2(p.control1[0] * w, p.control1[1] * h);
  c.controlPoint2 = engine::Vec2(p.control2[0] * w, p.control2[1] * h);
  c.endPoint = engine::Vec2(p.end[0] * w, p.end[1] * h);
  return c;
}

// Works on a copy, so the table keeps its unscaled speeds. Path 0, step 0 at scale 0.625 gives
// 15.625 to 21.875, still over 1.5 s.
_birdSpeedRange speedStep(int index, int step, float speedScale) {
  _birdSpeedRange r = kSpeedPrograms[clampIndex(index, kPathCount)][clampIndex(step, kSpeedSteps)];
  r.startSpeed *= speedScale;
  r.endSpeed *= speedScale;
  return r;
}

float followDelay(int index) { return kFollowDelays[clampIndex(index, kPathCount)]; }

engine::Vec2 groupOffset(int formation, int member) {
  const float* o = kGroupOffsets[clampIndex(formation, kGroupFormationCount)][clampIndex(member, kGroupFormationSize)];
  return engine::Vec2(o[0], o[1]);
}

}  // namespace AnimalPath
