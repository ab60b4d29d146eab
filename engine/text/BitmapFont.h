#pragma once
// A bitmap font: the parsed form of a text ".fnt" descriptor (info / common / page / char /
// kerning lines, as engine/README.md describes) plus the layout of a string in it.
//
//   std::shared_ptr<const BitmapFont> font = BitmapFont::load("font_prop.fnt");  // parsed once, cached
//   std::vector<BitmapFont::PlacedGlyph> glyphs;
//   BitmapFont::Extent size = font->layout(U"12\n34", glyphs);
//
// Ownership: the cache keeps every font it parsed until clearCache(); labels share the same object.
// Page pictures are named, not loaded, here: a label fetches them from the texture cache.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

class BitmapFont {
 public:
  struct Glyph {
    char32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // rectangle in the page picture, pixels, y down
    int xoffset = 0, yoffset = 0;             // from the pen position / the line's top, y down
    int xadvance = 0;
    int page = 0;
  };

  // One glyph placed by layout(): the quad's bottom-left corner and size in label space (y up,
  // origin at the bottom left of the text block), and where it comes from.
  struct PlacedGlyph {
    float x = 0, y = 0, width = 0, height = 0;
    const Glyph* glyph = nullptr;
    int line = 0;
  };

  struct Extent {
    float width = 0;
    float height = 0;
  };

  // Parses descriptor text. fntPath names the file (page files are relative to its folder).
  // Returns null with a log line when the text has no usable common line or no page.
  static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& fntPath);

  // Loads through FileUtils and caches per resolved path; a missing or broken file gives null and
  // one log line per call. Main thread.
  static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
  static void clearCache();
  // How many descriptors were parsed since the last clearCache() (tests check the cache).
  static int parseCount();

  int getLineHeight() const { return lineHeight_; }
  int getBase() const { return base_; }
  int getScaleW() const { return scaleW_; }
  int getScaleH() const { return scaleH_; }
  // Page picture path for a page id ("" if the page is not declared); resolved next to the .fnt.
  std::string getPageFile(int page) const;
  const std::map<int, std::string>& getPages() const { return pages_; }
  const Glyph* findGlyph(char32_t cp) const;
  int getKerning(char32_t first, char32_t second) const;
  std::size_t getGlyphCount() const { return glyphs_.size(); }

  // Lays the text out line by line ('\n' breaks, '\r' ignored): every line starts at x = 0, the pen
  // moves by xadvance plus kerning; the block is (widest pen advance, lines x lineHeight). Code
  // points the font lacks are skipped and logged once per font and code point.
  // lineWidths, when given, receives each line's pen advance.
  Extent layout(const std::u32string& text, std::vector<PlacedGlyph>& out,
                std::vector<float>* lineWidths = nullptr) const;

 private:
  std::string path_;
  int lineHeight_ = 0;
  int base_ = 0;
  int scaleW_ = 0;
  int scaleH_ = 0;
  std::map<int, std::string> pages_;
  std::map<char32_t, Glyph> glyphs_;
  std::map<std::uint64_t, int> kernings_;
  mutable std::set<char32_t> reportedMissing_;
  mutable std::mutex missingMutex_;
};

}  // namespace engine
