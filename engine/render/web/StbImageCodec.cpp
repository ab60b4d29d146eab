// The browser build's picture codecs: stb_image (PNG and JPEG) and stb_image_write (PNG), header-only,
// from Debian's libstb-dev. Native tests compile this file in too, to hold it to the native codec.
//
// What stb_image does not do the way libpng and libjpeg do is done here, so that both builds read a
// damaged file alike:
// - libpng refuses a critical chunk whose CRC does not match; stb_image never looks at CRCs, so they
//   are checked here first.
// - libpng stops reading after the image data, stb_image reads on to the end chunk: a file with anything
//   else there is decoded from a copy that ends in an end chunk right after the image data.
// - libjpeg decodes a JPEG cut off before its end marker, with a warning; stb_image refuses one, so a
//   copy gets the marker after the last whole part, and the picture is reported as damaged.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/render/ImageCodec.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

const char* failureReason() {
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unknown error";
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What the chunk walk of a PNG found. libpng reads the chunks before the image data when it reads the
// header (an error there makes the file unreadable), then the image data, and stops there; stb_image
// reads on to the end chunk.
struct PngChunks {
  bool imageStarts = false;      // the first IDAT chunk's length and type are there
  std::string headerError;       // before the image data: libpng's words for a bad CRC, e.g. "IHDR: CRC error"
  std::string imageError;        // the same for the image data
  std::size_t imageEnd = 0;      // just past the last IDAT chunk of the image data; 0 when that is not all there
  bool endFollows = false;       // an IEND chunk follows the image data at once
  bool emptyImageChunk = false;  // an IDAT chunk of no bytes, which stb_image copies from a null buffer
};

// Walks the chunks up to the end of the image data and checks the CRC of every critical one (type
// starting with a capital letter), as libpng does.
PngChunks walkPngChunks(const std::uint8_t* data, std::size_t size) {
  PngChunks r;
  std::size_t at = sizeof kPngSignature;
  bool inImageData = false;
  while (at + 8 <= size) {
    const std::uint8_t* type = data + at + 4;
    const bool idat = std::memcmp(type, "IDAT", 4) == 0;
    if (inImageData && !idat) {
      r.imageEnd = at;
      r.endFollows = std::memcmp(type, "IEND", 4) == 0 && at + 12 <= size;
      return r;
    }
    if (idat) r.imageStarts = true;
    inImageData = idat;
    if (!std::all_of(type, type + 4, [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) {
      (r.imageStarts ? r.imageError : r.headerError) = "invalid chunk type";
      return r;
    }
    const std::uint32_t length = bigEndian32(data + at);
    if (at + 12 > size || length > size - at - 12) return r;
    if (idat && length == 0) r.emptyImageChunk = true;
    const bool critical = type[0] >= 'A' && type[0] <= 'Z';
    if (critical) {
      // stb_image_write's CRC-32 covers the chunk type and data, as the format wants.
      const unsigned crc = stbiw__crc32(const_cast<unsigned char*>(type), static_cast<int>(length) + 4);
      if (crc != bigEndian32(type + 4 + length)) {
        (idat ? r.imageError : r.headerError) = std::string(reinterpret_cast<const char*>(type), 4) + ": CRC error";
        return r;
      }
    }
    at += 12 + length;
  }
  if (inImageData) r.imageEnd = at;  // the file ends right after its image data
  return r;
}

constexpr std::uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

DecodeOutcome decodePng(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                        DecodedImage* out) {
  DecodeOutcome r;
  if (size > static_cast<std::size_t>(INT_MAX)) {
    r.reason = "file too large";
    return r;
  }
  int w = 0, h = 0, channels = 0;
  stbi__context header;
  stbi__start_mem(&header, data, static_cast<int>(size));
  if (!stbi__png_info(&header, &w, &h, &channels)) {
    r.reason = failureReason();
    return r;
  }
  const PngChunks chunks = walkPngChunks(data, size);
  if (!chunks.headerError.empty() || !chunks.imageStarts) {
    r.reason = chunks.imageStarts ? chunks.headerError : "file ends before its image data";
    return r;
  }
  r.width = static_cast<unsigned>(w);
  r.height = static_cast<unsigned>(h);
  if (w <= 0 || h <= 0 || exceedsImageLimits(unsigned(w), unsigned(h), maxSide, maxPixels)) {
    r.status = DecodeStatus::TooLarge;
    return r;
  }
  r.status = DecodeStatus::Broken;
  if (!chunks.imageError.empty() || chunks.imageEnd == 0) {
    r.reason = chunks.imageError.empty() ? "not enough image data" : chunks.imageError;
    return r;
  }
  // What follows the image data is not read (as libpng does not); stb_image wants an end chunk there.
  // An image data chunk of no bytes adds nothing, and stb_image would copy it from a null buffer:
  // the copy leaves it out.
  std::vector<std::uint8_t> mended;
  if (!chunks.endFollows || chunks.emptyImageChunk) {
    if (chunks.emptyImageChunk) {
      std::size_t at = sizeof kPngSignature;
      mended.assign(data, data + at);
      while (at < chunks.imageEnd) {
        const std::size_t next = at + 12 + bigEndian32(data + at);
        if (next - at > 12 || std::memcmp(data + at + 4, "IDAT", 4) != 0)
          mended.insert(mended.end(), data + at, data + next);
        at = next;
      }
    } else {
      mended.assign(data, data + chunks.imageEnd);
    }
    mended.insert(mended.end(), std::begin(kPngEnd), std::end(kPngEnd));
    data = mended.data();
  }
  const int length = static_cast<int>(mended.empty() ? size : mended.size());
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    r.status = DecodeStatus::Broken;
    r.reason = failureReason();
    return r;
  }
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  r.status = DecodeStatus::Ok;
  return r;
}

// How much of a JPEG is whole: the segments are stepped over by their lengths and each scan's data up
// to the marker after it (inside a scan 0xFF is followed by 0x00 or a restart marker only).
struct JpegExtent {
  bool ended = false;        // the end-of-image marker was reached
  bool scanStarted = false;  // a whole scan header was reached
  bool badTable = false;     // a Huffman table segment does not add up
  std::size_t kept = 0;      // bytes up to the end of the last whole segment, or all of a scan cut off
};

bool isRestartOrStandalone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// A Huffman table segment (between its length and `end`) holds whole tables of at most 256 codes each.
// libjpeg refuses any other; the stb_image of this build would write past its table for more than 256.
bool huffmanTablesAddUp(const std::uint8_t* p, const std::uint8_t* end) {
  while (p < end) {
    if (end - p < 17) return false;
    int codes = 0;
    for (int i = 1; i <= 16; ++i) codes += p[i];
    if (codes > 256 || end - p - 17 < codes) return false;
    p += 17 + codes;
  }
  return true;
}

JpegExtent walkJpegSegments(const std::uint8_t* data, std::size_t size) {
  JpegExtent r;
  bool progressive = false;
  // From the first byte, as stb_image reads markers: fill bytes (0xFF) may stand before any of them,
  // the start-of-image marker too.
  std::size_t at = 0;
  while (at + 2 <= size) {
    if (data[at] != 0xFF) {  // stb_image passes over bytes between segments to the next marker
      ++at;
      continue;
    }
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) {
      r.ended = true;
      return r;
    }
    if (marker == 0xD8 || isRestartOrStandalone(marker)) {
      at += 2;
      r.kept = at;
      continue;
    }
    const std::size_t start = at;
    const std::size_t end = at + 4 > size ? size + 1 : at + 2 + ((std::size_t{data[at + 2]} << 8) | data[at + 3]);
    if (end > size) {
      // A segment cut off is left out of the copy that is decoded; reading the header, stb_image would
      // still read a table cut off before the first scan (as zeros past the end): that is refused.
      r.badTable = marker == 0xC4 && !r.scanStarted;
      return r;
    }
    at = end;
    r.kept = at;
    if (marker == 0xC2) progressive = true;
    if (marker == 0xC4 && !huffmanTablesAddUp(data + start + 4, data + end)) {
      r.badTable = true;
      return r;
    }
    if (marker != 0xDA) continue;
    const bool firstScan = !r.scanStarted;
    r.scanStarted = true;
    // Scan data: up to the next marker that is neither stuffing nor a restart.
    while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 && !isRestartOrStandalone(data[at + 1]))) ++at;
    if (at + 1 >= size) {
      // stb_image decodes what is missing of a scan as zero bits, which a later scan of a progressive
      // picture may not survive: such a scan is left out whole, the scans before it still count.
      r.kept = progressive && !firstScan ? start : size;
      return r;
    }
    r.kept = at;
  }
  return r;
}

DecodeOutcome decodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                         DecodedImage* out) {
  DecodeOutcome r;
  r.status = DecodeStatus::Broken;  // libjpeg reports every failure as one kind
  if (size > static_cast<std::size_t>(INT_MAX) - 2) {
    r.reason = "file too large";
    return r;
  }
  // Before stb_image reads any table (reading the header does).
  const JpegExtent extent = walkJpegSegments(data, size);
  if (extent.badTable) {
    r.reason = "bad Huffman table";
    return r;
  }
  int w = 0, h = 0, channels = 0;
  stbi__context header;
  stbi__start_mem(&header, data, static_cast<int>(size));
  if (!stbi__jpeg_info(&header, &w, &h, &channels)) {
    r.reason = failureReason();
    return r;
  }
  r.width = static_cast<unsigned>(w);
  r.height = static_cast<unsigned>(h);
  if (w <= 0 || h <= 0 || exceedsImageLimits(unsigned(w), unsigned(h), maxSide, maxPixels)) {
    r.status = DecodeStatus::TooLarge;
    return r;
  }
  // libjpeg decodes what there is of a file cut off, and says so; stb_image wants the end marker, so a
  // copy gets one after the last whole part.
  std::vector<std::uint8_t> mended;
  const bool damaged = !extent.ended;
  if (damaged && !extent.scanStarted) {
    r.reason = "file ends before its image data";
    return r;
  }
  if (damaged) {
    mended.assign(data, data + extent.kept);
    mended.push_back(0xFF);
    mended.push_back(0xD9);
    data = mended.data();
    size = mended.size();
  }
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) {
    r.reason = failureReason();
    return r;
  }
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  r.status = damaged ? DecodeStatus::Damaged : DecodeStatus::Ok;
  if (damaged) r.reason = "the missing part is filled in by guess";
  return r;
}

void appendBytes(void* context, void* bytes, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  out->insert(out->end(), p, p + size);
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, bool flipVertically,
                                    std::string* error) {
  std::vector<std::uint8_t> out;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (stride * static_cast<std::size_t>(height) > static_cast<std::size_t>(INT_MAX)) {
    *error = "picture too large";
    return out;
  }
  std::vector<std::uint8_t> flipped;
  if (flipVertically) {
    flipped.resize(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&flipped[static_cast<std::size_t>(y) * stride],
                  rgba + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    rgba = flipped.data();
  }
  if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba, static_cast<int>(stride))) {
    *error = "out of memory";
    out.clear();
  }
  return out;
}

}  // namespace

const ImageCodec& stbImageCodec() {
  static const ImageCodec codec{"stb_image", decodePng, decodeJpeg, encodePng};
  return codec;
}

}  // namespace engine
