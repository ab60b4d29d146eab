// Labels and the font service: UTF-8 decoding, the .fnt parser and its cache, bitmap-font, atlas
// and TTF label sizes and line placement, lazy rasterising, and real FreeType drawing when fonts exist.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RecordingRenderer.h"
#include "TestFixtures.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"

using namespace engine;
using widgets_test::RecordingRenderer;

namespace {

// State shared by the whole process (overlay files, textures, parsed fonts, font metrics) is
// cleared at both ends of a test, so that no test sees files or cached descriptors of another. The
// parse count and the log counts checked below depend on that clean start.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::instance()->reset();
    TextureCache::instance()->reset();
    BitmapFont::clearCache();
    FontMetrics::instance().reset();
    // Forced metrics give widths that do not depend on the machine's fonts. The tables below count
    // on half the font size for an ASCII letter and the full size for a Chinese character, so
    // "abc" at 20 is 30 wide.
    FontMetrics::instance().setForceDeterministic(true);
  }
  void TearDown() override {
    // The switch lives in a singleton and would otherwise stay on for suites that run later in the
    // same process.
    FontMetrics::instance().setForceDeterministic(false);
    FontMetrics::instance().reset();
    BitmapFont::clearCache();
    TextureCache::instance()->reset();
    FileUtils::instance()->reset();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the caches are cleared
  // while the harness still exists.
  engine::testing::Harness harness_;
};

}  // namespace

// ---- UTF-8 ---------------------------------------------------------------------------------------

TEST(Utf8, DecodesValidAndReplacesMalformedSequences) {
  // The rule under test is one U+FFFD for each byte that cannot be used, after which decoding goes
  // on at the very next byte. So the cut-off pair E4 B8 gives two marks, the three surrogate bytes
  // give three, and the 'a' after a lone E4 survives. That last input is written as two literals
  // because 'a' is a hex digit and would be read into the escape.
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"", U""},
      {"ab", U"ab"},
      {"ab\xE4\xB8\xAD", U"ab\u4E2D"},          // 中
      {"\xC3\xA9", U"\u00E9"},                  // é
      {"\xF0\x9F\x98\x80", U"\U0001F600"},      // four bytes
      {"\xE4\xB8", U"\uFFFD\uFFFD"},            // truncated at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"a\xFFz", U"a\uFFFDz"},                  // a byte that never starts a sequence
      {"\xE4"
       "a",
       U"\uFFFD"
       "a"},  // a lead byte followed by ASCII
  };
  // The message gives the length only, since a malformed input may not print as text.
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << "input of " << c.in.size() << " bytes";
}

// ---- .fnt parsing ----------------------------------------------------------------------------------

TEST(BitmapFontParse, ReadsCommonPagesGlyphsAndKerning) {
  // Parsing works on the text alone: no picture is registered here, and the second argument only
  // serves to name the descriptor and locate its pages.
  auto font = BitmapFont::parse(widgets_test::sampleFnt("sample.png"), "fonts/sample.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getLineHeight(), 24);
  EXPECT_EQ(font->getBase(), 20);
  EXPECT_EQ(font->getScaleW(), 64);
  EXPECT_EQ(font->getGlyphCount(), 4u);
  EXPECT_EQ(font->getPageFile(0), "fonts/sample.png");  // next to the descriptor
  // A page number that was not declared gives an empty name, so a caller has to check for that
  // before loading.
  EXPECT_EQ(font->getPageFile(1), "");
  const BitmapFont::Glyph* b = font->findGlyph(U'B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, 10);
  EXPECT_EQ(b->width, 11);
  EXPECT_EQ(b->xadvance, 12);
  // Kerning belongs to an ordered pair. The reverse pair has no entry and reads as 0, which lets a
  // layout add the result without a test.
  EXPECT_EQ(font->getKerning(U'A', U'B'), -2);
  EXPECT_EQ(font->getKerning(U'B', U'A'), 0);
  // An absent glyph is a null pointer, and whoever lays out text must check for it.
  EXPECT_EQ(font->findGlyph(U'Z'), nullptr);
}

TEST(BitmapFontParse, HugeLineHeightAndOffsetsLayOutWithoutOverflow) {
  // Every number at the parser's limit of 10^9: the sums of lines x line height and offsets pass the int range.
  const std::string fnt =
      "common lineHeight=1000000000 base=1000000000 scaleW=64 scaleH=64 pages=1\n"
      "page id=0 file=\"big.png\"\n"
      "char id=65 x=0 y=0 width=1000000000 height=1000000000 xoffset=1000000000 yoffset=1000000000 "
      "xadvance=1000000000 page=0\n";
  auto font = BitmapFont::parse(fnt, "big.fnt");
  ASSERT_NE(font, nullptr);
  std::vector<BitmapFont::PlacedGlyph> placed;
  // Three lines with four glyphs in all; placed[2] and placed[3] are the single letters of lines
  // two and three.
  const BitmapFont::Extent e = font->layout(U"AA\nA\nA", placed);
  // Three lines of 10^9 make 3 x 10^9, above the int maximum of 2147483647, so the sum has to be
  // formed in a wider type and not converted afterwards.
  EXPECT_FLOAT_EQ(e.height, 3e9f);
  EXPECT_FLOAT_EQ(e.width, 2e9f);
  ASSERT_EQ(placed.size(), 4u);
  // A glyph's bottom is the block height less the lines above it, its yoffset and its height. For
  // the third line that is 3e9 - 2e9 - 1e9 - 1e9 = -1e9, and a negative position is a legal
  // result.
  EXPECT_FLOAT_EQ(placed[3].y, 3e9f - (2e9f + 2e9f));
}

TEST(BitmapFontParse, RejectsUnusableDescriptorsWithALogLine) {
  // A usable font needs a common line with a line height above zero and at least one page; each
  // text lacks one of these. The junk case passes its length because the bytes start with a NUL,
  // and a string built from the pointer alone would be empty and repeat the first case.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no common", "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
      {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n"},
      {"no page", "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
      {"binary junk", std::string("\x00\x01\x02garbage\xff", 12)},
  };
  for (const Case& c : cases) {
    // Each case gets a capture of its own. All of them use the name bad.fnt, so with a shared
    // capture the first log line would satisfy every later check.
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(BitmapFont::parse(c.text, "bad.fnt"), nullptr) << c.name;
    EXPECT_TRUE(capture.contains("bad.fnt")) << c.name;
  }
}

TEST(BitmapFontParse, SkipsMalformedLinesButKeepsTheRest) {
  // A damaged char line costs only itself. Three of the four are refused, for a missing id, a
  // negative id and a negative width, while the good one comes last to show that parsing went on
  // after them.
  const std::string text =
      "common lineHeight=10 base=8\r\n"
      "page id=0 file=\"a.png\"\r\n"
      "char x=0 y=0\r\n"                                     // no id
      "char id=-5 x=0\r\n"                                   // negative id
      "char id=66 x=1 y=2 width=-3 height=4 xadvance=5\r\n"  // negative size
      "char id=65 x=0 y=0 width=4 height=4 xadvance=5\r\n";
  LogCapture capture;
  capture.setEcho(false);
  auto font = BitmapFont::parse(text, "mixed.fnt");
  ASSERT_NE(font, nullptr);
  // Refused lines leave no half-filled entry behind, so only id 65 is counted.
  EXPECT_EQ(font->getGlyphCount(), 1u);
  EXPECT_NE(font->findGlyph(U'A'), nullptr);
  EXPECT_EQ(font->getPageFile(0), "a.png");  // the '\r' of the line end is not part of the name
  EXPECT_TRUE(capture.contains("malformed"));
}

// ---- bitmap-font label -----------------------------------------------------------------------------

TEST_F(TextTest, BitmapFontLabelWidthIsTheSumOfAdvancesAndLinesAddHeight) {
  // Picture and descriptor both come from the overlay, so the test needs no files on disk.
  widgets_test::addPng("sample.png", 64, 64);
  FileUtils::instance()->addOverlayFile("sample.fnt", widgets_test::sampleFnt("sample.png"));
  // The sample font advances 10 for 'A', 12 for 'B', 8 for '1' and 20 for the Chinese glyph, with
  // lines of 24. So "1A1" is 8 + 10 + 8 = 26. An empty text has no line at all and height 0,
  // unlike "A\n", which has two.
  struct Case {
    std::string text;
    float width;
    float height;
  } cases[] = {
      {"", 0, 0},        {"A", 10, 24},
      {"AB", 20, 24},                                // 10 + 12 - 2 kerning
      {"BA", 22, 24},                                // no kerning that way round
      {"1A1", 26, 24},   {"A\xE4\xB8\xAD", 30, 24},  // UTF-8 Chinese glyph
      {"AZ1", 18, 24},                               // Z is unknown: skipped, no advance
      {"A\nBB", 24, 48},                             // widest line, two lines
      {"A\n", 10, 48},                               // a trailing break still adds a line
  };
  for (const Case& c : cases) {
    LabelBMFont* label = LabelBMFont::create(c.text, "sample.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
    EXPECT_FLOAT_EQ(label->getContentSize().height, c.height) << c.text;
  }
  EXPECT_EQ(BitmapFont::parseCount(), 1);  // parsed once, cached for every label
}

TEST_F(TextTest, BitmapFontLabelLogsAnUnknownCodePointOnce) {
  widgets_test::addPng("sample.png", 64, 64);
  FileUtils::instance()->addOverlayFile("sample.fnt", widgets_test::sampleFnt("sample.png"));
  LogCapture capture;
  capture.setEcho(false);
  // Two unknown letters here and three more after setString make five misses for a single log
  // line, so the memory of what was reported outlives one layout.
  LabelBMFont* label = LabelBMFont::create("AZZ", "sample.fnt");
  label->setString("ZZZ");
  EXPECT_EQ(capture.count("U+005A"), 1);
  // A new text replaces the placed glyphs and does not add to them: the 'A' of the first text is
  // gone, and unknown letters leave no placeholder.
  EXPECT_EQ(label->getPlacedGlyphs().size(), 0u);
}

TEST_F(TextTest, BitmapFontGlyphQuadsSitOnTheirLinesFromTheTop) {
  widgets_test::addPng("sample.png", 64, 64);
  FileUtils::instance()->addOverlayFile("sample.fnt", widgets_test::sampleFnt("sample.png"));
  LabelBMFont* label = LabelBMFont::create("A\nB", "sample.fnt");
  const auto& glyphs = label->getPlacedGlyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  // Block 48 high; 'A' on the first line: top 48, yoffset 2, height 18 -> bottom at 28.
  EXPECT_FLOAT_EQ(glyphs[0].x, 1.f);
  EXPECT_FLOAT_EQ(glyphs[0].y, 28.f);
  EXPECT_FLOAT_EQ(glyphs[1].x, 0.f);
  // The second line's top is at 48 - 24 = 24, so a bottom at 4 means that the yoffset and height
  // of 'B' add up to 20.
  EXPECT_FLOAT_EQ(glyphs[1].y, 4.f);

  // The recorder is handed to nobody: creating it is what puts it in the drawing path, so it has
  // to exist before the first draw.
  RecordingRenderer recorder;
  Scene* scene = Scene::create();
  label->setPosition(100, 100);
  scene->addChild(label);  // kept by the scene through the frame that switches it in
  harness_.runScene(scene);
  // Anything drawn while the scene was switched in is dropped, so the two quads counted below come
  // from one frame.
  recorder.clear();
  harness_.step(1);
  ASSERT_EQ(recorder.quadCount(), 2u);
  const Quad& q = recorder.draws[0].quads[0];
  // Anchor (0.5, 0.5) of a 12 x 48 block at (100, 100): left edge 94, bottom 76.
  EXPECT_FLOAT_EQ(q.bl.x, 94.f + 1.f);
  EXPECT_FLOAT_EQ(q.bl.y, 76.f + 28.f);
  EXPECT_FLOAT_EQ(q.tl.v, 0.f);  // glyph row 0 is the picture's top
  // The v coordinate grows downwards in the picture while y grows upwards on screen, so the bottom
  // corner has the larger v: 18 glyph rows of 64. The right edge is likewise 9 columns of 64.
  EXPECT_FLOAT_EQ(q.bl.v, 18.f / 64.f);
  EXPECT_FLOAT_EQ(q.br.u, 9.f / 64.f);
}

TEST_F(TextTest, BitmapFontLabelWithAMissingDescriptorIsEmptyAndSafe) {
  LogCapture capture;
  capture.setEcho(false);
  LabelBMFont* label = LabelBMFont::create("123", "nowhere.fnt");
  // A missing descriptor does not make create() fail. The caller gets a label of size zero that
  // can be drawn, and the only sign of trouble is the log line.
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
  EXPECT_TRUE(capture.contains("nowhere.fnt"));
  RecordingRenderer recorder;
  label->draw();
  EXPECT_EQ(recorder.quadCount(), 0u);
}

// ---- number atlas ----------------------------------------------------------------------------------

TEST_F(TextTest, AtlasLabelSizeCountsEveryCharacterButDrawsOnlyThoseInThePicture) {
  widgets_test::addPng("nums.png", 130, 20);  // ten cells of 13 x 20
  // Cells are chosen by distance from the first character, '0'. In ASCII '/' comes just before it
  // and ':' just after '9', so these two test both ends of the ten cells. A character without a
  // cell still takes its 13 points: "12:3" is 4 x 13 = 52 wide with three cells drawn.
  struct Case {
    std::string text;
    float width;
    int visible;
  } cases[] = {
      {"0123", 52, 4}, {"", 0, 0}, {"9", 13, 1}, {"12:3", 52, 3},  // ':' is the eleventh cell, which the picture lacks
      {"/0", 26, 1},                                               // before the first character
      {"x", 13, 0},
  };
  RecordingRenderer recorder;
  for (const Case& c : cases) {
    LabelAtlas* label = LabelAtlas::create(c.text, "nums.png", 13, 20, '0');
    ASSERT_NE(label, nullptr);
    // The height is that of a cell even for the empty text, whereas an empty bitmap-font or TTF
    // label has height 0.
    EXPECT_EQ(label->getContentSize(), Size(c.width, 20)) << c.text;
    EXPECT_EQ(label->getVisibleCellCount(), c.visible) << c.text;
    // One recorder serves all cases and its quads add up, so it is emptied before each draw.
    recorder.clear();
    label->draw();
    EXPECT_EQ(recorder.quadCount(), static_cast<std::size_t>(c.visible)) << c.text;
  }
}

TEST_F(TextTest, AtlasCellsComeFromTheirColumnOfThePicture) {
  widgets_test::addPng("nums.png", 130, 20);
  LabelAtlas* label = LabelAtlas::create("07", "nums.png", 13, 20, '0');
  RecordingRenderer recorder;
  label->draw();
  ASSERT_EQ(recorder.quadCount(), 2u);
  // Quads follow the order of the text, so index 1 is the '7'.
  const Quad& seven = recorder.draws[0].quads[1];
  // Cell 7 runs from pixel 91 to pixel 104 of 130, that is u from 0.7 to 0.8. In v a cell covers
  // the full height of the one-row picture.
  EXPECT_FLOAT_EQ(seven.bl.u, 7.f * 13.f / 130.f);
  EXPECT_FLOAT_EQ(seven.br.u, 8.f * 13.f / 130.f);
  EXPECT_FLOAT_EQ(seven.tl.v, 0.f);
  EXPECT_FLOAT_EQ(seven.bl.v, 1.f);
  label->setString("1234567");
  // The size is right straight after setString, 7 x 13 = 91, with no draw needed in between.
  EXPECT_EQ(label->getContentSize(), Size(91, 20));
}

TEST_F(TextTest, AtlasLabelWithAMissingPictureKeepsItsSizeAndDrawsNothing) {
  LogCapture capture;
  capture.setEcho(false);
  LabelAtlas* label = LabelAtlas::create("42", "missing_nums.png", 13, 20, '0');
  ASSERT_NE(label, nullptr);
  // The size comes from the cell size given to create(), 2 x 13 by 20, and not from the picture,
  // so a layout around the label holds even when the picture fails to load.
  EXPECT_EQ(label->getContentSize(), Size(26, 20));
  EXPECT_TRUE(capture.contains("missing_nums.png"));
  RecordingRenderer recorder;
  label->draw();
  EXPECT_EQ(recorder.quadCount(), 0u);
}

// ---- TTF label, deterministic metrics -----------------------------------------------------------

TEST_F(TextTest, TtfLabelMeasuresWithDeterministicMetrics) {
  // The line height is rounded up before it is multiplied by the number of lines. At size 10 a
  // line is ceil(12.5) = 13 and three lines make 39; rounding the total of 37.5 would give 38.
  struct Case {
    std::string text;
    float size;
    float width;
    float height;
  } cases[] = {
      {"abc", 20, 30, 25},                       // 3 x 10; line ceil(1.25 x 20)
      {"\xE4\xB8\xAD\xE6\x96\x87", 20, 40, 25},  // two Chinese characters, 20 each
      {"ab\ncdef", 20, 40, 50},                  // widest line, two lines
      {"a", 13, 7, 17},                          // 6.5 rounded up; ceil(16.25)
      {"", 20, 0, 0},
      {"a\n\nb", 10, 5, 39},  // an empty middle line still counts
  };
  for (const Case& c : cases) {
    LabelTTF* label = LabelTTF::create(c.text, "Arial", c.size);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(c.width, c.height)) << c.text;
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
  }
}

TEST_F(TextTest, TtfLabelAlignsLinesInsideTheBlock) {
  struct Case {
    TextAlignment alignment;
    float shortLineX;
  } cases[] = {
      {TextAlignment::Left, 0.f},
      {TextAlignment::Center, 10.f},  // (40 - 20) / 2
      {TextAlignment::Right, 20.f},
  };
  for (const Case& c : cases) {
    // An empty Size leaves the block to fit its text, so it is as wide as "abcd", 40, and "ab" has
    // 20 points to spare. Line origins are measured from the block's lower left corner, which puts
    // the last line at y 0.
    LabelTTF* label = LabelTTF::create("abcd\nab", "", 20, Size(), c.alignment);
    ASSERT_EQ(label->getLineCount(), 2);
    EXPECT_FLOAT_EQ(label->getLineOrigin(0).x, 0.f);
    EXPECT_FLOAT_EQ(label->getLineOrigin(1).x, c.shortLineX);
    EXPECT_FLOAT_EQ(label->getLineOrigin(0).y, 25.f);  // first line at the top
    EXPECT_FLOAT_EQ(label->getLineOrigin(1).y, 0.f);
  }
  LabelTTF* defaulted = LabelTTF::create("abcd\nab", "", 20);
  EXPECT_EQ(defaulted->getHorizontalAlignment(), TextAlignment::Center);
  // Changing the alignment moves the lines at once: the origin is read back without a draw in
  // between.
  defaulted->setHorizontalAlignment(TextAlignment::Right);
  EXPECT_FLOAT_EQ(defaulted->getLineOrigin(1).x, 20.f);
}

TEST_F(TextTest, TtfLabelDimensionsFixTheBlock) {
  // With a fixed width the lines align inside that width and not inside the widest line: 100 - 20
  // = 80.
  LabelTTF* label = LabelTTF::create("ab", "Arial", 20, Size(100, 0), TextAlignment::Right);
  EXPECT_EQ(label->getContentSize(), Size(100, 25));  // zero height takes the text's
  EXPECT_FLOAT_EQ(label->getLineOrigin(0).x, 80.f);
  // Each dimension above zero replaces the measured one. The text is 25 high in a block of 40, so
  // its line starts at 40 - 25 = 15.
  label->setDimensions(Size(60, 40));
  EXPECT_EQ(label->getContentSize(), Size(60, 40));
  EXPECT_FLOAT_EQ(label->getLineOrigin(0).y, 15.f);  // lines hang from the top
}

TEST_F(TextTest, TtfLabelUpdatesItsSizeOnEveryChange) {
  LabelTTF* label = LabelTTF::create("ab", "", 20);
  label->setString("abcd");
  EXPECT_EQ(label->getString(), "abcd");
  EXPECT_EQ(label->getContentSize(), Size(40, 25));
  // Doubling the font size doubles the letter to 20 and the line to ceil(1.25 x 40) = 50, so four
  // letters measure 80 x 50.
  label->setFontSize(40);
  EXPECT_EQ(label->getContentSize(), Size(80, 50));
  label->setString("");
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(TextTest, TtfLabelDrawsNothingWithDeterministicMetrics) {
  RecordingRenderer recorder;
  LabelTTF* label = LabelTTF::create("score", "Arial", 20);
  label->draw();
  EXPECT_EQ(recorder.quadCount(), 0u);
  // Forced metrics give a label its size but no picture, so getTexture() may be null even after a
  // draw.
  EXPECT_EQ(label->getTexture(), nullptr);
}

// ---- FreeType (only where the machine has the fonts) ----------------------------------------------

// Labels here draw pictures of their own (glyph_atlas_test.cpp covers the shared atlases).
class FreeTypeTest : public TextTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it forces deterministic metrics; switching them off
    // before it would be undone.
    TextTest::SetUp();
    // With the shared atlas off, each label owns the picture that getTexture() and
    // getRasterizeCount() report on.
    LabelTTF::setGlyphAtlasEnabled(false);
    FontMetrics::instance().setForceDeterministic(false);
    // A skip in SetUp leaves out the test body, but TearDown still runs, so the atlas switch is
    // put back on a machine without fonts as well.
    if (FontMetrics::instance().resolveFontFile("").empty()) GTEST_SKIP() << "no font file on this machine";
  }
  void TearDown() override {
    LabelTTF::setGlyphAtlasEnabled(true);
    TextTest::TearDown();
  }
};

// Pixels of the rasterised picture that carry ink.
static int inkedPixels(const Texture* t) {
  int n = 0;
  const auto& px = t->getPixels();
  // Pixels are four bytes each with alpha last, so the loop starts at byte 3 and looks at alpha
  // alone.
  for (std::size_t i = 3; i < px.size(); i += 4)
    if (px[i] > 0) ++n;
  return n;
}

TEST_F(FreeTypeTest, FontNamesResolveToFilesAndUnknownNamesFallBack) {
  FontMetrics& fm = FontMetrics::instance();
  for (const char* name : {"", "Arial", "CourierNewPS-BoldMT", "AmericanTypewriter-Bold", "NoSuchFontAnywhere"}) {
    EXPECT_FALSE(fm.resolveFontFile(name).empty()) << name;
    // An unknown name ends at a real font file and does not drop back to the fixed widths.
    EXPECT_FALSE(fm.isDeterministicFor(name)) << name;
  }
}

TEST_F(FreeTypeTest, RealMetricsGrowWithTextAndSize) {
  FontMetrics& fm = FontMetrics::instance();
  const TextExtent a = fm.measure("Hello", "Arial", 20);
  const TextExtent b = fm.measure("Hello world", "Arial", 20);
  const TextExtent c = fm.measure("Hello", "Arial", 40);
  const TextExtent two = fm.measure("Hello\nHello", "Arial", 20);
  EXPECT_GT(a.width, 0.f);
  EXPECT_GT(b.width, a.width);
  // The factor stays below 2 because widths are rounded up to whole points: a raw 40.2 becomes 41,
  // while its double, 80.4, becomes 81 and not 82.
  EXPECT_GT(c.width, a.width * 1.8f);
  EXPECT_FLOAT_EQ(two.height, 2.f * a.height);
  EXPECT_FLOAT_EQ(two.width, a.width);
  EXPECT_EQ(a.width, std::ceil(a.width));  // whole points
}

TEST_F(FreeTypeTest, LatinAndChineseTextRasteriseLazilyIntoOneQuad) {
  // SetUp only made sure of a base font, which may lack Chinese glyphs; the second text needs the
  // fallback font too.
  if (FontMetrics::instance().resolveFallbackFile().empty()) GTEST_SKIP() << "no CJK font on this machine";
  RecordingRenderer recorder;
  Scene* scene = Scene::create();
  harness_.runScene(scene);
  for (const char* text : {"Score 120", "\xE8\xAF\xB7\xE8\xBE\x93\xE5\x85\xA5\xE6\x98\xB5\xE7\xA7\xB0"}) {
    LabelTTF* label = LabelTTF::create(text, "Arial", 24);
    ASSERT_GT(label->getContentSize().width, 0.f) << text;
    EXPECT_EQ(label->getRasterizeCount(), 0);  // nothing rasterised before the first draw
    label->setPosition(400, 240);
    scene->addChild(label);
    recorder.clear();
    harness_.step(1);
    ASSERT_EQ(recorder.quadCount(), 1u) << text;
    ASSERT_NE(label->getTexture(), nullptr);
    // The window has its design size here, so one point is one pixel and the two widths can be
    // compared directly.
    EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(label->getContentSize().width));
    // The Chinese placeholder must show real glyphs from the fallback font, not empty boxes.
    EXPECT_GT(inkedPixels(label->getTexture()), 100) << text;
    harness_.step(2);
    EXPECT_EQ(label->getRasterizeCount(), 1);  // unchanged text is not rasterised again
    label->setString(std::string(text) + "!");
    // setString only marks the picture as outdated. The count rises with the next frame's draw, so
    // several changes between two frames cost one rasterising.
    EXPECT_EQ(label->getRasterizeCount(), 1);
    harness_.step(1);
    EXPECT_EQ(label->getRasterizeCount(), 2);
    // The label has to leave the scene, or the next text's frame would hold two quads.
    label->removeFromParent();
  }
}

TEST_F(FreeTypeTest, TintAndOpacityGoToTheVertexColour) {
  RecordingRenderer recorder;
  LabelTTF* label = LabelTTF::create("Tint", "", 20);
  label->setColor(Color3B(200, 100, 0));
  label->setOpacity(128);
  label->draw();
  ASSERT_EQ(recorder.quadCount(), 1u);
  const Color4B c = recorder.draws[0].quads[0].bl.color;
  EXPECT_EQ(c.a, 128);
  // The division is an integer one and drops the fraction: 25600 / 255 gives 100 and 12800 / 255
  // gives 50. A rounding formula could differ by one from what is expected here.
  EXPECT_EQ(c.r, 200 * 128 / 255);  // premultiplied, as every texture is
  EXPECT_EQ(c.g, 100 * 128 / 255);
  EXPECT_EQ(c.b, 0);
}

TEST_F(FreeTypeTest, PackageFontsWinAndDeviceNamesMapToThem) {
  // The package's fonts, here served from the file overlay (memory faces), with the system's bytes.
  const std::string regular = FontMetrics::instance().resolveFontFile("");
  bool ok = false;
  std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(regular, &ok);
  ASSERT_TRUE(ok);
  FileUtils::instance()->addOverlayFile("fonts/DejaVuSans.ttf", bytes);
  FileUtils::instance()->addOverlayFile("fonts/DejaVuSans-Bold.ttf", bytes);
  // The empty name was already resolved to the system's file above; the reset lets the lookup
  // start afresh and find the overlay fonts.
  FontMetrics::instance().reset();
  // A name that contains Bold goes to the bold file and the others to the regular one. Both files
  // hold the same bytes, so only the resolved path can tell the choices apart.
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"", "fonts/DejaVuSans.ttf"},
      {"Arial", "fonts/DejaVuSans.ttf"},
      {"CourierNewPS-BoldMT", "fonts/DejaVuSans-Bold.ttf"},
      {"AmericanTypewriter-Bold", "fonts/DejaVuSans-Bold.ttf"},
      {"DejaVuSans.ttf", "fonts/DejaVuSans.ttf"},  // a file name is looked up under fonts/ too
  };
  for (const Case& c : cases) EXPECT_EQ(FontMetrics::instance().resolveFontFile(c.name), c.file) << c.name;
  // The memory face measures like the file it came from.
  const TextExtent fromPackage = FontMetrics::instance().measure("Hello", "Arial", 20);
  EXPECT_GT(fromPackage.width, 0.f);
  EXPECT_FALSE(FontMetrics::instance().isDeterministicFor("Arial"));
}

TEST_F(FreeTypeTest, ABrokenPackageFontFallsThroughToTheNextFont) {
  FileUtils::instance()->addOverlayFile("fonts/DejaVuSans.ttf", std::string("this is not a font"));
  FontMetrics::instance().reset();
  LogCapture capture;
  capture.setEcho(false);
  // Measuring the text during create() already opens the face, so the failure is logged before
  // anything is drawn.
  LabelTTF* label = LabelTTF::create("abc", "", 20);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(capture.contains("fonts/DejaVuSans.ttf"));  // the unreadable face is named
  const std::string used = FontMetrics::instance().resolveFontFile("");
  EXPECT_FALSE(used.empty());
  // The bad file is still in the overlay, yet it is no longer the answer: a face that failed to
  // open is passed over in later lookups.
  EXPECT_NE(used, "fonts/DejaVuSans.ttf");
  RecordingRenderer recorder;
  label->draw();
  EXPECT_EQ(recorder.quadCount(), 1u);
}

TEST_F(FreeTypeTest, OnALargerWindowThePictureHasMorePixelsButTheSameSize) {
  // Twice the design size of 800 x 480 in both directions, so one point covers two pixels.
  Director::instance()->getGlView()->setFrameSize(1600, 960);
  RecordingRenderer recorder;
  LabelTTF* label = LabelTTF::create("Sharp", "Arial", 20);
  label->setAnchorPoint(Vec2(0, 0));
  label->draw();
  ASSERT_EQ(recorder.quadCount(), 1u);
  ASSERT_NE(label->getTexture(), nullptr);
  EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(std::ceil(label->getContentSize().width * 2)));
  const Quad& q = recorder.draws[0].quads[0];
  // The quad stays in points; only the picture behind it gets denser.
  EXPECT_FLOAT_EQ(q.tr.x - q.bl.x, label->getContentSize().width);
  EXPECT_FLOAT_EQ(q.tr.y - q.bl.y, label->getContentSize().height);
  // Back on a design-sized window the picture is made again at one pixel per point.
  Director::instance()->getGlView()->setFrameSize(800, 480);
  label->draw();
  // One rasterising for each scale. The text did not change, so a change of window scale alone
  // must make the picture outdated.
  EXPECT_EQ(label->getRasterizeCount(), 2);
  EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(label->getContentSize().width));
}

TEST_F(TextTest, LabelsFadeWithACascadingParentOnly) {
  widgets_test::addPng("nums.png", 130, 20);
  struct Case {
    bool cascade;
    std::uint8_t expectedAlpha;
  } cases[] = {{true, 128}, {false, 255}};
  for (const Case& c : cases) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(c.cascade);
    // The opacity is set before the child joins, so the child has to take it from a parent that
    // already has it. With cascading, its own 255 becomes 255 x 128 / 255 = 128.
    parent->setOpacity(128);
    LabelAtlas* digits = LabelAtlas::create("5", "nums.png", 13, 20, '0');
    parent->addChild(digits);
    // A new recorder for each case starts its count at zero.
    RecordingRenderer recorder;
    digits->draw();
    ASSERT_EQ(recorder.quadCount(), 1u);
    EXPECT_EQ(recorder.draws[0].quads[0].bl.color.a, c.expectedAlpha) << (c.cascade ? "cascade" : "no cascade");
  }
}

TEST_F(TextTest, BitmapFontLinesCanBeCentredOrRightAligned) {
  widgets_test::addPng("sample.png", 64, 64);
  FileUtils::instance()->addOverlayFile("sample.fnt", widgets_test::sampleFnt("sample.png"));
  struct Case {
    TextAlignment alignment;
    float secondLineX;  // x of the short second line's glyph; the block is 28 wide
  } cases[] = {
      {TextAlignment::Left, 0.f},
      {TextAlignment::Center, 8.f},  // line "B" is 12, block 28: (28 - 12) / 2
      {TextAlignment::Right, 16.f},
  };
  for (const Case& c : cases) {
    LabelBMFont* label = LabelBMFont::create("1AB\nB", "sample.fnt");
    // The alignment is changed after create(), so the glyphs already placed have to be moved. The
    // block keeps the width of "1AB", 8 + 10 + 12 - 2 = 28.
    label->setAlignment(c.alignment);
    EXPECT_EQ(label->getContentSize(), Size(28, 48));
    const auto& glyphs = label->getPlacedGlyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 0.f);  // the widest line never moves
    // The first line holds glyphs 0 to 2, so index 3 is the lone 'B'; aligned right it starts at
    // 28 - 12 = 16.
    EXPECT_FLOAT_EQ(glyphs[3].x, c.secondLineX);
  }
}
