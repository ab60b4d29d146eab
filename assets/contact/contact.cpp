// vt_contact_sheet: renders every sprite sheet of a package as a labelled grid of its frames
// (one PNG per sheet), with a few text-table entries in both languages under each grid, and
// one more picture showing every bitmap font with sample texts.
//
//   vt_contact_sheet <package>/android <output folder>
#include <cairo-ft.h>
#include <cairo.h>
#include <dirent.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Scramble.h"

namespace {

// Package folder that relative paths are joined to. main sets it before any loading; cjkFace reads
// it once, on its first call.
std::string g_pkg;

// Reads the whole file as bytes. On failure out keeps its old content; an empty file is a success
// with an empty string.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream o;
  o << f.rdbuf();
  out = o.str();
  return true;
}

// Read position in a byte string it does not own; the string must outlive the PNG decoding.
struct Reader {
  const std::string* data;
  size_t pos;
};

// Read callback for cairo's PNG loader. Cairo expects exactly length bytes, so a request past the
// end is an error and copies nothing.
cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data->data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Returns a surface the caller must destroy, or null when the file is missing or is not a readable
// PNG.
cairo_surface_t* loadPicture(const std::string& rel) {
  std::string bytes;
  if (!readFile(g_pkg + "/" + rel, bytes)) return nullptr;
  // 9 is the length of the suffix. Such files are unscrambled in memory before decoding; the file
  // on disk is not changed.
  if (rel.size() > 9 && rel.compare(rel.size() - 9, 9, ".vantrel1") == 0)
    engine::unscrambleBytes(reinterpret_cast<std::uint8_t*>(&bytes[0]), bytes.size());
  Reader r{&bytes, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &r);
  // Cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be tested.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

using Dict = std::map<std::string, const tinyxml2::XMLElement*>;
// Pairs each key element with the element after it, as a plist dict stores them: a key "frames"
// followed by a dict maps "frames" to that dict. A repeated key keeps its last value, and null
// gives an empty map. The pointers belong to the XMLDocument and are valid as long as it lives.
Dict dictOf(const tinyxml2::XMLElement* dict) {
  Dict d;
  if (!dict) return d;
  for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    auto* v = k->NextSiblingElement();
    if (v && k->GetText()) d[k->GetText()] = v;
  }
  return d;
}
// Gives "" for a null or empty element, so a lookup of an absent key can be passed straight in.
std::string textOf(const tinyxml2::XMLElement* e) { return e && e->GetText() ? e->GetText() : ""; }

// Loads the font for labels once and keeps the result, even a null one, so a failed load is not
// repeated. The FreeType library and face stay open because the cached cairo face uses them.
cairo_font_face_t* cjkFace() {
  static cairo_font_face_t* face = [] {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face f = nullptr;
    std::string path = g_pkg + "/fonts/wqy-microhei.ttc";
    // The package's own font is tried first, then the system's copy.
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0 &&
        FT_New_Face(lib, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, &f) != 0)
      return static_cast<cairo_font_face_t*>(nullptr);
    return cairo_ft_font_face_create_for_ft_face(f, 0);
  }();
  return face;
}

// Draws UTF-8 text with (x, y) at the left end of the baseline, not at the top. Without the CJK
// face, cairo's current font is used.
void label(cairo_t* cr, const std::string& s, double x, double y, double size, double r, double g, double b) {
  if (cjkFace()) cairo_set_font_face(cr, cjkFace());
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

// Paints a board of 10-pixel squares so that transparent parts of a frame can be seen. At width
// 142 there are 15 columns, the last reaching 150; the clip cuts it at 142.
void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int yy = 0; yy * 10 < h; ++yy)
    for (int xx = 0; xx * 10 < w; ++xx) {
      double c = ((xx + yy) % 2) ? 0.78 : 0.9;
      cairo_set_source_rgb(cr, c, c, c + 0.03);
      cairo_rectangle(cr, x + xx * 10, y + yy * 10, 10, 10);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// Loads a text table as key and text. The strings are copies, so they outlive the document; a
// missing or malformed file gives an empty map.
std::map<std::string, std::string> table(const std::string& rel) {
  std::map<std::string, std::string> t;
  std::string text;
  if (!readFile(g_pkg + "/" + rel, text)) return t;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return t;
  auto* p = doc.FirstChildElement("plist");
  for (auto& kv : dictOf(p ? p->FirstChildElement("dict") : nullptr)) t[kv.first] = textOf(kv.second);
  return t;
}

// A backslash marks a line break in the texts: one between "a" and "b" gives two lines. Empty text
// gives no lines.
std::vector<std::string> lines(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '\n');
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// Draws one sheet's frames as a grid and writes it as a PNG named after the plist. Returns false,
// writing nothing, when the plist or its texture cannot be used. index varies the sample texts
// from sheet to sheet.
bool sheetContact(const std::string& plist, const std::string& outDir, int index,
                  const std::map<std::string, std::string>& zh, const std::map<std::string, std::string>& en) {
  std::string text;
  if (!readFile(g_pkg + "/" + plist, text)) return false;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return false;
  auto* p = doc.FirstChildElement("plist");
  Dict root = dictOf(p ? p->FirstChildElement("dict") : nullptr);
  if (!root.count("frames")) return false;  // not a sprite sheet (particle file, text table)
  Dict meta = dictOf(root.count("metadata") ? root["metadata"] : nullptr);
  std::string texName = textOf(meta["textureFileName"]);
  // With no texture named, the plist's own name is used: birds.plist looks for birds.png.
  if (texName.empty()) texName = plist.substr(0, plist.rfind('.')) + ".png";
  cairo_surface_t* tex = loadPicture(texName);
  if (!tex) {
    std::fprintf(stderr, "vt_contact_sheet: %s: texture %s does not load\n", plist.c_str(), texName.c_str());
    return false;
  }
  Dict frames = dictOf(root["frames"]);
  const int cell = 150, cols = 8, labelH = 28;
  // Rounds up: 17 frames in 8 columns give (17 + 7) / 8 = 3 rows.
  int rows = (static_cast<int>(frames.size()) + cols - 1) / cols;
  const int header = 40, footer = 150;
  // Three rows make a picture 1220 wide and 40 + 3 * 178 + 150 = 724 high.
  int W = cols * cell + 20, H = header + rows * (cell + labelH) + footer;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.24);
  cairo_paint(cr);
  char title[256];
  std::snprintf(title, sizeof title, "%s  (texture %s, %zu frames)", plist.c_str(), texName.c_str(), frames.size());
  label(cr, title, 10, 27, 18, 1, 1, 1);
  int i = 0;
  for (auto& f : frames) {
    Dict fd = dictOf(f.second);
    int x, y, w, h, sw, sh, cx, cy, cw, chh;
    // The spaces in the pattern match any amount of white space or none, so "{{2,3},{40,50}}" and
    // a spaced form both parse.
    std::sscanf(textOf(fd["frame"]).c_str(), " { { %d , %d } , { %d , %d } }", &x, &y, &w, &h);
    std::sscanf(textOf(fd["sourceSize"]).c_str(), " { %d , %d }", &sw, &sh);
    // Gives where the trimmed picture sits inside the full source size. Unless all four numbers
    // parse, it is placed at the source's top left corner.
    if (std::sscanf(textOf(fd["sourceColorRect"]).c_str(), " { { %d , %d } , { %d , %d } }", &cx, &cy, &cw, &chh) !=
        4) {
      cx = cy = 0;
    }
    // Frame 10 lands in column 2 of row 1: gx = 310, gy = 40 + 178 = 218.
    double gx = 10 + (i % cols) * cell, gy = header + (i / cols) * (cell + labelH);
    checker(cr, gx + 4, gy + 4, cell - 8, cell - 8);
    // Shrinks to fit but does not enlarge. A 276x138 source gives min(1, 0.5, 1) = 0.5 and is
    // drawn 138 wide, with 6 pixels free on each side.
    double scale = std::min(1.0, std::min((cell - 12.0) / sw, (cell - 12.0) / sh));
    double ox = gx + (cell - sw * scale) / 2, oy = gy + (cell - sh * scale) / 2;
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, scale, scale);
    // Limits painting to this frame's pixels; without the clip its neighbours in the sheet would
    // show too.
    cairo_rectangle(cr, cx, cy, w, h);
    cairo_clip(cr);
    // Shifts the whole sheet so that its pixel (x, y) lands on (cx, cy): a frame at (100, 40) with
    // offset (5, 6) puts the sheet's origin at (-95, -34).
    cairo_set_source_surface(cr, tex, cx - x, cy - y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 0.4, 0.4, 0.6);
    cairo_set_line_width(cr, 1);
    // Outlines the full source size, trimmed margins included. The half-pixel inset puts the
    // one-pixel line on whole pixels.
    cairo_rectangle(cr, ox + 0.5, oy + 0.5, sw * scale - 1, sh * scale - 1);
    cairo_stroke(cr);
    std::string name = f.first;
    if (name.size() > 24) name = name.substr(0, 23) + "~";
    char size[32];
    std::snprintf(size, sizeof size, " %dx%d", sw, sh);
    label(cr, name, gx + 4, gy + cell + 10, 11, 0.95, 0.95, 0.8);
    label(cr, size, gx + 4, gy + cell + 23, 10, 0.7, 0.8, 1);
    ++i;
  }
  // a few text-table entries in both languages
  std::vector<std::string> keys;
  // Map order is sorted, so the same table yields the same samples on each run.
  for (auto& kv : zh) keys.push_back(kv.first);
  double fy = header + rows * (cell + labelH) + 20;
  label(cr, "Text table samples (Chinese | English):", 10, fy, 14, 1, 0.85, 0.4);
  // The empty test also protects the modulo below from a zero divisor.
  for (int k = 0; k < 3 && !keys.empty(); ++k) {
    // Spreads the picks over the table: sheet 2 takes entries 14, 27 and 40, wrapped round at the
    // table's size.
    const std::string& key = keys[(index * 7 + k * 13) % keys.size()];
    auto z = lines(zh.at(key));
    // A key without an English text leaves its English line blank.
    auto e = lines(en.count(key) ? en.at(key) : "");
    std::string zs, es;
    for (auto& l : z) zs += (zs.empty() ? "" : " / ") + l;
    for (auto& l : e) es += (es.empty() ? "" : " / ") + l;
    label(cr, key + ":", 10, fy + 28 + k * 40, 12, 0.7, 0.8, 1);
    label(cr, zs, 200, fy + 28 + k * 40, 15, 1, 1, 1);
    label(cr, es, 200, fy + 46 + k * 40, 13, 0.85, 0.85, 0.85);
  }
  cairo_destroy(cr);
  std::string stem = plist.substr(0, plist.rfind('.'));
  std::string path = outDir + "/" + stem + ".png";
  cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
  cairo_surface_destroy(tex);
  std::printf("vt_contact_sheet: %s\n", path.c_str());
  return true;
}

// Draws a text with a bitmap font (parsed from its .fnt) at (x, y) = top left.
void bitmapText(cairo_t* cr, const std::string& fnt, const std::string& s, double x, double y) {
  std::string text;
  if (!readFile(g_pkg + "/" + fnt, text)) return;
  // Filled from a "char" line: place and size in the page picture, offset from the pen, and how
  // far the pen then moves.
  struct G {
    int x, y, w, h, xo, yo, adv;
  };
  std::map<unsigned, G> glyphs;
  std::string page;
  int lineHeight = 30;
  std::istringstream in(text);
  std::string line;
  // Looks a field up in the current line, which it captures by reference. The leading space stops
  // "x" from matching inside a longer field name. In "char id=65 x=2", "id" gives "65"; an absent
  // field gives "", which atoi turns into 0.
  auto val = [&](const char* k) {
    std::string key = std::string(" ") + k + "=";
    size_t p = line.find(key);
    if (p == std::string::npos) return std::string();
    p += key.size();
    // Quoted values may contain spaces, so they run to the closing quote rather than to the next
    // space.
    if (line[p] == '"') return line.substr(p + 1, line.find('"', p + 1) - p - 1);
    return line.substr(p, line.find(' ', p) - p);
  };
  while (std::getline(in, line)) {
    if (line.rfind("page ", 0) == 0) page = val("file");
    if (line.rfind("common ", 0) == 0) lineHeight = std::atoi(val("lineHeight").c_str());
    // The space after "char" keeps the "chars count=" line from being read as a glyph.
    if (line.rfind("char ", 0) == 0)
      glyphs[static_cast<unsigned>(std::atoi(val("id").c_str()))] =
          G{std::atoi(val("x").c_str()),       std::atoi(val("y").c_str()),       std::atoi(val("width").c_str()),
            std::atoi(val("height").c_str()),  std::atoi(val("xoffset").c_str()), std::atoi(val("yoffset").c_str()),
            std::atoi(val("xadvance").c_str())};
  }
  cairo_surface_t* pg = loadPicture(page);
  if (!pg) return;
  double px = x, py = y;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Length of the UTF-8 sequence, taken from the top bits of its first byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    // Keeps the payload bits of the first byte; the loop below adds six from each later one. EF BF
    // A5 starts as 0F, becomes 3FF and ends as FFE5, the full-width yen sign. The size test there
    // stops at a sequence cut short by the end of the text.
    unsigned cp = n == 1 ? c : (c & (0x7F >> n));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    // As in the text tables, a backslash starts a new line: back to the left edge and down by
    // lineHeight.
    if (cp == '\\') {
      px = x;
      py += lineHeight;
      continue;
    }
    auto it = glyphs.find(cp);
    // A character the font lacks is skipped and takes up no width.
    if (it == glyphs.end()) continue;
    const G& g = it->second;
    cairo_save(cr);
    cairo_rectangle(cr, px + g.xo, py + g.yo, g.w, g.h);
    cairo_clip(cr);
    // Places the page picture so that the glyph's corner falls on the pen plus its offset; the
    // clip hides the other glyphs.
    cairo_set_source_surface(cr, pg, px + g.xo - g.x, py + g.yo - g.y);
    cairo_paint(cr);
    cairo_restore(cr);
    // The advance is separate from the picture's width, so a space with an empty picture still
    // moves the pen.
    px += g.adv;
  }
  cairo_surface_destroy(pg);
}

void fontContact(const std::string& outDir, const std::map<std::string, std::string>& zh,
                 const std::map<std::string, std::string>& en) {
  // fonts and keys run in parallel: sample i is drawn with font i. The loop count and the picture
  // height, 6 * 130 + 20 = 800, depend on their length too.
  const char* fonts[] = {"font_prop.fnt",   "store_price.fnt",    "font_achievement.fnt",
                         "font_prompt.fnt", "font_prop_info.fnt", "toast_font.fnt"};
  const char* keys[] = {"level_title_3", "weapon_name_2", "achieve_0", "prompt_1", "prop_info_1", "task_new_lab"};
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1100, 6 * 130 + 20);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.55, 0.7, 0.85);
  cairo_paint(cr);
  for (int i = 0; i < 6; ++i) {
    double y = 10 + i * 130;
    label(cr, fonts[i], 10, y + 16, 14, 0.05, 0.1, 0.2);
    std::string z = zh.count(keys[i]) ? zh.at(keys[i]) : "";
    std::string e = en.count(keys[i]) ? en.at(keys[i]) : "";
    // The price font gets fixed amounts instead of table texts.
    if (i == 1) {
      z = "￥5.0  20000";
      e = "100000 ￥10.0";
    }
    bitmapText(cr, fonts[i], z, 200, y);
    bitmapText(cr, fonts[i], e, 650, y);
  }
  cairo_destroy(cr);
  std::string path = outDir + "/fonts.png";
  cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
  std::printf("vt_contact_sheet: %s\n", path.c_str());
}

// ------------------------------------------------------------------ screen mock-ups
struct FrameRef {
  // Shared by the frames of one sheet and owned by g_textures, not by the frame.
  cairo_surface_t* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0, sw = 0, sh = 0, cx = 0, cy = 0;
};
// Frames of all loaded sheets by name, for put(). The entries are usable until screens() destroys
// the textures.
std::map<std::string, FrameRef> g_frames;
std::vector<cairo_surface_t*> g_textures;

// Fills g_frames and g_textures for the mock-ups and passes over files that are not usable sheets.
// Because the first sheet keeps a name, the order of plists decides which picture a shared name
// shows.
void loadAllFrames(const std::vector<std::string>& plists) {
  for (auto& plist : plists) {
    std::string text;
    if (!readFile(g_pkg + "/" + plist, text)) continue;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) continue;
    auto* p = doc.FirstChildElement("plist");
    Dict root = dictOf(p ? p->FirstChildElement("dict") : nullptr);
    if (!root.count("frames")) continue;
    Dict meta = dictOf(root.count("metadata") ? root["metadata"] : nullptr);
    std::string texName = textOf(meta["textureFileName"]);
    cairo_surface_t* tex = loadPicture(texName.empty() ? plist.substr(0, plist.rfind('.')) + ".png" : texName);
    if (!tex) continue;
    g_textures.push_back(tex);
    for (auto& f : dictOf(root["frames"])) {
      if (g_frames.count(f.first)) continue;  // the first sheet keeps a frame
      Dict fd = dictOf(f.second);
      FrameRef r;
      r.tex = tex;
      std::sscanf(textOf(fd["frame"]).c_str(), " { { %d , %d } , { %d , %d } }", &r.x, &r.y, &r.w, &r.h);
      std::sscanf(textOf(fd["sourceSize"]).c_str(), " { %d , %d }", &r.sw, &r.sh);
      int cw, ch;
      // The size is parsed but not used. Without this entry the offset keeps its initial zeros.
      std::sscanf(textOf(fd["sourceColorRect"]).c_str(), " { { %d , %d } , { %d , %d } }", &r.cx, &r.cy, &cw, &ch);
      g_frames[f.first] = r;
    }
  }
}

// Draws a frame centred at (x, y) (y down), scaled and turned clockwise by deg.
void put(cairo_t* cr, const std::string& name, double x, double y, double scale = 1, double deg = 0, double ax = 0.5,
         double ay = 0.5) {
  auto it = g_frames.find(name);
  // An unknown name draws nothing, so a missing frame leaves a gap in the mock-up.
  if (it == g_frames.end()) return;
  const FrameRef& r = it->second;
  cairo_save(cr);
  // The order matters: the anchor is moved to (x, y) first, so turning and scaling happen around
  // it.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * M_PI / 180);
  cairo_scale(cr, scale, scale);
  // ax and ay run from the lower left corner, but y runs down here, hence 1 - ay. With ay = 0 a
  // frame 40 high is shifted up by 40, so its bottom edge rests on y.
  cairo_translate(cr, -r.sw * ax, -r.sh * (1 - ay));
  cairo_rectangle(cr, r.cx, r.cy, r.w, r.h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, r.tex, r.cx - r.x, r.cy - r.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws a whole picture file unscaled with its top left corner at (x, y); a missing file draws
// nothing.
void putFile(cairo_t* cr, const std::string& file, double x, double y) {
  cairo_surface_t* s = loadPicture(file);
  if (!s) return;
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

// Composes two 800x480 mock-ups, each drawn from back to front. Heights given as a fraction of H
// count from the bottom: H - 0.9244792 * H is about 36, near the top. loadAllFrames must have run
// before.
void screens(const std::string& outDir) {
  const double W = 800, H = 480;
  // the hunting field
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 480);
  cairo_t* cr = cairo_create(out);
  putFile(cr, "game_bg.png", 0, 0);
  const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) {
    // Rows of six, each row 30 further right: bird 7 is at x = 70 + 125 + 30 = 225, y = 185.
    double x = 70 + (i % 6) * 125 + (i / 6) * 30, y = 80 + (i / 6) * 105;
    put(cr, "bird_" + std::to_string(kinds[i]) + "_0_" + std::to_string(i % 10) + ".png", x, y, 1,
        i % 2 ? 0 : 180 - 180);
  }
  put(cr, "net_2_2.png", 560, 300);
  put(cr, "bullet_0_2.png", 420, 330, 1, 15);
  put(cr, "gold_0.png", 300, 300);
  put(cr, "gold_1.png", 320, 350);
  // Anchored at the middle of its bottom edge, so the turn of -35 degrees swings it around that
  // point.
  put(cr, "light_2.png", W / 2 - 200, H - 48, 1, -35, 0.5, 0);
  putFile(cr, "game_bottom_bar.png", 0, H - 64);
  put(cr, "weapon_0_2_0.png", W / 2, H - 48, 1, 15);
  put(cr, "btn_gold_nor.png", 0.0732421875 * W, H - 0.078125 * H);
  put(cr, "btn_pause_nor.png", 0.9248046875 * W, H - 0.065104164 * H);
  put(cr, "btn_plus_nor.png", 0.6171875 * W, H - 0.0390625 * H);
  put(cr, "btn_reduce_nor.png", 0.3828125 * W, H - 0.0390625 * H);
  // Seven boxes laid leftwards, 22 pixels apart, from x = 259.375 to 127.375.
  for (int i = 0; i < 7; ++i) put(cr, "gold_num_bg.png", 0.32421875 * W - i * 22, H - 0.0390625 * H);
  put(cr, "power_bar_bg.png", 0.76171875 * W, H - 0.0390625 * H);
  put(cr, "power_bg.png", 0.76171875 * W, H - 0.0390625 * H);
  put(cr, "level_bar_bg.png", 0.06 * W, H - 0.9114583 * H);
  // An ax of 0 puts the left edge at x = 81, whatever the frame's width; the next call aligns to
  // the same edge.
  put(cr, "level_name_bg.png", 0.06 * W + 33, H - 0.9114583 * H - 10, 1, 0, 0, 0.5);
  put(cr, "level_bg.png", 0.06 * W + 33, H - 0.9114583 * H + 10, 1, 0, 0, 0.5);
  put(cr, "btn_camera_nor.png", 0.8203125 * W, H - 0.9244792 * H);
  put(cr, "btn_prop_nor.png", 0.931640625 * W, H - 0.9244792 * H);
  put(cr, "clock.png", 726.0 / 1024 * W, H - 0.9244792 * H);
  put(cr, "task_btn_nor.png", 0.068359375 * W, H - 0.5859375 * H, 0.68);
  put(cr, "btn_egg_nor.png", 0.068359375 * W, H - 0.4557292 * H);
  put(cr, "free_gold2_nor.png", 0.13671875 * W, H - 0.2083333 * H);
  cairo_destroy(cr);
  cairo_surface_write_to_png(out, (outDir + "/screen_game.png").c_str());
  cairo_surface_destroy(out);
  // the main menu
  out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 480);
  cr = cairo_create(out);
  putFile(cr, "menu_bg.png", 0, 0);
  const char* chars[] = {"str_yu.png", "str_bu.png", "str_ren.png", "str_sheng.png"};
  // Position and scale for each entry of chars, index by index.
  const double bx[] = {0.45, 0.27, 0.63, 0.75}, by[] = {0.66, 0.58, 0.58, 0.6}, bs[] = {0.95, 0.75, 0.8, 0.7};
  for (int i = 0; i < 4; ++i) {
    put(cr, chars[i], bx[i] * W, H - by[i] * H, bs[i] * 0.9);
    // Drawn over the character at the same centre; the character's extra 0.9 keeps it a little
    // smaller in scale.
    put(cr, "title_bubble.png", bx[i] * W, H - by[i] * H, bs[i]);
    put(cr, "title_pop.png", bx[i] * W - 12, H - by[i] * H - 30, bs[i]);
  }
  for (int i = 0; i < 5; ++i)
    put(cr, "bird_0_0_" + std::to_string(i * 2) + ".png", 120 + i * 60, 380 - i * 30 - (i % 2) * 20);
  put(cr, "menu_bottom_bar.png", W / 2, H - 36);
  put(cr, "btn_start_nor.png", W / 2, H - 0.40364584 * H);
  put(cr, "btn_store_nor.png", 0.080078125 * W, H - 72);
  // btns and words are parallel: each button gets the caption at the same index.
  const char* btns[] = {"help", "achieve", "setting", "moregame", "share", "leader", "about"};
  const char* words[] = {"menu_str_help.png",  "menu_str_achievement.png", "menu_str_settings.png", "menu_str_more.png",
                         "menu_str_share.png", "menu_str_leaderboard.png", "menu_str_about.png"};
  for (int i = 0; i < 7; ++i) {
    // Counts back from the right: button 6 is at about 736 and each earlier one W / 9, about 89,
    // further left, so button 0 is at about 203.
    double x = W - 0.080078125 * W - (6 - i) * W / 9;
    put(cr, std::string("btn_") + btns[i] + "_nor.png", x, H - 72);
    put(cr, words[i], x, H - 72 + 42, 0.8);
  }
  put(cr, "free_gold_nor.png", 0.12 * W, H - 0.3 * H);
  put(cr, "str_rate_award.png", 0.12 * W, H - 0.3 * H + 20);
  cairo_destroy(cr);
  cairo_surface_write_to_png(out, (outDir + "/screen_menu.png").c_str());
  cairo_surface_destroy(out);
  // g_frames still points at these surfaces, so put() must not be called after this.
  for (auto* t : g_textures) cairo_surface_destroy(t);
  g_textures.clear();
  std::printf("vt_contact_sheet: %s/screen_game.png, screen_menu.png\n", outDir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <package>/android <output folder>\n", argv[0]);
    return 2;
  }
  g_pkg = argv[1];
  std::string outDir = argv[2];
  // The result is ignored, so a folder that already exists is fine; parent folders are not
  // created.
  mkdir(outDir.c_str(), 0755);
  auto zh = table("vtgameinfo_zh.plist"), en = table("vtgameinfo_en.plist");
  std::vector<std::string> plists;
  if (DIR* d = opendir(g_pkg.c_str())) {
    while (dirent* e = readdir(d)) {
      // Takes names directly in the package folder that have at least one character before
      // ".plist".
      std::string n = e->d_name;
      if (n.size() > 6 && n.compare(n.size() - 6, 6, ".plist") == 0) plists.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order. Sorting makes the sample texts, and the sheet that wins a shared
  // frame name, the same on each run.
  std::sort(plists.begin(), plists.end());
  int made = 0, index = 0;
  // index also advances for plists that turn out not to be sheets.
  for (auto& p : plists) made += sheetContact(p, outDir, index++, zh, en) ? 1 : 0;
  fontContact(outDir, zh, en);
  loadAllFrames(plists);
  screens(outDir);
  // Also reached when the folder could not be opened. The font and screen pictures have been
  // attempted by then; the exit code tells that no sheet was drawn.
  if (made == 0) {
    std::fprintf(stderr, "vt_contact_sheet: no sprite sheets in %s\n", g_pkg.c_str());
    return 1;
  }
  return 0;
}
