// Checks the generated application package against the names the game looks up
// (inventory.txt, kept by hand next to this file): every sheet with its texture, every frame
// in a sheet that is loaded where the frame is shown, every animation frame, picture file,
// sound, font, particle file, shader and text key; and that both text tables hold the same
// keys, format strings carry the conversions the game passes and the bitmap fonts cover
// every character of the texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Scramble.h"

#ifndef VT_PACKAGE_DIR_DEFAULT
// With neither a build setting nor VT_PACKAGE_DIR the root becomes "/android", and the Package
// fixture then stops each of its tests with a message.
#define VT_PACKAGE_DIR_DEFAULT ""
#endif
#ifndef VT_INVENTORY_FILE
// This fallback is relative, so it is found only when the test runs in the folder that holds the
// list.
#define VT_INVENTORY_FILE "inventory.txt"
#endif

namespace {

// The environment variable wins over the built-in folder, but an empty value counts as unset.
std::string packageRoot() {
  const char* env = std::getenv("VT_PACKAGE_DIR");
  std::string root = (env && *env) ? env : VT_PACKAGE_DIR_DEFAULT;
  return root + "/android";
}

// Fails only when the file cannot be opened; an empty file succeeds with an empty string. Binary
// mode keeps the bytes unchanged, which the signature checks rely on.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream o;
  o << f.rdbuf();
  out = o.str();
  return true;
}

std::string pkg(const std::string& rel) { return packageRoot() + "/" + rel; }

bool endsWith(const std::string& s, const std::string& e) {
  // The length is compared first, because the subtraction would wrap round for a string shorter
  // than its ending.
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Reads a picture file (unscrambling ".vantrel1") and returns its PNG size, or false.
bool pictureSize(const std::string& rel, int& w, int& h, std::string* why = nullptr) {
  std::string bytes;
  if (!readFile(pkg(rel), bytes)) {
    if (why) *why = "missing";
    return false;
  }
  // The bytes are restored in place, and this must come before the signature check, which reads
  // plain PNG data.
  if (endsWith(rel, ".vantrel1")) engine::unscrambleBytes(reinterpret_cast<std::uint8_t*>(&bytes[0]), bytes.size());
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height. The size reads below depend on this check.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), sig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    if (why) *why = "not a PNG picture";
    return false;
  }
  // PNG stores numbers with the highest byte first. The casts stop bytes above 0x7F from being
  // widened as negative numbers and spoiling the other bits.
  auto be32 = [&](size_t o) {
    return (static_cast<unsigned char>(bytes[o]) << 24) | (static_cast<unsigned char>(bytes[o + 1]) << 16) |
           (static_cast<unsigned char>(bytes[o + 2]) << 8) | static_cast<unsigned char>(bytes[o + 3]);
  };
  w = static_cast<int>(be32(16));
  h = static_cast<int>(be32(20));
  return w > 0 && h > 0;
}

// ------------------------------------------------------------------ property lists
using Dict = std::map<std::string, const tinyxml2::XMLElement*>;

// A property list dictionary holds keys and values as alternating siblings, so the value is
// whatever element follows its key. A null dictionary gives an empty map, and a repeated key keeps
// its last value. The pointers belong to the parsed document and die with it.
Dict dictOf(const tinyxml2::XMLElement* dict) {
  Dict d;
  if (!dict) return d;
  for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    const tinyxml2::XMLElement* v = k->NextSiblingElement();
    if (v && k->GetText()) d[k->GetText()] = v;
  }
  return d;
}

// Keeps the parsed document together with the map that points into it, so the map may be used only
// while this object lives. If ok is false, root is empty.
struct Plist {
  tinyxml2::XMLDocument doc;
  Dict root;
  bool ok = false;
  explicit Plist(const std::string& rel) {
    std::string text;
    if (!readFile(pkg(rel), text)) return;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* p = doc.FirstChildElement("plist");
    if (!p) return;
    root = dictOf(p->FirstChildElement("dict"));
    ok = true;
  }
};

// Null and empty elements both read as an empty string, so callers can pass the result of a map
// lookup for a key that may be absent.
std::string textOf(const tinyxml2::XMLElement* e) { return e && e->GetText() ? e->GetText() : ""; }

// Reads texts such as "{{2,3},{40,50}}" as x 2, y 3, width 40 and height 50. A space in the
// pattern matches any amount of white space, including none. After a failure some outputs may be
// set and others not.
bool parseRect(const std::string& s, int& x, int& y, int& w, int& h) {
  return std::sscanf(s.c_str(), " { { %d , %d } , { %d , %d } }", &x, &y, &w, &h) == 4;
}

// What one sheet offers, with its problems joined into one text, so that a single run reports them
// all.
struct SheetInfo {
  bool ok = false;
  std::string error;
  std::string texture;
  std::set<std::string> frames;
};

// Each sheet is parsed once and kept, failures included, since many tests and contexts ask for the
// same ones. The returned reference stays valid because adding to a std::map does not move its
// other entries.
const SheetInfo& sheet(const std::string& plist) {
  static std::map<std::string, SheetInfo> cache;
  auto it = cache.find(plist);
  if (it != cache.end()) return it->second;
  SheetInfo& info = cache[plist];
  Plist p(plist);
  if (!p.ok) {
    info.error = "missing or unreadable";
    return info;
  }
  // Looking up a missing key with [] adds a null pointer to this local map, which textOf turns
  // into an empty string.
  Dict meta = dictOf(p.root.count("metadata") ? p.root["metadata"] : nullptr);
  info.texture = textOf(meta["textureFileName"]);
  // Without a texture name in the metadata, the sheet's own name with .png in place of its ending
  // is used.
  if (info.texture.empty()) info.texture = plist.substr(0, plist.rfind('.')) + ".png";
  if (textOf(meta["format"]) != "2") info.error += " format is not 2;";
  int tw = 0, th = 0;
  std::string why;
  if (!pictureSize(info.texture, tw, th, &why)) {
    info.error += " texture " + info.texture + " " + why + ";";
  }
  int mw = 0, mh = 0;
  // Frame rectangles are given in texture pixels, so a sheet whose stated size differs from its
  // picture would cut its frames wrongly.
  if (std::sscanf(textOf(meta["size"]).c_str(), " { %d , %d }", &mw, &mh) != 2 || mw != tw || mh != th)
    info.error += " metadata size differs from the texture;";
  Dict frames = dictOf(p.root.count("frames") ? p.root["frames"] : nullptr);
  for (auto& f : frames) {
    Dict fd = dictOf(f.second);
    int x, y, w, h;
    if (!parseRect(textOf(fd["frame"]), x, y, w, h)) {
      info.error += " frame " + f.first + " has no rectangle;";
      continue;
    }
    // A property list writes a boolean as an element called true or false, so the value is in the
    // element's name and not in its text.
    bool rotated = fd.count("rotated") && std::string(fd["rotated"]->Name()) == "true";
    // A rotated frame lies on its side: one of 40 x 60 takes up 60 x 40 on the texture, and that
    // is the area tested against the borders.
    int rw = rotated ? h : w, rh = rotated ? w : h;
    if (x < 0 || y < 0 || x + rw > tw || y + rh > th) info.error += " frame " + f.first + " lies outside the texture;";
    int sw = 0, sh = 0;
    // The source size is that of the picture before its empty border was trimmed, so it can never
    // be smaller than the frame.
    if (std::sscanf(textOf(fd["sourceSize"]).c_str(), " { %d , %d }", &sw, &sh) != 2 || sw < w || sh < h)
      info.error += " frame " + f.first + " has a bad source size;";
    if (!fd.count("offset")) info.error += " frame " + f.first + " has no offset;";
    int cx, cy, cw, ch;
    if (!parseRect(textOf(fd["sourceColorRect"]), cx, cy, cw, ch))
      info.error += " frame " + f.first + " has no sourceColorRect;";
    // A frame with a bad size or offset is still listed, so the lookup tests do not report it a
    // second time as absent. One without a rectangle never gets here.
    info.frames.insert(f.first);
  }
  if (info.frames.empty()) info.error += " no frames;";
  info.ok = info.error.empty();
  return info;
}

// ------------------------------------------------------------------ inventory
struct Context {
  // One place in the game where pictures are shown: the sheets loaded there and the items it
  // shows. Items are kept as written and expanded only when a test needs them.
  std::string label;
  std::vector<std::string> sheets;
  std::vector<std::string> items;
};

// The parsed form of inventory.txt. The files map is keyed by the first word of the line, and
// formats maps a text key to the conversions expected in it, in order.
struct Inventory {
  std::vector<std::pair<std::string, std::string>> sheets;  // plist, texture
  std::vector<Context> contexts;
  std::map<std::string, std::vector<std::string>> files;  // sound, font, ttf, particle, shader
  std::vector<std::string> keys;
  std::map<std::string, std::vector<std::string>> formats;
};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// Both numbers are passed even if the pattern takes one, as printf ignores surplus arguments. The
// pattern must hold no more than two conversions, both for int.
std::string fmt(const std::string& pattern, int a, int b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
  return buf;
}

// Read on first use and then shared by all tests. A file that cannot be opened gives an empty
// inventory without an error here, which is why InventoryIsReadable demands minimum counts.
const Inventory& inventory() {
  static Inventory inv = [] {
    Inventory v;
    std::ifstream f(VT_INVENTORY_FILE);
    std::string line;
    while (std::getline(f, line)) {
      std::vector<std::string> w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "sheet" && w.size() == 3) {
        v.sheets.emplace_back(w[1], w[2]);
      } else if (w[0] == "context" && w.size() >= 4 && w[2] == ":") {
        // The sheet names start at the fourth word, after the keyword, the label and the colon.
        // The items follow on later lines, so their list starts empty.
        v.contexts.push_back(Context{w[1], std::vector<std::string>(w.begin() + 3, w.end()), {}});
      } else if (w[0] == "key" && w.size() == 2) {
        v.keys.push_back(w[1]);
      } else if (w[0] == "keyrange" && w.size() == 4) {
        // Both ends of the range are included.
        for (int i = std::stoi(w[2]); i <= std::stoi(w[3]); ++i) v.keys.push_back(fmt(w[1], i));
      } else if (w[0] == "format" && w.size() >= 3) {
        // A lone dash stands for a text without conversions, which is different from a key that
        // has no format line at all.
        v.formats[w[1]] = w[2] == "-" ? std::vector<std::string>{} : std::vector<std::string>(w.begin() + 2, w.end());
      } else if (w.size() == 2 &&
                 (w[0] == "sound" || w[0] == "font" || w[0] == "ttf" || w[0] == "particle" || w[0] == "shader")) {
        v.files[w[0]].push_back(w[1]);
      } else if (!v.contexts.empty() && line[0] == ' ') {
        // An indented line adds its items to the latest context. This is tried only after the
        // keyword forms, so the order of these branches matters.
        for (auto& item : w) v.contexts.back().items.push_back(item);
      } else {
        // The failure is charged to whichever test asks for the inventory first, as the file is
        // read only then.
        ADD_FAILURE() << "inventory.txt: line not understood: " << line;
      }
    }
    return v;
  }();
  return inv;
}

// Empty parts are kept, so "a::b" gives three parts. There is at least one part even for an empty
// string, so callers may read the first without checking.
std::vector<std::string> splitColon(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(':', start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// Puts the mark before the last dot: "a.png" becomes "a_en.png". The name must contain a dot,
// because substr throws when given npos as its start.
std::string enName(const std::string& name) {
  size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_en" + name.substr(dot);
}

// Expands an inventory item into (kind, name) checks: kind "frame" or "file".
std::vector<std::pair<std::string, std::string>> expandItem(const std::string& item) {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<std::string> p = splitColon(item);
  if (p[0] == "file" && p.size() == 2) {
    out.emplace_back("file", p[1]);
  } else if (p[0] == "anim" && p.size() == 3) {
    // The last number is a count, so "anim:gold:2" stops at gold_1.png, whereas the range forms
    // below include their upper end.
    for (int i = 0; i < std::stoi(p[2]); ++i) out.emplace_back("frame", p[1] + "_" + std::to_string(i) + ".png");
  } else if (p[0] == "range" && p.size() == 4) {
    for (int i = std::stoi(p[2]); i <= std::stoi(p[3]); ++i) out.emplace_back("frame", fmt(p[1], i));
  } else if (p[0] == "range2" && p.size() == 6) {
    for (int i = std::stoi(p[2]); i <= std::stoi(p[3]); ++i)
      for (int j = std::stoi(p[4]); j <= std::stoi(p[5]); ++j) out.emplace_back("frame", fmt(p[1], i, j));
  } else if (endsWith(item, "+en")) {
    // Drops the three characters of "+en" and asks for both the plain picture and its English
    // twin.
    std::string base = item.substr(0, item.size() - 3);
    out.emplace_back("frame", base);
    out.emplace_back("frame", enName(base));
  } else {
    out.emplace_back("frame", item);
  }
  return out;
}

// ------------------------------------------------------------------ text tables
std::map<std::string, std::string> textTable(const std::string& rel) {
  // A table that cannot be read comes back empty, so tests that merely loop over it would pass;
  // TextTablesHoldEveryKey asserts that it is not empty.
  std::map<std::string, std::string> t;
  Plist p(rel);
  for (auto& kv : p.root) t[kv.first] = textOf(kv.second);
  return t;
}

// The printf conversions of a text: "d" for integer ones, "s" for strings, "?" for others.
std::vector<std::string> conversions(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    size_t j = i + 1;
    // A doubled percent sign prints one and takes no argument. Moving to the second sign keeps it
    // from being read as the start of a conversion.
    if (j < s.size() && s[j] == '%') {
      i = j;
      continue;
    }
    while (j < s.size() && std::strchr("-+ #0123456789.lhz", s[j])) ++j;
    // The text ended inside a conversion, as in "trailing %". It is recorded as unknown so that
    // the comparison fails instead of overlooking it.
    if (j >= s.size()) {
      out.push_back("?");
      break;
    }
    char c = s[j];
    // Flags, width and length have been skipped by now, so "%02d" and "%d" both count as "d".
    out.push_back(std::strchr("diux", c) ? "d" : (c == 's' ? "s" : "?"));
    i = j;
  }
  return out;
}

// Decodes UTF-8 into the set of distinct characters. It expects well-formed text, as continuation
// bytes are not verified; a sequence cut off at the end stops at the last byte.
std::set<char32_t> codePoints(const std::string& s) {
  std::set<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 110 means two bytes, 1110 three, and other
    // bytes from 0x80 up are taken as four.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = n == 1 ? c : (c & (0x7F >> n));
    // Each further byte adds six bits. E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // Line breaks and backslashes are left out, so a text asks for no glyph for them. The font
    // test still needs the backslash, through its range of plain ASCII.
    if (cp != '\\' && cp != '\n') out.insert(cp);
    i += n;
  }
  return out;
}

// ------------------------------------------------------------------ tests
class Package : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing package gives one
  // clear message per test and not a long list of absent files.
  void SetUp() override {
    std::string probe;
    ASSERT_TRUE(readFile(pkg("vtgameinfo_en.plist"), probe))
        << "no package at " << packageRoot() << " (build the 'package' target or set VT_PACKAGE_DIR)";
  }
};

// The minimum counts catch a lost or cut-off list, with which the loops in the other tests would
// have nothing to check and would pass.
TEST_F(Package, InventoryIsReadable) {
  const Inventory& inv = inventory();
  EXPECT_GE(inv.sheets.size(), 25u);
  EXPECT_GE(inv.contexts.size(), 20u);
  EXPECT_GE(inv.keys.size(), 150u);
}

TEST_F(Package, EverySheetExistsWithItsTexture) {
  for (auto& [plist, texture] : inventory().sheets) {
    const SheetInfo& s = sheet(plist);
    EXPECT_TRUE(s.ok) << plist << ":" << s.error;
    // A dash in the list leaves the texture name open; the sheet and its texture must still be
    // sound.
    if (texture != "-") {
      EXPECT_EQ(s.texture, texture) << plist;
    }
  }
}

TEST_F(Package, SheetsAreRealAtlases) {
  for (auto& [plist, texture] : inventory().sheets) EXPECT_GE(sheet(plist).frames.size(), 2u) << plist;
}

// A picture that sits on a page and is also a file of its own reads the same from both, within a
// texel around its frame, which is as far as filtering reaches: inside the frame the file's pixels,
// beyond a side where the picture ends the file's edge (a picture alone clamps to it), beyond a
// trimmed side the file's own transparent pixels.
TEST_F(Package, PagesGiveEveryPictureWithinATexelWhatItsOwnFileGives) {
  int checked = 0;
  for (auto& [plist, texture] : inventory().sheets) {
    Plist p(plist);
    ASSERT_TRUE(p.ok) << plist;
    Dict meta = dictOf(p.root.count("metadata") ? p.root["metadata"] : nullptr);
    // Only sheets marked as pages in their metadata are compared; the others are passed over.
    if (!meta.count("page") || std::string(meta["page"]->Name()) != "true") continue;
    engine::Image page;
    ASSERT_TRUE(page.initWithFile(pkg(textOf(meta["textureFileName"])))) << plist;
    const auto& pd = page.getData();
    Dict frames = dictOf(p.root.count("frames") ? p.root["frames"] : nullptr);
    for (auto& f : frames) {
      engine::Image file;
      std::string probe;
      // On a page the frame's name doubles as the name of the picture's own file, so a failed read
      // tells the two sorts of frame apart.
      if (!readFile(pkg(f.first), probe)) continue;  // animation frames have no file of their own
      ASSERT_TRUE(file.initWithFile(pkg(f.first))) << f.first;
      Dict fd = dictOf(f.second);
      int x, y, w, h, sx, sy, sw, sh;
      ASSERT_TRUE(parseRect(textOf(fd["frame"]), x, y, w, h)) << f.first;
      // The offset of this rectangle says where the frame's top left pixel lies in the untrimmed
      // picture, which links page positions to file positions.
      ASSERT_TRUE(parseRect(textOf(fd["sourceColorRect"]), sx, sy, sw, sh)) << f.first;
      const int fw = file.getWidth(), fh = file.getHeight();
      const auto& d = file.getData();
      int wrong = 0;
      // Running from -1 up to and including the size adds a ring of one texel: a frame of 40 x 60
      // is compared over 42 x 62 positions.
      for (int j = -1; j <= h; ++j) {
        for (int i = -1; i <= w; ++i) {
          const int px = x + i, py = y + j;
          // Beyond the page's own border there is no texel to compare.
          if (px < 0 || py < 0 || px >= page.getWidth() || py >= page.getHeight()) continue;
          // With a source offset of 0, position -1 is clamped to the file's edge pixel 0. With an
          // offset of 5 it becomes 4, a pixel that was trimmed away.
          const int qx = std::min(std::max(sx + i, 0), fw - 1), qy = std::min(std::max(sy + j, 0), fh - 1);
          // Four bytes per pixel, row after row. The cast makes the multiplication run in size_t,
          // so a large page cannot overflow an int.
          const std::uint8_t* a = &pd[(static_cast<std::size_t>(py) * page.getWidth() + px) * 4];
          const std::uint8_t* b = &d[(static_cast<std::size_t>(qy) * fw + qx) * 4];
          // Two fully transparent pixels count as equal whatever colour they carry, since that
          // colour is not seen.
          const bool same = a[3] == 0 && b[3] == 0 ? true : std::memcmp(a, b, 4) == 0;
          if (!same) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << f.first << " on " << textOf(meta["textureFileName"]);
      ++checked;
    }
  }
  // Guards against passing with nothing compared, for example if no sheet were marked as a page.
  EXPECT_GT(checked, 20);
}

TEST_F(Package, EveryFrameSitsInASheetLoadedWhereItIsShown) {
  for (const Context& c : inventory().contexts) {
    for (const std::string& item : c.items) {
      for (auto& [kind, name] : expandItem(item)) {
        if (kind == "file") {
          int w = 0, h = 0;
          std::string why;
          EXPECT_TRUE(pictureSize(name, w, h, &why)) << c.label << ": picture file " << name << " " << why;
          continue;
        }
        bool found = false;
        // One sheet of the context is enough. A sheet that cannot be read has no frames, so its
        // pictures are reported here as well.
        for (const std::string& s : c.sheets) found = found || sheet(s).frames.count(name) != 0;
        EXPECT_TRUE(found) << c.label << ": frame " << name << " is in none of the sheets loaded there";
      }
    }
  }
}

TEST_F(Package, AnimationFramesAreNumberedWithoutGaps) {
  // an animation ends where the numbering stops: the frame after the last one must not exist
  // in the same sheets, or a longer count was meant
  for (const Context& c : inventory().contexts) {
    for (const std::string& item : c.items) {
      std::vector<std::string> p = splitColon(item);
      if (p[0] != "anim") continue;
      // For "anim:gold:2" the shown frames are 0 and 1, so gold_2.png must not exist in any sheet
      // of that context.
      std::string next = p[1] + "_" + p[2] + ".png";
      for (const std::string& s : c.sheets) EXPECT_EQ(sheet(s).frames.count(next), 0u) << c.label << ": " << next;
    }
  }
}

TEST_F(Package, SoundsExistInTheirFormats) {
  // The at call throws if the inventory lists no sound at all, so an empty list cannot pass
  // unnoticed.
  for (const std::string& f : inventory().files.at("sound")) {
    std::string b;
    ASSERT_TRUE(readFile(pkg(f), b)) << f;
    EXPECT_GT(b.size(), 1000u) << f;
    if (endsWith(f, ".wav")) {
      // A WAV file is a RIFF container: the tag comes first, then four bytes of length, then the
      // form type at offset 8.
      EXPECT_EQ(b.compare(0, 4, "RIFF"), 0) << f;
      EXPECT_EQ(b.compare(8, 4, "WAVE"), 0) << f;
    } else if (endsWith(f, ".mp3")) {
      bool id3 = b.compare(0, 3, "ID3") == 0;
      // Without an ID3 tag an MP3 file starts straight with a frame, whose first eleven bits are
      // all set: 0xFF and the top three bits of the next byte.
      bool sync = static_cast<unsigned char>(b[0]) == 0xFF && (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
      EXPECT_TRUE(id3 || sync) << f;
    } else if (endsWith(f, ".m4a")) {
      // The file starts with a box, whose first four bytes are its length, so the type name is
      // found at offset 4.
      EXPECT_EQ(b.compare(4, 4, "ftyp"), 0) << f;
    } else {
      ADD_FAILURE() << "unexpected sound format " << f;
    }
  }
}

struct FontFile {
  int lineHeight = 0, scaleW = 0, scaleH = 0;
  std::string page;
  std::set<char32_t> chars;
  std::string error;
};

// Reads the text form of a bitmap font, where each line is a keyword followed by name=value pairs.
// The common line has to come before the char lines, because the glyph check uses the page size it
// sets.
FontFile readFont(const std::string& rel) {
  FontFile f;
  std::string text;
  if (!readFile(pkg(rel), text)) {
    f.error = "missing";
    return f;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto val = [&](const char* k) {
      // The space before and the equals sign after make the name match as a whole, so "x" does not
      // hit "xoffset".
      std::string key = std::string(" ") + k + "=";
      size_t p = line.find(key);
      // A missing value becomes an empty string, which atoi and strtoul turn into 0.
      if (p == std::string::npos) return std::string();
      p += key.size();
      // A quoted value runs to its closing quote, so a file name may contain spaces. An unquoted
      // one ends at the next space or at the end of the line.
      if (line[p] == '"') return line.substr(p + 1, line.find('"', p + 1) - p - 1);
      return line.substr(p, line.find(' ', p) - p);
    };
    if (line.rfind("common ", 0) == 0) {
      f.lineHeight = std::atoi(val("lineHeight").c_str());
      f.scaleW = std::atoi(val("scaleW").c_str());
      f.scaleH = std::atoi(val("scaleH").c_str());
    } else if (line.rfind("page ", 0) == 0) {
      f.page = val("file");
    } else if (line.rfind("char ", 0) == 0) {
      // The space after "char" in the test above keeps the "chars count" line from being taken for
      // a glyph.
      int x = std::atoi(val("x").c_str()), y = std::atoi(val("y").c_str());
      int w = std::atoi(val("width").c_str()), h = std::atoi(val("height").c_str());
      if (x + w > f.scaleW || y + h > f.scaleH) f.error += " glyph outside its page;";
      f.chars.insert(static_cast<char32_t>(std::strtoul(val("id").c_str(), nullptr, 10)));
    }
  }
  return f;
}

TEST_F(Package, BitmapFontsDescribeTheirPages) {
  for (const std::string& rel : inventory().files.at("font")) {
    FontFile f = readFont(rel);
    EXPECT_TRUE(f.error.empty()) << rel << ":" << f.error;
    EXPECT_GT(f.lineHeight, 0) << rel;
    int w = 0, h = 0;
    std::string why;
    // Fatal, because the size comparison below means nothing without the picture. Glyph positions
    // are counted in page pixels, so both sizes must agree exactly.
    ASSERT_TRUE(pictureSize(f.page, w, h, &why)) << rel << ": page " << f.page << " " << why;
    EXPECT_EQ(w, f.scaleW) << rel;
    EXPECT_EQ(h, f.scaleH) << rel;
  }
}

TEST_F(Package, BitmapFontsCoverEveryCharacterOfTheTexts) {
  std::set<char32_t> needed;
  // All printable ASCII is required, from the space to the tilde, even where no text uses it,
  // since numbers and other text put in at run time need glyphs too.
  for (char32_t c = 32; c < 127; ++c) needed.insert(c);
  for (const char* table : {"vtgameinfo_zh.plist", "vtgameinfo_en.plist"})
    for (auto& kv : textTable(table))
      for (char32_t c : codePoints(kv.second)) needed.insert(c);
  needed.insert(0xFFE5);  // the price texts' currency sign
  for (const std::string& rel : inventory().files.at("font")) {
    FontFile f = readFont(rel);
    // Only the number of absent characters is reported, which keeps the message short when a whole
    // script is missing.
    int missing = 0;
    for (char32_t c : needed)
      if (!f.chars.count(c)) ++missing;
    EXPECT_EQ(missing, 0) << rel << " lacks " << missing << " characters of the texts";
  }
}

TEST_F(Package, TtfFontsArePresent) {
  for (const std::string& rel : inventory().files.at("ttf")) {
    std::string b;
    ASSERT_TRUE(readFile(pkg(rel), b)) << rel;
    // Accepts a single TrueType font or a collection. The length of 4 is given explicitly because
    // the signature starts with a zero byte, at which a plain literal would end.
    bool ttf = b.size() > 4 && (b.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || b.compare(0, 4, "ttcf") == 0);
    EXPECT_TRUE(ttf) << rel;
  }
  std::string readme;
  EXPECT_TRUE(readFile(pkg("fonts/README"), readme));
  // The fonts' README must be in the package and mention their licence.
  EXPECT_NE(readme.find("licence"), std::string::npos);
}

TEST_F(Package, TextTablesHoldEveryKey) {
  for (const char* table : {"vtgameinfo_zh.plist", "vtgameinfo_en.plist"}) {
    auto t = textTable(table);
    ASSERT_FALSE(t.empty()) << table;
    for (const std::string& k : inventory().keys) {
      // Fatal, so the lookup on the next line never adds an empty entry for a missing key.
      ASSERT_TRUE(t.count(k)) << table << " lacks " << k;
      EXPECT_FALSE(t[k].empty()) << table << ": " << k << " is empty";
    }
  }
}

TEST_F(Package, TextTablesHoldTheSameKeys) {
  auto zh = textTable("vtgameinfo_zh.plist"), en = textTable("vtgameinfo_en.plist");
  // Checked in both directions, as either table may hold a key that the other lacks.
  for (auto& kv : zh) EXPECT_TRUE(en.count(kv.first)) << "only in the Chinese table: " << kv.first;
  for (auto& kv : en) EXPECT_TRUE(zh.count(kv.first)) << "only in the English table: " << kv.first;
}

TEST_F(Package, ChineseTextsAreChinese) {
  auto zh = textTable("vtgameinfo_zh.plist");
  int chinese = 0;
  for (auto& kv : zh)
    for (char32_t c : codePoints(kv.second))
      if (c >= 0x4E00 && c <= 0x9FFF) {
        // A text counts once, at its first character in the main block of Chinese characters; the
        // break leaves the loop over its characters.
        ++chinese;
        break;
      }
  // At most four texts may do without Chinese characters: with 200 texts at least 196 must have
  // one. The cast keeps the subtraction signed, so a very small table cannot wrap round to a huge
  // number.
  EXPECT_GT(chinese, static_cast<int>(zh.size()) - 5);
}

TEST_F(Package, FormatTextsCarryTheConversionsTheGamePasses) {
  for (const char* table : {"vtgameinfo_zh.plist", "vtgameinfo_en.plist"}) {
    auto t = textTable(table);
    // Number, kind and order must all match, because the arguments are passed by position. A
    // missing key reads as an empty text and fails unless no conversions are expected.
    for (auto& [key, conv] : inventory().formats) EXPECT_EQ(conversions(t[key]), conv) << table << ": " << key;
  }
}

TEST_F(Package, LeaderboardAddressesPointAtTheLocalServer) {
  for (const char* table : {"vtgameinfo_zh.plist", "vtgameinfo_en.plist"}) {
    auto t = textTable(table);
    for (const char* key : {"leaderboard_server_update", "leaderboard_server_download"}) {
      const std::string& url = t[key];
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The colon at the end also requires a port.
      bool local = url.rfind("http://127.0.0.1:", 0) == 0 || url.rfind("http://localhost:", 0) == 0;
      EXPECT_TRUE(local) << table << ": " << key << " = " << url;
    }
    char buf[256];
    // Fills in two identifiers of 32 characters and a two-digit count. This buffer is twice the
    // size of the limit, so an address that is slightly too long is measured in full and not cut
    // to fit.
    std::snprintf(buf, sizeof buf, t["leaderboard_server_download"].c_str(), "ffffffffffffffffffffffffffffffff", 30,
                  "ffffffffffffffffffffffffffffffff");
    // 127 characters plus the closing zero make 128 bytes.
    EXPECT_LE(std::strlen(buf), 127u) << "the download address must fit its 128-byte buffer";
  }
}

TEST_F(Package, ParticleFileHasTheEmitterKeys) {
  for (const std::string& rel : inventory().files.at("particle")) {
    Plist p(rel);
    // Fatal, since an unreadable file would otherwise be reported once for every key in the list.
    ASSERT_TRUE(p.ok) << rel;
    for (const char* k : {"maxParticles",
                          "duration",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "startParticleSize",
                          "startParticleSizeVariance",
                          "finishParticleSize",
                          "finishParticleSizeVariance",
                          "angle",
                          "angleVariance",
                          "speed",
                          "speedVariance",
                          "gravityx",
                          "gravityy",
                          "radialAcceleration",
                          "radialAccelVariance",
                          "tangentialAcceleration",
                          "tangentialAccelVariance",
                          "sourcePositionx",
                          "sourcePositiony",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "startColorRed",
                          "startColorGreen",
                          "startColorBlue",
                          "startColorAlpha",
                          "startColorVarianceRed",
                          "startColorVarianceGreen",
                          "startColorVarianceBlue",
                          "startColorVarianceAlpha",
                          "finishColorRed",
                          "finishColorGreen",
                          "finishColorBlue",
                          "finishColorAlpha",
                          "finishColorVarianceRed",
                          "finishColorVarianceGreen",
                          "finishColorVarianceBlue",
                          "finishColorVarianceAlpha",
                          "emitterType",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "rotationStart",
                          "rotationStartVariance",
                          "rotationEnd",
                          "rotationEndVariance",
                          "textureFileName"})
      EXPECT_TRUE(p.root.count(k)) << rel << " lacks " << k;
    EXPECT_EQ(textOf(p.root["emitterType"]), "0");
    int w, h;
    // The picture is looked up from the package root, not relative to the particle file.
    EXPECT_TRUE(pictureSize(textOf(p.root["textureFileName"]), w, h)) << "particle texture";
  }
}

TEST_F(Package, RippleShadersDeclareTheirInputs) {
  std::string vsh, fsh;
  ASSERT_TRUE(readFile(pkg("shaders/ripple.vsh"), vsh));
  ASSERT_TRUE(readFile(pkg("shaders/ripple.fsh"), fsh));
  // The two sources are joined because an input may be declared in either stage. The search is for
  // exact text, so a change of spacing in a declaration fails as well.
  std::string both = vsh + fsh;
  for (const char* decl :
       {"attribute vec2 a_position;", "attribute vec2 a_texCoord;", "attribute float a_edge;",
        "uniform vec2 texture_max;", "uniform int ripple_num;", "vec2 center;", "vec2 coor_center;", "int ripple_type;",
        "float run_time;", "float current_radius;", "ripples[", "uniform mat4", "uniform sampler2D"})
    EXPECT_NE(both.find(decl), std::string::npos) << decl;
  // GLSL ES gives fragment shaders no default precision for floats, so without this statement the
  // shader would not compile on a device.
  EXPECT_NE(fsh.find("precision mediump float"), std::string::npos);
  EXPECT_NE(fsh.find("gl_FragColor"), std::string::npos);
  EXPECT_NE(vsh.find("gl_Position"), std::string::npos);
}

// Runs a program with arguments (no shell); returns its exit status, or -1 if it cannot run.
int run(const std::vector<std::string>& args) {
  // These pointers borrow the strings in args, which stay alive until the program has been
  // started. The list must end with a null pointer, as execvp finds its end that way.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only standard output is silenced; what the program writes to standard error still appears in
    // the test log.
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 1);
    execvp(argv[0], argv.data());
    // Reached only if the program could not be started. _exit leaves at once, without flushing
    // output buffers copied from the parent or running its exit handlers; 127 is the shell's usual
    // status for a command that was not found.
    _exit(127);
  }
  int status = 0;
  // A program ended by a signal has no exit status and is reported as -1, so it cannot be mistaken
  // for success.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(Package, RippleShadersCompileAsGlslEs100) {
  // A missing program comes back as 127, so the test is skipped and does not fail on machines
  // without the tool.
  if (run({"glslangValidator", "--version"}) != 0) GTEST_SKIP() << "glslangValidator is not installed";
  // The stage is named explicitly because the tool cannot tell it from the endings .vsh and .fsh.
  EXPECT_EQ(run({"glslangValidator", "-S", "vert", pkg("shaders/ripple.vsh")}), 0);
  EXPECT_EQ(run({"glslangValidator", "-S", "frag", pkg("shaders/ripple.fsh")}), 0);
}

// The helper tests do not use the Package fixture, so they run even when no package has been
// built.
TEST(InventoryHelpers, ConversionsAreRecognised) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  const Case cases[] = {{"plain", {}},
                        {"100%% sure", {}},
                        {"%d gold", {"d"}},
                        {"%02d:%02d", {"d", "d"}},
                        {"rid=%s&count=%d&uid=%s", {"s", "d", "s"}},
                        {"odd %f", {"?"}},
                        {"trailing %", {"?"}}};
  // Comparing whole lists also checks the order, as in the text that expects a string, a number
  // and a string.
  for (const Case& c : cases) EXPECT_EQ(conversions(c.text), c.want) << c.text;
}

TEST(InventoryHelpers, ItemsExpand) {
  EXPECT_EQ(expandItem("anim:gold:2"),
            (std::vector<std::pair<std::string, std::string>>{{"frame", "gold_0.png"}, {"frame", "gold_1.png"}}));
  EXPECT_EQ(expandItem("a.png+en"),
            (std::vector<std::pair<std::string, std::string>>{{"frame", "a.png"}, {"frame", "a_en.png"}}));
  // The first number changes in the outer loop and the second in the inner one. Here the second
  // range is the single value 3, so two names result.
  EXPECT_EQ(expandItem("range2:n_%d_%d.png:0:1:3:3"),
            (std::vector<std::pair<std::string, std::string>>{{"frame", "n_0_3.png"}, {"frame", "n_1_3.png"}}));
  EXPECT_EQ(expandItem("file:x.vantrel1"), (std::vector<std::pair<std::string, std::string>>{{"file", "x.vantrel1"}}));
}

}  // namespace
