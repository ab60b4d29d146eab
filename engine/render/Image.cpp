/*
 * Turns picture bytes into RGBA pixels and back, leaving the PNG and JPEG work to whichever codec
 * imageCodec() returns. A file goes from its name's extension to a format, then through
 * initWithData, which unscrambles a copy if needed, to a decode method that turns the codec's
 * outcome into log lines and a result. Size and pixels are cleared before decoding and set again
 * together on success, so a failed decode leaves an image that isValid() rejects.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Scramble.h"

namespace engine {

namespace {

// A dot before the last slash belongs to a directory: "a.b/pic" gives an empty string, while
// "a.b/Pic.PNG" gives ".png".
std::string lowerExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Null selects the build's own codec. The pointer is not owned, so a codec set here must outlive
// its use.
std::atomic<const ImageCodec*> codecForTests{nullptr};

}  // namespace

Image::Format Image::formatForFileName(const std::string& name) {
  const std::string ext = lowerExtension(name);
  if (ext == ".png") return Format::Png;
  if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
  if (ext == ".vantrel1") return Format::ScrambledPng;
  if (ext == ".vantrel2") return Format::ScrambledJpeg;
  return Format::Unknown;
}

// Both early returns leave an earlier picture in place, because clearing only starts in
// initWithData.
bool Image::initWithFile(const std::string& file) {
  const Format format = formatForFileName(file);
  if (format == Format::Unknown) {
    log("Image: %s: unknown picture format", file.c_str());
    return false;
  }
  bool found = false;
  const std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(file, &found);
  // The flag tells a missing file from an existing empty one, which initWithData reports itself.
  if (!found) {
    log("Image: %s: file not found", file.c_str());
    return false;
  }
  return initWithData(bytes.data(), bytes.size(), format, file);
}

bool Image::initWithData(const std::uint8_t* data, std::size_t size, Format format, const std::string& name) {
  width_ = height_ = 0;
  pixels_.clear();
  if (!data || size == 0) {
    log("Image: %s: empty file", name.c_str());
    return false;
  }
  switch (format) {
    case Format::Png:
      return decodePng(data, size, name);
    case Format::Jpeg:
      return decodeJpeg(data, size, name);
    case Format::ScrambledPng:
    case Format::ScrambledJpeg: {
      // The input is const and unscrambling works in place, hence the copy; it only has to live
      // until the decoder returns.
      std::vector<std::uint8_t> plain(data, data + size);
      unscrambleBytes(plain.data(), plain.size());
      return format == Format::ScrambledPng ? decodePng(plain.data(), plain.size(), name)
                                            : decodeJpeg(plain.data(), plain.size(), name);
    }
    case Format::Unknown:
      break;
  }
  log("Image: %s: unknown picture format", name.c_str());
  return false;
}

// rgba must hold width * height * 4 bytes and must not point into this image's own pixels, which
// are cleared before the copy.
bool Image::initWithRGBA(const std::uint8_t* rgba, int width, int height) {
  width_ = height_ = 0;
  pixels_.clear();
  // Pixels made here (render textures, text) may be as large as a window: only the side is limited.
  if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  width_ = width;
  height_ = height;
  return true;
}

bool Image::decodePng(const std::uint8_t* data, std::size_t size, const std::string& name) {
  DecodedImage out;
  const DecodeOutcome r = imageCodec().decodePng(data, size, kMaxSide, kMaxPixels, &out);
  switch (r.status) {
    case DecodeStatus::Ok:
    // The codec contract gives Damaged for JPEGs only, so here it is simply handled like Ok.
    case DecodeStatus::Damaged:
      return take(out);
    case DecodeStatus::Unreadable:
      log("Image: %s: not a readable PNG (%s)", name.c_str(), r.reason.c_str());
      return false;
    case DecodeStatus::TooLarge:
      log("Image: %s: PNG size %ux%u refused (at most %d a side and %llu pixels)", name.c_str(), r.width, r.height,
          kMaxSide, static_cast<unsigned long long>(kMaxPixels));
      return false;
    case DecodeStatus::Broken:
      break;
  }
  log("Image: %s: broken PNG (%s)", name.c_str(), r.reason.c_str());
  return false;
}

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size, const std::string& name) {
  DecodedImage out;
  const DecodeOutcome r = imageCodec().decodeJpeg(data, size, kMaxSide, kMaxPixels, &out);
  switch (r.status) {
    case DecodeStatus::Ok:
      return take(out);
    // A partly lost JPEG still counts as success: the log line is the only sign of it, and the
    // caller gets the pixels.
    case DecodeStatus::Damaged:
      log("Image: %s: damaged JPEG data; %s", name.c_str(), r.reason.c_str());
      return take(out);
    case DecodeStatus::TooLarge:
      log("Image: %s: JPEG size %ux%u refused (at most %d a side and %llu pixels)", name.c_str(), r.width, r.height,
          kMaxSide, static_cast<unsigned long long>(kMaxPixels));
      return false;
    case DecodeStatus::Unreadable:
    case DecodeStatus::Broken:
      break;
  }
  log("Image: %s: broken JPEG (%s)", name.c_str(), r.reason.c_str());
  return false;
}

// Moves the pixels out, so decoded is spent afterwards. Call it only for Ok or Damaged, the
// outcomes for which the codec fills it.
bool Image::take(DecodedImage& decoded) {
  width_ = decoded.width;
  height_ = decoded.height;
  pixels_ = std::move(decoded.rgba);
  return true;
}

// Nothing records that this has run, and a second call would darken translucent pixels again.
void Image::premultiplyAlpha() {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    const unsigned a = pixels_[i + 3];
    if (a == 255) continue;
    // Adding 127 rounds to nearest: colour 3 at alpha 128 gives (384 + 127) / 255 = 2, where plain
    // division would give 1.
    for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
  }
}

std::vector<std::uint8_t> Image::encodePng(const std::uint8_t* rgba, int width, int height, bool flipVertically) {
  // Bad arguments return empty without a log line; only a codec failure is logged.
  if (!rgba || width <= 0 || height <= 0) return std::vector<std::uint8_t>();
  std::string error;
  std::vector<std::uint8_t> out = imageCodec().encodePng(rgba, width, height, flipVertically, &error);
  if (out.empty()) log("Image: cannot encode a %dx%d PNG (%s)", width, height, error.c_str());
  return out;
}

bool Image::writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, bool flipVertically) {
  const std::vector<std::uint8_t> bytes = encodePng(rgba, width, height, flipVertically);
  if (bytes.empty()) return false;
  if (!FileUtils::writeFile(path, bytes.data(), bytes.size())) {
    log("Image: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

// Writes the pixels as they stand, so after premultiplyAlpha() the file holds premultiplied
// colours.
bool Image::saveToPng(const std::string& path) const {
  if (!isValid()) return false;
  return writePng(path, pixels_.data(), width_, height_);
}

const ImageCodec& imageCodec() {
  // Acquire pairs with the release store in setImageCodecForTests, so a thread that sees the
  // pointer also sees the codec's fields filled in.
  if (const ImageCodec* chosen = codecForTests.load(std::memory_order_acquire)) return *chosen;
#ifdef __EMSCRIPTEN__
  return stbImageCodec();
#else
  return libImageCodec();
#endif
}

void setImageCodecForTests(const ImageCodec* codec) { codecForTests.store(codec, std::memory_order_release); }

}  // namespace engine
