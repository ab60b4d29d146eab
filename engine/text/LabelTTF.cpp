#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/platform/GlView.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
bool& glyphAtlasEnabled() {
  static bool enabled = true;
  return enabled;
}
}  // namespace

void LabelTTF::setGlyphAtlasEnabled(bool enabled) { glyphAtlasEnabled() = enabled; }
bool LabelTTF::isGlyphAtlasEnabled() { return glyphAtlasEnabled(); }

LabelTTF::LabelTTF() = default;

LabelTTF::~LabelTTF() {
  if (texture_) texture_->release();
}

LabelTTF* LabelTTF::create() {
  auto* l = new (std::nothrow) LabelTTF();
  if (l && l->init()) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextAlignment::Center);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment hAlignment) {
  auto* l = new (std::nothrow) LabelTTF();
  if (l && l->initWithString(text, fontName, fontSize, dimensions, hAlignment)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LabelTTF::init() { return initWithString("", "", 12.f); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize > 0.f ? fontSize : 0.f;
  dimensions_ = dimensions;
  hAlignment_ = hAlignment;
  updateLayout();
  return true;
}

void LabelTTF::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  updateLayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
  if (fontName == fontName_) return;
  fontName_ = fontName;
  updateLayout();
}

void LabelTTF::setFontSize(float fontSize) {
  if (fontSize < 0.f) fontSize = 0.f;
  if (fontSize == fontSize_) return;
  fontSize_ = fontSize;
  updateLayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  updateLayout();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
  if (alignment == hAlignment_) return;
  hAlignment_ = alignment;
  updateLayout();
}

Vec2 LabelTTF::getLineOrigin(int line) const {
  if (line < 0 || line >= getLineCount()) return Vec2();
  return lineOffsets_[static_cast<std::size_t>(line)];
}

float LabelTTF::getLineWidth(int line) const {
  if (line < 0 || line >= getLineCount()) return 0.f;
  return lineWidths_[static_cast<std::size_t>(line)];
}

void LabelTTF::updateLayout() {
  FontMetrics& fm = FontMetrics::instance();
  std::vector<std::u32string> lines(1);
  for (char32_t cp : decodeUtf8(text_)) {
    if (cp == U'\r') continue;
    if (cp == U'\n')
      lines.emplace_back();
    else
      lines.back().push_back(cp);
  }
  const float lh = fm.lineHeight(fontName_, fontSize_);
  lineWidths_.clear();
  float widest = 0.f;
  for (const std::u32string& l : lines) {
    lineWidths_.push_back(fm.lineWidth(l, fontName_, fontSize_));
    if (lineWidths_.back() > widest) widest = lineWidths_.back();
  }
  const bool empty = text_.empty();
  Size block(empty ? 0.f : widest, empty ? 0.f : lh * static_cast<float>(lines.size()));
  if (dimensions_.width > 0.f) block.width = dimensions_.width;
  if (dimensions_.height > 0.f) block.height = dimensions_.height;
  // Lines are placed from the top of the block downwards.
  lineOffsets_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float x = 0.f;
    if (hAlignment_ == TextAlignment::Center)
      x = std::floor((block.width - lineWidths_[i]) * 0.5f);
    else if (hAlignment_ == TextAlignment::Right)
      x = block.width - lineWidths_[i];
    lineOffsets_.emplace_back(x, block.height - lh * static_cast<float>(i + 1));
  }
  setContentSize(block);
  dirty_ = true;
}

void LabelTTF::rasterize(bool useAtlas) {
  dirty_ = false;
  atlasWanted_ = useAtlas;
  if (texture_) {
    texture_->release();
    texture_ = nullptr;
  }
  pictureWidth_ = pictureHeight_ = 0;
  const Size& size = getContentSize();
  if (!text_.empty() && size.width > 0.f && size.height > 0.f) {
    // On a window larger than the design size the text is rasterised at the window's resolution, so it
    // stays sharp; the quads still span the content size in points.
    ++rasterizeCount_;
    const float pixelSize = fontSize_ * rasterScale_;
    const int blockWidth = static_cast<int>(std::ceil(size.width * rasterScale_));
    const int blockHeight = static_cast<int>(std::ceil(size.height * rasterScale_));
    FontMetrics& fm = FontMetrics::instance();
    TextLayout layout;
    if (useAtlas && fm.layout(text_, fontName_, pixelSize, hAlignment_, blockWidth, blockHeight, layout)) {
      std::shared_ptr<GlyphAtlas> atlas = GlyphAtlas::forFont(fontName_, pixelSize);
      std::vector<GlyphAtlas::Piece> pieces;
      if (atlas->place(layout, pieces)) {
        // The pieces shown so far go only now, so the pages the old and new text share stay.
        atlasHold_ = GlyphAtlasHold(std::move(atlas), std::move(pieces));
        pictureWidth_ = layout.width;
        pictureHeight_ = layout.height;
        return;
      }
    }
    TextBitmap bitmap;
    if (fm.rasterize(text_, fontName_, pixelSize, hAlignment_, blockWidth, blockHeight, bitmap)) {
      texture_ = Texture::createWithData(bitmap.rgba.data(), bitmap.width, bitmap.height);
      if (texture_) {
        texture_->retain();
        pictureWidth_ = bitmap.width;
        pictureHeight_ = bitmap.height;
      }
    }
  }
  atlasHold_ = GlyphAtlasHold();
}

namespace {
// n or 1 / n for a whole n.
bool wholeRatio(float r) {
  if (!(r > 0.f)) return false;
  const float inverse = 1.f / r;
  return r == std::round(r) || inverse == std::round(inverse);
}
}  // namespace

bool LabelTTF::samplesAlikeFromAtlas(const AffineTransform& m) const {
  // Unscaled, unturned, and whole window pixels per texel (or texels per pixel): every row and column
  // of the window then samples its texels at the same fraction of a texel, whatever the quad, and the
  // atlas quads draw the same pixels as one quad over a picture of the label's own. Scaled or turned
  // labels sample every fraction and the two ways of computing it part by one in a few pixels; such
  // labels keep a picture of their own.
  if (m.a != 1.f || m.d != 1.f || m.b != 0.f || m.c != 0.f) return false;
  const GlView* view = Director::instance()->getGlView();
  if (!view) return true;
  return wholeRatio(view->getScaleX() / rasterScale_) && wholeRatio(view->getScaleY() / rasterScale_);
}

float LabelTTF::currentRasterScale() {
  const GlView* view = Director::instance()->getGlView();
  if (!view) return 1.f;
  return std::min(4.f, std::max(1.f, std::max(view->getScaleX(), view->getScaleY())));
}

void LabelTTF::draw() {
  const AffineTransform m = getNodeToWorldTransform();
  // A resized window changes how many pixels the picture needs; a scaled or turned label leaves the
  // atlas for a picture of its own, and comes back when it is upright again.
  const bool drawn = texture_ || !atlasHold_.empty();
  if (dirty_ || (drawn && currentRasterScale() != rasterScale_)) {
    rasterScale_ = currentRasterScale();
    rasterize(isGlyphAtlasEnabled() && samplesAlikeFromAtlas(m));
  } else if (drawn && atlasWanted_ != (isGlyphAtlasEnabled() && samplesAlikeFromAtlas(m))) {
    rasterize(!atlasWanted_);
  }
  if (!texture_ && atlasHold_.empty()) return;
  const Size& size = getContentSize();
  const std::uint8_t opacity = getDisplayedOpacity();
  const Color3B& c = getColor();
  const Color4B color(static_cast<std::uint8_t>(c.r * opacity / 255), static_cast<std::uint8_t>(c.g * opacity / 255),
                      static_cast<std::uint8_t>(c.b * opacity / 255), opacity);
  // The picture is top-aligned in the block (a fixed block may be taller than the text).
  const float top = size.height;
  auto vertex = [&](float x, float y, float u, float v) {
    const Vec2 p = m.apply(Vec2(x, y));
    return QuadVertex{p.x, p.y, u, v, color};
  };
  if (texture_) {
    const float w = static_cast<float>(pictureWidth_) / rasterScale_;
    const float h = static_cast<float>(pictureHeight_) / rasterScale_;
    Quad q;
    q.bl = vertex(0.f, top - h, 0.f, 1.f);
    q.br = vertex(w, top - h, 1.f, 1.f);
    q.tr = vertex(w, top, 1.f, 0.f);
    q.tl = vertex(0.f, top, 0.f, 0.f);
    Renderer::current().drawQuads(texture_, &q, 1, blendFunc_, getShaderProgram());
    return;
  }
  // One quad per cluster, in runs of pieces on the same page.
  std::vector<Quad> quads;
  quads.reserve(atlasHold_.pieces().size());
  const Texture* runTexture = nullptr;
  for (const GlyphAtlas::Piece& p : atlasHold_.pieces()) {
    const Texture* t = p.page->texture.get();
    if (t != runTexture && !quads.empty()) {
      Renderer::current().drawQuads(runTexture, quads.data(), quads.size(), blendFunc_, getShaderProgram());
      quads.clear();
    }
    runTexture = t;
    const float x0 = p.x0 / rasterScale_;
    const float x1 = p.x1 / rasterScale_;
    const float y0 = top - p.y1 / rasterScale_;
    const float y1 = top - p.y0 / rasterScale_;
    Quad q;
    q.bl = vertex(x0, y0, p.u0, p.v1);
    q.br = vertex(x1, y0, p.u1, p.v1);
    q.tr = vertex(x1, y1, p.u1, p.v0);
    q.tl = vertex(x0, y1, p.u0, p.v0);
    quads.push_back(q);
  }
  if (!quads.empty())
    Renderer::current().drawQuads(runTexture, quads.data(), quads.size(), blendFunc_, getShaderProgram());
}

}  // namespace engine
