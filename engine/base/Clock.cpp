/*
 * Clock readings all derive from one microsecond count, taken from gettimeofday or, in simulated
 * mode, from a global that only useSimulated and advance change.
 */
#include "engine/base/Clock.h"

#include <sys/time.h>

#include <cmath>

namespace engine {

namespace {
bool g_simulated = false;
// Simulated time in microseconds since the epoch, kept integral so repeated steps do not drift.
int64_t g_simMicros = 0;
double g_simFraction = 0.0;  // sub-microsecond remainder of the advances

int64_t nowMicros() {
  if (g_simulated) return g_simMicros;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}
}  // namespace

int64_t Clock::nowMilliseconds() {
  const int64_t us = nowMicros();
  return (us / 1000000) * 1000 + (us % 1000000) / 1000;
}

void Clock::timeOfDay(long* seconds, long* microseconds) {
  const int64_t us = nowMicros();
  if (seconds) *seconds = static_cast<long>(us / 1000000);
  if (microseconds) *microseconds = static_cast<long>(us % 1000000);
}

int64_t Clock::timeSeconds() { return nowMicros() / 1000000; }

double Clock::nowSeconds() { return static_cast<double>(nowMicros()) / 1e6; }

void Clock::useSimulated(int64_t startMilliseconds) {
  g_simulated = true;
  g_simMicros = startMilliseconds * 1000;
  g_simFraction = 0.0;
}

void Clock::useReal() { g_simulated = false; }

bool Clock::isSimulated() { return g_simulated; }

void Clock::advance(double seconds) {
  // Written as a negation so that NaN is rejected too; infinity must not reach the integer cast
  // below.
  if (!g_simulated || !(seconds > 0.0) || !std::isfinite(seconds)) return;
  const double micros = seconds * 1e6 + g_simFraction;
  const double whole = std::floor(micros + 1e-6);  // 0.05 s is exactly 50000 us, not 49999.999
  // The part below one microsecond carries over: two advances of 1.5 us add 1, then 2, giving 3 in
  // total.
  g_simFraction = micros - whole;
  // The small tolerance can round up past micros, which would leave a slightly negative remainder.
  if (g_simFraction < 0) g_simFraction = 0;
  g_simMicros += static_cast<int64_t>(whole);
}

}  // namespace engine
