/*
 * Works out the shown count afresh from the elapsed share of the time on each advance, so rounding
 * errors do not add up over frames.
 */
#include "ui/VTCountRoll.h"

#include <cmath>

void VTCountRoll::jumpTo(std::uint64_t value) {
  from = to = current = value;
  elapsed = duration;
}

void VTCountRoll::rollTo(std::uint64_t value) {
  if (value == to) return;
  from = current;
  to = value;
  elapsed = 0;
  if (duration <= 0) current = to;
}

bool VTCountRoll::advance(float dt) {
  if (!rolling()) return false;
  elapsed += dt > 0 ? dt : 0;
  const std::uint64_t before = current;
  if (elapsed >= duration) {
    elapsed = duration;
    current = to;
  } else {
    // The distance covered, rounded: a share of 0 to 1 of it never passes the target nor goes
    // back behind `from`.
    const double way = eased(static_cast<double>(elapsed) / static_cast<double>(duration));
    const auto covered = [way](std::uint64_t distance) {
      const auto part = static_cast<std::uint64_t>(std::floor(static_cast<double>(distance) * way + 0.5));
      return part < distance ? part : distance;
    };
    // Subtracting the smaller from the larger keeps the unsigned distance from wrapping. Rolling
    // 300 to 1000, half the time gives a share of 0.875, so 612.5 rounds to 613 and 913 shows.
    current = to >= from ? from + covered(to - from) : from - covered(from - to);
  }
  return current != before;
}

double VTCountRoll::eased(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double rest = 1 - t;
  return 1 - rest * rest * rest;
}
