// The two picture codecs side by side: libpng/libjpeg (native builds) and stb_image (the browser build)
// decode the package's pictures alike, refuse the same damaged files with the same log lines, and read
// each other's PNGs.
#include <zlib.h>

#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"

namespace engine::testing_resources {
namespace {

// Tests loop over this table to put each codec through the same steps, as writer, reader or the
// codec behind Image.
const ImageCodec* const kCodecs[] = {&libImageCodec(), &stbImageCodec()};

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// RGBA pixels as a JPEG (alpha dropped), written with libjpeg: baseline 4:2:0, or progressive.
std::vector<std::uint8_t> toJpeg(const DecodedImage& picture, int quality, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error, so no error path is needed
  // below.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // A null buffer and size 0 make jpeg_mem_dest allocate and grow the memory itself. Both
  // variables hold their final values only after jpeg_finish_compress, hence the copy after that
  // call.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(picture.width);
  c.image_height = static_cast<JDIMENSION>(picture.height);
  // The input layout must be set before jpeg_set_defaults, which derives the file's colour space
  // and sampling from it. Quality and progression adjust those defaults and so come after.
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the source
  // row: in a picture 64 wide, row 2 starts at byte 2 * 64 * 4 = 512.
  while (c.next_scanline < c.image_height) {
    const std::uint8_t* src = &picture.rgba[static_cast<std::size_t>(c.next_scanline) * picture.width * 4];
    // Copies three of every four bytes, so pixel 5 moves from offset 20 in the source to offset 15
    // in the row.
    for (int x = 0; x < picture.width; ++x) std::copy(src + x * 4, src + x * 4 + 3, row.begin() + x * 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  // Destroying the compressor does not free the output buffer; it came from malloc and belongs to
  // the caller.
  std::free(out);
  return bytes;
}

// The package's pictures, unscrambled, with their names.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> packagePictures() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;
  const std::filesystem::path folder = std::filesystem::path(VT_PACKAGE_DIR) / "android";
  // Without the folder the list is empty, which the tests take as the sign to skip.
  if (!std::filesystem::is_directory(folder)) return pictures;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const Image::Format format = Image::formatForFileName(name);
    // Keeps plain and scrambled PNGs only; other formats have no place in a comparison that goes
    // through decodePng.
    if (format != Image::Format::Png && format != Image::Format::ScrambledPng) continue;
    std::vector<std::uint8_t> bytes = fileBytes(entry.path());
    if (format == Image::Format::ScrambledPng) unscrambleBytes(bytes.data(), bytes.size());
    pictures.emplace_back(name, std::move(bytes));
  }
  // A directory is listed in no fixed order. Sorting by name makes the test that takes every third
  // picture choose the same ones each time.
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

TEST(ImageCodecTest, PackagePicturesDecodeToIdenticalPixels) {
  const auto pictures = packagePictures();
  if (pictures.empty()) GTEST_SKIP() << "no generated package in " << VT_PACKAGE_DIR;
  for (const auto& [name, bytes] : pictures) {
    SCOPED_TRACE(name);
    DecodedImage native, web;
    EXPECT_EQ(libImageCodec().decodePng(bytes.data(), bytes.size(), Image::kMaxSide, Image::kMaxPixels, &native).status,
              DecodeStatus::Ok);
    ASSERT_EQ(stbImageCodec().decodePng(bytes.data(), bytes.size(), Image::kMaxSide, Image::kMaxPixels, &web).status,
              DecodeStatus::Ok);
    EXPECT_EQ(web.width, native.width);
    EXPECT_EQ(web.height, native.height);
    // PNG is lossless, so no tolerance is allowed. Comparing inside EXPECT_TRUE keeps a failure
    // from printing pixel bytes.
    EXPECT_TRUE(web.rgba == native.rgba);
  }
}

TEST(ImageCodecTest, PackagePicturesAsJpegDecodeWithinASmallTolerance) {
  const auto pictures = packagePictures();
  if (pictures.empty()) GTEST_SKIP() << "no generated package in " << VT_PACKAGE_DIR;
  int compared = 0, worst = 0;
  for (std::size_t i = 0; i < pictures.size(); i += 3) {  // every third picture keeps the test quick
    const auto& [name, png] = pictures[i];
    DecodedImage source;
    // The source pixels come from one decoder only, so both JPEG decoders are handed the same file
    // and any difference is their own.
    ASSERT_EQ(libImageCodec().decodePng(png.data(), png.size(), Image::kMaxSide, Image::kMaxPixels, &source).status,
              DecodeStatus::Ok);
    for (const bool progressive : {false, true}) {
      SCOPED_TRACE(name + (progressive ? " progressive" : " baseline"));
      const std::vector<std::uint8_t> jpeg = toJpeg(source, 90, progressive);
      DecodedImage native, web;
      ASSERT_EQ(
          libImageCodec().decodeJpeg(jpeg.data(), jpeg.size(), Image::kMaxSide, Image::kMaxPixels, &native).status,
          DecodeStatus::Ok);
      ASSERT_EQ(stbImageCodec().decodeJpeg(jpeg.data(), jpeg.size(), Image::kMaxSide, Image::kMaxPixels, &web).status,
                DecodeStatus::Ok);
      ASSERT_EQ(web.width, native.width);
      ASSERT_EQ(web.height, native.height);
      ASSERT_EQ(web.rgba.size(), native.rgba.size());
      long total = 0;
      int largest = 0;
      for (std::size_t p = 0; p < web.rgba.size(); ++p) {
        // Computed in int, so 3 against 250 counts as 247 and does not wrap.
        const int d = std::abs(int{web.rgba[p]} - int{native.rgba[p]});
        total += d;
        largest = std::max(largest, d);
        // Every fourth byte is alpha. JPEG stores none, so the decoder must fill in fully opaque.
        if (p % 4 == 3) {
          ASSERT_EQ(web.rgba[p], 255);
        }
      }
      // The two decoders round their inverse transforms and chroma upsampling differently.
      EXPECT_LE(largest, 12);
      // The average catches a broad shift that the limit per channel lets through: every colour
      // channel off by 4 stays below 12, but averages 3 with the alpha bytes counted in.
      EXPECT_LE(static_cast<double>(total) / static_cast<double>(web.rgba.size()), 1.0);
      worst = std::max(worst, largest);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
  std::printf("compared %d JPEGs; largest difference of one channel %d\n", compared, worst);
}

// A PNG with its header's size changed (and the header's CRC mended, so only the size is wrong).
std::vector<std::uint8_t> pngWithSize(std::vector<std::uint8_t> png, std::uint32_t w, std::uint32_t h) {
  // In a PNG the 8-byte signature is followed by the header chunk's length and type, so the width
  // sits at byte 16 and the height at byte 20. Both are stored highest byte first: 9000 is written
  // as 00 00 23 28.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from byte 12, and is stored right
  // after them at byte 29. Left unmended, it would get the file refused as unreadable before its
  // size mattered.
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// Offset of the first chunk of that type in a PNG (or, for a two-byte JPEG marker, of the marker + 4).
std::size_t chunkAt(const std::vector<std::uint8_t>& bytes, const char* type) {
  // A two-byte type starting with FF is a JPEG marker; anything else is taken as a four-letter PNG
  // chunk type.
  const std::size_t n = std::strlen(type) == 2 && type[0] == '\xFF' ? 2 : 4;
  const std::vector<std::uint8_t> needle(type, type + n);
  const auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  // Four length bytes stand before a PNG chunk's type, so stepping back 4 gives the chunk's start.
  // JPEG callers add the 4 again to land on the marker itself. A type that is not found gives 0.
  return it == bytes.end() ? 0 : static_cast<std::size_t>(it - bytes.begin()) - 4;
}

std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> bytes, std::size_t at) {
  // Flips four bits, so the byte is sure to change whatever it held (00 becomes 55). An offset
  // past the end throws instead of writing outside the vector.
  bytes.at(at) ^= 0x55;
  return bytes;
}

// A JPEG whose first Huffman table claims more codes (16 x 255) than a table can hold.
std::vector<std::uint8_t> overfullHuffmanTable(std::vector<std::uint8_t> jpg) {
  const std::size_t table = chunkAt(jpg, "\xFF\xC4") + 4;
  // Marker, segment length and table id take 2 + 2 + 1 = 5 bytes; the sixteen counts, one for each
  // code length, come next.
  for (std::size_t i = 0; i < 16; ++i) jpg.at(table + 5 + i) = 0xFF;
  return jpg;
}

std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  // A length beyond the end gives the whole file.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

// A baseline JPEG whose frame header declares another size.
std::vector<std::uint8_t> jpegWithSize(std::vector<std::uint8_t> jpg, std::uint16_t w, std::uint16_t h) {
  const std::size_t frame = chunkAt(jpg, "\xFF\xC0") + 4;
  // Marker, segment length and sample precision fill the first 5 bytes of the frame header. Height
  // comes before width, each highest byte first: 4131 is written as 10 23 and 6144 as 18 00.
  jpg.at(frame + 5) = static_cast<std::uint8_t>(h >> 8);
  jpg.at(frame + 6) = static_cast<std::uint8_t>(h);
  jpg.at(frame + 7) = static_cast<std::uint8_t>(w >> 8);
  jpg.at(frame + 8) = static_cast<std::uint8_t>(w);
  return jpg;
}

struct DamagedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* line;  // what the one log line says after the name
};

TEST(ImageCodecTest, DamagedPicturesFailAlikeWithTheSameLogLine) {
  const auto png = pngBytes(40, 30);
  std::vector<std::uint8_t> jpg;
  {
    DecodedImage source;
    source.width = 64;
    source.height = 48;
    source.rgba = patternPixels(64, 48);
    jpg = toJpeg(source, 90, false);
  }
  // Each entry breaks one thing. The PNG cut at 20 ends right after the width, and flipping byte
  // 20 damages the height while the CRC stays as it was. 9000 is over the side limit of 8192. 6144
  // x 4131 keeps both sides within it but makes 25380864 pixels, more than the 16777216 allowed.
  const DamagedCase cases[] = {
      {"empty.png", {}, "empty file"},
      {"garbage.png", std::vector<std::uint8_t>(300, 0xAB), "not a readable PNG"},
      {"signature_only.png", cut(png, 8), "not a readable PNG"},
      {"header_cut.png", cut(png, 20), "not a readable PNG"},
      {"header_crc.png", flipped(png, 20), "not a readable PNG"},
      {"half.png", cut(png, png.size() / 2), "broken PNG"},
      {"data_flipped.png", flipped(png, chunkAt(png, "IDAT") + 20), "broken PNG"},
      {"zero_wide.png", pngWithSize(png, 0, 30), "not a readable PNG"},
      {"huge.png", pngWithSize(png, 9000, 30), "PNG size 9000x30 refused"},
      {"jpeg_named.png", jpg, "not a readable PNG"},
      {"empty.jpg", {}, "empty file"},
      {"garbage.jpg", std::vector<std::uint8_t>(300, 0xAB), "broken JPEG"},
      {"soi_only.jpg", cut(jpg, 2), "broken JPEG"},
      {"header_cut.jpg", cut(jpg, 40), "broken JPEG"},
      {"png_named.jpg", png, "broken JPEG"},
      {"overfull_table.jpg", overfullHuffmanTable(jpg), "broken JPEG"},
      // More pixels than any picture of the package (4096 x 4096), each side within the limit: refused from
      // the header, before a pixel is decoded, also when the file is cut short right after its scan header.
      {"too_many_pixels.png", pngWithSize(png, 6144, 4131),
       "PNG size 6144x4131 refused (at most 8192 a side and 16777216 pixels)"},
      {"too_many_pixels.jpg", cut(jpegWithSize(jpg, 6144, 4131), chunkAt(jpg, "\xFF\xDA") + 24),
       "JPEG size 6144x4131 refused (at most 8192 a side and 16777216 pixels)"},
  };
  for (const DamagedCase& c : cases) {
    for (const ImageCodec* codec : kCodecs) {
      SCOPED_TRACE(std::string(c.name) + " through " + codec->name);
      // Image decodes through the chosen codec from here on, so the log line and the empty result
      // are checked at the level callers see, not at the codec's.
      setImageCodecForTests(codec);
      // A new capture for every round, so the single line counted below belongs to this decode
      // alone.
      LogCapture capture;
      capture.setEcho(false);
      Image img;
      // The format follows the name, not the content; that is how jpeg_named.png brings JPEG bytes
      // to the PNG decoder.
      const Image::Format format = Image::formatForFileName(c.name);
      EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size(), format, c.name));
      EXPECT_FALSE(img.isValid());
      EXPECT_TRUE(img.getData().empty());
      // Stops the test unless there is exactly one line, since the next check reads the first.
      ASSERT_EQ(capture.lines().size(), 1u);
      // A substring match, so a case may give just the start of the message, as huge.png does.
      EXPECT_NE(capture.lines()[0].find(std::string("Image: ") + c.name + ": " + c.line), std::string::npos)
          << capture.lines()[0];
    }
  }
  setImageCodecForTests(nullptr);
}

// Every way of cutting a file short: both codecs fail, or both decode (PNG: the same pixels).
TEST(ImageCodecTest, FilesCutShortAnywhereFailOrDecodeAlike) {
  DecodedImage source;
  source.width = 48;
  source.height = 40;
  // An alpha of 200 instead of 255 makes a lost or overwritten alpha channel show in the
  // comparison.
  source.rgba = patternPixels(48, 40, 200);
  std::string error;
  const std::vector<std::uint8_t> png = libImageCodec().encodePng(source.rgba.data(), 48, 40, false, &error);
  int pngDecoded = 0;
  // Runs up to and including the full length, so the last round decodes the whole file and at
  // least one success is certain to be expected.
  for (std::size_t n = 1; n <= png.size(); ++n) {
    SCOPED_TRACE("PNG cut to " + std::to_string(n) + " of " + std::to_string(png.size()));
    DecodedImage native, web;
    const DecodeStatus a = libImageCodec().decodePng(png.data(), n, Image::kMaxSide, Image::kMaxPixels, &native).status;
    const DecodeStatus b = stbImageCodec().decodePng(png.data(), n, Image::kMaxSide, Image::kMaxPixels, &web).status;
    ASSERT_EQ(a, b);
    if (a == DecodeStatus::Ok) {
      ++pngDecoded;
      // Both results are held against the source, so two codecs that were wrong in the same way
      // would still fail.
      EXPECT_TRUE(native.rgba == source.rgba);
      EXPECT_TRUE(web.rgba == source.rgba);
    }
  }
  EXPECT_GE(pngDecoded, 1);
  for (const bool progressive : {false, true}) {
    const std::vector<std::uint8_t> jpg = toJpeg(source, 90, progressive);
    // libjpeg fills a file cut off with end markers and reads those as the rest of a segment cut off;
    // whether that fails depends on the segment. stb_image refuses a file cut inside its first scan
    // header and decodes the scans before any later segment cut off.
    const std::size_t scan = chunkAt(jpg, "\xFF\xDA") + 4;
    // The length field after the marker counts itself but not the marker, hence the extra 2. With
    // three components the length is 12, so the compressed data starts 14 bytes after the marker.
    const std::size_t scanData = scan + 2 + ((std::size_t{jpg.at(scan + 2)} << 8) | jpg.at(scan + 3));
    std::size_t same = 0;
    for (std::size_t n = 1; n <= jpg.size(); ++n) {
      SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") + " JPEG cut to " + std::to_string(n) +
                   " of " + std::to_string(jpg.size()));
      DecodedImage native, web;
      const DecodeOutcome a = libImageCodec().decodeJpeg(jpg.data(), n, Image::kMaxSide, Image::kMaxPixels, &native);
      const DecodeOutcome b = stbImageCodec().decodeJpeg(jpg.data(), n, Image::kMaxSide, Image::kMaxPixels, &web);
      same += a.status == b.status;
      // These cuts keep at least one byte of the marker but not the complete scan header. Here
      // only stb_image's answer is fixed; libjpeg's may be different.
      if (n > scan && n < scanData) {
        EXPECT_EQ(b.status, DecodeStatus::Broken);
      } else if (a.status != b.status) {
        // Elsewhere the two may disagree in one direction only: libjpeg gives up while stb_image
        // delivers a picture marked as damaged.
        EXPECT_EQ(a.status, DecodeStatus::Broken) << a.reason;
        EXPECT_EQ(b.status, DecodeStatus::Damaged) << b.reason;
      }
    }
    if (!progressive) {
      // For a baseline file the only cuts allowed to differ are those inside the scan header, from
      // scan + 1 to scanData - 1. With a 12-byte header length that is 13 of them.
      EXPECT_GE(same, jpg.size() - (scanData - scan - 1));
    } else {
      // A progressive file has many segments where a cut can divide the codecs, so only a share
      // above three quarters is required to agree.
      EXPECT_GT(same, jpg.size() * 3 / 4);
    }
  }
}

// Image data chunks of no bytes add nothing: before, between and after the real ones, and as the only
// image data, both codecs read the file alike.
TEST(ImageCodecTest, EmptyImageDataChunksDecodeAlike) {
  DecodedImage source;
  source.width = 48;
  source.height = 40;
  source.rgba = patternPixels(48, 40, 200);
  std::string error;
  const std::vector<std::uint8_t> png = libImageCodec().encodePng(source.rgba.data(), 48, 40, false, &error);
  const std::size_t idat = chunkAt(png, "IDAT");
  // 0 stands for "not found"; a real chunk cannot start there because the signature comes first.
  ASSERT_GT(idat, 0u);
  // The chunk's length is stored highest byte first. Each byte is widened before the shift so that
  // the top one cannot run into a sign bit.
  const std::uint32_t length = (std::uint32_t{png[idat]} << 24) | (std::uint32_t{png[idat + 1]} << 16) |
                               (std::uint32_t{png[idat + 2]} << 8) | png[idat + 3];
  // Length, type and CRC add 4 + 4 + 4 = 12 bytes to the data, so this is the first byte behind
  // the chunk.
  const std::size_t after = idat + 12 + length;
  // A complete chunk: a length of zero, the type, and the CRC, which here covers the type alone.
  const std::vector<std::uint8_t> empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  const auto with = [&](std::initializer_list<std::size_t> places) {
    std::vector<std::uint8_t> bytes = png;
    // Inserts from the last place to the first, so earlier offsets stay valid. Done the other way
    // round, the chunk put in at idat would push everything behind it 12 bytes on and "after"
    // would point into the image data. The places must be given in ascending order.
    for (auto it = std::rbegin(places); it != std::rend(places); ++it)
      bytes.insert(bytes.begin() + static_cast<long>(*it), empty.begin(), empty.end());
    return bytes;
  };
  // Rebuilds the file with the empty chunk in place of the real one: everything before it, the
  // empty chunk, then everything behind it.
  std::vector<std::uint8_t> onlyEmpty(png.begin(), png.begin() + static_cast<long>(idat));
  onlyEmpty.insert(onlyEmpty.end(), empty.begin(), empty.end());
  onlyEmpty.insert(onlyEmpty.end(), png.begin() + static_cast<long>(after), png.end());
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool decodes;
  } cases[] = {
      {"one before", with({idat}), true},
      {"one after", with({after}), true},
      {"before and after", with({idat, after}), true},
      {"the only image data", onlyEmpty, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedImage native, web;
    const DecodeStatus a =
        libImageCodec().decodePng(c.bytes.data(), c.bytes.size(), Image::kMaxSide, Image::kMaxPixels, &native).status;
    const DecodeStatus b =
        stbImageCodec().decodePng(c.bytes.data(), c.bytes.size(), Image::kMaxSide, Image::kMaxPixels, &web).status;
    EXPECT_EQ(a, b);
    // The statuses were just compared, so looking at one of them settles the outcome for both
    // codecs.
    EXPECT_EQ(b == DecodeStatus::Ok, c.decodes);
    if (c.decodes) {
      EXPECT_TRUE(native.rgba == source.rgba);
      EXPECT_TRUE(web.rgba == source.rgba);
    }
  }
}

// Every single damaged byte: both codecs fail, or both decode to the same pixels.
TEST(ImageCodecTest, PngsWithAnyOneByteDamagedFailOrDecodeAlike) {
  const auto source = patternPixels(48, 40, 200);
  std::string error;
  // The two encoders need not lay out or compress a file alike, so damage is tried on the output
  // of each.
  for (const ImageCodec* writer : kCodecs) {
    const std::vector<std::uint8_t> png = writer->encodePng(source.data(), 48, 40, false, &error);
    for (std::size_t at = 0; at < png.size(); ++at) {
      SCOPED_TRACE(std::string(writer->name) + " PNG with byte " + std::to_string(at) + " of " +
                   std::to_string(png.size()) + " damaged");
      const std::vector<std::uint8_t> bad = flipped(png, at);
      DecodedImage native, web;
      const DecodeStatus a =
          libImageCodec().decodePng(bad.data(), bad.size(), Image::kMaxSide, Image::kMaxPixels, &native).status;
      const DecodeStatus b =
          stbImageCodec().decodePng(bad.data(), bad.size(), Image::kMaxSide, Image::kMaxPixels, &web).status;
      ASSERT_EQ(a, b);
      if (a == DecodeStatus::Ok) {
        // The results are compared with each other and not with the source, because damage that
        // gets through need not give the original pixels back.
        EXPECT_TRUE(native.rgba == web.rgba);
      }
    }
  }
}

TEST(ImageCodecTest, JpegCutOffInItsScanDecodesAsDamagedThroughBoth) {
  DecodedImage source;
  source.width = 64;
  source.height = 64;
  source.rgba = patternPixels(64, 64);
  for (const bool progressive : {false, true}) {
    const std::vector<std::uint8_t> whole = toJpeg(source, 95, progressive);
    // Keeping two thirds of the bytes puts the cut behind the headers, in the compressed data, so
    // part of the picture can still be decoded.
    const std::vector<std::uint8_t> jpg = cut(whole, whole.size() * 2 / 3);
    for (const ImageCodec* codec : kCodecs) {
      SCOPED_TRACE(std::string(codec->name) + (progressive ? " progressive" : " baseline"));
      setImageCodecForTests(codec);
      LogCapture capture;
      capture.setEcho(false);
      Image img;
      // Damaged data still counts as loaded: the call succeeds and the picture keeps its full
      // size, with one log line as the only sign. On a failure that line is printed, if there is
      // one.
      EXPECT_TRUE(img.initWithData(jpg.data(), jpg.size(), Image::Format::Jpeg, "cut.jpg"))
          << (capture.lines().empty() ? std::string() : capture.lines()[0]);
      EXPECT_EQ(img.getWidth(), 64);
      EXPECT_EQ(img.getHeight(), 64);
      EXPECT_EQ(capture.count("Image: cut.jpg: damaged JPEG data"), 1);
      EXPECT_EQ(capture.lines().size(), 1u);
      // The whole file is no damage.
      capture.clear();
      // The same Image is loaded again, so nothing of the damaged load may carry over, and an
      // intact file must log nothing.
      EXPECT_TRUE(img.initWithData(whole.data(), whole.size(), Image::Format::Jpeg, "whole.jpg"));
      EXPECT_TRUE(capture.lines().empty());
    }
  }
  setImageCodecForTests(nullptr);
}

TEST(ImageCodecTest, EachEncoderWritesPngsThatBothDecoderReadBack) {
  // Odd sides make rows of 37 * 4 = 148 bytes and would show up wrong row lengths. The
  // half-transparent alpha would show up a codec that multiplies the colours by it.
  const auto px = patternPixels(37, 21, 128);
  std::vector<std::uint8_t> upsideDown;
  // Collects the rows from 20 down to 0, which is what a flipped file must read back as.
  for (int y = 20; y >= 0; --y)
    upsideDown.insert(upsideDown.end(), px.begin() + y * 37 * 4, px.begin() + (y + 1) * 37 * 4);
  for (const ImageCodec* writer : kCodecs) {
    for (const bool flip : {false, true}) {
      std::string error;
      const std::vector<std::uint8_t> png = writer->encodePng(px.data(), 37, 21, flip, &error);
      ASSERT_FALSE(png.empty()) << writer->name << ": " << error;
      // Every writer is paired with every reader, including itself, so a file that only its own
      // codec understands fails here.
      for (const ImageCodec* reader : kCodecs) {
        SCOPED_TRACE(std::string(writer->name) + " -> " + reader->name + (flip ? " flipped" : ""));
        DecodedImage back;
        ASSERT_EQ(reader->decodePng(png.data(), png.size(), Image::kMaxSide, Image::kMaxPixels, &back).status,
                  DecodeStatus::Ok);
        EXPECT_EQ(back.width, 37);
        EXPECT_EQ(back.height, 21);
        // The flip belongs to the encoder alone: the reader returns the rows as they stand in the
        // file, so a flipped file comes back upside down.
        EXPECT_TRUE(back.rgba == (flip ? upsideDown : px));
      }
    }
  }
}

}  // namespace
}  // namespace engine::testing_resources
