#pragma once
// An offscreen picture that nodes can be drawn into, saved as a PNG and shown as a node.
//
//   RenderTexture* shot = RenderTexture::create(800, 480);
//   shot->begin();
//   Director::instance()->getRunningScene()->visit();
//   shot->end();
//   if (shot->saveToFile("PrtScreen.png")) {       // in FileUtils' writable folder
//     shot->setPosition(bw * 0.5f, bh * 0.56f);     // the picture is centred on the position
//     frame->addChild(shot, -1);
//   }
//
// Capture goes through RenderTargetBackend: with the GL renderer installed it holds the drawn
// pixels; headless it is a blank (transparent) picture of the size. Content size = (width, height),
// anchor (0.5, 0.5), so the picture is centred on the node's position and scales about its centre.
// Ownership: the render texture owns its pixels and the texture it shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class RenderTexture : public Node {
 public:
  enum class ImageFormat { PNG, JPEG };

  // Null for a non-positive or oversized (> 8192) side.
  static RenderTexture* create(int width, int height);
  virtual bool initWithWidthAndHeight(int width, int height);

  // Everything drawn between begin() and end() lands in the picture (cleared to transparent first).
  void begin();
  void end();
  bool isCapturing() const { return capturing_; }

  // Writes the picture as fileName in the writable folder. The name must be a plain file name (no
  // folder parts); only PNG is written. Returns false, writing nothing, on any failure.
  bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::PNG);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // The captured picture: straight-alpha RGBA, rows top to bottom (all zero before the first end()).
  const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
  // The picture as a texture (made on first use after a capture), or null.
  Texture* getTexture();

  void draw() override;

  // Test hook: while set, saveToFile fails (returns false and writes nothing).
  static void setSaveFailureForTesting(bool fail);

 protected:
  RenderTexture();
  ~RenderTexture() override;

  int width_ = 0;
  int height_ = 0;
  bool capturing_ = false;
  std::vector<std::uint8_t> pixels_;
  Texture* texture_ = nullptr;  // retained; rebuilt after each capture
  bool textureStale_ = true;
};

}  // namespace engine
