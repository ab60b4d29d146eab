// Bitmap fonts (.fnt text descriptors with one page picture each) rendered from the TTF
// fonts, covering ASCII and every non-ASCII character of the text tables and word lists;
// and the TTF files themselves copied under fonts/.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core.h"

namespace gen {
namespace {

// Reads in binary mode, so that the TTF files come through byte for byte. A file that cannot be
// opened throws, which ends the run; an empty one gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Adds the non-ASCII code points of the UTF-8 text s to out. The lead byte tells the length n and
// leaves its low bits in cp; each following byte adds six more. For C3 A9, cp starts as 3 and
// becomes 3 * 64 + 41 = 233, which is U+00E9.
void decodeInto(const std::string& s, std::set<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int n = 0;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      n = 4;
    } else {
      // A byte that cannot start a character is skipped alone, so decoding picks up again at the
      // next lead byte.
      ++i;
      continue;
    }
    // A character cut off by the end of the text is dropped; without this test the loop below
    // would read past the string.
    if (i + n > s.size()) break;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // ASCII is left out here, control characters such as line ends included; writeFonts puts in
    // the printable range itself.
    if (cp >= 0x80) out.insert(cp);
    i += n;
  }
}

// The reverse of decodeInto, for cairo takes its text as UTF-8. U+6355 needs three bytes: E6 8D
// 95.
std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// One line of fonts.txt. The fill runs from top to bottom, and outlineW is the width of outline
// seen outside the letter, in pixels.
struct FontSpec {
  std::string file;
  double size;
  Col top, bottom, outline;
  double outlineW;
};

// A box of 1 by 1 marks a glyph without ink, such as the space: it gets no picture, only an
// advance. px and py are its place on the page, set by the packing.
struct Glyph {
  char32_t id;
  int x0, y0, w, h;  // box relative to the pen on the baseline, y down
  int advance;
  int px = 0, py = 0;
};

// Works in three passes over the same glyph list: measure each character, pack the boxes into a
// page, then draw and describe them. Both the drawing and the descriptor rely on the boxes found
// in the first pass.
void writeFont(const FontSpec& style, const std::vector<char32_t>& chars) {
  // Text can only be measured through a context, so a tiny surface serves; nothing is drawn on it.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* pc = cairo_create(probe);
  cairo_set_font_size(pc, style.size);
  // The line's ascent and descent come from the CJK face for all characters, so Latin and Chinese
  // share one baseline.
  cairo_set_font_face(pc, fontFace(Font::Cjk));
  cairo_font_extents_t fe;
  cairo_font_extents(pc, &fe);
  // The CJK face has no bold cut: its glyphs are thickened by a stroke of their own fill, so
  // that Chinese stands as heavy as the bold Latin beside it, with the same outline around it.
  // A fortieth of the size each side: more closes the small counters (the screen test measures
  // the strokes of both against each other).
  const double cjkBold = style.size * 0.025;
  // Room on each side for the outline and the thickening, and a pixel for smoothed edges. Size 40
  // with outline 3 gives 3 + 1 + 1 = 5.
  const double pad = style.outlineW + cjkBold + 1;
  std::vector<Glyph> glyphs;
  for (char32_t cp : chars) {
    Font f = cp < 0x80 ? Font::SansBold : Font::Cjk;
    cairo_set_font_face(pc, fontFace(f));
    cairo_text_extents_t te;
    std::string s = utf8(cp);
    cairo_text_extents(pc, s.c_str(), &te);
    // The advance grows by only half the outline width, so the outlines of neighbouring letters
    // may overlap a little.
    const double widen = style.outlineW * 0.5 + (f == Font::Cjk ? cjkBold : 0);
    Glyph g{cp, 0, 0, 1, 1, static_cast<int>(std::lround(te.x_advance + widen)), 0, 0};
    if (te.width > 0 && te.height > 0) {
      // Edges round outward so no ink is cut. With bearing 2.3, width 10 and pad 5, x0 is
      // floor(-2.7) = -3 and w is 18 + 3 = 21.
      g.x0 = static_cast<int>(std::floor(te.x_bearing - pad));
      g.y0 = static_cast<int>(std::floor(te.y_bearing - pad));
      g.w = static_cast<int>(std::ceil(te.x_bearing + te.width + pad)) - g.x0;
      g.h = static_cast<int>(std::ceil(te.y_bearing + te.height + pad)) - g.y0;
    }
    glyphs.push_back(g);
  }
  cairo_destroy(pc);
  cairo_surface_destroy(probe);

  // shelf-pack the glyphs into one page
  int pageW = 256;
  int pageH = 0;
  // Each round lays out all glyphs afresh, overwriting px and py. If 256 wide needs 300 rows, the
  // height becomes 512, taller than wide, so the width doubles and the packing is repeated. The
  // width stops growing at 4096.
  for (;;) {
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
      if (x + g.w + 1 > pageW) {
        x = 1;
        y += shelf + 1;
        shelf = 0;
      }
      g.px = x;
      g.py = y;
      x += g.w + 1;
      shelf = std::max(shelf, g.h);
    }
    int used = y + shelf + 1;
    pageH = 64;
    while (pageH < used) pageH *= 2;
    if (pageH <= pageW || pageW >= 4096) break;
    pageW *= 2;
  }
  // Distance from the top of the line to the baseline. Glyph boxes are relative to the baseline,
  // so the descriptor adds base to y0: 39 and -35 give a yoffset of 4.
  int base = static_cast<int>(std::ceil(fe.ascent)) + 1;
  int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + 2;

  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
  cairo_t* cr = cairo_create(page);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const auto& g : glyphs) {
    if (g.w <= 1 && g.h <= 1) continue;
    Font f = g.id < 0x80 ? Font::SansBold : Font::Cjk;
    std::string s = utf8(g.id);
    cairo_save(cr);
    // Clipping to the glyph's own box keeps its strokes off the neighbours on the page.
    cairo_rectangle(cr, g.px, g.py, g.w, g.h);
    cairo_clip(cr);
    cairo_set_font_face(cr, fontFace(f));
    cairo_set_font_size(cr, style.size);
    double ox = g.px - g.x0, oy = g.py - g.y0;  // pen position for this glyph
    cairo_move_to(cr, ox, oy);
    cairo_text_path(cr, s.c_str());
    const double bold = f == Font::Cjk ? cjkBold : 0;
    if (style.outlineW > 0) {
      setCol(cr, style.outline);
      // A stroke lies half inside the letter, hence the doubled width. It is drawn first so that
      // the fill covers the inner half, and preserved because the same path is used again below.
      cairo_set_line_width(cr, style.outlineW * 2 + bold * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* p = vgrad(oy - style.size * 0.75, oy, style.top, style.bottom);
    cairo_set_source(cr, p);
    if (bold > 0) {
      cairo_set_line_width(cr, bold * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(page);
  std::string stem = style.file.substr(0, style.file.rfind('.'));
  std::string pageFile = stem + "_0.png";
  writePicture(pageFile, page);
  cairo_surface_destroy(page);

  std::ostringstream o;
  o << "info face=\"" << stem << "\" size=" << static_cast<int>(style.size)
    << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
  o << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
    << " pages=1 packed=0\n";
  o << "page id=0 file=\"" << pageFile << "\"\n";
  o << "chars count=" << glyphs.size() << "\n";
  for (const auto& g : glyphs) {
    bool empty = g.w <= 1 && g.h <= 1;
    o << "char id=" << static_cast<unsigned>(g.id) << " x=" << (empty ? 0 : g.px) << " y=" << (empty ? 0 : g.py)
      << " width=" << (empty ? 0 : g.w) << " height=" << (empty ? 0 : g.h) << " xoffset=" << (empty ? 0 : g.x0)
      << " yoffset=" << (empty ? 0 : base + g.y0) << " xadvance=" << g.advance << " page=0 chnl=15\n";
  }
  writeText(style.file, o.str());
}

unsigned parseHex(const std::string& s) { return static_cast<unsigned>(std::stoul(s, nullptr, 16)); }

}  // namespace

void writeFonts(const std::string& dataDir) {
  const std::string src = dataDir + "/..";
  std::set<char32_t> set;
  for (char32_t c = 32; c < 127; ++c) set.insert(c);
  for (const char* f :
       {"/text/vtgameinfo_zh.plist", "/text/vtgameinfo_en.plist", "/data/words.txt", "/data/extra_chars.txt"})
    decodeInto(readFile(src + f), set);
  std::vector<char32_t> chars(set.begin(), set.end());

  std::vector<FontSpec> specs;
  for (const std::string& line : readLines(dataDir + "/fonts.txt")) {
    std::vector<std::string> f = splitBar(line);
    if (f.size() != 6) throw std::runtime_error("fonts.txt: expected 6 fields: " + line);
    specs.push_back(FontSpec{f[0], std::stod(f[1]), hex(parseHex(f[2])), hex(parseHex(f[3])), hex(parseHex(f[4])),
                             std::stod(f[5])});
  }
  std::vector<std::function<void()>> jobs;
  // The spec is copied but chars is shared by reference, so all jobs must be finished before this
  // function returns.
  for (const auto& s : specs) jobs.push_back([s, &chars] { writeFont(s, chars); });
  parallel(jobs);

  // TTF fonts, copied from the system's font packages
  const char* ttf[][2] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts/DejaVuSans.ttf"},
                          {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts/DejaVuSans-Bold.ttf"},
                          {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "fonts/DejaVuSansMono-Bold.ttf"},
                          {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts/wqy-microhei.ttc"}};
  for (auto& t : ttf) {
    std::string bytes = readFile(t[0]);
    writeBytes(t[1], std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  std::string readme = readFile(src + "/fonts/README");
  writeText("fonts/README", readme);
  std::printf("vt_package_gen: %zu bitmap fonts of %zu characters\n", specs.size(), chars.size());
}

}  // namespace gen
