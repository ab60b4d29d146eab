#pragma once
// The picture codecs behind Image: PNG and JPEG bytes to RGBA pixels, and RGBA pixels to PNG bytes.
//
// Two implementations give the same results: the native hosts use libpng and libjpeg
// (render/native/LibImageCodec.cpp), the browser build stb_image and stb_image_write
// (render/web/StbImageCodec.cpp), which are header-only. Image picks the one its build links and
// writes every log line itself from the outcome, so a damaged file reads the same in both builds.
//
//   DecodedImage out;
//   const DecodeOutcome r = imageCodec().decodePng(bytes.data(), bytes.size(), 8192, 1 << 24, &out);
//   if (r.status == DecodeStatus::Ok) upload(out.width, out.height, out.rgba);
//
// Decoded pixels are RGBA, 8 bits per channel, straight (not premultiplied) alpha, rows top to bottom;
// 16-bit PNGs are reduced to 8 bits. JPEGs come out opaque. Stateless and thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Whether a picture of w x h pixels is refused under these limits: a side of 0 or above maxSide, or more
// than maxPixels in all.
inline bool exceedsImageLimits(std::uint64_t w, std::uint64_t h, int maxSide, std::uint64_t maxPixels) {
  const auto side = static_cast<std::uint64_t>(maxSide < 0 ? 0 : maxSide);
  return w == 0 || h == 0 || w > side || h > side || w * h > maxPixels;
}

enum class DecodeStatus {
  Ok,
  Damaged,     // decoded, but part of the data was missing or corrupt (JPEG only); pixels are valid
  Unreadable,  // the header cannot be read (not this format, truncated before the size)
  TooLarge,    // the header names a side of 0 or above the limit, or more pixels in all; width and height say
  Broken,      // the header was fine, the picture data is not
};

struct DecodeOutcome {
  DecodeStatus status = DecodeStatus::Unreadable;
  unsigned width = 0;  // as the header gives them (also for TooLarge)
  unsigned height = 0;
  std::string reason;  // the library's own words for a failure; for Damaged, what became of the missing part
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct ImageCodec {
  const char* name;
  // Decode a whole file held in memory; out is filled only when the status is Ok or Damaged. Sides
  // above maxSide, or more than maxPixels in all, are refused before any pixel is allocated.
  DecodeOutcome (*decodePng)(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                             DecodedImage* out);
  DecodeOutcome (*decodeJpeg)(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                              DecodedImage* out);
  // RGBA PNG; flipVertically writes the rows bottom to top. Empty on failure, with the reason in *error.
  std::vector<std::uint8_t> (*encodePng)(const std::uint8_t* rgba, int width, int height, bool flipVertically,
                                         std::string* error);
};

// libpng and libjpeg (native builds only).
const ImageCodec& libImageCodec();
// stb_image and stb_image_write (the browser build; native tests compile it in to compare).
const ImageCodec& stbImageCodec();

// The codec Image uses: the one of this build, unless a test chose another.
const ImageCodec& imageCodec();
// Tests: decode and encode through `codec` from now on; null goes back to the build's own.
void setImageCodecForTests(const ImageCodec* codec);

}  // namespace engine
