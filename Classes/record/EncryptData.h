#pragma once
// An unsigned 32-bit number that never sits in memory in plain form: it is held as its bitwise
// complement and turned back on every read. Arithmetic wraps modulo 2^32 with no checks; callers
// that must not go below zero check first (GameData::reduceMoney).
//
//   EncryptData gold(300);
//   gold += 5u;            // 305
//   unsigned plain = gold; // 305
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

  // The scrambled word itself, for tests and diagnostics.
  unsigned getStored() const { return stored; }

 private:
  unsigned stored;
};
