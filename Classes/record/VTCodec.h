#pragma once
// The save codec and the small helpers that go with it.
//
// Every number the record saves is stored as vtEncodeData(vtIntToStr(n)): a base64 layout over
// an alphabet of our own order, so the settings file does not show plain numbers. Saved data can
// only be read back with the alphabet that wrote it, so kVTCodecAlphabet must never change.
#include <cstdint>
#include <string>

// A permutation of A-Z, a-z, 0-9, '+', '/'; the character at position i stands for the value i.
extern const char kVTCodecAlphabet[65];
constexpr char kVTCodecPadding = '=';

// Encodes the first `length` bytes of `data`. Empty input gives an empty text.
std::string vtEncodeData(const char* data, int length);
// Decodes up to the end, the first '=' or the first character outside the alphabet; whatever
// was decoded before that is the result. A null text decodes to "".
std::string vtDecodeData(const char* text);
inline std::string vtDecodeData(const std::string& text) { return vtDecodeData(text.c_str()); }

// The "%d" text of n.
std::string vtIntToStr(int n);
// Milliseconds since the epoch from the framework clock's time of day (seconds x 1000 +
// microseconds / 1000), so tests can step it.
int64_t vtGetMillisecond();
// UTF-8 characters of a zero-terminated text: every byte except continuation bytes 0x80..0xBF.
int getStrLen(const char* text);
