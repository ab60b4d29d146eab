#pragma once
// The byte-wise transform of the two scrambled picture formats: ".vantrel1" holds a PNG and
// ".vantrel2" a JPEG whose first kScrambledLength bytes are XORed with a fixed key stream.
// The package generator scrambles with it and the image loader undoes it before decoding,
// so both sides must use this one definition. XOR is its own inverse; the two names only say
// which direction a caller means.
#include <cstddef>
#include <cstdint>

namespace engine {

constexpr std::size_t kScrambledLength = 64;

constexpr std::uint8_t scrambleKeyByte(std::size_t i) {
  return static_cast<std::uint8_t>((0x5Au + 37u * static_cast<unsigned>(i) + ((static_cast<unsigned>(i) * i) >> 2)) &
                                   0xFFu);
}

inline void scrambleBytes(std::uint8_t* data, std::size_t length) {
  const std::size_t n = length < kScrambledLength ? length : kScrambledLength;
  for (std::size_t i = 0; i < n; ++i) data[i] ^= scrambleKeyByte(i);
}

inline void unscrambleBytes(std::uint8_t* data, std::size_t length) { scrambleBytes(data, length); }

}  // namespace engine
