/*
 * Judges how a screen of the running game looks by drawing it off screen and measuring the
 * picture. The fixture installs a GL renderer on an EGL context shared by the tests, then
 * startHost() launches the game on a simulated clock. The pixel checks draw the same moment twice,
 * with some nodes hidden the second time, and take contrast, ink or covering from the difference.
 * The other checks walk the scene tree and compare world boxes, type sizes, texts and picture
 * names. ContactSheet keeps frames as files and joins the lists of several parts into one sheet
 * under a file lock.
 */
#include "tests/support/ScreenLook.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <typeinfo>

#include "app/GameScene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextFieldTTF.h"
#include "engine/ui/Menu.h"
#include "tests/support/GameWorld.h"
#include "ui/VTToast.h"

namespace vtlook {

std::string Box::str() const {
  std::ostringstream s;
  s << "(" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
  return s.str();
}

// Transforms all four corners, not just two, so a rotated or flipped node still gets an upright
// box around it. The box starts at the first corner and grows from there, which keeps x0 <= x1 and
// y0 <= y1.
Box worldBox(const engine::Node* n) {
  const engine::Size& s = n->getContentSize();
  const engine::Vec2 corners[4] = {
      n->convertToWorldSpace(engine::Vec2(0, 0)), n->convertToWorldSpace(engine::Vec2(s.width, 0)),
      n->convertToWorldSpace(engine::Vec2(0, s.height)), n->convertToWorldSpace(engine::Vec2(s.width, s.height))};
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const engine::Vec2& c : corners) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}

// A node counts as shown when no ancestor is hidden and its world box is wider and taller than
// half a pixel. A node scaled down to nothing is therefore not shown, although its visible flag is
// still set. Opacity and the window's edges are not looked at.
bool shown(const engine::Node* n) {
  for (const engine::Node* p = n; p; p = p->getParent())
    if (!p->isVisible()) return false;
  const Box b = worldBox(n);
  return b.x1 - b.x0 > 0.5f && b.y1 - b.y0 > 0.5f;
}

bool isText(const engine::Node* n) {
  return dynamic_cast<const engine::LabelTTF*>(n) || dynamic_cast<const engine::LabelBMFont*>(n) ||
         dynamic_cast<const engine::LabelAtlas*>(n);
}

// Names a node for failure messages. Text nodes are quoted by their content, others by type name
// and tag, and the world box follows in either case.
std::string describe(const engine::Node* n) {
  std::ostringstream s;
  if (dynamic_cast<const engine::LabelTTF*>(n)) {
    s << "label \"" << *textOf(n) << "\"";
  } else if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(n)) {
    s << "bitmap label \"" << bm->getString() << "\"";
  } else if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(n)) {
    s << "number label \"" << atlas->getString() << "\"";
  } else {
    s << typeid(*n).name() << " tag " << n->getTag();
  }
  s << " at " << worldBox(n).str();
  return s.str();
}

// Appends the shown descendants of `root`, without `root` itself. Hidden nodes and particle
// systems are passed over with their whole subtree. Layers and menus are left out unless they have
// no children.
void collectShown(engine::Node* root, std::vector<engine::Node*>* out) {
  for (engine::Node* child : root->getChildren()) {
    if (!child->isVisible() || dynamic_cast<engine::ParticleSystem*>(child)) continue;
    // A shown leaf that is neither layer nor menu meets this test and the next one, so it is
    // listed twice. Callers sort the list and drop the duplicates before they use it.
    if (shown(child) && child->getChildren().empty()) out->push_back(child);
    if (shown(child) && !dynamic_cast<engine::Layer*>(child) && !dynamic_cast<engine::Menu*>(child))
      out->push_back(child);
    collectShown(child, out);
  }
}

namespace {

// The children of `n` in the order visit() draws them: by z, then by arrival.
std::vector<engine::Node*> drawOrder(const engine::Node* n) {
  // Sorts a copy, so the scene's own child list keeps its order.
  std::vector<engine::Node*> kids(n->getChildren().begin(), n->getChildren().end());
  std::stable_sort(kids.begin(), kids.end(), [](const engine::Node* a, const engine::Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  return kids;
}

// Visits the tree in draw order: children with negative z, the node itself, then the remaining
// children. The texts come out in the order they are painted, and a hidden node ends the walk for
// its subtree.
void gatherTexts(engine::Node* n, std::vector<engine::Node*>* out) {
  if (!n->isVisible()) return;
  const std::vector<engine::Node*> kids = drawOrder(n);
  for (engine::Node* c : kids)
    if (c->getZOrder() < 0) gatherTexts(c, out);
  if (isText(n) && shown(n)) {
    const std::string* text = textOf(n);
    // Labels that hold only spaces and line breaks draw no ink, so they are no use to the checks.
    if (text && text->find_first_not_of(" \n") != std::string::npos) out->push_back(n);
  }
  for (engine::Node* c : kids)
    if (c->getZOrder() >= 0) gatherTexts(c, out);
}

// The visible nodes whose drawing starts after `text` and its children are drawn: the roots of
// those subtrees, so hiding them takes away everything drawn later.
void gatherLater(engine::Node* n, const engine::Node* text, bool* passed, std::vector<engine::Node*>* out) {
  if (!n->isVisible()) return;
  // Once the text is passed, the root of a later subtree is enough. Descending further would list
  // nodes that disappear with that root anyway.
  if (*passed) {
    out->push_back(n);
    return;
  }
  // Returning here keeps the text's own children off the list, so they count as part of the text
  // and not as something covering it.
  if (n == text) {
    *passed = true;
    return;
  }
  const std::vector<engine::Node*> kids = drawOrder(n);
  for (engine::Node* c : kids)
    if (c->getZOrder() < 0) gatherLater(c, text, passed, out);
  for (engine::Node* c : kids)
    if (c->getZOrder() >= 0) gatherLater(c, text, passed, out);
}

// Turns an sRGB byte into linear light from 0 to 1. The straight branch serves bytes up to 10 (10
// / 255 = 0.039), the power curve those from 11 on.
double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of the RGB bytes at `p`: 0 for black, 1 for white. Alpha is ignored.
double luminance(const std::uint8_t* p) {
  return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

// Contrast ratio of two luminances in either order, from 1 for equal ones to 1.05 / 0.05 = 21 for
// black and white.
double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Takes a copy because it sorts. `v` must not be empty, and the position is rounded down: of 21
// values, q = 0.5 picks index 10, the middle one.
double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The pixel rectangle of a box, clamped to the window, a margin around it.
struct PixelRect {
  // x1 and y1 lie one past the last pixel, so x1 - x0 is the width.
  int x0, y0, x1, y1;
};
// Rounds outwards before adding the margin: x from 10.4 to 20.2 with margin 2 gives 8 up to, not
// including, 23. A box wholly outside the window can give x1 <= x0, so callers must cope with an
// empty range.
PixelRect pixels(const Box& b, int margin) {
  return {std::max(0, static_cast<int>(std::floor(b.x0)) - margin),
          std::max(0, static_cast<int>(std::floor(b.y0)) - margin),
          std::min(kW, static_cast<int>(std::ceil(b.x1)) + margin),
          std::min(kH, static_cast<int>(std::ceil(b.y1)) + margin)};
}
// Byte offset of a pixel in a frame of four bytes per pixel. World y counts up from the bottom
// while the frame starts with its top row, so y = kH - 1 lands in row 0.
std::size_t at(int x, int y) { return (static_cast<std::size_t>(kH - 1 - y) * kW + static_cast<std::size_t>(x)) * 4; }
// The largest change among red, green and blue, so a change of hue alone counts too. Alpha is not
// compared.
int difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(static_cast<int>(a[i + c]) - b[i + c]));
  return d;
}

}  // namespace

// Measures a text from a frame with it and a frame without it. Pixels that differ are the ink;
// they are split by luminance into rim and fill, which give the outline contrast and the stroke
// width. Both frames must be full kW x kH pictures. An empty rectangle or a text without ink
// returns the default Ink.
Ink inkBetween(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without, const Box& box) {
  const PixelRect r = pixels(box, 2);
  const int w = r.x1 - r.x0, h = r.y1 - r.y0;
  Ink ink;
  if (w <= 0 || h <= 0) return ink;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<char> inked(n, 0), edge(n, 0);
  std::vector<double> lum(n, 0);
  auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x; };
  // Coordinates outside the rectangle count as unset, so ink that touches its border is treated as
  // edge and the neighbour lookups never leave the arrays.
  auto is = [&](const std::vector<char>& m, int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && m[index(x, y)];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = at(r.x0 + x, r.y0 + y);
      // The high threshold drops the faintest pixels of smoothed edges, which would blur the split
      // into two colours.
      if (difference(with, without, i) <= 40) continue;
      inked[index(x, y)] = 1;
      lum[index(x, y)] = luminance(&with[i]);
      ++ink.pixels;
    }
  if (ink.pixels == 0) return ink;
  // An inked pixel is on the edge when at least one of its four direct neighbours has no ink.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (is(inked, x, y))
        edge[index(x, y)] = !(is(inked, x - 1, y) && is(inked, x + 1, y) && is(inked, x, y - 1) && is(inked, x, y + 1));
  // Two colours of ink (two means of its luminance): the one more often on the ink's edge is the
  // rim (an outline, or only the smoothed edge of a plain text), the other the fill.
  double lo = 1, hi = 0;
  // The two means start at the darkest and the brightest ink, so an evenly coloured text starts
  // with both equal.
  for (std::size_t i = 0; i < n; ++i)
    if (inked[i]) lo = std::min(lo, lum[i]), hi = std::max(hi, lum[i]);
  for (int round = 0; round < 12; ++round) {
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i) {
      if (!inked[i]) continue;
      // A tie goes to class 0. With ink of a single luminance class 1 therefore stays empty.
      const int c = std::abs(lum[i] - lo) <= std::abs(lum[i] - hi) ? 0 : 1;
      sum[c] += lum[i];
      ++count[c];
    }
    // An empty class keeps its old mean, which also avoids a division by zero.
    if (count[0]) lo = sum[0] / count[0];
    if (count[1]) hi = sum[1] / count[1];
  }
  int onEdge[2] = {0, 0}, all[2] = {0, 0};
  std::vector<int> cls(n, 0);
  // Classifies once more with the final means, since the last round moved them after its own
  // assignment.
  for (std::size_t i = 0; i < n; ++i) {
    if (!inked[i]) continue;
    cls[i] = std::abs(lum[i] - lo) <= std::abs(lum[i] - hi) ? 0 : 1;
    ++all[cls[i]];
    onEdge[cls[i]] += edge[i];
  }
  // The part of a class that lies on the edge of the ink. An empty class reports 1.0, the most
  // rim-like value, so it cannot be chosen over a class that has inner pixels.
  auto edgeShare = [&](int c) { return all[c] ? static_cast<double>(onEdge[c]) / all[c] : 1.0; };
  // For white letters with a black outline, the black pixels lie mostly on the edge of the ink and
  // the white ones inside, so white has the lower share and becomes the fill.
  const int fillClass = edgeShare(0) <= edgeShare(1) ? 0 : 1;
  // The ratio is symmetric, and ink of one luminance gives exactly 1.
  ink.outline = ratio(fillClass == 0 ? lo : hi, fillClass == 0 ? hi : lo);
  // The fill's strokes: twice its area over its own edge.
  std::vector<char> fill(n, 0);
  int area = 0, border = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (inked[i] && cls[i] == fillClass) fill[i] = 1, ++area;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (is(fill, x, y) && !(is(fill, x - 1, y) && is(fill, x + 1, y) && is(fill, x, y - 1) && is(fill, x, y + 1)))
        ++border;
  // A bar 4 pixels wide and 100 long has an area of 400 and 204 border pixels, which gives 800 /
  // 204, about 3.9. The border can't outnumber the area, so the result is at least 2 for any fill.
  if (border > 0) ink.strokeWidth = 2.0 * area / border;
  return ink;
}

// The visible, non-blank texts under `root` in draw order; empty for a null root.
std::vector<engine::Node*> collectTexts(engine::Node* root) {
  std::vector<engine::Node*> out;
  if (root) gatherTexts(root, &out);
  return out;
}

// Size of the type as it appears on the screen: the font's own measure times the node's vertical
// scale in the world. A node that is no text gives 0.
float typeSize(const engine::Node* text) {
  float em = 0;
  if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(text)) em = ttf->getFontSize();
  if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(text))
    em = bm->getFont() ? static_cast<float>(bm->getFont()->getBase()) : 0.f;
  if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(text)) em = static_cast<float>(atlas->getItemHeight());
  // The node's vertical scale on the screen.
  const engine::Vec2 o = text->convertToWorldSpace(engine::Vec2(0, 0));
  // The distance between the world positions of (0, 0) and (0, 1) is the scale with all ancestors
  // included. A 20 point label scaled by 1.5 moves the second point 1.5 away and counts as 30.
  const engine::Vec2 up = text->convertToWorldSpace(engine::Vec2(0, 1));
  return em * o.distance(up);
}

// The text a node displays, or null when it is no text. The pointer refers to the node's own
// string, so it must not be kept beyond the node.
const std::string* textOf(const engine::Node* n) {
  // An empty text field shows its place-holder.
  if (auto* field = dynamic_cast<const engine::TextFieldTTF*>(n); field && field->getString().empty())
    return &field->getPlaceHolder();
  if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(n)) return &ttf->getString();
  if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(n)) return &bm->getString();
  if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(n)) return &atlas->getString();
  return nullptr;
}

// Decodes just enough UTF-8 to place three-byte characters; other lead bytes are skipped.
bool hasChinese(const std::string& utf8) {
  // U+2E80 .. U+9FFF (CJK radicals, punctuation, kana, ideographs) and the full-width forms of
  // the Latin letters and punctuation, U+FF01 .. U+FF5E (not the full-width currency signs).
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0xE0 || c > 0xEF) continue;
    const unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
    // Lead and second byte fix the code point down to its lowest six bits, enough for the wide
    // range: E4 B8 AD gives 0x4000 | 0x0E00 = 0x4E00.
    const unsigned cp = ((c & 0x0Fu) << 12) | ((d & 0x3Fu) << 6);
    // The narrow full-width range needs the third byte as well: EF BC 81 gives 0xFF01, while EF BF
    // A5 gives 0xFFE5 and stays outside. A string cut off after two bytes uses 0 for the missing
    // one.
    const unsigned full = cp | (static_cast<unsigned char>(i + 2 < utf8.size() ? utf8[i + 2] : 0) & 0x3Fu);
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (full >= 0xFF01 && full <= 0xFF5E)) return true;
  }
  return false;
}

// ---- language -----------------------------------------------------------------------------------

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted, because readdir() promises no order. A folder that cannot be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reduces a text to its lower-case letters, so line breaks, digits and punctuation do not get in
// the way of a comparison.
std::string lettersOf(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalpha(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads the key and string pairs of a plist by pattern, without an XML parser. Only a string
// directly after its key counts, entities such as &amp; stay undecoded, and a repeated key keeps
// its last value. A file that cannot be read gives an empty table.
std::map<std::string, std::string> textTable(const std::string& path) {
  static const std::regex entry("<key>([^<]*)</key>\\s*<string>([^<]*)</string>");
  std::map<std::string, std::string> table;
  const std::string text = readAll(path);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
    table[(*it)[1]] = (*it)[2];
  return table;
}

}  // namespace

// Collects what would be wrong in each language: pairs of picture names, and the letters of the
// English texts that have a Chinese counterpart. `packageDir` is the folder that holds the
// pictures and plists themselves.
LanguageCheck::LanguageCheck(const std::string& packageDir) {
  // Localised pictures: every "x_en.png" the package holds, as a frame of a sheet or as a file.
  static const std::regex frameKey("<key>([^<]*)_en\\.png</key>");
  // A set, because the same picture may turn up both as a file and as a frame.
  std::set<std::string> english;
  for (const std::string& name : filesIn(packageDir)) {
    // "_en.png" has 7 characters, so "play_en.png" leaves "play" and later yields the pair
    // "play.png" and "play_en.png".
    if (endsWith(name, "_en.png")) english.insert(name.substr(0, name.size() - 7));
    // The vtgameinfo plists are text tables, not sprite sheets.
    if (!endsWith(name, ".plist") || name.rfind("vtgameinfo", 0) == 0) continue;
    const std::string sheet = readAll(packageDir + "/" + name);
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), frameKey); it != std::sregex_iterator(); ++it)
      english.insert((*it)[1]);
  }
  for (const std::string& stem : english) pairs_.emplace_back(stem + ".png", stem + "_en.png");
  const std::map<std::string, std::string> en = textTable(packageDir + "/vtgameinfo_en.plist");
  const std::map<std::string, std::string> zh = textTable(packageDir + "/vtgameinfo_zh.plist");
  for (const auto& [key, text] : en) {
    auto other = zh.find(key);
    // A key whose Chinese entry has no Chinese in it may rightly show Latin letters, so it can't
    // serve as evidence.
    if (other == zh.end() || !hasChinese(other->second)) continue;
    const std::string letters = lettersOf(text);
    // Very short texts would match by chance inside others.
    if (letters.size() >= 4) englishTexts_.emplace_back(letters, key);
  }
}

// Says what is wrong with the node for `lang`, or "" when nothing is found. A `lang` other than
// "zh" is treated as English.
std::string LanguageCheck::wrongFor(const engine::Node* n, const std::string& lang) const {
  const bool zh = lang == "zh";
  if (const std::string* text = textOf(n)) {
    if (!zh && hasChinese(*text)) return "Chinese text in English";
    // The shown letters are sought inside the table's text, not the other way round, so a
    // shortened or filled-in text is still found: "bonus %d" is stored as "bonusd", and a label
    // "bonus 5" reduces to "bonus", which it contains.
    const std::string letters = lettersOf(*text);
    if (zh && letters.size() >= 4)
      for (const auto& [english, key] : englishTexts_)
        if (english.find(letters) != std::string::npos) return "the English text of \"" + key + "\" in Chinese";
    return "";
  }
  auto* sprite = dynamic_cast<const engine::Sprite*>(n);
  if (!sprite) return "";
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  const std::string file = sprite->getTexture() ? sprite->getTexture()->getPath() : "";
  // Without a slash rfind() gives npos, and npos + 1 is 0, so the whole name is kept.
  const std::string base = file.substr(file.rfind('/') + 1);
  for (const auto& [chinese, english] : pairs_) {
    const std::string& wrong = zh ? english : chinese;
    if (base == wrong) return "the picture " + wrong;
    // A frame on a sheet has the sheet's file as its texture, so the file name alone can't tell
    // it; the displayed frame is compared too.
    if (const engine::SpriteFrame* f = frames->findSpriteFrame(wrong); f && sprite->isFrameDisplayed(f))
      return "the frame " + wrong;
  }
  return "";
}

// ---- ink ----------------------------------------------------------------------------------------

std::string Ink::str() const {
  std::ostringstream s;
  s << pixels << " pixels, fill strokes " << strokeWidth << " px wide, edge to fill " << outline << ":1";
  return s.str();
}

// ---- contact sheet ------------------------------------------------------------------------------

void ContactSheet::add(const std::vector<std::uint8_t>& rgba, const std::string& name) {
  // A picture that is not exactly kW x kH is dropped, because write() passes that size to the PNG
  // writer.
  if (rgba.size() != static_cast<std::size_t>(kW) * kH * 4) return;
  frames_.push_back({rgba, name});
}

// Saves this part's frames and their list, then rebuilds the sheet and its legend from the lists
// of every part in `dir`. Frame names must be unique across the parts, as they share the file
// prefix. With no frames it does nothing and returns true.
bool ContactSheet::write(const std::string& dir, const std::string& file, const std::string& part) const {
  if (frames_.empty()) return true;
  engine::FileUtils::createDirectories(dir);
  for (const Frame& f : frames_)
    if (!engine::Image::writePng(dir + "/" + file + "-" + f.name + ".png", f.rgba.data(), kW, kH)) return false;
  {
    const std::string list = dir + "/" + file + "." + part + ".list";
    // Written under another name and then renamed, so another process never reads half a list; the
    // ".new" ending also keeps it out of the search for ".list" files below.
    std::ofstream out(list + ".new");
    for (const Frame& f : frames_) out << f.name << "\n";
    out.close();
    if (!out || std::rename((list + ".new").c_str(), list.c_str()) != 0) return false;
  }
  // One writer at a time: the last one sees every part's list.
  const int lock = ::open((dir + "/." + file + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) ::close(lock);
    return false;
  }
  std::vector<std::string> names;
  for (const std::string& entry : filesIn(dir)) {
    if (entry.rfind(file + ".", 0) != 0 || !endsWith(entry, ".list")) continue;
    std::ifstream in(dir + "/" + entry);
    for (std::string name; std::getline(in, name);)
      if (!name.empty()) names.push_back(name);
  }
  // Cells at half size, five to a row, a thin dark frame between them.
  constexpr int kCols = 5, kCellW = kW / 2, kCellH = kH / 2, kGap = 4;
  // Rounds up: 11 names need (11 + 4) / 5 = 3 rows.
  const int rows = static_cast<int>((names.size() + kCols - 1) / kCols);
  const int sheetW = kCols * (kCellW + kGap) + kGap, sheetH = rows * (kCellH + kGap) + kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * sheetH * 4, 40);
  // The fill above set alpha to 40 as well; this makes the background opaque.
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  std::ofstream legend(dir + "/" + file + ".txt");
  for (std::size_t f = 0; f < names.size(); ++f) {
    const int col = static_cast<int>(f % kCols), row = static_cast<int>(f / kCols);
    const int ox = kGap + col * (kCellW + kGap), oy = kGap + row * (kCellH + kGap);
    legend << "row " << row + 1 << " column " << col + 1 << ": " << names[f] << "\n";
    // Read back from disk because frames of other parts are not in this object's memory. A picture
    // that is missing or of the wrong size leaves its cell dark, while the legend still names it.
    const std::string bytes = readAll(dir + "/" + file + "-" + names[f] + ".png");
    engine::Image frame;
    if (bytes.empty() ||
        !frame.initWithData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                            engine::Image::Format::Png, names[f]) ||
        frame.getWidth() != kW || frame.getHeight() != kH)
      continue;
    const std::vector<std::uint8_t>& src = frame.getData();
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kCellW; ++x)
        for (int c = 0; c < 4; ++c) {
          // Each cell pixel is the average of a 2 x 2 block, taken per channel.
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
              sum += src[(static_cast<std::size_t>(2 * y + dy) * kW + static_cast<std::size_t>(2 * x + dx)) * 4 +
                         static_cast<std::size_t>(c)];
          sheet[(static_cast<std::size_t>(oy + y) * sheetW + static_cast<std::size_t>(ox + x)) * 4 +
                static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(sum / 4);
        }
  }
  const std::string out = dir + "/" + file + ".png";
  const bool ok = engine::Image::writePng(out + ".new", sheet.data(), sheetW, sheetH) &&
                  std::rename((out + ".new").c_str(), out.c_str()) == 0;
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return ok;
}

// ---- the fixture --------------------------------------------------------------------------------

ScreenLookTest::ScreenLookTest() = default;
ScreenLookTest::~ScreenLookTest() = default;

// Creates the context once and keeps it for later suites. If that fails the pointer is emptied
// again, and SetUp() then fails each test with a clear message.
void ScreenLookTest::SetUpTestSuite() {
  if (!egl()) {
    egl().reset(new hosts::EglOffscreen());
    if (!egl()->create(kW, kH)) egl().reset();
  }
}

// Returns the pointer by reference so that SetUpTestSuite() can fill it. A function's static is
// built on first use.
std::unique_ptr<hosts::EglOffscreen>& ScreenLookTest::egl() {
  static std::unique_ptr<hosts::EglOffscreen> context;
  return context;
}

void ScreenLookTest::SetUp() {
  ASSERT_TRUE(egl() != nullptr) << "no surfaceless EGL context";
  logs.setEcho(false);
  // Language and process id keep tests that run side by side out of each other's folder.
  folder = ::testing::TempDir() + "vantrel-look-" + GetParam() + "-" + std::to_string(::getpid());
  vttest::purgeGameSingletons();
  // The renderer needs the context made earlier, and must be initialised before it is installed
  // for the engine.
  gl.reset(new engine::GlRenderer());
  gl->setDefaultFramebuffer(egl()->getFramebuffer());
  gl->setViewportSize(kW, kH);
  ASSERT_TRUE(gl->init());
  engine::Renderer::install(gl.get());
  gl->setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl->renderTargets());
}

// Launches the game in the test's language with a fixed clock, so times shown on the screen are
// the same in every run, and lets one simulated second pass. Call it after SetUp(), which installs
// the renderer the game draws with.
void ScreenLookTest::startHost(const std::string& scene, std::vector<std::pair<std::string, std::string>> answers) {
  hosts::HostOptions o;
  o.scene = scene;
  o.lang = GetParam();
  o.hasClock = true;
  o.clockMs = 1700000000000;
  o.dataDir = folder;
  o.packageDir = VT_PACKAGE_DIR;
  o.hostAnswers = std::move(answers);
  host.reset(new hosts::GameHost(o));
  host->configure(/*simulatedClock=*/true);
  ASSERT_TRUE(host->launch());
  run(1.0f);
}

// Takes things down from the top: the toast and game scene go while the host still exists, then
// the host, then the singletons and the folder. It also runs when SetUp() stopped early, hence the
// test for a host.
void ScreenLookTest::TearDown() {
  if (VTToast* toast = VTToast::sharedToast()) toast->hind();
  vttest::leaveGameScene();
  if (host) host->shutdown();
  host.reset();
  vttest::leaveGameWorld(folder);
  // The engine was given plain pointers to the renderer and its render targets, so both are
  // withdrawn before `gl` is destroyed.
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  gl.reset();
}

// Advances in whole frames, so the time that passes is `seconds` rounded up to a multiple of
// kFrame.
void ScreenLookTest::run(float seconds) {
  for (float t = 0; t < seconds; t += kFrame) engine::Director::instance()->frame(kFrame);
}

// A frame of zero seconds redraws without moving time on. Two calls in a row can thus be compared,
// as animations stand still between them.
std::vector<std::uint8_t> ScreenLookTest::draw() {
  engine::Director::instance()->frame(0);
  return egl()->readPixels();
}

// Compares the text's pixels with what lies behind them, found by drawing once more without the
// text. The text must be shown, and it is visible again before a check can leave the function.
void ScreenLookTest::expectReadable(engine::Node* text, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  ASSERT_TRUE(shown(text));
  const std::vector<std::uint8_t> with = draw();
  text->setVisible(false);
  const std::vector<std::uint8_t> without = draw();
  text->setVisible(true);
  const PixelRect r = pixels(worldBox(text), 2);
  std::vector<double> fore, back;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const std::size_t i = at(x, y);
      // A lower threshold than for ink, so that faint text is still measured instead of vanishing
      // from the sample.
      if (difference(with, without, i) <= 8) continue;
      fore.push_back(luminance(&with[i]));
      back.push_back(luminance(&without[i]));
    }
  ASSERT_GT(fore.size(), 20u) << "the text draws (almost) nothing";
  const double under = percentile(back, 0.5);
  // Both the dark and the bright end of the text are tried, and the better one counts. White
  // letters with a dark outline on a white ground fail at the 90th percentile but can pass at the
  // 10th. Using percentiles keeps a few stray pixels from deciding.
  const double contrast = std::max(ratio(percentile(fore, 0.1), under), ratio(percentile(fore, 0.9), under));
  EXPECT_GE(contrast, kMinContrast);
}

// Checks the window, the optional `box`, the type size and the covering. The half pixel of
// tolerance absorbs rounding in the transforms; a null `box` skips that check.
void ScreenLookTest::expectLabelFits(engine::Node* text, const engine::Node* box, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  ASSERT_TRUE(shown(text));
  const Box b = worldBox(text);
  const Box window{0, 0, static_cast<float>(kW), static_cast<float>(kH)};
  EXPECT_TRUE(b.inside(window, 0.5f)) << "leaves the window";
  if (box) {
    const Box outer = worldBox(box);
    EXPECT_TRUE(b.inside(outer, 0.5f)) << "leaves its box " << outer.str();
  }
  EXPECT_GE(typeSize(text), kMinTypeSize) << "type of " << typeSize(text) << " points";
  expectUncovered(text, what);
}

void ScreenLookTest::expectUncovered(engine::Node* text, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  const Box b = worldBox(text);
  // Covered: the frame as it is against the frame without everything drawn after the node.
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  std::vector<engine::Node*> later;
  bool passed = false;
  // Lists visible nodes only, which is why setting all of them visible afterwards restores the
  // scene exactly.
  gatherLater(scene, text, &passed, &later);
  const std::vector<std::uint8_t> full = draw();
  for (engine::Node* n : later) n->setVisible(false);
  const std::vector<std::uint8_t> alone = draw();
  for (engine::Node* n : later) n->setVisible(true);
  const PixelRect r = pixels(b, 0);
  int changed = 0, area = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++area)
      if (difference(full, alone, at(x, y)) > 40) ++changed;
  // What lies over it: the pieces of those subtrees on its box (not the layers and menus).
  std::string over;
  int named = 0;
  for (engine::Node* root : later) {
    std::vector<engine::Node*> pieces;
    if (shown(root)) pieces.push_back(root);
    collectShown(root, &pieces);
    // Sorting by address serves only to bring duplicates together for unique().
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (engine::Node* n : pieces) {
      if (dynamic_cast<engine::Layer*>(n) || dynamic_cast<engine::Menu*>(n) || !worldBox(n).intersects(b)) continue;
      // All pieces are counted but only the first eight are described, to keep the message
      // readable.
      if (++named <= 8) over += "\n  " + describe(n);
    }
  }
  // One percent of the box may change, but at least 6 pixels: a box of 100 x 30 allows 30, one of
  // 20 x 10 allows 6.
  EXPECT_LE(changed, std::max(6, area / 100))
      << "covered in " << changed << " of " << area << " pixels by what is drawn later:" << over;
}

// Built once and shared, since it reads every plist of the package.
const LanguageCheck& ScreenLookTest::language() {
  static const LanguageCheck check(std::string(VT_PACKAGE_DIR) + "/android");
  return check;
}

// Checks each shown node under `root`, itself included, and returns how many were looked at. Texts
// from `data`, such as player names, are exempt and not counted, as they keep their language. A
// null root gives 0.
int ScreenLookTest::expectLanguage(engine::Node* root, const std::string& what, const std::vector<std::string>& data) {
  if (!root) return 0;
  std::vector<engine::Node*> nodes;
  if (shown(root)) nodes.push_back(root);
  collectShown(root, &nodes);
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  int looked = 0;
  for (engine::Node* n : nodes) {
    if (const std::string* text = textOf(n)) {
      // A name as it stands, or cut short with "...".
      std::string shownText = *text;
      if (endsWith(shownText, "...")) shownText.resize(shownText.size() - 3);
      // Accepts a text that begins one of the names: "Alexan..." loses its dots and matches
      // "Alexander".
      if (std::any_of(data.begin(), data.end(), [&](const std::string& d) { return d.rfind(shownText, 0) == 0; }))
        continue;
    }
    ++looked;
    const std::string wrong = language().wrongFor(n, GetParam());
    EXPECT_EQ(wrong, "") << what << ": " << describe(n) << " shows the wrong language for " << GetParam();
  }
  return looked;
}

// Null nodes fail the test, while a node that is not shown passes, since it can't lie on anything.
void ScreenLookTest::expectApart(const engine::Node* a, const engine::Node* b, const std::string& what) {
  ASSERT_TRUE(a && b) << what;
  if (!shown(a) || !shown(b)) return;
  const Box ba = worldBox(a), bb = worldBox(b);
  // The second box is shrunk by a pixel on each side, so neighbours that merely touch pass: with b
  // starting at x = 100, a may reach 100.5.
  const Box inner{bb.x0 + 1, bb.y0 + 1, bb.x1 - 1, bb.y1 - 1};
  EXPECT_FALSE(ba.intersects(inner)) << what << ": " << describe(a) << " lies on " << describe(b);
}

// Measures the ink of one text from two draws of the same moment. The text is left visible.
Ink ScreenLookTest::inkOf(engine::Node* text) {
  const std::vector<std::uint8_t> with = draw();
  text->setVisible(false);
  const std::vector<std::uint8_t> without = draw();
  text->setVisible(true);
  return inkBetween(with, without, worldBox(text));
}

// Applies the fit, covering and contrast checks to each text under `root` and returns their
// number, so a caller can tell an empty panel from a good one. Each text costs up to four drawn
// frames.
int ScreenLookTest::expectTextsFit(engine::Node* root, const engine::Node* box, const std::string& what) {
  const std::vector<engine::Node*> texts = collectTexts(root);
  for (engine::Node* t : texts) {
    expectLabelFits(t, box, what);
    expectReadable(t, what);
  }
  return static_cast<int>(texts.size());
}

}  // namespace vtlook
