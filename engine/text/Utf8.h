#pragma once
// UTF-8 to code points, as the labels need it. Malformed input never throws: an invalid or
// truncated sequence becomes U+FFFD and decoding resumes at the next byte, so a corrupt text-table
// entry shows a replacement glyph (or nothing) instead of breaking the label.
//
//   std::u32string cps = engine::decodeUtf8("ab中");   // {'a', 'b', 0x4E2D}
#include <string>

namespace engine {

constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string decodeUtf8(const std::string& text);

// The same text without '\r' (Windows line ends in a text table must not show up as glyphs).
std::u32string stripCarriageReturns(const std::u32string& text);

}  // namespace engine
