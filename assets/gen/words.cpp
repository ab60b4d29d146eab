// Word pictures: every line of data/words.txt gives a Chinese picture under its name and an
// English one with "_en" before the extension.
#include <cmath>
#include <stdexcept>

#include "core.h"
#include "ui.h"

namespace gen {
namespace {

struct Style {
  double size;
  Col top, bottom, outline;
  double outlineW;
  Font latin;
};

Style styleNamed(const std::string& s) {
  if (s == "title") return {38, hex(0xFFF6B7), hex(0xFFB703), hex(0x5A2A00), 3.2, Font::SansBold};
  if (s == "button") return {25, hex(0xFFFFFF), hex(0xFFF1C7), hex(0x6B2E05), 2.6, Font::SansBold};
  if (s == "caption") return {17, hex(0xFFFFFF), hex(0xDCEBFF), hex(0x0B2545), 2.2, Font::SansBold};
  if (s == "label") return {22, hex(0xFFFFFF), hex(0xE0F0FF), hex(0x0B2545), 2.4, Font::SansBold};
  if (s == "char") return {76, hex(0xFFFFFF), hex(0xFFD166), hex(0x7A2E00), 4.5, Font::SansBold};
  if (s == "start") return {34, hex(0xFFFFFF), hex(0xFFF1C7), hex(0x6B2E05), 3, Font::SansBold};
  if (s == "dialog") return {24, hex(0x3D2A14), hex(0x3D2A14), hex(0xFFFFFF), 0, Font::SansBold};
  throw std::runtime_error("unknown word style " + s);
}

std::string enName(const std::string& name) {
  size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_en" + name.substr(dot);
}

// The CJK face has no bold cut: its words are thickened so that both languages of a style read
// alike (heavy strokes with the outline round them).
constexpr double kCjkEmbolden = 0.03;  // of the font size

void addWord(const std::string& name, const std::string& styleName, const std::string& words) {
  Style st = styleNamed(styleName);
  Font f = fontFor(words, st.latin);
  const double bold = f == Font::Cjk ? st.size * kCjkEmbolden : 0;
  if (styleName == "start") {
    // the menu's start button carries its words: both the normal and the pressed picture
    bool pressed = name.find("_dow") != std::string::npos;
    registry().add(name, 230, 84, [st, f, words, pressed, bold](cairo_t* cr, int w, int h) {
      pillButton(cr, w, h, hex(0x2DC653), pressed);
      double size = fitSize(words, f, st.size, w - 50);
      text(cr, words, f, size, w / 2.0, h / 2.0 - 2 + (pressed ? 2 : 0), st.top, st.bottom, st.outline, st.outlineW,
           true, bold * size / st.size);
    });
    return;
  }
  if (styleName == "dialog") {
    // a confirm panel with its question written on it
    registry().add(name, 380, 220, [st, f, words, bold](cairo_t* cr, int w, int h) {
      panel(cr, w, h, hex(0x3A86FF), 22);
      double size = fitSize(words, f, st.size, w - 70);
      text(cr, words, f, size, w / 2.0, h * 0.45, st.top, st.bottom, st.outline, 0, false, bold * size / st.size);
    });
    return;
  }
  TextSize ts = measure(words, f, st.size);
  int w = static_cast<int>(std::ceil(ts.w + (st.outlineW + bold) * 2 + st.size * 0.3));
  int h = static_cast<int>(std::ceil(st.size * 1.3 + (st.outlineW + bold) * 2));
  registry().add(name, w, h, [st, f, words, bold](cairo_t* cr, int W, int H) {
    text(cr, words, f, st.size, W / 2.0, H / 2.0, st.top, st.bottom, st.outline, st.outlineW, true, bold);
  });
}

}  // namespace

void registerWords(const std::string& dataDir) {
  for (const std::string& line : readLines(dataDir + "/words.txt")) {
    std::vector<std::string> f = splitBar(line);
    if (f.size() != 4) throw std::runtime_error("words.txt: expected 'name | style | zh | en': " + line);
    addWord(f[0], f[1], f[2]);
    addWord(enName(f[0]), f[1], f[3]);
  }
}

}  // namespace gen
