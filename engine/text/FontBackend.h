#pragma once
// The seam between the text layout of FontMetrics and the library that reads font files. The native
// hosts read fonts with FreeType and may ask fontconfig for installed ones (text/native/); the browser
// build reads the package's fonts with stb_truetype and knows no installed font (text/web/). Both
// back ends lay text out through the same code in FontMetrics: only the face itself differs.
//
//   FontBackend& backend = freeTypeFontBackend();
//   std::unique_ptr<FontFace> face = backend.openFace("fonts/DejaVuSans.ttf");   // null when unusable
//   face->setSize(20);                           // pixels per em
//   unsigned g = face->glyphIndex(U'A');         // 0 = the font lacks the code point
//   float pen = face->advance(g);                // whole pixels, as laid out
//
// Internal to engine/text. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontMetrics.h"

namespace engine {

// The vertical metrics of a face at its current size, in pixels (the layout rounds them).
struct FaceLineMetrics {
  float height = 0;
  float ascender = 0;
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // Sets the size in pixels per em; false when the face cannot be scaled to it.
  virtual bool setSize(float size) = 0;
  virtual float currentSize() const = 0;
  // The glyph of a code point, 0 when the face lacks it.
  virtual unsigned glyphIndex(char32_t cp) = 0;
  // Horizontal advance of a glyph at the current size.
  virtual float advance(unsigned glyph) = 0;
  // Kerning between two glyphs of this face at the current size (0 when none).
  virtual float kerning(unsigned left, unsigned right) = 0;
  virtual FaceLineMetrics lineMetrics() = 0;
  // Renders one glyph's coverage at the current size; false when it has no picture.
  virtual bool renderGlyph(unsigned glyph, GlyphCoverage& out) = 0;
};

class FontBackend {
 public:
  virtual ~FontBackend() = default;
  // Opens the first face of a font file (a .ttc collection's first font), from the disk or through
  // FileUtils (the package, the file overlay). Null, with a log line naming the file, when unusable.
  virtual std::unique_ptr<FontFace> openFace(const std::string& file) = 0;
  // Installed fonts outside the package, best first: the match of a fontconfig pattern, then those
  // files of the list that exist. Empty when the back end knows no installed fonts.
  virtual std::vector<std::string> installedFonts(const std::string& pattern,
                                                  const std::vector<std::string>& systemFiles) = 0;
};

// FreeType and fontconfig (text/native/, the native hosts).
FontBackend& freeTypeFontBackend();
// stb_truetype, package fonts only (text/web/, the browser build; native tests compile it too).
FontBackend& stbTrueTypeFontBackend();

}  // namespace engine
