// The bitmap-font descriptor reader and the layout of a text with the font read.
#include <vector>

#include "engine/text/BitmapFont.h"
#include "engine/text/Utf8.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  const auto font = engine::BitmapFont::parse(vtfuzz::text(data, size), "fuzz/font.fnt");
  if (!font) return 0;
  std::vector<engine::BitmapFont::PlacedGlyph> placed;
  std::vector<float> widths;
  // The descriptor's own bytes as the text: every glyph it declares may appear, with line breaks.
  font->layout(engine::decodeUtf8(vtfuzz::text(data, size < 256 ? size : 256)), placed, &widths);
  font->layout(U"0123456789\nABC abc\n\u4E2D\u6587", placed, &widths);
  return 0;
}
