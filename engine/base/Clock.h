#pragma once
// The one time source of the program. Real mode reads gettimeofday; simulated mode starts at a
// given time and moves only when advanced (Director::frame(dt) advances it by dt), so timers,
// actions and the game's millisecond clock agree in tests.
//
//   Clock::useSimulated(1700000000000);   // ms since the epoch
//   Director::instance()->frame(0.05f);   // now 50 ms later
//   int64_t ms = Clock::nowMilliseconds();
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Milliseconds since the epoch: seconds * 1000 + microseconds / 1000.
  static int64_t nowMilliseconds();
  // The time of day split like gettimeofday; either pointer may be null.
  static void timeOfDay(long* seconds, long* microseconds);
  // Whole seconds since the epoch, like time(NULL).
  static int64_t timeSeconds();
  // Seconds since the epoch with sub-second precision.
  static double nowSeconds();

  static void useSimulated(int64_t startMilliseconds);
  static void useReal();
  static bool isSimulated();
  // Moves a simulated clock forward (no effect on the real clock, negative values ignored).
  static void advance(double seconds);
};

}  // namespace engine
