// FreeType faces, and installed fonts found through fontconfig or at the system's usual places.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontBackend.h"

namespace engine {

namespace {

// True just for regular files, so a directory with a font's name is not taken for a font; stat
// follows symbolic links.
bool diskFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The library outlives every face opened with it, whatever the order of destruction at exit.
struct Library {
  // Stays null when initialisation fails, which keeps the destructor from closing a library that
  // was never opened.
  FT_Library handle = nullptr;
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

// One open face with its current size. The destructor body closes the face before the members go,
// so both the library and the bytes of a face opened from memory are still there when FT_Done_Face
// runs.
class FreeTypeFace : public FontFace {
 public:
  FreeTypeFace(std::shared_ptr<Library> library, FT_Face face, std::vector<unsigned char> memory)
      : library_(std::move(library)), face_(face), memory_(std::move(memory)) {}
  ~FreeTypeFace() override { FT_Done_Face(face_); }

  bool setSize(float size) override {
    if (size_ == size) return true;
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel: 12.3 becomes 787,
    // about 12.297 pixels. Sizes below 1 are raised to 1, yet size_ keeps the size asked for, so
    // asking again returns early.
    const FT_F26Dot6 s = static_cast<FT_F26Dot6>(std::lround(std::max(size, 1.f) * 64.f));
    if (FT_Set_Char_Size(face_, 0, s, 72, 72) != 0) return false;
    size_ = size;
    return true;
  }
  float currentSize() const override { return size_; }

  unsigned glyphIndex(char32_t cp) override { return FT_Get_Char_Index(face_, cp); }

  // Loads the glyph at the current size, so setSize must come first; the result is in 1/64 pixel,
  // and 576 means 9 pixels. A glyph that fails to load takes no width.
  float advance(unsigned glyph) override {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP) != 0) return 0.f;
    return static_cast<float>(face_->glyph->advance.x) / 64.f;
  }

  // The adjustment to add between the two glyphs, usually negative. The default mode gives it
  // scaled to the current size and grid-fitted, in 1/64 pixel.
  float kerning(unsigned left, unsigned right) override {
    if (!FT_HAS_KERNING(face_)) return 0.f;
    FT_Vector k{};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0.f;
    return static_cast<float>(k.x) / 64.f;
  }

  // Reads the metrics FreeType scaled at the last size change, so they follow setSize.
  FaceLineMetrics lineMetrics() override {
    FaceLineMetrics m;
    m.height = static_cast<float>(face_->size->metrics.height) / 64.f;
    m.ascender = static_cast<float>(face_->size->metrics.ascender) / 64.f;
    return m;
  }

  bool renderGlyph(unsigned glyph, GlyphCoverage& out) override {
    out = GlyphCoverage();
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot g = face_->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // A glyph without pixels, such as a space, has no buffer and ends here too, so false does not
    // have to mean an error; out is then left empty.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.buffer == nullptr) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // Rows in FreeType's bitmap lie pitch bytes apart, which may exceed the width; copying row by
    // row packs them to exactly width bytes each.
    for (unsigned row = 0; row < bm.rows; ++row)
      std::copy_n(bm.buffer + static_cast<long>(row) * bm.pitch, bm.width,
                  out.coverage.begin() + static_cast<long>(row) * out.width);
    return true;
  }

 private:
  std::shared_ptr<Library> library_;
  FT_Face face_;
  std::vector<unsigned char> memory_;  // backing store of faces opened from the file overlay
  float size_ = -1.f;
};

class FreeTypeFontBackend : public FontBackend {
 public:
  std::unique_ptr<FontFace> openFace(const std::string& file) override {
    if (file.empty() || !ensureLibrary()) return nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned char> memory;
    // Starts as a failure, so a file found neither on disk nor in the overlay, which calls no
    // FreeType function, is reported below.
    FT_Error err = 1;
    if (diskFileExists(file)) {
      err = FT_New_Face(library_->handle, file.c_str(), 0, &face);
    } else {
      // A font registered in the file overlay (tests) lives only in memory.
      memory = FileUtils::instance()->getFileData(file);
      if (!memory.empty())
        err = FT_New_Memory_Face(library_->handle, memory.data(), static_cast<FT_Long>(memory.size()), 0, &face);
    }
    if (err != 0) {
      log("FontMetrics: cannot open font \"%s\" (FreeType error %d)", file.c_str(), static_cast<int>(err));
      return nullptr;
    }
    // FreeType reads a memory face from the given bytes for as long as it is open. Moving the
    // vector hands over its buffer without changing the address, so the face's pointer stays
    // valid.
    return std::make_unique<FreeTypeFace>(library_, face, std::move(memory));
  }

  // Lists candidates in order of preference: fontconfig's match first, then the system files that
  // exist, in the order given.
  std::vector<std::string> installedFonts(const std::string& pattern,
                                          const std::vector<std::string>& systemFiles) override {
    std::vector<std::string> files;
    std::string matched = fontconfigFile(pattern);
    if (!matched.empty()) files.push_back(std::move(matched));
    for (const std::string& f : systemFiles)
      if (diskFileExists(f)) files.push_back(f);
    return files;
  }

 private:
  // Starts FreeType on first use. A failure is remembered, so it is logged once and later calls
  // return at once.
  bool ensureLibrary() {
    if (library_) return true;
    if (libraryFailed_) return false;
    auto lib = std::make_shared<Library>();
    if (FT_Init_FreeType(&lib->handle) != 0) {
      lib->handle = nullptr;
      libraryFailed_ = true;
      log("FontMetrics: FreeType could not be initialised; text uses fixed metrics");
      return false;
    }
    library_ = std::move(lib);
    return true;
  }

  // Asks fontconfig for the closest installed font, which may belong to another family than the
  // pattern names. The configuration is loaded and released within each call, so repeated calls
  // are costly.
  static std::string fontconfigFile(const std::string& pattern) {
    if (pattern.empty()) return {};
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
      // Both substitutions have to precede FcFontMatch: they apply the configured rules and fill
      // in what the pattern leaves open.
      FcConfigSubstitute(config, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config, pat, &result);
      if (match) {
        // The path belongs to the matched pattern, so it is copied into file before that pattern
        // is destroyed.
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

  std::shared_ptr<Library> library_;
  bool libraryFailed_ = false;
};

}  // namespace

// Created on the first call and shared from then on; faces hold the library themselves and may
// outlive it.
FontBackend& freeTypeFontBackend() {
  static FreeTypeFontBackend backend;
  return backend;
}

}  // namespace engine
