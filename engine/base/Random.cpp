/*
 * Steps one 64-bit state by xorshift and multiplies it for output; the float and integer helpers
 * all draw from that stream.
 */
#include "engine/base/Random.h"

namespace engine {

Random::Random(uint64_t s) : state_(1) { seed(s); }

Random* Random::instance() {
  static Random* r = new Random();
  return r;
}

// A zero state would stay zero through every shift and xor, so it is replaced.
void Random::seed(uint64_t s) { state_ = s ? s : 0x2545F4914F6CDD1Dull; }

uint64_t Random::nextU64() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

uint32_t Random::nextU32() { return static_cast<uint32_t>(nextU64() >> 32); }

// 24 bits fit a float exactly, so the largest result stays below 1.
float Random::next01() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::minus1To1() { return next01() * 2.f - 1.f; }

float Random::range(float lo, float hi) { return lo + (hi - lo) * next01(); }

uint32_t Random::below(uint32_t n) {
  // A draw of 0x80000000 with n = 10 gives 5.
  return n == 0 ? 0u : static_cast<uint32_t>((static_cast<uint64_t>(nextU32()) * n) >> 32);
}

}  // namespace engine
