// The two font back ends through the one layout of FontMetrics: stb_truetype (the browser build's,
// compiled into this test natively) measures nearly as FreeType does, draws visible glyphs from the
// package's fonts (a .ttc collection included) and knows no font outside the package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TestFixtures.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontBackend.h"
#include "engine/text/FontMetrics.h"

using namespace engine;

namespace {

const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class FontBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::instance()->reset();
    FontMetrics::instance().reset();
    FontMetrics::instance().setForceDeterministic(false);
    bool latin = false;
    bool cjk = false;
    latinBytes_ = FileUtils::instance()->getFileData(kLatinFont, &latin);
    cjkBytes_ = FileUtils::instance()->getFileData(kCjkFont, &cjk);
    if (!latin || !cjk) GTEST_SKIP() << "the DejaVu and WenQuanYi fonts are not installed";
  }
  void TearDown() override {
    FontMetrics::instance().setBackend(nullptr);
    FontMetrics::instance().reset();
    FileUtils::instance()->reset();
  }
  // The package's fonts, served from the file overlay.
  void addPackageFonts() {
    FileUtils::instance()->addOverlayFile("fonts/DejaVuSans.ttf", latinBytes_);
    FileUtils::instance()->addOverlayFile("fonts/wqy-microhei.ttc", cjkBytes_);
  }
  std::vector<std::uint8_t> latinBytes_;
  std::vector<std::uint8_t> cjkBytes_;
};

int inked(const TextBitmap& b) {
  int n = 0;
  for (std::size_t i = 3; i < b.rgba.size(); i += 4)
    if (b.rgba[i] > 0) ++n;
  return n;
}

struct Measured {
  TextExtent extent;
  int ink = 0;
};

Measured measureWith(FontBackend* backend, const std::string& text, float size) {
  FontMetrics& fm = FontMetrics::instance();
  fm.setBackend(backend);
  Measured m;
  m.extent = fm.measure(text, "Arial", size);
  TextBitmap bitmap;
  if (fm.rasterize(text, "Arial", size, TextAlignment::Center, 0, 0, bitmap)) m.ink = inked(bitmap);
  return m;
}

}  // namespace

TEST_F(FontBackendTest, StbTrueTypeMeasuresLikeFreeTypeAndDrawsVisibleGlyphs) {
  addPackageFonts();
  struct Case {
    const char* text;
    float size;
  } cases[] = {
      {"Score 120", 24},
      {"AVATAR Wave", 20},
      {"Left aligned\nsecond line", 36},
      {"x", 12},
      {"\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c", 64},  // 你好，世界
      {"\xe9\x87\x91\xe5\xb8\x81 x 100", 48},                                // 金币 x 100
      {"\xe8\xaf\xb7\xe8\xbe\x93\xe5\x85\xa5\xe6\x98\xb5\xe7\xa7\xb0", 20},  // 请输入昵称
      {"Level 3 \xe5\x85\xb3\xe5\x8d\xa1", 30},                              // mixed
  };
  for (const Case& c : cases) {
    const Measured ft = measureWith(nullptr, c.text, c.size);
    const Measured stb = measureWith(&stbTrueTypeFontBackend(), c.text, c.size);
    ASSERT_GT(ft.extent.width, 0.f) << c.text;
    const float tolerance = std::max(2.f, 0.02f * ft.extent.width);
    EXPECT_NEAR(stb.extent.width, ft.extent.width, tolerance) << c.text << " at " << c.size;
    EXPECT_NEAR(stb.extent.height, ft.extent.height, std::max(1.f, 0.04f * ft.extent.height)) << c.text;
    EXPECT_EQ(stb.extent.width, std::ceil(stb.extent.width)) << c.text;
    // Visible glyphs, about as much ink as FreeType's hinted ones.
    EXPECT_GT(stb.ink, ft.ink / 2) << c.text;
    EXPECT_LT(stb.ink, ft.ink * 2) << c.text;
  }
}

TEST_F(FontBackendTest, StbTrueTypeReadsOnlyThePackagesFonts) {
  FontMetrics& fm = FontMetrics::instance();
  fm.setBackend(&stbTrueTypeFontBackend());
  {
    // No package fonts: no fontconfig, no system files; the deterministic metrics stand in.
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(fm.resolveFontFile("Arial"), "");
    EXPECT_TRUE(fm.isDeterministicFor("Arial"));
    EXPECT_EQ(fm.measure("abc", "Arial", 20).width, 30.f);
  }
  addPackageFonts();
  fm.reset();
  EXPECT_EQ(fm.resolveFontFile("Arial"), "fonts/DejaVuSans.ttf");
  EXPECT_EQ(fm.resolveFallbackFile(), "fonts/wqy-microhei.ttc");  // the collection's first font
  EXPECT_FALSE(fm.isDeterministicFor("Arial"));
  // A font file asked for by name: the collection on its own draws Chinese and Latin.
  TextBitmap bitmap;
  ASSERT_TRUE(fm.rasterize("\xe4\xb8\xad ab", "wqy-microhei.ttc", 32, TextAlignment::Left, 0, 0, bitmap));
  EXPECT_GT(inked(bitmap), 100);
}

TEST_F(FontBackendTest, StbTrueTypeRefusesDamagedFontsWithALogLine) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"text", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}},
      {"truncated", std::vector<std::uint8_t>(latinBytes_.begin(), latinBytes_.begin() + 4000)},
      {"header only", std::vector<std::uint8_t>(latinBytes_.begin(), latinBytes_.begin() + 12)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(stbTrueTypeFontBackend().openFace(std::string("broken/") + c.name), nullptr);
    FileUtils::instance()->addOverlayFile(std::string("fonts/") + c.name + ".ttf", c.bytes);
    EXPECT_EQ(stbTrueTypeFontBackend().openFace(std::string("fonts/") + c.name + ".ttf"), nullptr) << c.name;
    EXPECT_TRUE(capture.contains(std::string("fonts/") + c.name + ".ttf")) << c.name;
  }
}
