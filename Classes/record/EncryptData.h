#pragma once
// An unsigned 32-bit number that never sits in memory in plain form: it is held as its bitwise
// complement and turned back on every read. The operators wrap modulo 2^32 with no checks; callers
// that must not go below zero check first (GameData::reduceMoney). addSaturating() is the credit that
// cannot wrap: it stops at 0 and at 4294967295.
//
//   EncryptData gold(300);
//   gold += 5u;            // 305
//   unsigned plain = gold; // 305
//   gold.addSaturating(-1000);  // 0
#include <cstdint>

// Both directions of the scramble are the complement.
inline unsigned encryptData(unsigned value) { return ~value; }
inline unsigned decryptData(unsigned stored) { return ~stored; }

class EncryptData {
 public:
  EncryptData() : stored(encryptData(0u)) {}
  EncryptData(unsigned value) : stored(encryptData(value)) {}  // NOLINT: implicit by design

  unsigned getValue() const { return decryptData(stored); }
  operator unsigned() const { return getValue(); }  // NOLINT: implicit by design

  EncryptData& operator+=(const EncryptData& other) { return *this += other.getValue(); }
  EncryptData& operator+=(unsigned n) {
    stored = encryptData(getValue() + n);
    return *this;
  }
  EncryptData& operator-=(const EncryptData& other) { return *this -= other.getValue(); }
  EncryptData& operator-=(unsigned n) {
    stored = encryptData(getValue() - n);
    return *this;
  }

  // Adds n (which may be negative), held within 0..UINT32_MAX instead of wrapping.
  EncryptData& addSaturating(int64_t n) {
    const int64_t sum = static_cast<int64_t>(getValue()) + n;
    const int64_t top = UINT32_MAX;
    stored = encryptData(static_cast<unsigned>(sum < 0 ? 0 : sum > top ? top : sum));
    return *this;
  }

  // The scrambled word itself, for tests and diagnostics.
  unsigned getStored() const { return stored; }

 private:
  unsigned stored;
};
