// The two scrambled picture formats decode to exactly the pixels of the plain files, and draw
// the same frame.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Scramble.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

using engine::Color4B;
using rendertest::GlTest;
using rendertest::makePixels;

namespace {

// Encodes one small picture as PNG or JPEG and registers the bytes twice in the FileUtils overlay,
// once as they are and once passed through scrambleBytes. Both names are loaded through Image and
// drawn through Sprite, and the two results are compared with each other, so the loss in JPEG
// coding doesn't matter. encodeJpeg follows libjpeg's order of calls: create, destination, input
// description, defaults, start, rows, finish, destroy.
std::vector<std::uint8_t> encodeJpeg(const std::vector<std::uint8_t>& rgba, int w, int h) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // A null pointer and zero size make jpeg_mem_dest allocate the buffer itself, and it may move as
  // it grows. The caller has to free the last one.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space to choose the defaults, so the colour space has to be set before this
  // call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::size_t y = cinfo.next_scanline;
    for (int x = 0; x < w; ++x) {
      // Copies three of the four channels, as JPEG has no alpha. With w = 37, pixel x = 2, y = 1
      // is read from rgba[156] on and written to row[6] on.
      for (int c = 0; c < 3; ++c)
        row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] =
            rgba[(y * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The size is final only after jpeg_finish_compress, and the copy must come before the free.
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// Takes its argument by value, so the caller's plain bytes stay unchanged for the other file.
std::vector<std::uint8_t> scrambled(std::vector<std::uint8_t> bytes) {
  engine::scrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

// Neither side is a multiple of 8, so JPEG has partly filled blocks at the edges. The third
// channel may wrap in its cast: x = 35, y = 20 gives 55 * 5 = 275, stored as 19.
std::vector<std::uint8_t> picture() {
  return makePixels(37, 21, [](int x, int y) {
    return Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 12), static_cast<uint8_t>((x ^ y) * 5),
                   static_cast<uint8_t>(x < 5 ? 128 : 255));
  });
}

struct FormatCase {
  const char* name;
  const char* plain;
  const char* scrambledName;
  bool jpeg;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ScrambledFormat : public GlTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ScrambledFormat, DecodesAndDrawsLikeThePlainFile) {
  const FormatCase& c = GetParam();
  const auto px = picture();
  const auto bytes = c.jpeg ? encodeJpeg(px, 37, 21) : rendertest::encodePng(px, 37, 21);
  ASSERT_GT(bytes.size(), engine::kScrambledLength);
  engine::FileUtils* files = engine::FileUtils::instance();
  files->addOverlayFile(c.plain, bytes);
  files->addOverlayFile(c.scrambledName, scrambled(bytes));

  engine::Image plain, hidden;
  ASSERT_TRUE(plain.initWithFile(c.plain));
  ASSERT_TRUE(hidden.initWithFile(c.scrambledName));
  EXPECT_EQ(hidden.getWidth(), 37);
  EXPECT_EQ(hidden.getHeight(), 21);
  EXPECT_EQ(plain.getData(), hidden.getData());

  auto drawOnly = [&](const char* file) {
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* s = engine::Sprite::create(file);
    // ASSERT_NE can't be used in a lambda that returns a value, hence the separate null test
    // below.
    EXPECT_NE(s, nullptr);
    if (s) {
      s->setPosition(400, 240);
      s->setScale(10);
      scene->addChild(s);
    }
    harness().runScene(scene);
    return capture();
  };
  EXPECT_EQ(drawOnly(c.plain).rgba, drawOnly(c.scrambledName).rgba);
}

INSTANTIATE_TEST_SUITE_P(Formats, ScrambledFormat,
                         ::testing::Values(FormatCase{"png", "pic.png", "pic.vantrel1", false},
                                           FormatCase{"jpeg", "pic.jpg", "pic.vantrel2", true}),
                         [](const ::testing::TestParamInfo<FormatCase>& i) { return i.param.name; });

TEST(ScrambledFormatFile, ScrambledPngIsNotReadableAsPlainPng) {
  const auto px = picture();
  engine::FileUtils::instance()->addOverlayFile("wrong.png", scrambled(rendertest::encodePng(px, 37, 21)));
  // Has to exist before the load, or the lines logged by the failure would be missed.
  engine::LogCapture log;
  engine::Image img;
  EXPECT_FALSE(img.initWithFile("wrong.png"));
  EXPECT_FALSE(log.lines().empty());
  engine::FileUtils::instance()->clearOverlay();
}

}  // namespace
