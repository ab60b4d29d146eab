/*
 * Turns bytes into base64-style text and back, three bytes to four characters. Both directions
 * depend on one alphabet: encoding indexes it, decoding looks characters up in a reverse table
 * built from it. vtIntToStr() makes the digits that callers encode; the clock and text-length
 * helpers share no state with the codec.
 */
#include "record/VTCodec.h"

#include <cstdio>

#include "engine/base/Clock.h"

const char kVTCodecAlphabet[65] = "Jo15ZFl/qzY4d3MNn6kWcOamPXUDAve9bQLrxSsi8hfEw0T2CVtBgRp+KH7GyujI";

namespace {

// Position of c in the alphabet, or -1.
int alphabetIndex(char c) {
  // Built once, on the first call. Entries are signed so that -1 can mark characters outside the
  // alphabet; the unsigned char index keeps bytes above 127 from becoming negative.
  static const struct Table {
    signed char index[256];
    Table() {
      for (int i = 0; i < 256; ++i) index[i] = -1;
      for (int i = 0; i < 64; ++i) index[static_cast<unsigned char>(kVTCodecAlphabet[i])] = static_cast<signed char>(i);
    }
  } table;
  return table.index[static_cast<unsigned char>(c)];
}

}  // namespace

std::string vtEncodeData(const char* data, int length) {
  std::string out;
  if (data == nullptr || length <= 0) return out;
  out.reserve(static_cast<size_t>((length + 2) / 3 * 4));
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  int i = 0;
  for (; i + 3 <= length; i += 3) {
    // The 24 bits are cut into four 6-bit positions: "300" is 0x33 0x30 0x30 and gives 12, 51, 0
    // and 48.
    const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
    out += kVTCodecAlphabet[b0 >> 2];
    out += kVTCodecAlphabet[((b0 & 3u) << 4) | (b1 >> 4)];
    out += kVTCodecAlphabet[((b1 & 15u) << 2) | (b2 >> 6)];
    out += kVTCodecAlphabet[b2 & 63u];
  }
  const int rest = length - i;
  if (rest > 0) {
    const unsigned b0 = bytes[i];
    const unsigned b1 = rest == 2 ? bytes[i + 1] : 0u;
    const char group[3] = {kVTCodecAlphabet[b0 >> 2], kVTCodecAlphabet[((b0 & 3u) << 4) | (b1 >> 4)],
                           kVTCodecAlphabet[(b1 & 15u) << 2]};
    // One left-over byte gives two characters and two paddings; two bytes give three and one.
    out.append(group, static_cast<size_t>(rest + 1));
    out.append(static_cast<size_t>(3 - rest), kVTCodecPadding);
  }
  return out;
}

std::string vtDecodeData(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  int c[4];
  int k = 0;
  for (const char* p = text; *p != '\0' && *p != kVTCodecPadding; ++p) {
    const int v = alphabetIndex(*p);
    if (v < 0) break;
    c[k++] = v;
    if (k == 4) {
      out += static_cast<char>((c[0] << 2) | ((c[1] & 0x30) >> 4));
      out += static_cast<char>(((c[1] & 15) << 4) | ((c[2] & 0x3c) >> 2));
      out += static_cast<char>(((c[2] & 3) << 6) | c[3]);
      k = 0;
    }
  }
  // A single left-over character is dropped, as its six bits cannot fill a byte.
  if (k >= 2) out += static_cast<char>((c[0] << 2) | ((c[1] & 0x30) >> 4));
  if (k == 3) out += static_cast<char>(((c[1] & 15) << 4) | ((c[2] & 0x3c) >> 2));
  return out;
}

std::string vtIntToStr(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", n);
  return buffer;
}

int64_t vtGetMillisecond() {
  long sec = 0, usec = 0;
  engine::Clock::timeOfDay(&sec, &usec);
  // Widened before multiplying, because long may have only 32 bits.
  return static_cast<int64_t>(sec) * 1000 + usec / 1000;
}

int getStrLen(const char* text) {
  if (text == nullptr) return 0;
  int count = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p < 0x80 || *p > 0xBF) ++count;
  }
  return count;
}
