#pragma once
// The font service behind the TTF labels: turns a font name into a font file, measures text and
// rasterises it. The font files are read by a back end (FontBackend.h): FreeType in the native hosts,
// stb_truetype in the browser build; the layout here is the same for both.
//
// Font names: "" and the device names the game uses ("Arial", "CourierNewPS-BoldMT",
// "AmericanTypewriter-Bold", ...) map through a small table to fonts the package carries under
// "fonts/" ("fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", ...); when the package lacks them,
// the native build asks fontconfig, then tries the system's DejaVu files (the browser build knows
// only the package's fonts). A name ending in ".ttf", ".ttc" or
// ".otf" is a file looked up through FileUtils. Code points the chosen font lacks (Chinese text in
// a Latin font) are taken, glyph by glyph, from the CJK font ("fonts/wqy-microhei.ttc", fontconfig's
// Chinese font, or the system's WenQuanYi file; .ttc collections use their first font).
//
// Deterministic metrics: when no font file can be found at all, or when a test forces them,
// text is measured without any font: advance 0.5 x size for ASCII, 1.0 x size for every other code
// point; a line is ceil(1.25 x size) high; a line's width is its advances summed and rounded up.
// Nothing is rasterised then (labels draw nothing), so tests never depend on installed fonts.
//
//   FontMetrics& fm = FontMetrics::instance();
//   fm.setForceDeterministic(true);                       // tests: metrics independent of fonts
//   TextExtent e = fm.measure("ab\ncd", "Arial", 20);     // {20, 50}
//
// One text unit is one design point; rasterised bitmaps have one pixel per point.
// Main thread only. Faces stay open until reset() or exit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FontBackend;

// Horizontal placement of each line inside a label's text block.
enum class TextAlignment { Left, Center, Right };

struct TextExtent {
  float width = 0;
  float height = 0;
};

// Rasterised text: width x height pixels, rows top to bottom, straight-alpha white RGBA8
// (255, 255, 255, coverage), so a label tints it with its vertex colour.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// One glyph's coverage: width x height bytes, rows top to bottom, placed `left` pixels right of the
// pen and with its top row `top` pixels above the baseline.
struct GlyphCoverage {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;
};

// A text laid out in a block of width x height pixels: every glyph that has a picture, with the
// top-left corner of its coverage in the block (it may reach past the block's edges; drawing clips).
struct TextLayout {
  struct Glyph {
    std::uint64_t faceId = 0;  // one number per face opened, never reused
    unsigned index = 0;
    int x = 0;
    int y = 0;
    std::shared_ptr<const GlyphCoverage> coverage;
  };
  int width = 0;
  int height = 0;
  std::vector<Glyph> glyphs;
};

// Composes a glyph's coverage with max() into a width x height coverage bitmap whose top-left
// corner is (originX, originY) of the glyph's block, clipped to it: how text pictures are made.
void composeCoverage(const TextLayout::Glyph& glyph, int originX, int originY, int width, int height,
                     std::uint8_t* coverage);

class FontMetrics {
 public:
  static FontMetrics& instance();
  ~FontMetrics();
  FontMetrics(const FontMetrics&) = delete;
  FontMetrics& operator=(const FontMetrics&) = delete;

  // Forces the deterministic metrics for every font (tests), or lets the fonts measure again.
  void setForceDeterministic(bool force);
  bool isForceDeterministic() const { return forceDeterministic_; }
  // True when text in this font is measured with the deterministic metrics.
  bool isDeterministicFor(const std::string& fontName);

  // Height of one line of text.
  float lineHeight(const std::string& fontName, float size);
  // Width of one line (no '\n' inside), rounded up.
  float lineWidth(const std::u32string& line, const std::string& fontName, float size);
  // The block of a whole text: (widest line, lines x lineHeight); '\n' breaks lines, '\r' is ignored.
  TextExtent measure(const std::string& utf8, const std::string& fontName, float size);

  // Rasterises the text into a block of blockWidth x blockHeight pixels (0 = the measured size),
  // lines from the top, each placed left / centred / right within the block. Returns false (and an
  // empty bitmap) when nothing can be drawn: deterministic metrics, an empty text or block.
  bool rasterize(const std::string& utf8, const std::string& fontName, float size, TextAlignment alignment,
                 int blockWidth, int blockHeight, TextBitmap& out);
  // The same placement without the picture: the block's size and where each glyph goes (what
  // rasterize composes). False in the same cases.
  bool layout(const std::string& utf8, const std::string& fontName, float size, TextAlignment alignment, int blockWidth,
              int blockHeight, TextLayout& out);

  // The font file a name resolves to, "" when none can be found. The CJK fallback file likewise.
  std::string resolveFontFile(const std::string& fontName);
  std::string resolveFallbackFile();

  // Closes every face and forgets every resolution (tests; after the package folder changes).
  // The forced-deterministic switch is kept.
  void reset();
  // Reads fonts with another back end (tests compare them); null = the build's own. Closes every face.
  void setBackend(FontBackend* backend);

 private:
  FontMetrics();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool forceDeterministic_ = false;
};

// The deterministic metrics on their own (also what tests compute expected sizes with).
namespace deterministic_metrics {
float advance(char32_t cp, float size);
float lineHeight(float size);
}  // namespace deterministic_metrics

}  // namespace engine
