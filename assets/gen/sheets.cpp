// Sprite sheets: data/sheets.txt lists which frames go into which sheet; frames are trimmed
// to their visible pixels and shelf-packed into the sheet's texture (sheets naming the same
// texture share it: a page), and a property list per sheet names each frame's rectangle in it,
// offset and untrimmed size. Loose picture files are written
// from the same registry.
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core.h"

namespace gen {
namespace {

// One output sheet: the names come from its "sheet" line, the frames from the lines after it.
// writeSheets sorts the frames and drops duplicates before writeSheet sees them.
struct Sheet {
  std::string plist, texture;
  std::vector<std::string> frames;
};

struct Trim {
  int x = 0, y = 0, w = 0, h = 0;  // visible part inside the untrimmed picture (y down)
};

// Scans the pixels for the smallest box that holds those with any alpha.
Trim trimOf(cairo_surface_t* s) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  // The bounds start inside out, so the first visible pixel sets all four; x1 stays -1 only when
  // no pixel is visible.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(d + y * stride);
    for (int x = 0; x < w; ++x) {
      // In ARGB32 alpha is the top byte of the native-endian word, so even a faint pixel counts as
      // visible.
      if ((row[x] >> 24) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return Trim{0, 0, 1, 1};  // fully transparent: keep one pixel
  // Both ends are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
  return Trim{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool isPattern(const std::string& t) { return t.find_first_of("*?[") != std::string::npos; }

// Puts "_en" before the extension: "title.png" becomes "title_en.png". The name needs a dot, or
// substr throws std::out_of_range.
std::string enName(const std::string& name) {
  size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_en" + name.substr(dot);
}

// Expands a token of the sheet list into picture names.
std::vector<std::string> expand(const std::string& token, const std::vector<std::string>& all) {
  std::vector<std::string> out;
  // This suffix is tested before wildcards, so "title.png+en" gives the picture and its "_en"
  // twin, while a pattern in front of "+en" is taken as a plain name.
  if (token.size() > 3 && token.compare(token.size() - 3, 3, "+en") == 0) {
    std::string base = token.substr(0, token.size() - 3);
    out = {base, enName(base)};
  } else if (isPattern(token)) {
    for (const auto& n : all)
      if (fnmatch(token.c_str(), n.c_str(), 0) == 0) out.push_back(n);
    if (out.empty()) throw std::runtime_error("sheets.txt: pattern matches nothing: " + token);
  } else {
    out = {token};
  }
  for (const auto& n : out)
    if (!registry().has(n)) throw std::runtime_error("sheets.txt: no picture named " + n);
  return out;
}

struct Placed {
  std::string name;
  Trim trim;
  int x = 0, y = 0;
};

// Smallest power of two that is at least v, but not under 64: 10 gives 64, 65 gives 128.
int nextPow2(int v) {
  int p = 64;
  while (p < v) p *= 2;
  return p;
}

// Shelf packing into a fixed width; returns the used height.
int pack(std::vector<Placed>& items, int width, int pad) {
  int x = pad, y = pad, shelf = 0;
  for (auto& it : items) {
    // An item too wide even for an empty shelf rules this width out; writeSheet then goes on to
    // the next.
    if (it.trim.w + 2 * pad > width) return -1;
    // With width 64 and pad 2, two items 30 wide need two shelves: the second would start at 34,
    // and 34 + 30 + 2 = 66.
    if (x + it.trim.w + pad > width) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    it.x = x;
    it.y = y;
    x += it.trim.w + pad;
    shelf = std::max(shelf, it.trim.h);
  }
  return y + shelf + pad;
}

// Maximal-rectangles packing into a fixed width (best short side fit, each frame at the free
// rectangle that leaves the least on its shorter side): fills the room beside short frames that
// shelves leave empty. Returns the used height, or -1 when a frame is wider than the page.
int packMaxRects(std::vector<Placed>& items, int width, int pad, int maxHeight) {
  struct R {
    int x, y, w, h;
  };
  std::vector<R> free{{pad, pad, width - pad, maxHeight - pad}};
  int used = 0;
  for (auto& it : items) {
    const int w = it.trim.w + pad, h = it.trim.h + pad;  // the frame and the gap after it
    if (it.trim.w + 2 * pad > width) return -1;
    int best = -1, bestShort = 0, bestLong = 0;
    for (std::size_t i = 0; i < free.size(); ++i) {
      const R& f = free[i];
      if (f.w < w || f.h < h) continue;
      const int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
      // Lower rows first on a tie, so the page stays short.
      if (best < 0 || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
          (shortSide == bestShort && longSide == bestLong && f.y < free[best].y)) {
        best = static_cast<int>(i);
        bestShort = shortSide;
        bestLong = longSide;
      }
    }
    if (best < 0) return -1;
    const R placed{free[best].x, free[best].y, w, h};
    it.x = placed.x;
    it.y = placed.y;
    used = std::max(used, placed.y + h);
    std::vector<R> next;
    for (const R& f : free) {
      if (placed.x >= f.x + f.w || placed.x + placed.w <= f.x || placed.y >= f.y + f.h || placed.y + placed.h <= f.y) {
        next.push_back(f);
        continue;
      }
      if (placed.x > f.x) next.push_back({f.x, f.y, placed.x - f.x, f.h});
      if (placed.x + placed.w < f.x + f.w)
        next.push_back({placed.x + placed.w, f.y, f.x + f.w - placed.x - placed.w, f.h});
      if (placed.y > f.y) next.push_back({f.x, f.y, f.w, placed.y - f.y});
      if (placed.y + placed.h < f.y + f.h)
        next.push_back({f.x, placed.y + placed.h, f.w, f.y + f.h - placed.y - placed.h});
    }
    // Drops free rectangles inside others.
    free.clear();
    for (std::size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (std::size_t j = 0; j < next.size() && !inside; ++j) {
        if (i == j) continue;
        const R& a = next[i];
        const R& b = next[j];
        const bool contained = a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
        inside = contained && (!(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) || j < i);
      }
      if (!inside) free.push_back(next[i]);
    }
  }
  return used;
}

void extrudeEdges(cairo_surface_t* tex, const Placed& it, const Picture& p) {
  const int stride = cairo_image_surface_get_stride(tex);
  unsigned char* d = cairo_image_surface_get_data(tex);
  auto px = [&](int x, int y) -> uint32_t& { return reinterpret_cast<uint32_t*>(d + y * stride)[x]; };
  const bool left = it.trim.x == 0, top = it.trim.y == 0;
  const bool right = it.trim.x + it.trim.w == p.w, bottom = it.trim.y + it.trim.h == p.h;
  const int x0 = it.x, y0 = it.y, x1 = it.x + it.trim.w - 1, y1 = it.y + it.trim.h - 1;
  for (int y = y0; y <= y1; ++y) {
    if (left) px(x0 - 1, y) = px(x0, y);
    if (right) px(x1 + 1, y) = px(x1, y);
  }
  // Rows after columns, so the corners take the corner texel.
  const int from = left ? x0 - 1 : x0, to = right ? x1 + 1 : x1;
  for (int x = from; x <= to; ++x) {
    if (top) px(x, y0 - 1) = px(x, y0);
    if (bottom) px(x, y1 + 1) = px(x, y1);
  }
}

std::string plistHeader() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n";
}

// Packs the frames of every sheet naming the same texture into that one texture (a page when
// there are several sheets: at most kMaxPage pixels a side) and writes each sheet's property list
// against it. Frames sit kPad transparent pixels apart, so filtering never reaches a neighbour.
// Pictures named in `untrimmed` keep their whole size (drawn whole from the page, as particles are).
void writePage(const std::vector<Sheet>& sheets, const std::set<std::string>& untrimmed) {
  constexpr int kPad = 2;
  constexpr int kMaxSheet = 4096;
  constexpr int kMaxPage = 2048;
  const bool page = sheets.size() > 1;
  const int maxSide = page ? kMaxPage : kMaxSheet;
  const std::string& texture = sheets.front().texture;
  std::set<std::string> names;
  for (const Sheet& sheet : sheets) names.insert(sheet.frames.begin(), sheet.frames.end());
  std::vector<Placed> items;
  for (const auto& n : names) {
    cairo_surface_t* picture = registry().render(n);
    const Trim whole{0, 0, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)};
    items.push_back(Placed{n, untrimmed.count(n) ? whole : trimOf(picture), 0, 0});
  }
  std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
    return a.trim.h != b.trim.h ? a.trim.h > b.trim.h : a.trim.w > b.trim.w;
  });
  // The smallest texture either packing reaches (shelves first: they keep a sheet's layout when
  // the maximal rectangles gain nothing).
  int bestW = 0, bestH = 0;
  long bestArea = -1;
  std::vector<Placed> best;
  for (int method = 0; method < 2; ++method) {
    for (int w = 64; w <= maxSide; w *= 2) {
      std::vector<Placed> trial = items;
      int used = method == 0 ? pack(trial, w, kPad) : packMaxRects(trial, w, kPad, maxSide);
      if (used < 0) continue;
      int h = nextPow2(used);
      if (h > maxSide) continue;
      long area = static_cast<long>(w) * h;
      if (bestArea < 0 || area < bestArea || (area == bestArea && std::abs(w - h) < std::abs(bestW - bestH))) {
        bestArea = area;
        bestW = w;
        bestH = h;
        best = trial;
      }
    }
  }
  if (bestArea < 0) {
    throw std::runtime_error(texture + " does not fit in " + std::to_string(maxSide) + " x " + std::to_string(maxSide) +
                             " (sheet " + sheets.front().plist + ")");
  }
  items = best;

  cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bestW, bestH);
  cairo_t* cr = cairo_create(tex);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const auto& it : items) {
    cairo_set_source_surface(cr, registry().render(it.name), it.x - it.trim.x, it.y - it.trim.y);
    cairo_rectangle(cr, it.x, it.y, it.trim.w, it.trim.h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(tex);
  // Where a frame reaches its picture's edge, the texels beyond it repeat the edge (one of the
  // kPad gap's pixels), as a picture of its own clamps to its edge: filtering across the frame's
  // border reads what the picture file alone would give.
  for (const auto& it : items) extrudeEdges(tex, it, registry().get(it.name));
  cairo_surface_mark_dirty(tex);
  writePicture(texture, tex);
  cairo_surface_destroy(tex);

  std::map<std::string, const Placed*> placed;
  for (const auto& it : items) placed[it.name] = &it;
  for (const Sheet& sheet : sheets) {
    std::ostringstream o;
    o << plistHeader() << "<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const auto& name : sheet.frames) {
      const Placed& it = *placed.at(name);
      const Picture& p = registry().get(it.name);
      // offset: centre of the visible part from the centre of the untrimmed picture, y up
      double ox = (it.trim.x + it.trim.w / 2.0) - p.w / 2.0;
      double oy = p.h / 2.0 - (it.trim.y + it.trim.h / 2.0);
      char buf[512];
      std::snprintf(buf, sizeof buf,
                    "    <key>%s</key>\n    <dict>\n"
                    "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                    "      <key>offset</key><string>{%g,%g}</string>\n"
                    "      <key>rotated</key><false/>\n"
                    "      <key>sourceColorRect</key><string>{{%d,%d},{%d,%d}}</string>\n"
                    "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                    it.name.c_str(), it.x, it.y, it.trim.w, it.trim.h, ox, oy, it.trim.x, it.trim.y, it.trim.w,
                    it.trim.h, p.w, p.h);
      o << buf;
    }
    o << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>size</key><string>{" << bestW << "," << bestH << "}</string>\n"
      << "    <key>textureFileName</key><string>" << texture << "</string>\n";
    // A page is released with the last sheet on it (SpriteFrameCache::removeSheet).
    if (page) o << "    <key>page</key><true/>\n";
    o << "  </dict>\n</dict>\n</plist>\n";
    writeText(sheet.plist, o.str());
  }
  std::printf("vt_package_gen: %s %d x %d, %zu frames of %zu sheet%s\n", texture.c_str(), bestW, bestH, items.size(),
              sheets.size(), page ? "s" : "");
}

}  // namespace

void writeSheets(const std::string& dataDir) {
  const std::vector<std::string> all = registry().names();
  std::vector<Sheet> sheets;
  std::set<std::string> loose;
  std::set<std::string> untrimmed;
  std::vector<std::string> looseStaticExcept;
  bool looseStatic = false;
  for (const std::string& line : readLines(dataDir + "/sheets.txt")) {
    std::vector<std::string> w = splitWs(line);
    if (w[0] == "sheet") {
      if (w.size() != 3) throw std::runtime_error("sheets.txt: 'sheet <plist> <texture>': " + line);
      sheets.push_back(Sheet{w[1], w[2], {}});
    } else if (w[0] == "loose") {
      for (size_t i = 1; i < w.size(); ++i)
        for (auto& n : expand(w[i], all)) loose.insert(n);
    } else if (w[0] == "untrimmed") {
      for (size_t i = 1; i < w.size(); ++i)
        for (auto& n : expand(w[i], all)) untrimmed.insert(n);
    } else if (w[0] == "loose-static-except") {
      looseStatic = true;
      looseStaticExcept.insert(looseStaticExcept.end(), w.begin() + 1, w.end());
    } else {
      if (sheets.empty()) throw std::runtime_error("sheets.txt: frames before the first sheet: " + line);
      for (auto& tok : w)
        for (auto& n : expand(tok, all)) sheets.back().frames.push_back(n);
    }
  }
  for (auto& s : sheets) {
    std::sort(s.frames.begin(), s.frames.end());
    s.frames.erase(std::unique(s.frames.begin(), s.frames.end()), s.frames.end());
    if (looseStatic) {
      for (auto& n : s.frames) {
        bool anim = false;
        for (auto& pat : looseStaticExcept) anim = anim || fnmatch(pat.c_str(), n.c_str(), 0) == 0;
        if (!anim) loose.insert(n);
      }
    }
  }
  for (auto& s : sheets) {
    if (loose.count(s.texture) || loose.count(s.plist))
      throw std::runtime_error("sheets.txt: loose picture " + s.texture + " would overwrite a sheet's file");
  }
  // render everything first, in parallel, then pack and write
  std::set<std::string> needed(loose.begin(), loose.end());
  for (auto& s : sheets) needed.insert(s.frames.begin(), s.frames.end());
  std::vector<std::function<void()>> jobs;
  for (const auto& n : needed) jobs.push_back([n] { registry().render(n); });
  parallel(jobs);
  jobs.clear();
  // Sheets naming the same texture share it: one page packed for all of them.
  std::map<std::string, std::vector<Sheet>> pages;
  for (const auto& s : sheets) pages[s.texture].push_back(s);
  for (const auto& kv : pages) {
    const std::vector<Sheet>& group = kv.second;
    jobs.push_back([group, &untrimmed] { writePage(group, untrimmed); });
  }
  for (const auto& n : loose) jobs.push_back([n] { writePicture(n, registry().render(n)); });
  parallel(jobs);
  std::printf("vt_package_gen: %zu sheets, %zu loose pictures\n", sheets.size(), loose.size());
}

}  // namespace gen
