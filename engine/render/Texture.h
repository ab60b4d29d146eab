#pragma once
// A picture in the form the renderer draws from: RGBA pixels with premultiplied alpha. Textures made from
// data (labels, render textures, pictures built in code) keep their pixels, so the GL renderer can upload
// them when first drawn and again after the GL context is lost. Textures read from a file (the texture
// cache marks them) give their pixels up once the GL holds them and read the file again when they are
// needed once more (after a context loss): a picture is held once, by the driver.
//
// One rule for alpha across the engine: every texture holds premultiplied pixels (files are straight-alpha
// PNGs and JPEGs; the loader multiplies on load), and sprites blend with BlendFunc::alphaPremultiplied()
// by default, with their colour premultiplied by their opacity.
//
//   Texture* t = Texture::createWithData(pixels, 1, 1);   // autoreleased; retain to keep it
//   t->getContentSize();                                   // points = pixels
//
// Reference-counted. Sprites and sprite frames retain the texture they show; the texture cache holds one
// more reference while the picture is cached. The texture coordinate v = 0 is the top row of the pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

class Texture : public RefCounted {
 public:
  // From a decoded picture (straight alpha; premultiplied here). Null for an empty image.
  static Texture* createWithImage(const Image& image);
  // Takes the pixels of a decoded picture (straight alpha; premultiplied in place, without a copy),
  // leaving the image empty. Null for an empty image.
  static Texture* createTakingImage(Image& image);
  // From width x height straight-alpha RGBA pixels, rows top to bottom. Null for bad sizes.
  static Texture* createWithData(const std::uint8_t* rgba, int width, int height);
  // From pixels whose alpha is already premultiplied (a render target's read-back): copied as they are.
  static Texture* createWithPremultipliedData(const std::uint8_t* rgba, int width, int height);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // Points equal pixels: no content scale.
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  // Largest texture coordinates; textures are never padded, so both are 1.
  float getMaxS() const { return 1.f; }
  float getMaxT() const { return 1.f; }
  bool hasPremultipliedAlpha() const { return true; }

  // width x height x 4 bytes, premultiplied RGBA, rows top to bottom; empty while a texture read from a
  // file has given its pixels to the GL.
  const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
  bool hasPixels() const { return !pixels_.empty(); }

  // Textures made from data only (glyph atlases): replaces the premultiplied pixels of a rectangle and
  // marks its rows for the renderer to upload again. False (nothing changed) for a rectangle outside the
  // picture or a texture without pixels.
  bool updatePixels(int x, int y, int width, int height, const std::uint8_t* premultipliedRgba);
  // Rows [begin, end) changed since the renderer last uploaded the picture (begin == end: none).
  int getDirtyRowBegin() const { return dirtyBegin_; }
  int getDirtyRowEnd() const { return dirtyEnd_; }
  bool hasDirtyRows() const { return dirtyEnd_ > dirtyBegin_; }
  // The renderer calls it once the picture (or its changed rows) went to the GL.
  void clearDirtyRows() { dirtyBegin_ = dirtyEnd_ = 0; }

  // True for a picture read from getPath() that can be read again (set by the texture cache).
  bool isReloadableFromFile() const { return reloadable_; }
  void setReloadableFromFile(bool reloadable) { reloadable_ = reloadable && !path_.empty(); }
  // Frees the pixels of a reloadable texture (no-op otherwise): the GL renderer calls it after the upload.
  void releasePixels();
  // Reads the pixels of a reloadable texture from its file again. False (with a log line) when the file
  // is gone or no longer has the same size.
  bool reloadPixels();

  // The renderer's handle for the uploaded copy (0 = not uploaded). The engine never reads it except to
  // pass it to the release hook.
  unsigned getGlName() const { return glName_; }
  void setGlName(unsigned name) { glName_ = name; }

  // The file the picture came from ("" for textures made from data); for log lines.
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }

  // Every texture alive now (cached or not), oldest first: what to upload again after a context loss.
  static std::vector<Texture*> getLiveTextures();
  // Called from the destructor of a texture whose GL name is not 0, so the renderer can free it.
  static void setReleaseHook(std::function<void(Texture*)> hook);

  ~Texture() override;

 private:
  Texture();
  // Takes the (premultiplied) pixels of img.
  static Texture* createFromImagePixels(Image& img);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  unsigned glName_ = 0;
  std::string path_;
  bool reloadable_ = false;
  int dirtyBegin_ = 0;
  int dirtyEnd_ = 0;
};

}  // namespace engine
