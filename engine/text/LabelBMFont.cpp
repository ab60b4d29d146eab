/*
 * Lays text out with a shared bitmap font and draws the placed glyphs from the font's page
 * textures. Changes to the text, descriptor or alignment go through updateLayout(), which rebuilds
 * glyphs_ and the content size. draw() only reads that stored result, so anything new that affects
 * placement must call updateLayout() too.
 */
#include "engine/text/LabelBMFont.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/Utf8.h"

namespace engine {

LabelBMFont::LabelBMFont() = default;

LabelBMFont::~LabelBMFont() { releasePages(); }

LabelBMFont* LabelBMFont::create() {
  auto* l = new (std::nothrow) LabelBMFont();
  if (l && l->init()) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
  auto* l = new (std::nothrow) LabelBMFont();
  if (l && l->initWithString(text, fntFile)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LabelBMFont::init() { return initWithString("", ""); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Stored directly rather than through setString(), so the text is laid out once, by
  // setFntFile(), which needs it in place.
  text_ = text;
  setFntFile(fntFile);
  return true;
}

// Entries can be null, for pages whose picture was missing. Clearing the list keeps a later call,
// such as the destructor's, from releasing the same textures twice.
void LabelBMFont::releasePages() {
  for (auto& p : pages_)
    if (p.second) p.second->release();
  pages_.clear();
}

// The old pages and font go first, so a failed load leaves the label empty instead of showing the
// previous font. glyphs_ still holds the old font's placement until updateLayout() runs at the
// end, so that call is needed on the failure path as well.
void LabelBMFont::setFntFile(const std::string& fntFile) {
  fntFile_ = fntFile;
  releasePages();
  font_.reset();
  if (!fntFile.empty()) {
    font_ = BitmapFont::load(fntFile);
    if (!font_) log("LabelBMFont: \"%s\" is unusable; the label shows nothing", fntFile.c_str());
  }
  if (font_) {
    for (const auto& page : font_->getPages()) {
      Texture* t = TextureCache::instance()->addImage(page.second);
      if (t)
        t->retain();
      else
        log("LabelBMFont: page picture \"%s\" of \"%s\" is missing", page.second.c_str(), fntFile.c_str());
      // A missing picture is kept as a null entry; draw() skips it and still draws the glyphs of
      // the other pages.
      pages_.emplace_back(page.first, t);
    }
  }
  updateLayout();
}

void LabelBMFont::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  updateLayout();
}

void LabelBMFont::updateLayout() {
  glyphs_.clear();
  if (!font_) {
    setContentSize(Size());
    return;
  }
  std::vector<float> lineWidths;
  const BitmapFont::Extent e = font_->layout(decodeUtf8(text_), glyphs_, &lineWidths);
  if (alignment_ != TextAlignment::Left) {
    for (BitmapFont::PlacedGlyph& g : glyphs_) {
      // Room left beside this line within the widest one. With a block 100 wide and a line of 61,
      // spare is 39: right alignment shifts by 39, centring by floor(19.5) = 19, so centring adds
      // no half-unit offset.
      const float spare = e.width - lineWidths[static_cast<std::size_t>(g.line)];
      g.x += alignment_ == TextAlignment::Center ? std::floor(spare * 0.5f) : spare;
    }
  }
  // Empty text gets size 0 x 0, whatever extent layout() returned for it.
  setContentSize(text_.empty() ? Size() : Size(e.width, e.height));
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  updateLayout();
}

void LabelBMFont::draw() {
  if (glyphs_.empty()) return;
  const AffineTransform m = getNodeToWorldTransform();
  const std::uint8_t opacity = getDisplayedOpacity();
  const Color3B& c = getColor();
  const Color4B color(static_cast<std::uint8_t>(c.r * opacity / 255), static_cast<std::uint8_t>(c.g * opacity / 255),
                      static_cast<std::uint8_t>(c.b * opacity / 255), opacity);
  std::vector<Quad> quads;
  quads.reserve(glyphs_.size());
  // One batch per page, in glyph order within it.
  for (const auto& page : pages_) {
    Texture* tex = page.second;
    if (!tex) continue;
    const float tw = static_cast<float>(tex->getPixelsWide());
    const float th = static_cast<float>(tex->getPixelsHigh());
    if (tw <= 0.f || th <= 0.f) continue;
    // The buffer is shared by all pages, so each batch is submitted before the next page clears
    // it.
    quads.clear();
    for (const BitmapFont::PlacedGlyph& g : glyphs_) {
      // Each page scans all the glyphs, so where glyphs of different pages overlap, the order of
      // pages_ decides which is drawn later, not the text order.
      if (g.glyph->page != page.first) continue;
      // Pixel rectangle to texture coordinates: x 64 and width 16 on a page 256 wide give u0 =
      // 0.25 and u1 = 0.3125.
      const float u0 = static_cast<float>(g.glyph->x) / tw;
      const float u1 = static_cast<float>(g.glyph->x + g.glyph->width) / tw;
      const float v0 = static_cast<float>(g.glyph->y) / th;
      const float v1 = static_cast<float>(g.glyph->y + g.glyph->height) / th;
      auto vertex = [&](float x, float y, float u, float v) {
        const Vec2 p = m.apply(Vec2(x, y));
        return QuadVertex{p.x, p.y, u, v, color};
      };
      Quad q;
      q.bl = vertex(g.x, g.y, u0, v1);
      q.br = vertex(g.x + g.width, g.y, u1, v1);
      q.tr = vertex(g.x + g.width, g.y + g.height, u1, v0);
      q.tl = vertex(g.x, g.y + g.height, u0, v0);
      quads.push_back(q);
    }
    if (!quads.empty()) Renderer::current().drawQuads(tex, quads.data(), quads.size(), blendFunc_, getShaderProgram());
  }
}

}  // namespace engine
