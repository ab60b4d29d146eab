/*
 * Turns the text of a bitmap font descriptor into lookup tables and places strings with them.
 * load() resolves the name, looks in a process-wide cache, and on a miss reads the file and hands
 * it to parse(), which goes line by line and stores pages, glyphs and kerning pairs. layout() then
 * walks a string with a pen, asking findGlyph() and getKerning() as it goes. One mutex guards the
 * cache's font map and counter; another, in each font, guards the set of missing code points,
 * which layout() changes although it is const.
 */
#include "engine/text/BitmapFont.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// key=value pairs of one descriptor line; values may be quoted ("a b") and carry commas.
struct LineFields {
  std::string tag;
  std::map<std::string, std::string> values;
  bool has(const char* key) const { return values.count(key) != 0; }
  // Reads a leading decimal number, so "12,3" gives 12 and text that starts with no number gives
  // the fallback. The clamp to plus or minus 10^9 keeps the cast to int in range: "5000000000"
  // becomes 1000000000.
  int integer(const char* key, int fallback = 0) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str()) return fallback;
    if (v > 1000000000L) return 1000000000;
    if (v < -1000000000L) return -1000000000;
    return static_cast<int>(v);
  }
  std::string text(const char* key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
};

// Scans once from left to right: page id=0 file="a b.png" gives the tag page, id -> 0 and file ->
// a b.png. A key without '=' is stored with an empty value, so has() is true for it while
// integer() returns the fallback. A repeated key keeps its last value.
LineFields splitLine(const std::string& line) {
  LineFields f;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipSpace();
  while (i < n && line[i] != ' ' && line[i] != '\t') f.tag.push_back(line[i++]);
  while (true) {
    skipSpace();
    if (i >= n) break;
    std::string key;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key.push_back(line[i++]);
    std::string value;
    if (i < n && line[i] == '=') {
      ++i;
      if (i < n && line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') value.push_back(line[i++]);
        // Steps over the closing quote. An unterminated quote has already taken the rest of the
        // line, so there is nothing to step over.
        if (i < n) ++i;
      } else {
        while (i < n && line[i] != ' ' && line[i] != '\t') value.push_back(line[i++]);
      }
    }
    // In "=5" the key is empty: the value is consumed so that the scan moves on, but it is not
    // stored.
    if (!key.empty()) f.values[key] = value;
  }
  return f;
}

// Keeps the trailing slash so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/", a bare "a.fnt" gives "".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first code point fills the upper 32 bits and the second the lower, so (65, 86) and (86, 65)
// are different keys and no two pairs collide.
std::uint64_t kerningKey(char32_t a, char32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint64_t>(b);
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const BitmapFont>> fonts;
  int parses = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& fntPath) {
  auto font = std::make_shared<BitmapFont>();
  font->path_ = fntPath;
  const std::string folder = folderOf(fntPath);
  bool haveCommon = false;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int badLines = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the '\r' of a CRLF line in place, and it would end up in the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const LineFields f = splitLine(line);
    if (f.tag == "common") {
      font->lineHeight_ = f.integer("lineHeight");
      font->base_ = f.integer("base");
      font->scaleW_ = f.integer("scaleW");
      font->scaleH_ = f.integer("scaleH");
      haveCommon = font->lineHeight_ > 0;
    } else if (f.tag == "page") {
      const std::string file = f.text("file");
      if (!f.has("id") || file.empty()) {
        ++badLines;
        continue;
      }
      font->pages_[f.integer("id")] = folder + file;
    } else if (f.tag == "char") {
      if (!f.has("id")) {
        ++badLines;
        continue;
      }
      // The default of -1 makes an id that is present but not numeric fail the range check below.
      const int id = f.integer("id", -1);
      if (id < 0 || id > 0x10FFFF) {
        ++badLines;
        continue;
      }
      Glyph g;
      g.id = static_cast<char32_t>(id);
      g.x = f.integer("x");
      g.y = f.integer("y");
      g.width = f.integer("width");
      g.height = f.integer("height");
      g.xoffset = f.integer("xoffset");
      g.yoffset = f.integer("yoffset");
      g.xadvance = f.integer("xadvance");
      g.page = f.integer("page");
      if (g.width < 0 || g.height < 0) {
        ++badLines;
        continue;
      }
      font->glyphs_[g.id] = g;
    } else if (f.tag == "kerning") {
      const int a = f.integer("first", -1);
      const int b = f.integer("second", -1);
      if (a < 0 || b < 0) {
        ++badLines;
        continue;
      }
      font->kernings_[kerningKey(static_cast<char32_t>(a), static_cast<char32_t>(b))] = f.integer("amount");
    }
    // info, chars, kernings and unknown tags carry nothing the layout needs.
  }
  if (badLines > 0) log("BitmapFont: %s: skipped %d malformed line(s)", fntPath.c_str(), badLines);
  if (!haveCommon) {
    log("BitmapFont: %s: no 'common' line with a positive lineHeight", fntPath.c_str());
    return nullptr;
  }
  if (font->pages_.empty()) {
    log("BitmapFont: %s: no 'page' line", fntPath.c_str());
    return nullptr;
  }
  return font;
}

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
  FileUtils* files = FileUtils::instance();
  const std::string fullPath = files->fullPathForFilename(fntFile);
  Cache& c = cache();
  {
    // The lock ends with this block, so the reading and parsing below run without holding it.
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.fonts.find(fullPath);
    if (it != c.fonts.end()) return it->second;
  }
  if (!files->isFileExist(fullPath)) {
    log("BitmapFont: cannot find \"%s\"", fntFile.c_str());
    return nullptr;
  }
  const std::string text = files->getStringFromFile(fullPath);
  // Page paths are built from the name as requested; fullPath serves to read the file and as the
  // cache key.
  std::shared_ptr<const BitmapFont> font = parse(text, fntFile);
  // A failure is not cached, so the next call tries the file again.
  if (!font) return nullptr;
  std::lock_guard<std::mutex> lock(c.mutex);
  ++c.parses;
  c.fonts[fullPath] = font;
  return font;
}

void BitmapFont::clearCache() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Drops the cache's own references; a font still held elsewhere lives on.
  c.fonts.clear();
  c.parses = 0;
}

int BitmapFont::parseCount() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.parses;
}

std::string BitmapFont::getPageFile(int page) const {
  auto it = pages_.find(page);
  return it == pages_.end() ? std::string() : it->second;
}

const BitmapFont::Glyph* BitmapFont::findGlyph(char32_t cp) const {
  auto it = glyphs_.find(cp);
  return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(char32_t first, char32_t second) const {
  auto it = kernings_.find(kerningKey(first, second));
  return it == kernings_.end() ? 0 : it->second;
}

BitmapFont::Extent BitmapFont::layout(const std::u32string& text, std::vector<PlacedGlyph>& out,
                                      std::vector<float>* lineWidths) const {
  // The glyph pointers put into out refer to this font's own table, so the font must outlive them.
  // An empty text still counts as one line and gives an extent of 0 x lineHeight.
  out.clear();
  if (lineWidths) lineWidths->clear();
  int lines = 1;
  float pen = 0.f;
  float widest = 0.f;
  char32_t previous = 0;
  // Glyphs are first placed with y measured down from the block's top; flipped once the height is known.
  for (char32_t cp : text) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      if (lineWidths) lineWidths->push_back(pen);
      if (pen > widest) widest = pen;
      pen = 0.f;
      previous = 0;
      ++lines;
      continue;
    }
    // A missing glyph leaves pen and previous as they were, so its two neighbours are kerned as if
    // they were adjacent.
    const Glyph* g = findGlyph(cp);
    if (!g) {
      std::lock_guard<std::mutex> lock(missingMutex_);
      if (reportedMissing_.insert(cp).second)
        log("BitmapFont: %s has no glyph for U+%04X, skipped", path_.c_str(), static_cast<unsigned>(cp));
      continue;
    }
    if (previous) pen += static_cast<float>(getKerning(previous, cp));
    PlacedGlyph p;
    p.glyph = g;
    p.line = lines - 1;
    p.x = pen + static_cast<float>(g->xoffset);
    p.width = static_cast<float>(g->width);
    p.height = static_cast<float>(g->height);
    // Temporarily the distance from the block top to the glyph's bottom edge.
    // In float: a descriptor's line height and offsets may be as large as 10^9 each, and their int sums
    // would overflow.
    p.y = static_cast<float>(p.line) * static_cast<float>(lineHeight_) + static_cast<float>(g->yoffset) +
          static_cast<float>(g->height);
    // A glyph without area, such as a typical space, adds no quad but still moves the pen.
    if (g->width > 0 && g->height > 0) out.push_back(p);
    pen += static_cast<float>(g->xadvance);
    previous = cp;
  }
  if (lineWidths) lineWidths->push_back(pen);
  if (pen > widest) widest = pen;
  Extent e;
  e.width = widest;
  e.height = static_cast<float>(lines) * static_cast<float>(lineHeight_);
  // With two lines of height 10, a first-line glyph with yoffset 2 and height 7 has its bottom
  // edge 9 below the top, so its y becomes 20 - 9 = 11.
  for (PlacedGlyph& p : out) p.y = e.height - p.y;
  return e;
}

}  // namespace engine
