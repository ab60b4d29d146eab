#pragma once
// A decoded picture: RGBA, 8 bits per channel, straight (not premultiplied) alpha, rows top to bottom.
//
// The format is chosen by the file name's extension (case-insensitive): ".png", ".jpg"/".jpeg", and the two
// scrambled package formats ".vantrel1" (a PNG) and ".vantrel2" (a JPEG) whose leading bytes went through
// scrambleBytes (engine/render/Scramble.h); the loader undoes that before decoding. Anything else, or a
// file that does not decode, fails with one log line naming the file. The decoding itself is done by the
// build's codec (render/ImageCodec.h): libpng and libjpeg natively, stb_image in the browser.
//
//   Image img;
//   if (img.initWithFile("help.vantrel1")) use(img.getWidth(), img.getHeight(), img.getData());
//   Image::writePng("/tmp/shot.png", pixels, 800, 480);
//
// A plain value type; it owns its pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage;

class Image {
 public:
  enum class Format { Unknown, Png, Jpeg, ScrambledPng, ScrambledJpeg };

  // Largest accepted side, and most pixels in all, of a picture file; bigger ones are refused from their
  // header, before a pixel is allocated or decoded. The package's largest sheet is at most 4096 x 4096
  // (its generator refuses more), and a phone's GL may not hold a bigger texture. Pixels handed to
  // initWithRGBA (a render texture may be as large as the window) are held to the side alone.
  static constexpr int kMaxSide = 8192;
  static constexpr std::uint64_t kMaxPixels = 4096ull * 4096ull;

  static Format formatForFileName(const std::string& name);

  // Reads the file through FileUtils and decodes it.
  bool initWithFile(const std::string& file);
  // Decodes bytes held in memory (scrambled formats are unscrambled on a copy). name labels log lines.
  bool initWithData(const std::uint8_t* data, std::size_t size, Format format, const std::string& name);
  // Copies w x h RGBA pixels.
  bool initWithRGBA(const std::uint8_t* rgba, int width, int height);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const std::vector<std::uint8_t>& getData() const { return pixels_; }
  std::vector<std::uint8_t>& getMutableData() { return pixels_; }
  bool isValid() const { return width_ > 0 && height_ > 0; }

  // Multiplies colour by alpha in place (what textures hold).
  void premultiplyAlpha();

  // RGBA PNG encoding. flipVertically writes the rows bottom to top (GL read-backs).
  static std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height,
                                             bool flipVertically = false);
  static bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height,
                       bool flipVertically = false);
  bool saveToPng(const std::string& path) const;

 private:
  bool decodePng(const std::uint8_t* data, std::size_t size, const std::string& name);
  bool decodeJpeg(const std::uint8_t* data, std::size_t size, const std::string& name);
  bool take(DecodedImage& decoded);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
