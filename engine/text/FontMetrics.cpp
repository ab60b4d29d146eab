#include "engine/text/FontMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontBackend.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace deterministic_metrics {
float advance(char32_t cp, float size) { return cp < 0x80 ? 0.5f * size : 1.0f * size; }
// Rounds up to a whole unit: size 13 gives 16.25, so 17.
float lineHeight(float size) { return std::ceil(1.25f * size); }
}  // namespace deterministic_metrics

namespace {

// Where a font name may be found: package files first, then a fontconfig pattern, then system files.
struct FontRoute {
  std::vector<std::string> packageFiles;
  std::string fontconfigPattern;
  std::vector<std::string> systemFiles;
};

const char* const kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

FontRoute regularRoute() {
  return {{"fonts/DejaVuSans.ttf"}, "DejaVu Sans", {std::string(kDejaVuDir) + "DejaVuSans.ttf"}};
}

// follow() finishes the package list before it asks for installed fonts, so a package that carries
// just the regular face wins over an installed bold one.
FontRoute boldRoute() {
  return {{"fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans.ttf"},
          "DejaVu Sans:bold",
          {std::string(kDejaVuDir) + "DejaVuSans-Bold.ttf", std::string(kDejaVuDir) + "DejaVuSans.ttf"}};
}

// The pattern names a language instead of a family, so what it matches depends on the fonts
// installed.
FontRoute cjkRoute() {
  return {{"fonts/wqy-microhei.ttc"},
          ":lang=zh-cn",
          {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}};
}

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and a plain char may be negative for
  // UTF-8 bytes, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const char* suffix) {
  const std::string t(suffix);
  // The length check comes first because the subtraction is unsigned and would wrap for a name
  // shorter than the suffix.
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool isFontFileName(const std::string& name) {
  const std::string l = lower(name);
  return endsWith(l, ".ttf") || endsWith(l, ".ttc") || endsWith(l, ".otf");
}

// The device font names the game asks for, and what stands in for them.
FontRoute routeForName(const std::string& name) {
  const std::string l = lower(name);
  if (l.empty() || l == "arial" || l == "helvetica" || l == "arialmt") return regularRoute();
  if (l.find("bold") != std::string::npos) return boldRoute();
  // Only the pattern changes here, so the package's regular file is still tried before fontconfig
  // is asked for the family.
  FontRoute r = regularRoute();
  r.fontconfigPattern = name;  // an unknown family: let fontconfig choose, then fall back to DejaVu
  return r;
}

// Marks the face id of thickened glyphs (face ids are small counters).
constexpr std::uint64_t kBoldFaceBit = std::uint64_t(1) << 40;

// One line after shaping. Each item names its own face because a line can mix primary and fallback
// glyphs; the pointers are borrowed from Impl::faces and die with closeAll(). penX counts from the
// start of the line, before alignment.
struct ShapedLine {
  struct Item {
    FontFace* face;
    unsigned index;
    float penX;
  };
  std::vector<Item> items;
  float width = 0;
};

// The back end of this kind of build: FreeType natively, stb_truetype in the browser.
FontBackend& buildFontBackend() {
#if defined(__EMSCRIPTEN__)
  return stbTrueTypeFontBackend();
#else
  return freeTypeFontBackend();
#endif
}

}  // namespace

struct FontMetrics::Impl {
  // Not owned: a back end given to setBackend() must stay alive while it is in use.
  FontBackend* backend = &buildFontBackend();
  std::map<std::string, std::unique_ptr<FontFace>> faces;  // by resolved file (null = unusable)
  std::map<std::string, std::string> resolved;             // font name -> file ("" = none)
  bool fallbackResolved = false;
  std::string fallbackFile;
  // Each face opened gets a number never given again, so glyphs of different faces (even across
  // reset()) never look alike to the glyph atlases.
  std::map<const FontFace*, std::uint64_t> faceIds;
  std::uint64_t nextFaceId = 1;
  // Rendered glyphs by face, size and glyph.
  std::map<std::tuple<const FontFace*, float, unsigned>, std::shared_ptr<const GlyphCoverage>> glyphs;

  // Pictures and face numbers are keyed by face address, so they must go together with the faces:
  // a face opened later could get a freed address and pick up old entries. nextFaceId is left
  // alone so that the numbering continues.
  void closeAll() {
    glyphs.clear();
    faceIds.clear();
    faces.clear();
    resolved.clear();
    fallbackResolved = false;
    fallbackFile.clear();
  }

  static std::string packageFile(const std::string& name) {
    FileUtils* files = FileUtils::instance();
    const std::string full = files->fullPathForFilename(name);
    return files->isFileExist(full) ? full : std::string();
  }

  // The first candidate of the route that the back end can open (a corrupt package font falls through
  // to the next one).
  std::string follow(const FontRoute& route) {
    // Opening the file is the test of whether it is usable. The face stays in faces, so a later
    // open() of the same path is just a lookup.
    for (const std::string& f : route.packageFiles) {
      std::string p = packageFile(f);
      if (!p.empty() && open(p)) return p;
    }
    for (const std::string& f : backend->installedFonts(route.fontconfigPattern, route.systemFiles))
      if (open(f)) return f;
    return {};
  }

  // A file name such as "Foo.ttf" is tried as given, then as "fonts/Foo.ttf", then replaced by the
  // regular route. The answer is remembered even when it is "", so the search and its log lines
  // run once per name until closeAll().
  std::string resolve(const std::string& fontName) {
    auto it = resolved.find(fontName);
    if (it != resolved.end()) return it->second;
    std::string file;
    if (isFontFileName(fontName)) {
      file = packageFile(fontName);
      if (file.empty() && fontName.find('/') == std::string::npos) file = packageFile("fonts/" + fontName);
      if (!file.empty() && !open(file)) file.clear();
      if (file.empty()) log("FontMetrics: font file \"%s\" not usable, using the default font", fontName.c_str());
    }
    if (file.empty()) file = follow(routeForName(isFontFileName(fontName) ? std::string() : fontName));
    if (file.empty() && !fontName.empty()) file = follow(regularRoute());
    if (file.empty()) log("FontMetrics: no font file for \"%s\"; text uses fixed metrics", fontName.c_str());
    resolved[fontName] = file;
    return file;
  }

  std::string fallback() {
    // A separate flag is needed because an empty fallbackFile is a valid answer, meaning that no
    // font was found.
    if (!fallbackResolved) {
      fallbackResolved = true;
      fallbackFile = follow(cjkRoute());
      if (fallbackFile.empty()) log("FontMetrics: no CJK font found; Chinese text may show blank glyphs");
    }
    return fallbackFile;
  }

  FontFace* open(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second.get();
    // The entry exists before the file is opened. If opening fails, the null stays there and the
    // file is not tried again until closeAll().
    std::unique_ptr<FontFace>& face = faces[file];
    face = backend->openFace(file);
    if (face) faceIds[face.get()] = nextFaceId++;
    return face.get();
  }

  // The glyph's picture at the face's current size (null when it has none), rendered once.
  // `bold`: thickened, for a CJK glyph that stands in a bold Latin font's text (the CJK face
  // has no bold cut of its own).
  std::shared_ptr<const GlyphCoverage> coverage(FontFace* face, unsigned index, bool bold = false) {
    const auto key =
        std::make_tuple(static_cast<const FontFace*>(face), face->currentSize() * (bold ? -1.f : 1.f), index);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    if (glyphs.size() >= 4096) glyphs.clear();  // layouts keep the pictures they hold
    auto glyph = std::make_shared<GlyphCoverage>();
    std::shared_ptr<const GlyphCoverage> result;
    if (face->renderGlyph(index, *glyph)) {
      if (bold) embolden(*glyph, face->currentSize());
      result = std::move(glyph);
    }
    glyphs[key] = result;
    return result;
  }

  // Synthetic bold: every pixel takes the strongest coverage within a few pixels to its left
  // (and one above at larger sizes), so strokes widen by about a thirteenth of the size (as heavy as
  // the bold Latin beside them).
  static void embolden(GlyphCoverage& g, float size) {
    const int dx = std::max(1, static_cast<int>(std::lround(size / 13.f)));
    const int dy = size >= 24.f ? 1 : 0;
    const int w = g.width + dx, h = g.height + dy;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t v = 0;
        for (int sy = y - dy; sy <= y; ++sy)
          for (int sx = x - dx; sx <= x; ++sx)
            if (sx >= 0 && sy >= 0 && sx < g.width && sy < g.height)
              v = std::max(v, g.coverage[static_cast<std::size_t>(sy) * static_cast<std::size_t>(g.width) +
                                         static_cast<std::size_t>(sx)]);
        out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = v;
      }
    g.width = w;
    g.height = h;
    g.coverage = std::move(out);
  }

  // Picks the face for each code point (primary, else the CJK fallback) and lays the pen out.
  ShapedLine shape(FontFace* primary, const std::u32string& line, float size) {
    // Expects primary to be at the requested size already; the fallback gets its size in the loop
    // below.
    ShapedLine out;
    FontFace* fb = nullptr;
    bool fbTried = false;
    float pen = 0.f;
    unsigned prevIndex = 0;
    FontFace* prevFace = nullptr;
    for (char32_t cp : line) {
      FontFace* use = primary;
      unsigned index = primary->glyphIndex(cp);
      // An ASCII code point the primary lacks does not go to the fallback: it keeps glyph 0 and
      // that glyph's advance.
      if (index == 0 && cp >= 0x80) {
        // The fallback is opened at the first code point that needs it, once per line. If it
        // cannot take the size, the line goes on without it.
        if (!fbTried) {
          fbTried = true;
          fb = open(fallback());
          if (fb && !fb->setSize(size)) fb = nullptr;
        }
        if (fb) {
          const unsigned fbIndex = fb->glyphIndex(cp);
          if (fbIndex != 0) {
            use = fb;
            index = fbIndex;
          }
        }
      }
      // Glyph indices have meaning within one face, so there is no kerning where the face changes.
      // It is added before the item is stored, so it shifts this glyph and those after it.
      if (prevFace == use && prevIndex != 0) pen += use->kerning(prevIndex, index);
      out.items.push_back({use, index, pen});
      pen += use->advance(index);
      prevIndex = index;
      prevFace = use;
    }
    // A pen of 40.2 gives a width of 41, and a pen that negative kerning pulled below zero gives
    // 0.
    out.width = std::ceil(std::max(pen, 0.f));
    return out;
  }
};

FontMetrics& FontMetrics::instance() {
  static FontMetrics fm;
  return fm;
}

FontMetrics::FontMetrics() : impl_(std::make_unique<Impl>()) {}
FontMetrics::~FontMetrics() = default;

void FontMetrics::setForceDeterministic(bool force) { forceDeterministic_ = force; }

void FontMetrics::reset() { impl_->closeAll(); }

std::string FontMetrics::resolveFontFile(const std::string& fontName) { return impl_->resolve(fontName); }

std::string FontMetrics::resolveFallbackFile() { return impl_->fallback(); }

void FontMetrics::setBackend(FontBackend* backend) {
  // Closes the faces while the back end that made them is still the current one, and drops
  // resolutions that may not hold for the next one.
  impl_->closeAll();
  impl_->backend = backend ? backend : &buildFontBackend();
}

bool FontMetrics::isDeterministicFor(const std::string& fontName) {
  if (forceDeterministic_) return true;
  return impl_->open(impl_->resolve(fontName)) == nullptr;
}

static std::vector<std::u32string> splitLines(const std::string& utf8) {
  // Starting with one line means that "" gives one empty line and "a\n" gives two, so measure()
  // reports one line height for an empty text.
  std::vector<std::u32string> lines(1);
  for (char32_t cp : decodeUtf8(utf8)) {
    if (cp == U'\r') continue;
    if (cp == U'\n')
      lines.emplace_back();
    else
      lines.back().push_back(cp);
  }
  return lines;
}

float FontMetrics::lineHeight(const std::string& fontName, float size) {
  if (size <= 0.f) return 0.f;
  FontFace* f = forceDeterministic_ ? nullptr : impl_->open(impl_->resolve(fontName));
  // A face that refuses the size is treated like a missing font and falls back to the fixed
  // metrics.
  if (!f || !f->setSize(size)) return deterministic_metrics::lineHeight(size);
  return std::ceil(f->lineMetrics().height);
}

float FontMetrics::lineWidth(const std::u32string& line, const std::string& fontName, float size) {
  if (size <= 0.f) return 0.f;
  FontFace* f = forceDeterministic_ ? nullptr : impl_->open(impl_->resolve(fontName));
  if (!f || !f->setSize(size)) {
    float w = 0.f;
    for (char32_t cp : line) w += deterministic_metrics::advance(cp, size);
    return std::ceil(w);
  }
  return impl_->shape(f, line, size).width;
}

TextExtent FontMetrics::measure(const std::string& utf8, const std::string& fontName, float size) {
  TextExtent e;
  if (size <= 0.f) return e;
  const std::vector<std::u32string> lines = splitLines(utf8);
  for (const std::u32string& l : lines) e.width = std::max(e.width, lineWidth(l, fontName, size));
  e.height = lineHeight(fontName, size) * static_cast<float>(lines.size());
  return e;
}

bool FontMetrics::layout(const std::string& utf8, const std::string& fontName, float size, TextAlignment alignment,
                         int blockWidth, int blockHeight, TextLayout& out) {
  out = TextLayout();
  if (forceDeterministic_ || size <= 0.f || utf8.empty()) return false;
  const std::string file = impl_->resolve(fontName);
  FontFace* f = impl_->open(file);
  if (!f || !f->setSize(size)) return false;
  // Glyphs the bold Latin face lacks (Chinese) come thickened from the CJK face.
  const bool boldText = lower(file).find("bold") != std::string::npos;
  const std::vector<std::u32string> lines = splitLines(utf8);
  std::vector<ShapedLine> shaped;
  float widest = 0.f;
  for (const std::u32string& l : lines) {
    shaped.push_back(impl_->shape(f, l, size));
    widest = std::max(widest, shaped.back().width);
  }
  // shapeLine may have switched sizes on shared faces; the primary's metrics are read afresh.
  f->setSize(size);
  const FaceLineMetrics metrics = f->lineMetrics();
  const float lh = std::ceil(metrics.height);
  const float ascender = metrics.ascender;
  const int w = blockWidth > 0 ? blockWidth : static_cast<int>(widest);
  const int h = blockHeight > 0 ? blockHeight : static_cast<int>(lh * static_cast<float>(lines.size()));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  out.width = w;
  out.height = h;
  for (std::size_t li = 0; li < shaped.size(); ++li) {
    const ShapedLine& sl = shaped[li];
    float x0 = 0.f;
    if (alignment == TextAlignment::Center)
      x0 = std::floor((static_cast<float>(w) - sl.width) * 0.5f);
    else if (alignment == TextAlignment::Right)
      x0 = static_cast<float>(w) - sl.width;
    const float baseline = static_cast<float>(li) * lh + std::round(ascender);
    for (const ShapedLine::Item& it : sl.items) {
      const bool bold = boldText && it.face != f;
      std::shared_ptr<const GlyphCoverage> glyph = impl_->coverage(it.face, it.index, bold);
      if (!glyph || glyph->width <= 0 || glyph->height <= 0) continue;
      TextLayout::Glyph placed;
      // A thickened glyph is another picture than the plain one of the same face and index.
      placed.faceId = impl_->faceIds[it.face] | (bold ? kBoldFaceBit : 0);
      placed.index = it.index;
      placed.x = static_cast<int>(std::lround(x0 + it.penX)) + glyph->left;
      placed.y = static_cast<int>(baseline) - glyph->top;
      placed.coverage = std::move(glyph);
      out.glyphs.push_back(std::move(placed));
    }
  }
  return true;
}

void composeCoverage(const TextLayout::Glyph& glyph, int originX, int originY, int width, int height,
                     std::uint8_t* coverage) {
  // Needs a glyph whose coverage is set, as layout() leaves it, and a target of at least width x
  // height bytes.
  const GlyphCoverage& g = *glyph.coverage;
  // Shifts the glyph into the target's coordinates: x = 12 with originX = 10 lands in column 2.
  const int gx = glyph.x - originX;
  const int gy = glyph.y - originY;
  for (int row = 0; row < g.height; ++row) {
    const int y = gy + row;
    if (y < 0 || y >= height) continue;
    const std::uint8_t* src = g.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width);
    std::uint8_t* dst = coverage + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int col = 0; col < g.width; ++col) {
      const int x = gx + col;
      if (x < 0 || x >= width || src[col] == 0) continue;
      // Where glyphs overlap the stronger value stays: 200 and 90 give 200, while their sum of 290
      // would not fit in a byte.
      dst[x] = std::max(dst[x], src[col]);
    }
  }
}

bool FontMetrics::rasterize(const std::string& utf8, const std::string& fontName, float size, TextAlignment alignment,
                            int blockWidth, int blockHeight, TextBitmap& out) {
  out = TextBitmap();
  TextLayout text;
  if (!layout(utf8, fontName, size, alignment, blockWidth, blockHeight, text)) return false;
  const int w = text.width;
  const int h = text.height;
  // Starts at zero, which max() needs as its base; pixels no glyph touches end up fully
  // transparent.
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (const TextLayout::Glyph& g : text.glyphs) composeCoverage(g, 0, 0, w, h, coverage.data());
  out.width = w;
  out.height = h;
  out.rgba.resize(coverage.size() * 4);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    const std::uint8_t a = coverage[i];
    out.rgba[i * 4 + 0] = 255;
    out.rgba[i * 4 + 1] = 255;
    out.rgba[i * 4 + 2] = 255;
    out.rgba[i * 4 + 3] = a;
  }
  return true;
}

}  // namespace engine
