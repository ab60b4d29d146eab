// Glyph atlases of the TTF labels: labels of one font and size share one texture, a change of text
// adds (and uploads) only the clusters not yet in the atlas, the pieces reproduce the label's own
// picture texel for texel, and scaled labels or clusters too big for a page keep pictures of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "RecordingRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextFieldTTF.h"

using namespace engine;
using widgets_test::RecordingRenderer;

namespace {

// Uploads textures as a GL renderer would: a whole picture the first time it is drawn, then only the
// rows that changed since.
class UploadCountingRenderer : public RecordingRenderer {
 public:
  // The names were handed out by this object and stand for nothing once it is gone. A texture that
  // outlives it would look already uploaded to the next renderer, and that one's whole upload
  // would not be counted.
  ~UploadCountingRenderer() override {
    for (Texture* t : Texture::getLiveTextures()) t->setGlName(0);
  }
  void drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                 ShaderProgram* program) override {
    if (texture) {
      // The interface passes a const texture, but the GL name and the dirty rows that record an
      // upload are kept on the texture itself.
      auto* t = const_cast<Texture*>(texture);
      // A name of 0 marks a texture that was never uploaded. Its first upload takes the whole
      // picture, dirty rows included, so it is not counted as a partial one as well.
      if (t->getGlName() == 0) {
        t->setGlName(nextName_++);
        ++wholeUploads;
      } else if (t->hasDirtyRows()) {
        ++partialUploads;
        // The end row is exclusive: rows 10 up to 34 count as 24.
        rowsUploaded += t->getDirtyRowEnd() - t->getDirtyRowBegin();
      }
      // Needed after both kinds of upload; otherwise the next draw with the same page would count
      // the same rows again.
      t->clearDirtyRows();
    }
    RecordingRenderer::drawQuads(texture, quads, n, blend, program);
  }
  // Forgets the counts and the recorded draws, but not the names: textures stay uploaded, so later
  // changes to them show up as partial uploads.
  void resetCounts() {
    wholeUploads = partialUploads = rowsUploaded = 0;
    clear();
  }
  // A set, because one page can appear in several draw calls and should count once.
  std::set<const Texture*> textures() const {
    std::set<const Texture*> out;
    for (const Draw& d : draws) out.insert(d.texture);
    return out;
  }
  int wholeUploads = 0;
  int partialUploads = 0;
  int rowsUploaded = 0;

 private:
  // Starts at 1, since 0 means not uploaded.
  unsigned nextName_ = 1;
};

class GlyphAtlasTest : public ::testing::Test {
 protected:
  // Font metrics, overlay files, glyph atlases and the atlas switch are shared by the whole
  // process, so each test starts by resetting them. Real glyphs are needed, hence no forced
  // deterministic metrics; without a font file the test is skipped before a scene exists.
  void SetUp() override {
    FileUtils::instance()->reset();
    FontMetrics::instance().reset();
    FontMetrics::instance().setForceDeterministic(false);
    GlyphAtlas::clearAll();
    LabelTTF::setGlyphAtlasEnabled(true);
    if (FontMetrics::instance().resolveFontFile("").empty()) GTEST_SKIP() << "no font file on this machine";
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  void TearDown() override {
    GlyphAtlas::clearAll();
    FontMetrics::instance().reset();
    FileUtils::instance()->reset();
  }
  // Puts an Arial label into the running scene. Its atlas pieces are looked at only after a
  // harness step, because drawing is what makes them.
  LabelTTF* add(const std::string& text, float size, float x = 400, float y = 240) {
    LabelTTF* l = LabelTTF::create(text, "Arial", size);
    l->setPosition(x, y);
    scene_->addChild(l);
    return l;
  }
  engine::testing::Harness harness_;
  Scene* scene_ = nullptr;
};

// The alpha of a page texel.
int atlasAlpha(const Texture* page, int x, int y) {
  // Pixels are stored row by row with four bytes each and alpha last. On a page W texels wide, the
  // alpha of (2, 1) is at (W + 2) * 4 + 3.
  return page->getPixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(page->getPixelsWide()) +
                            static_cast<std::size_t>(x)) *
                               4 +
                           3];
}

}  // namespace

TEST_F(GlyphAtlasTest, LabelsOfEveryFontSizeShareOneTexture) {
  UploadCountingRenderer renderer;
  LabelTTF* score = add("Score 120", 24, 400, 300);
  LabelTTF* level = add("Level 3", 24, 400, 200);
  LabelTTF* big = add("Level 3", 30, 400, 100);
  harness_.step(1);
  for (LabelTTF* l : {score, level, big}) {
    EXPECT_EQ(l->getTexture(), nullptr);
    EXPECT_FALSE(l->getAtlasPieces().empty());
  }
  const Texture* shared = score->getAtlasPieces().front().page->texture.get();
  for (const GlyphAtlas::Piece& p : level->getAtlasPieces()) EXPECT_EQ(p.page->texture.get(), shared);
  // Another size has entries of its own, on the same page.
  for (const GlyphAtlas::Piece& p : big->getAtlasPieces()) EXPECT_EQ(p.page->texture.get(), shared);
  for (const GlyphAtlas::Piece& a : big->getAtlasPieces())
    for (const GlyphAtlas::Piece& b : level->getAtlasPieces())
      EXPECT_FALSE(a.u0 == b.u0 && a.v0 == b.v0) << "the larger text shows an entry of the smaller one";
  EXPECT_GT(GlyphAtlas::forFont("Arial", 30)->getEntryCount(), 0u);
  EXPECT_EQ(renderer.textures().size(), 1u);
  EXPECT_EQ(renderer.wholeUploads, 1);
  // Every piece is a quad of its own.
  EXPECT_EQ(renderer.quadCount(),
            score->getAtlasPieces().size() + level->getAtlasPieces().size() + big->getAtlasPieces().size());
}

TEST_F(GlyphAtlasTest, ChangingTheTextUploadsOnlyTheNewGlyphs) {
  UploadCountingRenderer renderer;
  LabelTTF* counter = add("120", 24);
  harness_.step(1);
  ASSERT_EQ(counter->getAtlasPieces().size(), 3u);  // digits stand apart: one cluster each
  // A running total over all atlases, so only the difference from this value says anything.
  const std::size_t made = GlyphAtlas::entriesMade();
  renderer.resetCounts();

  counter->setString("129");  // same width, the last digit changes
  harness_.step(1);
  // Each change of text counts as a rasterization of the label, even when most of its clusters are
  // already in the atlas.
  EXPECT_EQ(counter->getRasterizeCount(), 2);
  EXPECT_EQ(GlyphAtlas::entriesMade(), made + 1);  // only the 9
  EXPECT_EQ(renderer.wholeUploads, 0);
  EXPECT_EQ(renderer.partialUploads, 1);
  // The rows sent may exceed the label's height by two at most, which shows that the upload covers
  // a band around the new glyph and not the whole page.
  EXPECT_LE(renderer.rowsUploaded, static_cast<int>(std::ceil(counter->getContentSize().height)) + 2);

  renderer.resetCounts();
  // No label showed the 0 in the meantime, yet its entry is still there: entries are not dropped
  // one by one while the page is in use.
  counter->setString("120");  // everything already there
  harness_.step(1);
  EXPECT_EQ(GlyphAtlas::entriesMade(), made + 1);
  EXPECT_EQ(renderer.wholeUploads + renderer.partialUploads, 0);

  // A second label with the same text adds nothing either.
  add("120", 24, 200, 100);
  harness_.step(1);
  EXPECT_EQ(GlyphAtlas::entriesMade(), made + 1);
  EXPECT_EQ(renderer.wholeUploads + renderer.partialUploads, 0);
}

TEST_F(GlyphAtlasTest, PiecesReproduceTheLabelsOwnPictureTexelForTexel) {
  struct Case {
    const char* text;
    float size;
    Size dimensions;
    TextAlignment alignment;
  } cases[] = {
      {"Score 120", 24, Size(), TextAlignment::Center},
      {"Left aligned\nsecond line", 36, Size(), TextAlignment::Left},
      {"jump \xc3\x89t\xc3\xa9 /\\ fly", 20, Size(), TextAlignment::Center},  // glyphs past the picture's edges
      {"\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c", 64, Size(), TextAlignment::Center},
      {"\xe9\x87\x91\xe5\xb8\x81 x 100", 48, Size(), TextAlignment::Right},
      {"wide text cut by its block", 30, Size(120, 20), TextAlignment::Center},  // clipped on every side
      {"AVAW\nWAVA", 14, Size(200, 90), TextAlignment::Right},
  };
  FontMetrics& fm = FontMetrics::instance();
  for (const Case& c : cases) {
    LabelTTF* label = LabelTTF::create(c.text, "Arial", c.size, c.dimensions, c.alignment);
    // The label is in no scene, so it is drawn directly to have its pieces made.
    label->draw();
    ASSERT_FALSE(label->getAtlasPieces().empty()) << c.text;
    const Size& size = label->getContentSize();
    TextBitmap own;
    // Rasterized at the label's content size, rounded up, so that both pictures have the same
    // dimensions and texel (x, y) means the same place in each.
    ASSERT_TRUE(fm.rasterize(c.text, "Arial", c.size, c.alignment, static_cast<int>(std::ceil(size.width)),
                             static_cast<int>(std::ceil(size.height)), own));
    int edgeInk = 0;
    // Every texel a sample of the label's picture reads (its own, or its edge's when clamped) is read
    // through exactly one piece where it has ink, with the same coverage.
    for (int y = 0; y < own.height; ++y) {
      for (int x = 0; x < own.width; ++x) {
        const int alpha =
            own.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(own.width) + static_cast<std::size_t>(x)) *
                         4 +
                     3];
        int covering = 0;
        for (const GlyphAtlas::Piece& p : label->getAtlasPieces()) {
          // Testing texel centres against half-open bounds gives each texel to one side of a
          // shared border. Where two pieces meet at x = 5, the centre 4.5 falls in the left one
          // and 5.5 in the right one.
          const float cx = static_cast<float>(x) + 0.5f;
          const float cy = static_cast<float>(y) + 0.5f;
          if (cx < p.x0 || cx >= p.x1 || cy < p.y0 || cy >= p.y1) continue;
          ++covering;
          const float k = static_cast<float>(GlyphAtlas::kPageSize);
          // Texture coordinates are fractions of the page, so u0 * k is the piece's left edge in
          // page texels. With that edge at 10, x0 = 3 and x = 5, the sum is 10 + 2.5 and floors to
          // page column 12.
          const int ax = static_cast<int>(std::floor(p.u0 * k + (cx - p.x0)));
          const int ay = static_cast<int>(std::floor(p.v0 * k + (cy - p.y0)));
          const Texture* page = p.page->texture.get();
          EXPECT_EQ(atlasAlpha(page, ax, ay), alpha) << c.text << " at " << x << "," << y;
          // Where a piece reaches the picture's edge, a sample past it reads the edge texel again, in the
          // atlas as when clamped.
          if (x == 0 && p.x0 == 0.f) {
            EXPECT_EQ(atlasAlpha(page, ax - 1, ay), alpha) << c.text << " left of " << y;
          }
          if (x == own.width - 1 && p.x1 == static_cast<float>(own.width)) {
            EXPECT_EQ(atlasAlpha(page, ax + 1, ay), alpha) << c.text << " right of " << y;
          }
          if (y == 0 && p.y0 == 0.f) {
            EXPECT_EQ(atlasAlpha(page, ax, ay - 1), alpha) << c.text << " above " << x;
          }
          if (y == own.height - 1 && p.y1 == static_cast<float>(own.height)) {
            EXPECT_EQ(atlasAlpha(page, ax, ay + 1), alpha) << c.text << " below " << x;
          }
          // The conditional applies to the whole && expression: 1 is added for a texel that lies
          // on an edge of the picture and has ink.
          edgeInk += (x == 0 || y == 0 || x == own.width - 1 || y == own.height - 1) && alpha > 0 ? 1 : 0;
        }
        // Blank texels may lie outside every piece, but texels with ink need exactly one. A second
        // piece would blend partly transparent edges twice and make them heavier.
        EXPECT_LE(covering, 1) << c.text << " at " << x << "," << y;  // no texel drawn twice
        if (alpha > 0) {
          EXPECT_EQ(covering, 1) << c.text << " at " << x << "," << y;
        }
      }
    }
    // For labels with a fixed block, ink has to reach an edge; otherwise the four edge checks
    // above would have compared nothing but blank texels.
    if (c.dimensions.width > 0) {
      EXPECT_GT(edgeInk, 0) << c.text << ": the clipped case has ink on the edges";
    }
  }
}

TEST_F(GlyphAtlasTest, ScaledLabelsAndHugeClustersKeepPicturesOfTheirOwn) {
  UploadCountingRenderer renderer;
  LabelTTF* pulse = add("Bonus", 24);
  harness_.step(1);
  ASSERT_FALSE(pulse->getAtlasPieces().empty());
  // At a scale other than 1 the label gives up its pieces and draws one picture as a single quad.
  pulse->setScale(1.25f);
  harness_.step(1);
  EXPECT_TRUE(pulse->getAtlasPieces().empty());
  ASSERT_NE(pulse->getTexture(), nullptr);
  EXPECT_EQ(renderer.draws.back().quads.size(), 1u);
  pulse->setScale(1.f);
  harness_.step(1);
  EXPECT_FALSE(pulse->getAtlasPieces().empty());
  EXPECT_EQ(pulse->getTexture(), nullptr);
  // One rasterization for each switch: atlas at scale 1, own picture at 1.25, atlas again at 1.
  EXPECT_EQ(pulse->getRasterizeCount(), 3);

  LabelTTF* huge = add("W", 600);  // one glyph wider than a page
  harness_.step(1);
  EXPECT_TRUE(huge->getAtlasPieces().empty());
  EXPECT_NE(huge->getTexture(), nullptr);
  harness_.step(1);
  // The count stays at 1 after a second frame, so the label remembers that its glyph does not fit
  // and keeps the picture it made.
  EXPECT_EQ(huge->getRasterizeCount(), 1);  // not tried again every frame
}

TEST_F(GlyphAtlasTest, TintOpacityAndSizeAreThoseOfTheOwnPicture) {
  UploadCountingRenderer renderer;
  LabelTTF* label = add("Tint me", 20);
  label->setColor(Color3B(200, 100, 0));
  label->setOpacity(128);
  // The switch applies to all labels, so it is off only while the comparison label is created and
  // on again before the step that draws the other one.
  LabelTTF::setGlyphAtlasEnabled(false);
  LabelTTF* own = LabelTTF::create("Tint me", "Arial", 20);
  LabelTTF::setGlyphAtlasEnabled(true);
  EXPECT_EQ(label->getContentSize(), own->getContentSize());
  harness_.step(1);
  // More than one quad shows that the label was drawn from the atlas. The comparison label never
  // joins the scene, so its quads are not among these.
  ASSERT_GT(renderer.quadCount(), 1u);
  for (const RecordingRenderer::Draw& d : renderer.draws)
    for (const Quad& q : d.quads)
      for (const QuadVertex& v : {q.bl, q.br, q.tr, q.tl}) {
        EXPECT_EQ(v.color.a, 128);
        // Vertex colours are multiplied by opacity in integer arithmetic: 200 * 128 / 255 gives
        // 100, and 100 * 128 / 255 gives 50.
        EXPECT_EQ(v.color.r, 200 * 128 / 255);
        EXPECT_EQ(v.color.g, 100 * 128 / 255);
        EXPECT_EQ(v.color.b, 0);
      }
}

TEST_F(GlyphAtlasTest, TextFieldsDrawFromTheAtlasOfTheirFont) {
  UploadCountingRenderer renderer;
  TextFieldTTF* field = TextFieldTTF::create("Your name", "Arial", 20);
  field->setPosition(400, 240);
  scene_->addChild(field);
  LabelTTF* label = add("Name", 20, 400, 100);
  harness_.step(1);
  ASSERT_FALSE(field->getAtlasPieces().empty());
  // Field and label use the same font and size, so their pieces point to the same page object, not
  // just to equal ones.
  EXPECT_EQ(field->getAtlasPieces().front().page, label->getAtlasPieces().front().page);
  field->insertText("Ann", 3);
  harness_.step(1);
  EXPECT_EQ(field->getAtlasPieces().front().page, label->getAtlasPieces().front().page);
  // Glyphs added for the typed text reach the page as changed rows, so the first whole upload
  // remains the only one.
  EXPECT_EQ(renderer.wholeUploads, 1);
}

TEST_F(GlyphAtlasTest, APageGoesWhenNoLabelShowsItAnyMore) {
  LabelTTF* label = add("Gone soon", 22);
  harness_.step(1);
  // Same font and size as the label, so this is the atlas it draws from. Holding the pointer keeps
  // the atlas object alive for the checks below, but does not keep its pages.
  std::shared_ptr<GlyphAtlas> atlas = GlyphAtlas::forFont("Arial", 22);
  EXPECT_EQ(atlas->getPageCount(), 1u);
  EXPECT_GT(atlas->getEntryCount(), 0u);
  // An empty text has no pieces, so after the next step nothing refers to the page and its entries
  // go with it.
  label->setString("");
  harness_.step(1);
  EXPECT_EQ(atlas->getPageCount(), 0u);
  EXPECT_EQ(atlas->getEntryCount(), 0u);
  // A label that goes away lets its page go too.
  LabelTTF* other = add("Bye", 22);
  harness_.step(1);
  EXPECT_EQ(atlas->getPageCount(), 1u);
  // The scene's reference was what kept the label, so the pointer must not be used from here on.
  other->removeFromParent();
  harness_.step(1);
  EXPECT_EQ(atlas->getPageCount(), 0u);
}
