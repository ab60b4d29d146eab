#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

std::size_t GlyphAtlas::entriesMade_ = 0;

namespace {

struct Box {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// Empty pixels between two boxes along one axis (negative when they overlap).
int gap(int a0, int a1, int b0, int b1) { return std::max(a0 - b1, b0 - a1); }

bool near(const Box& a, const Box& b) { return gap(a.x0, a.x1, b.x0, b.x1) <= 1 && gap(a.y0, a.y1, b.y0, b.y1) <= 1; }

struct Cluster {
  Box box;
  std::vector<std::size_t> members;  // glyph indices, in layout order
};

// Groups the glyphs whose boxes (clipped to the picture) come within one pixel, until every two
// groups are at least two empty pixels apart along one axis.
std::vector<Cluster> clusterGlyphs(const TextLayout& text) {
  std::vector<Cluster> clusters;
  for (std::size_t i = 0; i < text.glyphs.size(); ++i) {
    const TextLayout::Glyph& g = text.glyphs[i];
    Box b{std::max(g.x, 0), std::max(g.y, 0), std::min(g.x + g.coverage->width, text.width),
          std::min(g.y + g.coverage->height, text.height)};
    if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
    clusters.push_back({b, {i}});
  }
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
      for (std::size_t j = i + 1; j < clusters.size();) {
        if (!near(clusters[i].box, clusters[j].box)) {
          ++j;
          continue;
        }
        Box& a = clusters[i].box;
        const Box& b = clusters[j].box;
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        clusters[i].members.insert(clusters[i].members.end(), clusters[j].members.begin(), clusters[j].members.end());
        clusters.erase(clusters.begin() + static_cast<long>(j));
        merged = true;
        j = i + 1;  // the grown box may now reach groups already passed
      }
    }
  }
  for (Cluster& c : clusters) std::sort(c.members.begin(), c.members.end());
  return clusters;
}

template <class T>
void append(std::string& key, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

// What makes two clusters look alike: their glyphs and where they sit in the box, the box (clipping
// included) and which of its sides lie on the picture's edge.
std::string clusterKey(const TextLayout& text, const Cluster& c) {
  std::string key;
  const Box& b = c.box;
  append(key, b.x1 - b.x0);
  append(key, b.y1 - b.y0);
  const int edges =
      (b.x0 == 0 ? 1 : 0) | (b.y0 == 0 ? 2 : 0) | (b.x1 == text.width ? 4 : 0) | (b.y1 == text.height ? 8 : 0);
  append(key, edges);
  for (std::size_t i : c.members) {
    const TextLayout::Glyph& g = text.glyphs[i];
    append(key, g.faceId);
    append(key, g.index);
    append(key, g.x - b.x0);
    append(key, g.y - b.y0);
  }
  return key;
}

// The padded entry: the cluster's box and one pixel around it, premultiplied white. Around the box the
// picture is empty, except past the picture's edge where clamping repeats the edge texels.
std::vector<std::uint8_t> entryPixels(const TextLayout& text, const Cluster& c) {
  const Box& b = c.box;
  const int bw = b.x1 - b.x0;
  const int bh = b.y1 - b.y0;
  std::vector<std::uint8_t> inner(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), 0);
  for (std::size_t i : c.members) composeCoverage(text.glyphs[i], b.x0, b.y0, bw, bh, inner.data());
  const int pw = bw + 2;
  const int ph = bh + 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4, 0);
  for (int j = 0; j < ph; ++j) {
    const int y = std::clamp(b.y0 + j - 1, 0, text.height - 1);
    if (y < b.y0 || y >= b.y1) continue;
    for (int i = 0; i < pw; ++i) {
      const int x = std::clamp(b.x0 + i - 1, 0, text.width - 1);
      if (x < b.x0 || x >= b.x1) continue;
      const std::uint8_t a =
          inner[static_cast<std::size_t>(y - b.y0) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(x - b.x0)];
      std::memset(&rgba[(static_cast<std::size_t>(j) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(i)) * 4],
                  a, 4);
    }
  }
  return rgba;
}

std::map<std::pair<std::string, float>, std::shared_ptr<GlyphAtlas>>& registry() {
  static auto* atlases = new std::map<std::pair<std::string, float>, std::shared_ptr<GlyphAtlas>>();
  return *atlases;
}

std::shared_ptr<GlyphAtlas::Store>& store() {
  static auto* shared = new std::shared_ptr<GlyphAtlas::Store>(std::make_shared<GlyphAtlas::Store>());
  return *shared;
}

}  // namespace

std::shared_ptr<GlyphAtlas> GlyphAtlas::forFont(const std::string& fontName, float pixelSize) {
  std::shared_ptr<GlyphAtlas>& atlas = registry()[{fontName, pixelSize}];
  if (!atlas) {
    std::string prefix = fontName;
    prefix.push_back('\0');
    append(prefix, pixelSize);
    atlas = std::make_shared<GlyphAtlas>(std::move(prefix), store());
  }
  return atlas;
}

void GlyphAtlas::clearAll() {
  registry().clear();
  store() = std::make_shared<Store>();
}

std::size_t GlyphAtlas::getEntryCount() const {
  std::size_t n = 0;
  for (const auto& e : store_->entries)
    if (e.first.compare(0, prefix_.size(), prefix_) == 0) ++n;
  return n;
}

bool GlyphAtlas::place(const TextLayout& text, std::vector<Piece>& pieces) {
  pieces.clear();
  const std::vector<Cluster> clusters = clusterGlyphs(text);
  const float size = static_cast<float>(kPageSize);
  for (const Cluster& c : clusters) {
    const Box& b = c.box;
    const std::string key = prefix_ + clusterKey(text, c);
    auto it = store_->entries.find(key);
    if (it == store_->entries.end()) {
      const int pw = b.x1 - b.x0 + 2;
      const int ph = b.y1 - b.y0 + 2;
      int x = 0;
      int y = 0;
      std::shared_ptr<Page> page = allocate(pw, ph, x, y);
      if (!page) {
        pieces.clear();
        return false;
      }
      const std::vector<std::uint8_t> rgba = entryPixels(text, c);
      page->texture->updatePixels(x, y, pw, ph, rgba.data());
      page->keys.push_back(key);
      it = store_->entries.emplace(key, Entry{page, x, y}).first;
      ++entriesMade_;
    }
    const Entry& e = it->second;
    Piece p;
    p.page = e.page;
    // Half a texel past the box reaches every sample that reads a texel of it, and no further.
    p.x0 = std::max(static_cast<float>(b.x0) - 0.5f, 0.f);
    p.y0 = std::max(static_cast<float>(b.y0) - 0.5f, 0.f);
    p.x1 = std::min(static_cast<float>(b.x1) + 0.5f, static_cast<float>(text.width));
    p.y1 = std::min(static_cast<float>(b.y1) + 0.5f, static_cast<float>(text.height));
    const float dx = static_cast<float>(e.x + 1 - b.x0);
    const float dy = static_cast<float>(e.y + 1 - b.y0);
    p.u0 = (p.x0 + dx) / size;
    p.u1 = (p.x1 + dx) / size;
    p.v0 = (p.y0 + dy) / size;
    p.v1 = (p.y1 + dy) / size;
    pieces.push_back(std::move(p));
  }
  return true;
}

std::shared_ptr<GlyphAtlas::Page> GlyphAtlas::allocate(int w, int h, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return nullptr;
  auto fits = [&](Page& page) {
    for (Page::Shelf& s : page.shelves) {
      // A shelf takes entries up to its height, not much lower ones (they would waste the rows).
      if (h <= s.height && h * 4 >= s.height * 3 - 8 && s.nextX + w <= kPageSize) {
        x = s.nextX;
        y = s.y;
        s.nextX += w;
        return true;
      }
    }
    if (page.nextY + h > kPageSize) return false;
    page.shelves.push_back({page.nextY, h, w});
    x = 0;
    y = page.nextY;
    page.nextY += h;
    return true;
  };
  for (const std::shared_ptr<Page>& page : store_->pages)
    if (fits(*page)) return page;
  collect();
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
  Texture* texture = Texture::createWithPremultipliedData(clear.data(), kPageSize, kPageSize);
  if (!texture) return nullptr;
  auto page = std::make_shared<Page>();
  page->texture = texture;
  store_->pages.push_back(page);
  if (!fits(*page)) return nullptr;
  return page;
}

void GlyphAtlas::collect() {
  std::vector<std::shared_ptr<Page>>& pages = store_->pages;
  for (auto it = pages.begin(); it != pages.end();) {
    if (it->use_count() > 1 + static_cast<long>((*it)->keys.size())) {
      ++it;
      continue;
    }
    for (const std::string& key : (*it)->keys) store_->entries.erase(key);
    it = pages.erase(it);
  }
}

GlyphAtlasHold& GlyphAtlasHold::operator=(GlyphAtlasHold&& other) noexcept {
  if (this == &other) return *this;
  // The new pieces are taken before the old ones go, so pages both share stay.
  std::shared_ptr<GlyphAtlas> oldAtlas = std::move(atlas_);
  std::vector<GlyphAtlas::Piece> oldPieces = std::move(pieces_);
  atlas_ = std::move(other.atlas_);
  pieces_ = std::move(other.pieces_);
  other.pieces_.clear();
  oldPieces.clear();
  if (oldAtlas) oldAtlas->collect();
  return *this;
}

GlyphAtlasHold::~GlyphAtlasHold() {
  std::shared_ptr<GlyphAtlas> atlas = std::move(atlas_);
  std::vector<GlyphAtlas::Piece>().swap(pieces_);
  if (atlas) atlas->collect();
}

}  // namespace engine
