// TTF labels drawn from the shared glyph atlases on the software GL: the same pixels as labels
// drawn from pictures of their own, partial uploads when a label's text changes, and the atlas pages
// back after a context loss.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>

#include "GlTestSupport.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LabelTTF.h"

using rendertest::GlTest;
using rendertest::Picture;

namespace {

// Draws the same labels with the glyph atlases switched on and off and requires identical pixels,
// then counts texture traffic when one label's text changes and rebuilds a page whose GL texture
// was deleted. The atlases and their switch are static, so one test's state would reach the next:
// the fixture clears the atlases around every test and turns the switch back on. render() sets the
// switch before the builder creates labels, steps one frame, and only then reads the labels'
// pieces and captures.
class GlyphAtlasGlTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    engine::GlyphAtlas::clearAll();
    // Skipping inside SetUp() keeps the test body from running, but TearDown() still runs.
    if (engine::FontMetrics::instance().resolveFontFile("").empty()) GTEST_SKIP() << "no font file on this machine";
  }
  void TearDown() override {
    // A render with atlas false leaves the switch off, and the second test draws its labels
    // without setting it.
    engine::LabelTTF::setGlyphAtlasEnabled(true);
    engine::GlyphAtlas::clearAll();
    GlTest::TearDown();
  }
  // Renders the scene the builder makes, with the atlases on or off; counts the labels drawn from them.
  Picture render(const std::function<void(engine::Scene*)>& build, bool atlas, int* fromAtlas = nullptr) {
    engine::LabelTTF::setGlyphAtlasEnabled(atlas);
    engine::Scene* scene = engine::Scene::create();
    build(scene);
    harness().runScene(scene);
    harness().step(1);
    if (fromAtlas) {
      *fromAtlas = 0;
      // Only direct children of the scene are looked at, so a builder that nests its labels would
      // make the count too low.
      for (engine::Node* child : scene->getChildren())
        if (auto* l = dynamic_cast<engine::LabelTTF*>(child)) *fromAtlas += l->getAtlasPieces().empty() ? 0 : 1;
    }
    return capture();
  }
};

engine::LabelTTF* label(engine::Scene* scene, const char* text, float size, float x, float y,
                        engine::Size dimensions = engine::Size(),
                        engine::TextAlignment alignment = engine::TextAlignment::Center) {
  engine::LabelTTF* l = engine::LabelTTF::create(text, "Arial", size, dimensions, alignment);
  l->setPosition(x, y);
  scene->addChild(l);
  return l;
}

}  // namespace

TEST_F(GlyphAtlasGlTest, LabelsFromTheAtlasDrawTheSamePixelsAsLabelsWithPicturesOfTheirOwn) {
  struct Case {
    const char* name;
    std::function<void(engine::Scene*)> build;
    int labels;
  } cases[] = {
      {"odd and even widths on whole and half pixels",
       [](engine::Scene* s) {
         label(s, "Score 120", 24, 400, 400);
         label(s, "Score 1201", 24, 400, 340);
         label(s, "Wave", 31, 200.5f, 280);
         label(s, "Wave", 31, 600.25f, 280.75f);
         label(s, "jump \xc3\x89t\xc3\xa9 /\\ fly", 20, 123.37f, 77.81f);
       },
       5},
      {"lines, alignment and blocks",
       [](engine::Scene* s) {
         label(s, "Left aligned\nsecond line", 36, 260, 300, engine::Size(), engine::TextAlignment::Left);
         label(s, "AVAW\nWAVA", 14, 620, 300, engine::Size(200, 90), engine::TextAlignment::Right);
         // The block is 20 high and the font size is 30, so the text cannot fit and the cropping
         // is compared as well.
         label(s, "wide text cut by its block", 30, 400, 120, engine::Size(120, 20));
       },
       3},
      {"Chinese, colour and opacity",
       [](engine::Scene* s) {
         label(s, "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c", 64, 400, 320);
         engine::LabelTTF* coins = label(s, "\xe9\x87\x91\xe5\xb8\x81 x 100", 48, 400, 160);
         coins->setColor(engine::Color3B(255, 200, 40));
         engine::LabelTTF* faded =
             label(s, "\xe8\xaf\xb7\xe8\xbe\x93\xe5\x85\xa5\xe6\x98\xb5\xe7\xa7\xb0", 20, 400, 60);
         faded->setOpacity(140);
       },
       3},
  };
  for (const Case& c : cases) {
    int fromAtlas = 0;
    const Picture shared = render(c.build, true, &fromAtlas);
    // Without this count, labels that did not use the atlas would be compared with themselves and
    // the pixel check would prove nothing.
    EXPECT_EQ(fromAtlas, c.labels) << c.name;
    const Picture own = render(c.build, false);
    EXPECT_TRUE(shared.rgba == own.rgba) << c.name;
  }
}

TEST_F(GlyphAtlasGlTest, ANewTextUploadsOnlyTheChangedRowsAndPagesComeBackAfterAContextLoss) {
  engine::Scene* scene = engine::Scene::create();
  engine::LabelTTF* counter = label(scene, "120", 24, 400, 300);
  label(scene, "Coins", 24, 400, 200);
  harness().runScene(scene);
  harness().step(1);
  // The counters are read after the first frame, so filling the page for both labels is not
  // charged to the text change.
  const std::size_t uploads = gl().getTextureUploadCount();
  const std::size_t updates = gl().getTextureUpdateCount();
  const std::size_t rows = gl().getUpdatedRowCount();
  // The digits 1 and 2 are already in use by "120"; only 9 is new, which is why a single partial
  // update is expected below.
  counter->setString("129");
  harness().step(1);
  EXPECT_EQ(gl().getTextureUploadCount(), uploads);  // no texture made or uploaded whole
  EXPECT_EQ(gl().getTextureUpdateCount(), updates + 1);
  EXPECT_LE(gl().getUpdatedRowCount() - rows, 40u);  // the rows of the new digit's entry
  const Picture before = capture();

  const engine::Texture* page = counter->getAtlasPieces().front().page->texture.get();
  ASSERT_TRUE(page->hasPixels());  // made from data: the pixels stay for a rebuild
  GLuint name = page->getGlName();
  // Deleting the texture while the context lives stands in for the loss: the old picture is gone
  // and must come from the kept pixels.
  glDeleteTextures(1, &name);
  gl().reloadAfterContextLoss();
  // Only zero is ruled out, because GL may hand out the deleted name again.
  EXPECT_NE(page->getGlName(), 0u);
  harness().step(1);
  EXPECT_TRUE(capture().rgba == before.rgba);
}
