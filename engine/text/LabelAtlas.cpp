/*
 * Draws a string as a row of equal cells cut from one picture, one cell per byte of the text.
 * Initialisation loads the picture, derives the grid of columns and rows from its pixel size, and
 * looks for a page that holds the same picture whole. Setting the string only stores it and
 * resizes the node; the quads are built afresh on each draw from the stored text. The grid decides
 * which bytes have a cell, for drawing and counting alike. When a page was found, only the texture
 * and the origin of the cells change, not the grid.
 */
#include "engine/text/LabelAtlas.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

LabelAtlas::LabelAtlas() = default;

LabelAtlas::~LabelAtlas() {
  if (texture_) texture_->release();
  if (page_) page_->release();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
  auto* l = new (std::nothrow) LabelAtlas();
  if (l && l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Negative sizes become 0, which keeps the content size from going negative and lets the test
  // below skip the division.
  itemWidth_ = itemWidth > 0 ? itemWidth : 0;
  itemHeight_ = itemHeight > 0 ? itemHeight : 0;
  startChar_ = startChar;
  if (itemWidth <= 0 || itemHeight <= 0)
    log("LabelAtlas: \"%s\" has an empty cell size %d x %d; nothing is drawn", charMapFile.c_str(), itemWidth,
        itemHeight);
  texture_ = charMapFile.empty() ? nullptr : TextureCache::instance()->addImage(charMapFile);
  if (texture_) {
    texture_->retain();
    if (itemWidth_ > 0 && itemHeight_ > 0) {
      // Whole cells only: a picture 135 pixels wide with 13-pixel cells gives 10 columns, and the
      // last 5 pixels are never shown.
      columns_ = texture_->getPixelsWide() / itemWidth_;
      rows_ = texture_->getPixelsHigh() / itemHeight_;
    }
    // The same picture whole on a loaded page (a frame of its file name, untrimmed): the cells are
    // drawn from there, in the batches of what lies around the label.
    const std::size_t slash = charMapFile.find_last_of('/');
    const SpriteFrame* frame = SpriteFrameCache::instance()->findSpriteFrame(
        slash == std::string::npos ? charMapFile : charMapFile.substr(slash + 1));
    // A turned, trimmed or differently sized frame would break the plain offset from its corner to
    // a cell, so the label then keeps drawing from its own picture.
    if (frame && frame->getTexture() && frame->getTexture() != texture_ && !frame->isRotated() &&
        frame->getRect().size.width == static_cast<float>(texture_->getPixelsWide()) &&
        frame->getRect().size.height == static_cast<float>(texture_->getPixelsHigh()) &&
        frame->getOriginalSize().width == frame->getRect().size.width &&
        frame->getOriginalSize().height == frame->getRect().size.height) {
      page_ = frame->getTexture();
      page_->retain();
      pageOrigin_ = frame->getRect().origin;
    }
  } else {
    log("LabelAtlas: picture \"%s\" is missing; the label draws nothing", charMapFile.c_str());
  }
  // Comes after the cell size is set, since the content size is computed from it.
  setString(text);
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  text_ = text;
  setContentSize(
      Size(static_cast<float>(text_.size()) * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)));
}

int LabelAtlas::cellIndexFor(unsigned char c) const {
  // With startChar 48 ('0') and 10 cells, '7' (55) gives 7, while '/' gives -1 and ':' gives 10,
  // both outside the grid. Without a picture the grid is 0 x 0 and every character gives -1.
  const int index = static_cast<int>(c) - startChar_;
  if (index < 0 || index >= columns_ * rows_) return -1;
  return index;
}

int LabelAtlas::getVisibleCellCount() const {
  int n = 0;
  for (char c : text_)
    if (cellIndexFor(static_cast<unsigned char>(c)) >= 0) ++n;
  return n;
}

void LabelAtlas::draw() {
  if (!texture_ || columns_ <= 0 || rows_ <= 0 || text_.empty()) return;
  const AffineTransform m = getNodeToWorldTransform();
  const std::uint8_t opacity = getDisplayedOpacity();
  const Color3B& c = getColor();
  // The colour is premultiplied to suit the default blend function: red 200 at opacity 128 becomes
  // 100.
  const Color4B color(static_cast<std::uint8_t>(c.r * opacity / 255), static_cast<std::uint8_t>(c.g * opacity / 255),
                      static_cast<std::uint8_t>(c.b * opacity / 255), opacity);
  const Texture* drawn = page_ ? page_ : texture_;
  const float tw = static_cast<float>(drawn->getPixelsWide());
  const float th = static_cast<float>(drawn->getPixelsHigh());
  const float iw = static_cast<float>(itemWidth_);
  const float ih = static_cast<float>(itemHeight_);
  std::vector<Quad> quads;
  quads.reserve(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const int cell = cellIndexFor(static_cast<unsigned char>(text_[i]));
    if (cell < 0) continue;
    // Cell 12 in a grid of 10 columns lies in column 2, row 1. The offset is in pixels of the
    // drawn texture, so it is divided by that texture's size.
    const float u0 = (pageOrigin_.x + static_cast<float>(cell % columns_) * iw) / tw;
    const float v0 = (pageOrigin_.y + static_cast<float>(cell / columns_) * ih) / th;
    const float u1 = u0 + iw / tw;
    const float v1 = v0 + ih / th;
    // Counts skipped characters too, so a character without a cell leaves a gap one cell wide.
    const float x = static_cast<float>(i) * iw;
    auto vertex = [&](float px, float py, float u, float v) {
      const Vec2 p = m.apply(Vec2(px, py));
      return QuadVertex{p.x, p.y, u, v, color};
    };
    Quad q;
    // Label space has y upwards and the picture has its rows downwards, so the bottom corners take
    // the larger v.
    q.bl = vertex(x, 0.f, u0, v1);
    q.br = vertex(x + iw, 0.f, u1, v1);
    q.tr = vertex(x + iw, ih, u1, v0);
    q.tl = vertex(x, ih, u0, v0);
    quads.push_back(q);
  }
  if (!quads.empty()) Renderer::current().drawQuads(drawn, quads.data(), quads.size(), blendFunc_, getShaderProgram());
}

}  // namespace engine
