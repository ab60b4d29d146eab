/*
 * Chooses which XML reader serves readXml() and scans raw XML for character references that no
 * document may carry. The reader is fixed by the build, unless a test has stored another in the
 * one shared atomic pointer. The scan works on the bytes alone and builds no tree, so it can run
 * apart from the readers.
 */
#include "engine/platform/XmlTree.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {

namespace {

std::atomic<XmlReader> readerForTests{nullptr};

constexpr unsigned long kLastCodePoint = 0x10FFFF;

// Needs at <= size, as the unsigned subtraction would wrap otherwise.
bool startsWith(const char* data, std::size_t size, std::size_t at, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return size - at >= n && std::memcmp(data + at, prefix, n) == 0;
}

// Just past the first `end` at or after `from`, or `size`.
std::size_t skipPast(const char* data, std::size_t size, std::size_t from, const char* end) {
  const std::size_t n = std::strlen(end);
  // An unterminated section yields size, which ends the caller's scan.
  for (std::size_t i = from; i + n <= size; ++i) {
    if (std::memcmp(data + i, end, n) == 0) return i + n;
  }
  return size;
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const std::string* XmlElement::attribute(const char* attributeName) const {
  for (const auto& a : attributes) {
    if (a.first == attributeName) return &a.second;
  }
  return nullptr;
}

// Only the opening bracket of an ordinary tag is stepped over, so references in attribute values
// are examined too.
std::string uncarriedReference(const char* data, std::size_t size) {
  if (!data) return std::string();
  std::size_t i = 0;
  while (i < size && data[i] != '\0') {  // both readers stop at a NUL byte
    if (data[i] == '<') {
      if (startsWith(data, size, i, "<!--")) {
        i = skipPast(data, size, i + 4, "-->");
      } else if (startsWith(data, size, i, "<![CDATA[")) {
        i = skipPast(data, size, i + 9, "]]>");
      } else if (startsWith(data, size, i, "<?")) {
        i = skipPast(data, size, i + 2, "?>");
      } else {
        ++i;
      }
      continue;
    }
    if (data[i] != '&' || !startsWith(data, size, i, "&#")) {
      ++i;
      continue;
    }
    std::size_t j = i + 2;
    const bool hex = j < size && data[j] == 'x';
    if (hex) ++j;
    const std::size_t digits = j;
    unsigned long value = 0;  // saturates just past the last code point
    for (int d; j < size && (d = digitValue(data[j], hex)) >= 0; ++j) {
      value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
      // Capping at 0x110000 keeps long digit runs from overflowing and wrapping back into the
      // valid range.
      if (value > kLastCodePoint) value = kLastCodePoint + 1;
    }
    // "&#1114112;" reaches 0x110000 and is refused; "&#x41;" gives 65 and passes, as does "&#;",
    // which has no digits.
    if (j > digits && j < size && data[j] == ';' && (value == 0 || value > kLastCodePoint)) {
      const std::size_t shown = std::min<std::size_t>(j + 1 - i, 16);
      return "a character reference XML cannot carry: " + std::string(data + i, shown) +
             (shown < j + 1 - i ? "..." : "") + " (line " + std::to_string(1 + std::count(data, data + i, '\n')) + ")";
    }
    // j is at least i + 2 here, so the scan moves on.
    i = j;
  }
  return std::string();
}

std::string readXml(const char* data, std::size_t size, XmlDocument* out) {
  if (const XmlReader chosen = readerForTests.load(std::memory_order_acquire)) return chosen(data, size, out);
#ifdef __EMSCRIPTEN__
  return readXmlWithRapidXml(data, size, out);
#else
  return readXmlWithTinyXml2(data, size, out);
#endif
}

void setXmlReaderForTests(XmlReader reader) { readerForTests.store(reader, std::memory_order_release); }

}  // namespace engine
