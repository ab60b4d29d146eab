// stb_truetype faces read from the package's font files through FileUtils. No installed font is
// known: the browser build draws with what the package carries under "fonts/".
//
// The metrics follow FreeType's hinted ones (whole-pixel advances and kerning from the 'kern' table,
// grid-fitted line metrics), so a label measures nearly the same in both builds.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontBackend.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Font files store numbers high byte first, so 00 01 00 00 reads as 65536. The caller must make
// sure four bytes exist from at onwards.
std::uint32_t readU32(const std::vector<unsigned char>& d, std::size_t at) {
  return (static_cast<std::uint32_t>(d[at]) << 24) | (static_cast<std::uint32_t>(d[at + 1]) << 16) |
         (static_cast<std::uint32_t>(d[at + 2]) << 8) | static_cast<std::uint32_t>(d[at + 3]);
}

// stb_truetype trusts the table directory; a truncated or damaged file is refused before it reads it.
bool tableDirectoryFits(const std::vector<unsigned char>& d, int offset) {
  if (offset < 0) return false;
  const std::size_t start = static_cast<std::size_t>(offset);
  // The length test comes first because size() - 12 would wrap round for a shorter file. Twelve
  // bytes are the header before the table records.
  if (d.size() < 12 || start > d.size() - 12) return false;
  const std::size_t tables = (static_cast<std::size_t>(d[start + 4]) << 8) | d[start + 5];
  // Each table record takes 16 bytes, so 10 tables need 160 bytes after the header.
  if (tables == 0 || tables * 16 > d.size() - start - 12) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = start + 12 + 16 * i;
    // Table offsets count from the start of the file, not from start, also inside a collection.
    // The 64-bit sum cannot wrap, as a 32-bit one could for an offset near 4 GiB.
    const std::uint64_t at = readU32(d, entry + 8);
    const std::uint64_t length = readU32(d, entry + 12);
    if (at + length > d.size()) return false;
  }
  return true;
}

class StbTrueTypeFace : public FontFace {
 public:
  explicit StbTrueTypeFace(std::vector<unsigned char> data) : data_(std::move(data)) {}

  // Has to succeed before any other method is used. It checks the directory before stb_truetype
  // parses it, then requires the whole 54-byte 'head' table, since setSize reads its flags
  // straight from data_.
  bool init() {
    if (data_.size() < 16) return false;  // a collection's header and its first font's offset
    // A negative offset means the data is not recognised as a font; tableDirectoryFits turns it
    // down.
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (!tableDirectoryFits(data_, offset)) return false;
    if (stbtt_InitFont(&info_, data_.data(), offset) == 0) return false;
    return info_.head > 0 && static_cast<std::size_t>(info_.head) + 54 <= data_.size() && info_.hmtx > 0;
  }

  bool setSize(float size) override {
    if (size_ == size) return true;
    // Sizes in 1/64 pixel, as FreeType takes them; fonts that ask for whole pixels per em get them.
    float ppem = static_cast<float>(std::lround(std::max(size, 1.f) * 64.f)) / 64.f;
    const std::size_t head = static_cast<std::size_t>(info_.head);
    // Bit 3 of the 'head' flags asks for whole pixels per em: size 12.3 becomes 12.296875 in 1/64
    // steps, and 12 when the bit is set.
    const int headFlags = (data_[head + 16] << 8) | data_[head + 17];
    integerPpem_ = (headFlags & 8) != 0;
    if (integerPpem_) ppem = std::max(1.f, std::round(ppem));
    // Pixels per font unit: with 2048 units per em and 16 pixels the scale is 1/128. The methods
    // below multiply by it, so they need setSize first.
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_, ppem);
    if (!(scale_ > 0.f)) return false;
    size_ = size;
    return true;
  }
  float currentSize() const override { return size_; }

  // Index 0 is the font's missing-glyph entry, returned for characters the font does not map.
  unsigned glyphIndex(char32_t cp) override {
    return static_cast<unsigned>(stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)));
  }

  float advance(unsigned glyph) override {
    int advanceWidth = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&info_, static_cast<int>(glyph), &advanceWidth, &leftBearing);
    // An advance of 1139 units at scale 1/128 is 8.9 pixels and becomes 9.
    return std::round(static_cast<float>(advanceWidth) * scale_);
  }

  float kerning(unsigned left, unsigned right) override {
    if (!info_.kern) return 0.f;
    // This internal function reads the 'kern' table alone, whereas the public
    // stbtt_GetGlyphKernAdvance turns to GPOS when the font has it. It can be called because the
    // implementation is compiled into this source.
    const int k = stbtt__GetGlyphKernInfoAdvance(&info_, static_cast<int>(left), static_cast<int>(right));
    return std::round(static_cast<float>(k) * scale_);
  }

  FaceLineMetrics lineMetrics() override {
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    FaceLineMetrics m;
    const float asc = static_cast<float>(ascent) * scale_;
    // The descent is negative below the baseline, so subtracting it adds to the height. Ascent
    // 1854, descent -434 and gap 67 at scale 1/128 give 18.4, rounded to 18.
    const float height = static_cast<float>(ascent - descent + gap) * scale_;
    // With the same numbers the ascender is 14.48: rounded up to 15, or to the nearest 14 for
    // fonts sized in whole pixels per em.
    m.ascender = integerPpem_ ? std::round(asc) : std::ceil(asc);
    m.height = std::round(height);
    return m;
  }

  bool renderGlyph(unsigned glyph, GlyphCoverage& out) override {
    out = GlyphCoverage();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    const int g = static_cast<int>(glyph);
    stbtt_GetGlyphBitmapBox(&info_, g, scale_, scale_, &x0, &y0, &x1, &y1);
    // Glyphs without an outline, such as a space, have an empty box and return false with out
    // cleared. The limit of 4096 pixels a side keeps one glyph's coverage to 16 MiB.
    if (x1 <= x0 || y1 <= y0 || x1 - x0 > 4096 || y1 - y0 > 4096) return false;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    // The box has y growing downwards from the baseline while top counts upwards: y0 = -11 and y1
    // = 3 give height 14 and top 11.
    out.top = -y0;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // The stride equals the width, so rows are packed without padding, as in the FreeType backend.
    stbtt_MakeGlyphBitmap(&info_, out.coverage.data(), out.width, out.height, out.width, scale_, scale_, g);
    return true;
  }

 private:
  // info_ points into this buffer after init, so it must not be changed or resized while the face
  // lives.
  std::vector<unsigned char> data_;  // stb_truetype reads the file in place
  stbtt_fontinfo info_{};
  float size_ = -1.f;
  float scale_ = 0.f;
  bool integerPpem_ = false;
};

class StbTrueTypeFontBackend : public FontBackend {
 public:
  std::unique_ptr<FontFace> openFace(const std::string& file) override {
    if (file.empty()) return nullptr;
    bool ok = false;
    std::vector<unsigned char> data = FileUtils::instance()->getFileData(file, &ok);
    auto face = std::make_unique<StbTrueTypeFace>(std::move(data));
    // A failed read is caught before init looks at the data; both cases give the same log line and
    // null.
    if (!ok || !face->init()) {
      log("FontMetrics: cannot open font \"%s\" (not a font file stb_truetype reads)", file.c_str());
      return nullptr;
    }
    return face;
  }

  std::vector<std::string> installedFonts(const std::string& pattern,
                                          const std::vector<std::string>& systemFiles) override {
    (void)pattern;
    (void)systemFiles;
    return {};
  }
};

}  // namespace

FontBackend& stbTrueTypeFontBackend() {
  static StbTrueTypeFontBackend backend;
  return backend;
}

}  // namespace engine
