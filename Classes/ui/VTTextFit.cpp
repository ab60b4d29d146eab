#include "ui/VTTextFit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace {

// The text of a label and a way to set it; empty when it is not a label.
struct Text {
  engine::LabelTTF* ttf = nullptr;
  engine::LabelBMFont* bm = nullptr;
  std::string get() const { return ttf ? ttf->getString() : bm ? bm->getString() : std::string(); }
  void set(const std::string& s) const {
    if (ttf) ttf->setString(s);
    if (bm) bm->setString(s);
  }
  float em() const {
    if (ttf) return ttf->getFontSize();
    if (bm && bm->getFont()) return static_cast<float>(bm->getFont()->getBase());
    return 0.f;
  }
  engine::Node* node() const { return ttf ? static_cast<engine::Node*>(ttf) : bm; }
  // Width of `s` in the label's own space.
  float width(const std::string& s) const {
    set(s);
    return node()->getContentSize().width;
  }
};

// Splits UTF-8 text into pieces a line may break after: a word with the spaces that follow it,
// one wide (Chinese) character, or a line break on its own.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::string ch = text.substr(i, n);
    i += n;
    if (ch == "\n") {
      flush();
      out.push_back(ch);
    } else if (n >= 3) {  // CJK and wide punctuation: a break may come after each
      flush();
      out.push_back(ch);
    } else {
      const bool space = ch == " ";
      if (!space && !word.empty() && word.back() == ' ') flush();
      word += ch;
    }
  }
  flush();
  return out;
}

std::size_t decodedLength(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string trimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Greedy lines of at most `width` (label space); a piece wider than that gets a line of its own.
std::vector<std::string> lines(const Text& t, const std::vector<std::string>& parts, float width) {
  std::vector<std::string> out(1);
  for (const std::string& p : parts) {
    if (p == "\n") {
      out.push_back(std::string());
      continue;
    }
    const std::string candidate = out.back() + p;
    if (!out.back().empty() && t.width(trimEnd(candidate)) > width)
      out.push_back(p == " " ? std::string() : p);
    else
      out.back() = candidate;
  }
  for (std::string& l : out) l = trimEnd(l);
  return out;
}

std::string join(const std::vector<std::string>& ls) {
  std::string s;
  for (std::size_t i = 0; i < ls.size(); ++i) s += (i ? "\n" : "") + ls[i];
  return s;
}

float widest(const Text& t, const std::vector<std::string>& ls) {
  float w = 0;
  for (const std::string& l : ls) w = std::max(w, t.width(l));
  return w;
}

// Drops the last UTF-8 character.
void popChar(std::string* s) {
  while (!s->empty()) {
    const unsigned char c = static_cast<unsigned char>(s->back());
    s->pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

namespace {

// The text with its own line breaks taken out: a space between Latin words, nothing between
// Chinese characters.
std::string reflowed(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      out += text[i];
      continue;
    }
    const bool latinBefore = !out.empty() && static_cast<unsigned char>(out.back()) < 0x80;
    const bool latinAfter = i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80;
    if (latinBefore && latinAfter && out.back() != ' ') out += ' ';
  }
  return out;
}

struct Layout {
  float scale;
  std::vector<std::string> lines;
  bool fits;
};

// The largest scale (from `start` down to `floor`) at which the pieces fit, and their lines.
Layout layout(const Text& t, const std::vector<std::string>& parts, float maxWidth, int maxLines, float maxHeight,
              float start, float floor) {
  Layout l{start, {}, false};
  for (int round = 0; round < 16; ++round) {
    l.lines = lines(t, parts, maxWidth / l.scale);
    const bool fewEnough = maxLines <= 0 || static_cast<int>(l.lines.size()) <= maxLines;
    const float w = widest(t, l.lines) * l.scale;
    t.set(join(l.lines));
    const float h = t.node()->getContentSize().height * l.scale;
    const bool lowEnough = maxHeight <= 0 || h <= maxHeight + 0.01f;
    l.fits = fewEnough && lowEnough && w <= maxWidth + 0.01f;
    if (l.fits || l.scale <= floor) break;
    // Shrink by what the widest line asks, or a step when the lines are too many or too high.
    float wanted = w > maxWidth ? l.scale * maxWidth / w : l.scale * 0.94f;
    if (!lowEnough) wanted = std::min(wanted, l.scale * maxHeight / h);
    l.scale = std::max(floor, std::min(wanted, l.scale * 0.97f));
  }
  return l;
}

}  // namespace

bool vtFitText(engine::Node* label, float maxWidth, int maxLines, float minType, float maxHeight) {
  Text t;
  t.ttf = dynamic_cast<engine::LabelTTF*>(label);
  if (!t.ttf) t.bm = dynamic_cast<engine::LabelBMFont*>(label);
  if ((!t.ttf && !t.bm) || maxWidth <= 0) return true;
  const std::string text = t.get();
  const float em = t.em();
  const float startScale = label->getScaleX();
  const float floorScale = em > 0 ? std::min(startScale, minType / em) : startScale;

  // The text as written first; where its own breaks do not fit, the text flowed anew.
  Layout best = layout(t, pieces(text), maxWidth, maxLines, maxHeight, startScale, floorScale);
  const std::string flowing = reflowed(text);
  const std::size_t ownLines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  const bool broken = best.lines.size() > ownLines;  // a line of its own had to break
  if ((!best.fits || best.scale < startScale || broken) && flowing != text) {
    Layout other = layout(t, pieces(flowing), maxWidth, maxLines, maxHeight, startScale, floorScale);
    const bool better = other.fits == best.fits && other.scale > best.scale + 0.001f;
    const bool asGood = other.fits == best.fits && other.scale >= best.scale - 0.001f;
    if ((other.fits && !best.fits) || better || (broken && asGood)) best = other;
  }
  const float scale = best.scale;
  std::vector<std::string>& ls = best.lines;
  label->setScale(scale);

  float finalScale = scale;
  bool whole = true;
  if (maxLines > 0 && static_cast<int>(ls.size()) > maxLines) {
    // Too many lines even at the floor: the rest goes into the last line, which is cut below.
    std::string last;
    for (std::size_t i = static_cast<std::size_t>(maxLines) - 1; i < ls.size(); ++i)
      last += (last.empty() ? "" : " ") + ls[i];
    ls.resize(static_cast<std::size_t>(maxLines));
    ls.back() = last;
  }
  for (std::string& l : ls) {
    if (t.width(l) * scale <= maxWidth + 0.01f) continue;
    std::string cut = l;
    while (!cut.empty() && t.width(trimEnd(cut) + "...") * scale > maxWidth) popChar(&cut);
    // A box with no room for even a couple of readable characters (a stand-in picture) keeps
    // the text and shrinks it below the floor instead.
    if (decodedLength(trimEnd(cut)) < 2) {
      finalScale = std::min(finalScale, maxWidth / std::max(1.f, t.width(l)));
      continue;
    }
    whole = false;
    l = trimEnd(cut) + "...";
  }
  t.set(join(ls));
  label->setScale(finalScale);
  return whole;
}
