#include "engine/render/Texture.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
// Allocated and not freed, so a texture destroyed during program exit still finds the list; the
// hook below is held the same way.
std::vector<Texture*>& liveTextures() {
  static std::vector<Texture*>* live = new std::vector<Texture*>();  // lives for the whole run
  return *live;
}
std::function<void(Texture*)>& releaseHook() {
  static std::function<void(Texture*)>* hook = new std::function<void(Texture*)>();
  return *hook;
}
}  // namespace

Texture::Texture() { liveTextures().push_back(this); }

Texture::~Texture() {
  // The hook runs first, while the texture still has its GL name and is still in the live list.
  if (glName_ != 0 && releaseHook()) releaseHook()(this);
  auto& live = liveTextures();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Texture* Texture::createWithImage(const Image& image) {
  if (!image.isValid()) return nullptr;
  Texture* t = createWithData(image.getData().data(), image.getWidth(), image.getHeight());
  return t;
}

Texture* Texture::createTakingImage(Image& image) {
  if (!image.isValid()) return nullptr;
  image.premultiplyAlpha();
  return createFromImagePixels(image);
}

Texture* Texture::createWithData(const std::uint8_t* rgba, int width, int height) {
  Image img;
  if (!img.initWithRGBA(rgba, width, height)) return nullptr;
  img.premultiplyAlpha();
  return createFromImagePixels(img);
}

Texture* Texture::createWithPremultipliedData(const std::uint8_t* rgba, int width, int height) {
  Image img;
  if (!img.initWithRGBA(rgba, width, height)) return nullptr;
  return createFromImagePixels(img);
}

Texture* Texture::createFromImagePixels(Image& img) {
  // Read before the move below takes the pixels out of img.
  const int width = img.getWidth(), height = img.getHeight();
  Texture* t = new (std::nothrow) Texture();
  if (!t) return nullptr;
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(img.getMutableData());
  t->autorelease();
  return t;
}

bool Texture::updatePixels(int x, int y, int width, int height, const std::uint8_t* premultipliedRgba) {
  // Reloadable textures are refused because a later read of the file would lose the edit.
  // Comparing x with width_ - width avoids overflow in x + width and also rejects a rectangle
  // wider than the picture.
  if (reloadable_ || !premultipliedRgba || width <= 0 || height <= 0 || x < 0 || y < 0 || x > width_ - width ||
      y > height_ - height ||
      pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)
    return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // In a picture 8 wide, a 3 x 2 patch at (2, 1) copies 12 bytes to offset (1 * 8 + 2) * 4 = 40,
  // then 12 to 72.
  for (int row = 0; row < height; ++row)
    std::copy_n(
        premultipliedRgba + static_cast<std::size_t>(row) * rowBytes, rowBytes,
        pixels_.begin() + static_cast<long>((static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                                             static_cast<std::size_t>(x)) *
                                            4));
  // One range covers all edits: rows [1, 3) followed by [5, 6) become [1, 6), so untouched rows
  // between them count as dirty too.
  if (hasDirtyRows()) {
    dirtyBegin_ = std::min(dirtyBegin_, y);
    dirtyEnd_ = std::max(dirtyEnd_, y + height);
  } else {
    dirtyBegin_ = y;
    dirtyEnd_ = y + height;
  }
  return true;
}

void Texture::releasePixels() {
  if (!reloadable_) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
}

bool Texture::reloadPixels() {
  if (!reloadable_) return hasPixels();
  if (hasPixels()) return true;
  Image img;
  if (!img.initWithFile(path_)) {
    log("Texture: %s cannot be read again", path_.c_str());
    return false;
  }
  // width_ and height_ stay fixed for the texture's life, so pixels of another size cannot be
  // taken in.
  if (img.getWidth() != width_ || img.getHeight() != height_) {
    log("Texture: %s is now %d x %d, was %d x %d; not reloaded", path_.c_str(), img.getWidth(), img.getHeight(), width_,
        height_);
    return false;
  }
  img.premultiplyAlpha();
  pixels_ = std::move(img.getMutableData());
  return true;
}

std::vector<Texture*> Texture::getLiveTextures() { return liveTextures(); }

void Texture::setReleaseHook(std::function<void(Texture*)> hook) { releaseHook() = std::move(hook); }

}  // namespace engine
