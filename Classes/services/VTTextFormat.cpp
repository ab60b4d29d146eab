/*
 * Fills values into text formats by scanning them character by character. The integer filler is
 * lenient and copies what it cannot fill, while the text-int-text filler accepts one fixed shape
 * and rejects everything else.
 */
#include "services/VTTextFormat.h"

#include <cstdio>
#include <cstring>

namespace {
// "%", flags and width, and the letter: longer ones are not taken as conversions.
constexpr std::size_t kLongestConversion = 9;
}  // namespace

std::string vtFormatInts(const char* format, std::initializer_list<int> args, bool* complete) {
  std::string out;
  bool filledAll = true;
  if (format == nullptr) {
    if (complete) *complete = true;
    return out;
  }
  auto next = args.begin();
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    // strchr also matches the terminating zero, so the *q test keeps the scan inside the string.
    // For "%05d", q stops at 'd' and length becomes 4.
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0123456789", *q)) ++q;
    const std::size_t length = static_cast<std::size_t>(q - p) + 1;
    if (*q && std::strchr("dixXu", *q) && next != args.end() && length <= kLongestConversion) {
      const std::string conversion(p, length);
      char piece[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      // Exactly one int is consumed here, as '*' and '.' are not accepted above. Output beyond 63
      // characters, from a large width, is cut.
      std::snprintf(piece, sizeof piece, conversion.c_str(), *next++);
#pragma GCC diagnostic pop
      out += piece;
      p = q + 1;
    } else {
      // Not a conversion we fill: shown as it stands.
      filledAll = false;
      // Only the '%' is copied; the characters after it are then scanned as ordinary text.
      out += *p++;
    }
  }
  if (complete) *complete = filledAll;
  return out;
}

bool vtFormatTextIntText(const char* format, const std::string& first, int number, const std::string& second,
                         std::string* out) {
  if (format == nullptr) return false;
  static constexpr char kExpected[] = {'s', 'd', 's'};
  std::size_t filled = 0;
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      text += *p;
      continue;
    }
    ++p;
    if (*p == '%') {
      text += '%';
      continue;
    }
    // The count is tested first to keep the index inside kExpected. A '%' ending the format also
    // returns here, before the loop could step past the terminator.
    if (filled == sizeof kExpected || *p != kExpected[filled]) return false;
    if (filled == 0) text += first;
    if (filled == 1) text += std::to_string(number);
    if (filled == 2) text += second;
    ++filled;
  }
  if (filled != sizeof kExpected) return false;
  if (out) *out = std::move(text);
  return true;
}
