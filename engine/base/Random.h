#pragma once
// The engine's private pseudo-random generator (xorshift64*). The game owns the C library's
// generators (lrand48 and friends); the engine never touches them, so particles and other
// engine randomness leave the game's sequences unchanged.
//
//   float spread = Random::instance()->minus1To1() * variance;
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull);
  // The engine-wide generator.
  static Random* instance();

  void seed(uint64_t seed);
  uint64_t nextU64();
  uint32_t nextU32();
  // Uniform in [0, 1).
  float next01();
  // Uniform in [-1, 1).
  float minus1To1();
  // Uniform in [lo, hi).
  float range(float lo, float hi);
  // Uniform integer in [0, n); 0 when n is 0.
  uint32_t below(uint32_t n);

 private:
  uint64_t state_;
};

}  // namespace engine
