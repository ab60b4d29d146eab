#pragma once
// A label drawn from a bitmap font: a ".fnt" descriptor (parsed once per file, cached) and its
// page picture(s) from the texture cache. One quad per visible glyph.
//
//   LabelBMFont* price = LabelBMFont::create("1200", "store_price.fnt");
//   price->setColor({95, 37, 18});
//   price->setString("中文 ok");     // UTF-8; code points the font lacks are skipped (logged once)
//
// Content size: (the widest line's advances, lines x the font's line height); '\n' breaks lines,
// which start at the left edge unless setAlignment() centres or right-aligns them within the
// widest. Anchor (0.5, 0.5).
// A missing or broken descriptor gives a working label with no glyphs (size 0 x 0) and a log line,
// so a panel never crashes on a missing font. A missing page picture draws nothing.
// Ownership: the font is shared with the cache; page textures are retained by the label.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontMetrics.h"

namespace engine {

class Texture;

class LabelBMFont : public Node {
 public:
  static LabelBMFont* create();
  static LabelBMFont* create(const std::string& text, const std::string& fntFile);

  bool init() override;
  virtual bool initWithString(const std::string& text, const std::string& fntFile);

  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Switches to another descriptor and lays the text out again.
  void setFntFile(const std::string& fntFile);
  const std::string& getFntFile() const { return fntFile_; }

  // Placement of the lines within the block (left by default).
  void setAlignment(TextAlignment alignment);
  TextAlignment getAlignment() const { return alignment_; }

  // The glyph quads in label space, as laid out (tests).
  const std::vector<BitmapFont::PlacedGlyph>& getPlacedGlyphs() const { return glyphs_; }
  const BitmapFont* getFont() const { return font_.get(); }

  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setBlendFunc(const BlendFunc& b) { blendFunc_ = b; }

  void draw() override;

 protected:
  LabelBMFont();
  ~LabelBMFont() override;
  void updateLayout();
  void releasePages();

  std::string text_;
  std::string fntFile_;
  std::shared_ptr<const BitmapFont> font_;
  std::vector<BitmapFont::PlacedGlyph> glyphs_;
  TextAlignment alignment_ = TextAlignment::Left;
  std::vector<std::pair<int, Texture*>> pages_;  // retained page textures, by page id
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
