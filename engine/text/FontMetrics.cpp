#include "engine/text/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace deterministic_metrics {
float advance(char32_t cp, float size) { return cp < 0x80 ? 0.5f * size : 1.0f * size; }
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

FontRoute boldRoute() {
  return {{"fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans.ttf"},
          "DejaVu Sans:bold",
          {std::string(kDejaVuDir) + "DejaVuSans-Bold.ttf", std::string(kDejaVuDir) + "DejaVuSans.ttf"}};
}

FontRoute cjkRoute() {
  return {{"fonts/wqy-microhei.ttc"},
          ":lang=zh-cn",
          {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}};
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const char* suffix) {
  const std::string t(suffix);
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
  FontRoute r = regularRoute();
  r.fontconfigPattern = name;  // an unknown family: let fontconfig choose, then fall back to DejaVu
  return r;
}

bool diskFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct ShapedLine {
  struct Item {
    FT_Face face;
    FT_UInt index;
    float penX;
  };
  std::vector<Item> items;
  float width = 0;
};

}  // namespace

struct FontMetrics::Impl {
  FT_Library library = nullptr;
  bool libraryFailed = false;
  struct Face {
    FT_Face face = nullptr;
    std::vector<unsigned char> memory;  // backing store for faces opened from the file overlay
    float setSize = -1.f;
  };
  std::map<std::string, std::unique_ptr<Face>> faces;  // by resolved file
  std::map<std::string, std::string> resolved;         // font name -> file ("" = none)
  bool fallbackResolved = false;
  std::string fallbackFile;

  ~Impl() { closeAll(); }

  void closeAll() {
    for (auto& kv : faces)
      if (kv.second->face) FT_Done_Face(kv.second->face);
    faces.clear();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
    libraryFailed = false;
    resolved.clear();
    fallbackResolved = false;
    fallbackFile.clear();
  }

  bool ensureLibrary() {
    if (library) return true;
    if (libraryFailed) return false;
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      libraryFailed = true;
      log("FontMetrics: FreeType could not be initialised; text uses fixed metrics");
      return false;
    }
    return true;
  }

  static std::string packageFile(const std::string& name) {
    FileUtils* files = FileUtils::instance();
    const std::string full = files->fullPathForFilename(name);
    return files->isFileExist(full) ? full : std::string();
  }

  static std::string fontconfigFile(const std::string& pattern) {
    if (pattern.empty()) return {};
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
      FcConfigSubstitute(config, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config, pat, &result);
      if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
          file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return diskFileExists(file) ? file : std::string();
  }

  // The first candidate of the route that FreeType can open (a corrupt package font falls through
  // to the next one).
  std::string follow(const FontRoute& route) {
    for (const std::string& f : route.packageFiles) {
      std::string p = packageFile(f);
      if (!p.empty() && open(p)) return p;
    }
    std::string p = fontconfigFile(route.fontconfigPattern);
    if (!p.empty() && open(p)) return p;
    for (const std::string& f : route.systemFiles)
      if (diskFileExists(f) && open(f)) return f;
    return {};
  }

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
    if (!fallbackResolved) {
      fallbackResolved = true;
      fallbackFile = follow(cjkRoute());
      if (fallbackFile.empty()) log("FontMetrics: no CJK font found; Chinese text may show blank glyphs");
    }
    return fallbackFile;
  }

  Face* open(const std::string& file) {
    if (file.empty() || !ensureLibrary()) return nullptr;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second->face ? it->second.get() : nullptr;
    auto face = std::make_unique<Face>();
    FT_Error err = 1;
    if (diskFileExists(file)) {
      err = FT_New_Face(library, file.c_str(), 0, &face->face);
    } else {
      // A font registered in the file overlay (tests) lives only in memory.
      face->memory = FileUtils::instance()->getFileData(file);
      if (!face->memory.empty())
        err =
            FT_New_Memory_Face(library, face->memory.data(), static_cast<FT_Long>(face->memory.size()), 0, &face->face);
    }
    if (err != 0) {
      face->face = nullptr;
      log("FontMetrics: cannot open font \"%s\" (FreeType error %d)", file.c_str(), static_cast<int>(err));
    }
    Face* raw = face.get();
    faces[file] = std::move(face);
    return raw->face ? raw : nullptr;
  }

  // Picks the face for each code point (primary, else the CJK fallback) and lays the pen out.
  ShapedLine shape(Face* primary, const std::u32string& line, float size) {
    ShapedLine out;
    Face* fb = nullptr;
    bool fbTried = false;
    float pen = 0.f;
    FT_UInt prevIndex = 0;
    FT_Face prevFace = nullptr;
    for (char32_t cp : line) {
      Face* use = primary;
      FT_UInt index = FT_Get_Char_Index(primary->face, cp);
      if (index == 0 && cp >= 0x80) {
        if (!fbTried) {
          fbTried = true;
          fb = open(fallback());
          if (fb && !setSize(fb, size)) fb = nullptr;
        }
        if (fb) {
          const FT_UInt fbIndex = FT_Get_Char_Index(fb->face, cp);
          if (fbIndex != 0) {
            use = fb;
            index = fbIndex;
          }
        }
      }
      if (prevFace == use->face && prevIndex != 0 && FT_HAS_KERNING(use->face)) {
        FT_Vector k{};
        if (FT_Get_Kerning(use->face, prevIndex, index, FT_KERNING_DEFAULT, &k) == 0)
          pen += static_cast<float>(k.x) / 64.f;
      }
      out.items.push_back({use->face, index, pen});
      if (FT_Load_Glyph(use->face, index, FT_LOAD_NO_BITMAP) == 0)
        pen += static_cast<float>(use->face->glyph->advance.x) / 64.f;
      prevIndex = index;
      prevFace = use->face;
    }
    out.width = std::ceil(std::max(pen, 0.f));
    return out;
  }

  static bool setSize(Face* f, float size) {
    if (f->setSize == size) return true;
    const FT_F26Dot6 s = static_cast<FT_F26Dot6>(std::lround(std::max(size, 1.f) * 64.f));
    if (FT_Set_Char_Size(f->face, 0, s, 72, 72) != 0) return false;
    f->setSize = size;
    return true;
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

bool FontMetrics::isDeterministicFor(const std::string& fontName) {
  if (forceDeterministic_) return true;
  return impl_->open(impl_->resolve(fontName)) == nullptr;
}

static std::vector<std::u32string> splitLines(const std::string& utf8) {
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
  Impl::Face* f = forceDeterministic_ ? nullptr : impl_->open(impl_->resolve(fontName));
  if (!f || !Impl::setSize(f, size)) return deterministic_metrics::lineHeight(size);
  return std::ceil(static_cast<float>(f->face->size->metrics.height) / 64.f);
}

float FontMetrics::lineWidth(const std::u32string& line, const std::string& fontName, float size) {
  if (size <= 0.f) return 0.f;
  Impl::Face* f = forceDeterministic_ ? nullptr : impl_->open(impl_->resolve(fontName));
  if (!f || !Impl::setSize(f, size)) {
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

bool FontMetrics::rasterize(const std::string& utf8, const std::string& fontName, float size, TextAlignment alignment,
                            int blockWidth, int blockHeight, TextBitmap& out) {
  out = TextBitmap();
  if (forceDeterministic_ || size <= 0.f || utf8.empty()) return false;
  Impl::Face* f = impl_->open(impl_->resolve(fontName));
  if (!f || !Impl::setSize(f, size)) return false;
  const std::vector<std::u32string> lines = splitLines(utf8);
  std::vector<ShapedLine> shaped;
  float widest = 0.f;
  for (const std::u32string& l : lines) {
    shaped.push_back(impl_->shape(f, l, size));
    widest = std::max(widest, shaped.back().width);
  }
  // shapeLine may have switched sizes on shared faces; the primary's metrics are read afresh.
  Impl::setSize(f, size);
  const float lh = std::ceil(static_cast<float>(f->face->size->metrics.height) / 64.f);
  const float ascender = static_cast<float>(f->face->size->metrics.ascender) / 64.f;
  const int w = blockWidth > 0 ? blockWidth : static_cast<int>(widest);
  const int h = blockHeight > 0 ? blockHeight : static_cast<int>(lh * static_cast<float>(lines.size()));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  bool any = false;
  for (std::size_t li = 0; li < shaped.size(); ++li) {
    const ShapedLine& sl = shaped[li];
    float x0 = 0.f;
    if (alignment == TextAlignment::Center)
      x0 = std::floor((static_cast<float>(w) - sl.width) * 0.5f);
    else if (alignment == TextAlignment::Right)
      x0 = static_cast<float>(w) - sl.width;
    const float baseline = static_cast<float>(li) * lh + std::round(ascender);
    for (const ShapedLine::Item& it : sl.items) {
      if (FT_Load_Glyph(it.face, it.index, FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = it.face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.buffer == nullptr) continue;
      const int gx = static_cast<int>(std::lround(x0 + it.penX)) + g->bitmap_left;
      const int gy = static_cast<int>(baseline) - g->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int y = gy + static_cast<int>(row);
        if (y < 0 || y >= h) continue;
        const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int x = gx + static_cast<int>(col);
          if (x < 0 || x >= w || src[col] == 0) continue;
          std::uint8_t& dst =
              coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
          dst = std::max(dst, src[col]);
          any = true;
        }
      }
    }
  }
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
  (void)any;
  return true;
}

}  // namespace engine
