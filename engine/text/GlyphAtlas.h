#pragma once
// Glyph atlases of the TTF labels: one per font name and pixel size, all of them on the same
// pages, shared by every label, so the labels of a frame draw from one texture and a label changing
// its text uploads only the glyphs it did not show before.
//
// An entry is a cluster: a maximal group of neighbouring glyphs of one label whose coverage boxes
// overlap or come within one pixel of each other, composed with max() exactly as the label's own
// picture would be. Clusters of a label are at least two empty pixels apart, so drawing each as a
// quad reaching half a texel past its box, over one pixel of padding in the atlas, samples the same
// texels at the same places as a quad over the whole picture would: the pixels drawn are the same.
// Where a cluster touches the edge of the label's picture, its padding repeats the edge texels, as
// clamping to the edge of a picture of its own does.
//
//   std::shared_ptr<GlyphAtlas> atlas = GlyphAtlas::forFont("Arial", 24);
//   std::vector<GlyphAtlas::Piece> pieces;
//   if (atlas->place(layout, pieces)) ...     // false: an entry bigger than a page; draw it alone
//
// Pages are 512 x 512 textures made from data (they keep their pixels, so they come back after a
// GL context loss); new entries change only their rows, which the renderer uploads again. A page
// lives while a label holds a piece of it. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/text/FontMetrics.h"

namespace engine {

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 512;

  struct Page {
    RefPtr<Texture> texture;
    struct Shelf {
      int y;
      int height;
      int nextX;
    };
    std::vector<Shelf> shelves;
    int nextY = 0;
    std::vector<std::string> keys;  // entries on this page
  };

  // One quad of a label: a rectangle of the label's picture in texels from its top-left corner, and
  // where the same texels lie in the atlas page (texture coordinates).
  struct Piece {
    std::shared_ptr<Page> page;  // kept while the label shows it
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };

  // The atlas of a font name and pixel size, made on first use; every atlas places its entries on
  // the same pages.
  static std::shared_ptr<GlyphAtlas> forFont(const std::string& fontName, float pixelSize);
  // Forgets every atlas (tests). Labels keep the pages they hold until they change.
  static void clearAll();
  // Entries made by all atlases since the start (tests: what a change had to upload).
  static std::size_t entriesMade() { return entriesMade_; }

  // Places a laid-out text, adding the clusters not yet in the atlas. False (pieces empty) when a
  // cluster does not fit a page.
  bool place(const TextLayout& text, std::vector<Piece>& pieces);
  // Drops pages no label holds any more (call after letting pieces go).
  void collect();

  // Entries of this font and size; pages of every atlas.
  std::size_t getEntryCount() const;
  std::size_t getPageCount() const { return store_->pages.size(); }

  struct Entry {
    std::shared_ptr<Page> page;
    int x, y;  // top-left of the padded entry in the page
  };
  // The pages and entries of all atlases (entries keyed by font, size and cluster).
  struct Store {
    std::unordered_map<std::string, Entry> entries;
    std::vector<std::shared_ptr<Page>> pages;
  };
  GlyphAtlas(std::string prefix, std::shared_ptr<Store> store) : prefix_(std::move(prefix)), store_(std::move(store)) {}

 private:
  // Finds room for a w x h entry; null when no page has it and a new page cannot hold it either.
  std::shared_ptr<Page> allocate(int w, int h, int& x, int& y);

  std::string prefix_;  // font name and pixel size, the start of its entries' keys
  std::shared_ptr<Store> store_;
  static std::size_t entriesMade_;
};

// What a label holds of an atlas: the pieces it shows. When they go (a new hold replaces them, or the
// label goes), the atlas drops the pages no label holds any more.
class GlyphAtlasHold {
 public:
  GlyphAtlasHold() = default;
  GlyphAtlasHold(std::shared_ptr<GlyphAtlas> atlas, std::vector<GlyphAtlas::Piece> pieces)
      : atlas_(std::move(atlas)), pieces_(std::move(pieces)) {}
  GlyphAtlasHold(GlyphAtlasHold&& other) noexcept = default;
  GlyphAtlasHold& operator=(GlyphAtlasHold&& other) noexcept;
  GlyphAtlasHold(const GlyphAtlasHold&) = delete;
  GlyphAtlasHold& operator=(const GlyphAtlasHold&) = delete;
  ~GlyphAtlasHold();

  bool empty() const { return pieces_.empty(); }
  const std::vector<GlyphAtlas::Piece>& pieces() const { return pieces_; }

 private:
  std::shared_ptr<GlyphAtlas> atlas_;
  std::vector<GlyphAtlas::Piece> pieces_;
};

}  // namespace engine
