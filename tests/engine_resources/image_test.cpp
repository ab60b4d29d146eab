// Pictures: the scramble transform, PNG / JPEG and the two scrambled formats, the PNG writer, refusals.
#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine::testing_resources {
namespace {

// Loads pictures the way the engine does, by file name through Image, and checks size, pixels and
// log lines. Most files exist only as overlay entries in FileUtils, registered under a name whose
// extension decides how the bytes are read; the writer test uses real files in a scratch folder.
// PNGs come from the shared fixtures and JPEGs from jpegBytes. Where failures or warnings are
// expected, the LogCapture is created before the load so that it sees the line. The last test goes
// on to Texture, which holds premultiplied pixels.
class ImageTest : public ResourceTest {};

// A w x h baseline JPEG of a flat colour (or of noise), written with libjpeg (the fixture generator of these tests).
std::vector<std::uint8_t> jpegBytes(int w, int h, bool noisy = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  // A high quality keeps the decoded flat colour within the tolerance of 4 that the pixel test
  // allows.
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  // Filled once, as each line of a flat picture is the same. The noisy variant overwrites the row
  // before every line.
  for (int x = 0; x < w; ++x) {
    row[x * 3] = 200;
    row[x * 3 + 1] = 100;
    row[x * 3 + 2] = 50;
  }
  while (c.next_scanline < c.image_height) {
    if (noisy)
      for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>((i * 97 + c.next_scanline * 31) ^ (i >> 2));
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The size is final only after jpeg_finish_compress, and the copy must be made before the buffer
  // is freed.
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

TEST(ScrambleTest, UnscrambleUndoesScrambleAndTouchesOnlyTheLeadingBytes) {
  // Starts at length 0, so buffers shorter than the scrambled head are covered as well as longer
  // ones.
  for (std::size_t n = 0; n <= 4096; ++n) {
    std::vector<std::uint8_t> original(n);
    for (std::size_t i = 0; i < n; ++i) original[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::vector<std::uint8_t> bytes = original;
    scrambleBytes(bytes.data(), bytes.size());
    // The part that may change: the whole buffer when it is shorter than kScrambledLength,
    // otherwise just that many bytes.
    const std::size_t head = n < kScrambledLength ? n : kScrambledLength;
    ASSERT_TRUE(
        std::equal(bytes.begin() + static_cast<long>(head), bytes.end(), original.begin() + static_cast<long>(head)))
        << "bytes after the first " << kScrambledLength << " changed for length " << n;
    // Guards against a scramble that does nothing, which would pass the round trip too. Shorter
    // buffers are not required to change.
    if (n >= kScrambledLength) {
      EXPECT_NE(bytes, original) << n;
    }
    unscrambleBytes(bytes.data(), bytes.size());
    ASSERT_EQ(bytes, original) << n;
  }
}

// The same two pictures under each accepted extension, one in capitals. The scrambled variants
// hold the same bytes after the scramble, so one size fits all cases.
TEST_F(ImageTest, EveryFormatLoadsWithItsSize) {
  const auto png = pngBytes(37, 21);
  const auto jpg = jpegBytes(37, 21);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"pic.png", png},
      {"pic.PNG", png},
      {"pic.jpg", jpg},
      {"pic.jpeg", jpg},
      {"pic.vantrel1", scrambled(png)},
      {"pic.vantrel2", scrambled(jpg)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileUtils::instance()->addOverlayFile(c.name, c.bytes);
    Image img;
    ASSERT_TRUE(img.initWithFile(c.name));
    EXPECT_EQ(img.getWidth(), 37);
    EXPECT_EQ(img.getHeight(), 21);
    // Four bytes per pixel for JPEGs too, although they store no alpha: 37 * 21 * 4 = 3108.
    EXPECT_EQ(img.getData().size(), 37u * 21u * 4u);
  }
}

TEST_F(ImageTest, ScrambledPngDecodesToTheSamePixelsAsThePlainFile) {
  const auto png = pngBytes(37, 21);
  FileUtils::instance()->addOverlayFile("a.png", png);
  FileUtils::instance()->addOverlayFile("a.vantrel1", scrambled(png));
  Image plain, unscrambled;
  ASSERT_TRUE(plain.initWithFile("a.png"));
  ASSERT_TRUE(unscrambled.initWithFile("a.vantrel1"));
  EXPECT_EQ(plain.getData(), unscrambled.getData());
  // Compared with the source pattern as well, so two decodes that are wrong in the same way do not
  // pass.
  EXPECT_EQ(plain.getData(), patternPixels(37, 21));
}

TEST_F(ImageTest, JpegPixelsAreOpaqueAndCloseToTheSource) {
  FileUtils::instance()->addOverlayFile("flat.jpg", jpegBytes(16, 8));
  Image img;
  ASSERT_TRUE(img.initWithFile("flat.jpg"));
  // Row 4, column 8 of a picture 16 wide: (4 * 16 + 8) * 4 = byte 288. JPEG is lossy, hence the
  // small tolerance on the colours but none on alpha.
  const std::uint8_t* p = &img.getData()[(4 * 16 + 8) * 4];
  EXPECT_NEAR(p[0], 200, 4);
  EXPECT_NEAR(p[1], 100, 4);
  EXPECT_NEAR(p[2], 50, 4);
  EXPECT_EQ(p[3], 255);
}

TEST_F(ImageTest, UnknownMissingOrBrokenPicturesFailWithOneLogLine) {
  auto png = pngBytes(37, 21);
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> jpgTruncated = jpegBytes(37, 21);
  // 40 bytes end inside the tables before any scan, so there is nothing to decode. A cut within
  // the scan data is only a warning, as the next test shows.
  jpgTruncated.resize(40);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool present;
  } cases[] = {
      {"pic.gif", png, true},  // unknown extension, whatever the contents
      {"noext", png, true},
      {"gone.png", {}, false},  // missing
      {"empty.png", {}, true},
      {"half.png", truncated, true},
      {"half.jpg", jpgTruncated, true},
      {"jpeg_named.png", jpegBytes(4, 4), true},   // contents do not match the extension
      {"plain_as_scrambled.vantrel1", png, true},  // not scrambled: the unscramble breaks the header
      {"garbage.vantrel2", std::vector<std::uint8_t>(300, 0xAB), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing file is never registered, so the lookup itself has to fail.
    if (c.present) FileUtils::instance()->addOverlayFile(c.name, c.bytes);
    LogCapture capture;
    capture.setEcho(false);
    Image img;
    EXPECT_FALSE(img.initWithFile(c.name));
    EXPECT_FALSE(img.isValid());
    // Counted before addImage tries the same name again, so only the load through Image is
    // measured.
    EXPECT_EQ(capture.count(c.name), 1);
    EXPECT_EQ(TextureCache::instance()->addImage(c.name), nullptr);
  }
}

TEST_F(ImageTest, JpegCutOffAfterItsHeaderDecodesWithAWarningLine) {
  std::vector<std::uint8_t> jpg = jpegBytes(64, 64, true);
  ASSERT_GT(jpg.size(), 3000u);  // far more scan data than header
  // More than 3000 bytes leave at least 2000, well past the headers, so the cut falls in the scan
  // data.
  jpg.resize(jpg.size() * 2 / 3);
  FileUtils::instance()->addOverlayFile("cut.jpg", jpg);
  LogCapture capture;
  capture.setEcho(false);
  Image img;
  EXPECT_TRUE(img.initWithFile("cut.jpg"));
  EXPECT_EQ(img.getWidth(), 64);
  EXPECT_EQ(capture.count("cut.jpg: damaged JPEG data"), 1);
}

TEST_F(ImageTest, PngWriterOutputReadsBackWithTheSameSizeAndPixels) {
  // writePng needs a real path, so this test uses files on disk instead of overlay entries.
  ScratchFolder folder;
  const auto px = patternPixels(37, 21, 128);
  ASSERT_TRUE(Image::writePng(folder / "PrtScreen.png", px.data(), 37, 21));
  Image back;
  ASSERT_TRUE(back.initWithFile(folder / "PrtScreen.png"));
  EXPECT_EQ(back.getWidth(), 37);
  EXPECT_EQ(back.getHeight(), 21);
  EXPECT_EQ(back.getData(), px);
  // Bottom-up rows (a GL read-back) come out upright.
  ASSERT_TRUE(Image::writePng(folder / "flipped.png", px.data(), 37, 21, true));
  Image flipped;
  ASSERT_TRUE(flipped.initWithFile(folder / "flipped.png"));
  // The first row read back must be the last row handed in: 37 * 4 = 148 bytes from the end of px.
  EXPECT_EQ(std::vector<std::uint8_t>(flipped.getData().begin(), flipped.getData().begin() + 37 * 4),
            std::vector<std::uint8_t>(px.end() - 37 * 4, px.end()));
  // The writer does not create missing folders; it returns false.
  EXPECT_FALSE(Image::writePng(folder / "no/such/folder/x.png", px.data(), 37, 21));
}

TEST_F(ImageTest, TexturesHoldPremultipliedPixelsOfTheirPicture) {
  const std::uint8_t halfRed[4] = {255, 0, 0, 128};
  Texture* t = Texture::createWithData(halfRed, 1, 1);
  ASSERT_NE(t, nullptr);
  // Red is scaled by alpha: 255 * 128 / 255 = 128. Alpha itself stays.
  EXPECT_EQ(t->getPixels(), (std::vector<std::uint8_t>{128, 0, 0, 128}));
  EXPECT_EQ(t->getContentSize(), Size(1, 1));
  // The picture fills its texture, so the texture coordinates reach 1 in both directions.
  EXPECT_EQ(t->getMaxS(), 1.f);
  EXPECT_EQ(t->getMaxT(), 1.f);
  // A zero side or missing pixels give null instead of an empty texture.
  EXPECT_EQ(Texture::createWithData(halfRed, 0, 1), nullptr);
  EXPECT_EQ(Texture::createWithData(nullptr, 1, 1), nullptr);
}

}  // namespace
}  // namespace engine::testing_resources
