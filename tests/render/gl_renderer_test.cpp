// The GL renderer on a real (software) GL ES 2.0 context: projection, batching and its draw-call
// counter, scissor, texture upload and context-loss reload, render-target capture, shader
// programs and custom drawing.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GlTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/render/GlDraw.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/RenderTexture.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;
using rendertest::GlTest;
using rendertest::makePixels;
using rendertest::Picture;

namespace {

engine::Texture* solidTexture(Color4B c, int w = 8, int h = 8) {
  auto px = makePixels(w, h, [c](int, int) { return c; });
  return engine::Texture::createWithData(px.data(), w, h);
}

// A 2 x 2 texture: red top-left, green top-right, blue bottom-left, white bottom-right.
engine::Texture* quadrantTexture() {
  auto px = makePixels(2, 2, [](int x, int y) {
    if (y == 0) return x == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
    return x == 0 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
  });
  return engine::Texture::createWithData(px.data(), 2, 2);
}

engine::Sprite* spriteAt(engine::Texture* t, float x, float y, float scale = 1.f) {
  engine::Sprite* s = engine::Sprite::createWithTexture(t);
  s->setPosition(x, y);
  s->setScale(scale);
  return s;
}

bool near(Color4B a, Color4B b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class GlRendererTest : public GlTest {};

TEST_F(GlRendererTest, DesignSpaceIsStretchedOntoTheWholeFrame) {
  // A design-space rectangle (0,0)-(400,240) covers the bottom-left quarter of the frame.
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create(Color4B(255, 0, 0, 255), 400, 240));
  harness().runScene(scene);
  Picture p = capture();
  EXPECT_TRUE(near(p.at(10, kHeight - 10), Color4B(255, 0, 0, 255)));  // bottom left: red
  EXPECT_TRUE(near(p.at(kWidth / 2 - 2, kHeight / 2 + 2), Color4B(255, 0, 0, 255)));
  EXPECT_FALSE(near(p.at(kWidth / 2 + 2, kHeight / 2 + 2), Color4B(255, 0, 0, 255)));  // right of it
  EXPECT_FALSE(near(p.at(10, 10), Color4B(255, 0, 0, 255)));                           // top left
}

// A frame wider than 5:3 with the proportions kept (400 x 200 at the framebuffer's bottom: the
// picture 333 x 200 from x 33): the design fills the picture only, the band beside it has the band
// colour and its lighter edge, and a scissor in design points lands inside the picture.
TEST_F(GlRendererTest, AKeptPictureLeavesABandAndScissorsFollowIt) {
  engine::GlView* view = harness().director()->getGlView();
  view->setFrameSize(400, 200);
  view->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::ShowAll);
  ASSERT_EQ(view->getViewportRect(), Rect(33, 0, 333, 200));
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create(Color4B(255, 0, 0, 255), 800, 480));
  engine::ClippingNode* clip = engine::ClippingNode::create(Rect(200, 120, 400, 240));  // the middle
  clip->addChild(engine::ColorLayer::create(Color4B(0, 255, 0, 255), 800, 480));
  scene->addChild(clip);
  harness().runScene(scene);
  Picture p = capture();
  const int row = kHeight - 100;  // the middle row of the 200-pixel frame
  const auto colour = [](const engine::Color4F& c) {
    return Color4B(static_cast<std::uint8_t>(c.r * 255 + 0.5f), static_cast<std::uint8_t>(c.g * 255 + 0.5f),
                   static_cast<std::uint8_t>(c.b * 255 + 0.5f), 255);
  };
  EXPECT_TRUE(near(p.at(10, row), colour(engine::GlRenderer::kBandColour), 2));
  EXPECT_TRUE(near(p.at(390, row), colour(engine::GlRenderer::kBandColour), 2));
  EXPECT_TRUE(near(p.at(32, row), colour(engine::GlRenderer::kBandEdgeColour), 2));
  EXPECT_TRUE(near(p.at(366, row), colour(engine::GlRenderer::kBandEdgeColour), 2));
  EXPECT_TRUE(near(p.at(34, row), Color4B(255, 0, 0, 255)));   // the picture's left edge
  EXPECT_TRUE(near(p.at(364, row), Color4B(255, 0, 0, 255)));  // and its right one
  EXPECT_TRUE(near(p.at(200, row), Color4B(0, 255, 0, 255)));  // the scissored middle
  EXPECT_TRUE(near(p.at(110, row), Color4B(255, 0, 0, 255)));  // left of the scissor: x 116
  EXPECT_TRUE(near(p.at(122, row), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(p.at(290, row), Color4B(255, 0, 0, 255)));  // right of it: x 283
}

TEST_F(GlRendererTest, TexturesAreUprightAndUploadedOnce) {
  engine::Texture* t = quadrantTexture();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(spriteAt(t, 400, 240, 200));  // 400 x 400 design points around the centre
  harness().runScene(scene);
  EXPECT_NE(t->getGlName(), 0u);
  Picture p = capture();
  // The square spans frame pixels x 100..300, y 20..220 (0.5 per design point); sample near its
  // corners, where linear filtering leaves the texel colours pure.
  EXPECT_TRUE(near(p.at(110, 30), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(p.at(290, 30), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(p.at(110, 210), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(p.at(290, 210), Color4B(255, 255, 255, 255)));
  EXPECT_FALSE(near(p.at(90, 30), Color4B(255, 0, 0, 255)));
  const std::size_t uploads = gl().getTextureUploadCount();
  harness().step(3);
  EXPECT_EQ(gl().getTextureUploadCount(), uploads);
}

struct BatchCase {
  const char* name;
  int sprites;
  int textures;  // sprites cycle through this many textures
  bool batching;
  int expectedDrawCalls;
  int units = 0;  // textures a batch may sample (0: the renderer's default, one)
};

// Lets batches sample up to `units` textures whatever their size.
void allowUnits(engine::GlRenderer& gl, int units) {
  if (units <= 0) return;
  gl.setUnitsPerBatch(units);
  gl.setMixedBatchArea(1e9f);
}

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchingTest : public GlTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchingTest, DrawCallsPerFrame) {
  const BatchCase& c = GetParam();
  std::vector<engine::Texture*> textures;
  for (int i = 0; i < c.textures; ++i)
    textures.push_back(solidTexture(Color4B(static_cast<uint8_t>(40 * i), 200, 90, 255)));
  engine::Scene* scene = engine::Scene::create();
  for (int i = 0; i < c.sprites; ++i) scene->addChild(spriteAt(textures[i % c.textures], 20.f + 7 * i, 200));
  gl().setBatchingEnabled(c.batching);
  allowUnits(gl(), c.units);
  harness().runScene(scene);
  harness().step(1);
  EXPECT_EQ(gl().getDrawCallCount(), c.expectedDrawCalls);
  EXPECT_EQ(gl().getQuadCount(), static_cast<std::size_t>(c.sprites));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchingTest,
                         ::testing::Values(BatchCase{"one_texture", 50, 1, true, 1},
                                           // Overlapping sprites of two textures: one batch each.
                                           BatchCase{"alternating_textures_one_unit", 10, 2, true, 10},
                                           BatchCase{"alternating_textures_share_a_batch", 10, 2, true, 1, 2},
                                           BatchCase{"eight_textures_share_a_batch", 64, 8, true, 1, 8},
                                           BatchCase{"alternating_unbatched", 10, 2, false, 10},
                                           BatchCase{"unbatched", 50, 1, false, 50},
                                           BatchCase{"full_batch_splits", 4097, 1, true, 2}),
                         [](const ::testing::TestParamInfo<BatchCase>& i) { return i.param.name; });

TEST_F(GlRendererTest, ABatchBreaksWhenItsTextureUnitsAreUsedUp) {
  allowUnits(gl(), engine::GlRenderer::kMaxTextureUnits);
  const int units = gl().getTextureUnitCount();
  ASSERT_GE(units, 8);  // GL ES 2.0 guarantees eight fragment units
  std::vector<engine::Texture*> textures;
  for (int i = 0; i < units + 1; ++i)
    textures.push_back(solidTexture(Color4B(static_cast<uint8_t>(10 * i), 200, 90, 255)));
  engine::Scene* scene = engine::Scene::create();
  // One more texture than there are units, twice round: the first units share a batch, the
  // next one starts a second batch that then holds the rest.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i <= units; ++i)
      scene->addChild(spriteAt(textures[static_cast<std::size_t>(i)], 20.f + 7 * i, 200));
  harness().runScene(scene);
  EXPECT_EQ(gl().getDrawCallCount(), 3);
}

TEST_F(GlRendererTest, EachQuadShowsItsOwnTextureInASharedBatch) {
  engine::Scene* scene = engine::Scene::create();
  const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255)};
  engine::Texture* textures[3];
  for (int i = 0; i < 3; ++i) textures[i] = solidTexture(colours[i]);
  for (int i = 0; i < 6; ++i) scene->addChild(spriteAt(textures[i % 3], 100.f + 120.f * i, 240, 8));
  engine::ColorLayer* yellow = engine::ColorLayer::create(Color4B(255, 255, 0, 255), 40, 40);
  yellow->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
  scene->addChild(yellow);
  harness().runScene(scene);
  // One texture a batch: the sprites apart go back to the batch of their texture, the colour quad
  // has one of its own.
  EXPECT_EQ(gl().getDrawCallCount(), 4);
  const Picture apart = capture();
  // Several units a batch: the colour quad with the sprites' blend function joins their batch.
  allowUnits(gl(), 4);
  harness().step(1);
  EXPECT_EQ(gl().getDrawCallCount(), 1);
  Picture p = capture();
  EXPECT_EQ(p.rgba, apart.rgba);
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(near(p.at((100 + 120 * i) / 2, kHeight / 2), colours[i % 3])) << "sprite " << i;
  EXPECT_TRUE(near(p.at(5, kHeight - 5), Color4B(255, 255, 0, 255)));  // the colour quad
}

// A piece of a reordering scene: a sprite (soft-edged, partly transparent) or a colour layer,
// with its blend function, at a place and size in design points.
struct Piece {
  bool colourLayer;
  engine::BlendFunc blend;
  float x, y, size;
  Color4B colour;
  int texture = 0;  // which of the two soft-edged textures a sprite shows
};

struct ReorderCase {
  const char* name;
  std::vector<Piece> pieces;
  int expectedDrawCalls;
  int units = 0;  // as BatchCase::units
};

void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

class ReorderingTest : public GlTest, public ::testing::WithParamInterface<ReorderCase> {
 protected:
  engine::Scene* build() {
    // Alpha falls off towards the edges, so blending rounds in every way it can.
    auto px = makePixels(16, 16, [](int x, int y) {
      const int a = 255 - 12 * (std::abs(2 * x - 15) + std::abs(2 * y - 15)) / 2;
      const auto alpha = static_cast<std::uint8_t>(std::max(0, a));
      return Color4B(230, static_cast<std::uint8_t>(16 * x), static_cast<std::uint8_t>(16 * y), alpha);
    });
    engine::Texture* warm = engine::Texture::createWithData(px.data(), 16, 16);
    for (std::size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);  // red and blue swapped
    engine::Texture* const textures[2] = {warm, engine::Texture::createWithData(px.data(), 16, 16)};
    engine::Scene* scene = engine::Scene::create();
    for (const Piece& piece : GetParam().pieces) {
      if (piece.colourLayer) {
        engine::ColorLayer* layer = engine::ColorLayer::create(piece.colour, piece.size, piece.size);
        layer->setPosition(piece.x, piece.y);
        layer->setBlendFunc(piece.blend);
        scene->addChild(layer);
      } else {
        engine::Sprite* s = spriteAt(textures[piece.texture], piece.x, piece.y, piece.size / 16.f);
        s->setColor(engine::Color3B(piece.colour.r, piece.colour.g, piece.colour.b));
        s->setOpacity(piece.colour.a);
        s->setBlendFunc(piece.blend);
        scene->addChild(s);
      }
    }
    return scene;
  }
};

// Quads of another blend function go back to an earlier batch of theirs when nothing drawn in
// between lies under them; colour quads of straight-alpha or additive blending and textured
// additive quads (sparkles) join the premultiplied batch. The frame is the same to the last bit as
// drawn quad by quad, except under textured additive quads: at most 2 levels per channel there.
TEST_P(ReorderingTest, SameFrameAsQuadByQuadInFewerDrawCalls) {
  engine::Scene* scene = build();
  gl().setBatchingEnabled(false);
  harness().runScene(scene);
  const Picture alone = capture();
  gl().setBatchingEnabled(true);
  allowUnits(gl(), GetParam().units);
  harness().step(1);
  EXPECT_EQ(gl().getDrawCallCount(), GetParam().expectedDrawCalls);
  const Picture batched = capture();
  // Pixels under a textured additive piece (its box in window pixels, design 800 x 480 on the window).
  auto underSparkle = [&](int x, int y) {
    const float dx = (x + 0.5f) * 800.f / static_cast<float>(batched.width);
    const float dy = 480.f - (y + 0.5f) * 480.f / static_cast<float>(batched.height);
    for (const Piece& piece : GetParam().pieces) {
      if (piece.colourLayer || piece.blend != engine::BlendFunc::additive()) continue;
      const float half = piece.size / 2 + 1;
      if (std::abs(dx - piece.x) <= half && std::abs(dy - piece.y) <= half) return true;
    }
    return false;
  };
  std::size_t different = 0, differentElsewhere = 0;
  int most = 0;
  for (int y = 0; y < batched.height; ++y) {
    for (int x = 0; x < batched.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(batched.width) + x) * 4;
      for (std::size_t c = i; c < i + 4; ++c) {
        const int d = std::abs(alone.rgba[c] - batched.rgba[c]);
        if (d == 0) continue;
        ++different;
        if (!underSparkle(x, y)) ++differentElsewhere;
        most = std::max(most, d);
      }
    }
  }
  std::printf("%zu channels differ, by at most %d\n", different, most);
  EXPECT_EQ(differentElsewhere, 0u);
  EXPECT_LE(most, 2);
}

constexpr engine::BlendFunc kPre = engine::BlendFunc::alphaPremultiplied();
constexpr engine::BlendFunc kAdd = engine::BlendFunc::additive();
constexpr engine::BlendFunc kStraight = engine::BlendFunc::alphaNonPremultiplied();
constexpr engine::BlendFunc kMultiply{0x0306u /*GL_DST_COLOR*/, 0x0303u};
const Color4B kWarm(255, 160, 60, 200);

INSTANTIATE_TEST_SUITE_P(Cases, ReorderingTest,
                         ::testing::Values(
                             // Sparkles (additive) between sprites: all in the premultiplied batch.
                             ReorderCase{"apart",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kAdd, 200, 100, 40, kWarm},
                                          {false, kPre, 300, 100, 40, kWarm},
                                          {false, kAdd, 400, 100, 40, kWarm},
                                          {false, kPre, 500, 100, 40, kWarm}},
                                         1},
                             // Each piece over the one before: sparkles and sprites still share a batch.
                             ReorderCase{"stacked",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kAdd, 110, 100, 40, kWarm},
                                          {false, kPre, 120, 100, 40, kWarm},
                                          {false, kAdd, 130, 100, 40, kWarm}},
                                         1},
                             // A sparkle over the first sprite only may still go before the second one.
                             ReorderCase{"over_the_first_only",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kAdd, 110, 110, 40, kWarm},
                                          {false, kPre, 300, 100, 40, kWarm},
                                          {false, kAdd, 100, 90, 40, kWarm}},
                                         1},
                             // A sprite of another texture goes back to the first batch with a unit of its own.
                             ReorderCase{"another_texture_goes_back",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kAdd, 110, 110, 40, kWarm},
                                          {false, kPre, 300, 100, 40, kWarm, 1},
                                          {false, kAdd, 310, 110, 40, kWarm, 1}},
                                         1,
                                         2},
                             // With one texture a batch, each texture's sprites and sparkles share one.
                             ReorderCase{"another_texture_one_unit",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kAdd, 110, 110, 40, kWarm},
                                          {false, kPre, 300, 100, 40, kWarm, 1},
                                          {false, kAdd, 310, 110, 40, kWarm, 1}},
                                         2},
                             // Colour quads over sprites keep their order in batches of their own.
                             ReorderCase{"colour_layers_in_order",
                                         {{false, kPre, 100, 100, 60, kWarm},
                                          {true, kStraight, 90, 90, 60, Color4B(20, 40, 200, 120)},
                                          {false, kPre, 120, 110, 60, kWarm},
                                          {true, kAdd, 100, 80, 60, Color4B(200, 40, 20, 90)},
                                          {false, kPre, 130, 120, 60, kWarm}},
                                         5},
                             // Colour layers of straight alpha and additive colour quads join the sprites' batch.
                             ReorderCase{"colour_layers_join",
                                         {{false, kPre, 100, 100, 60, kWarm},
                                          {true, kStraight, 90, 90, 60, Color4B(20, 40, 200, 120)},
                                          {false, kPre, 120, 110, 60, kWarm},
                                          {true, kAdd, 100, 80, 60, Color4B(200, 40, 20, 90)},
                                          {false, kPre, 130, 120, 60, kWarm}},
                                         1,
                                         2},
                             // Another blend function keeps its own draw call where it lies under others.
                             ReorderCase{"other_blend_overlapping",
                                         {{false, kPre, 100, 100, 40, kWarm},
                                          {false, kMultiply, 110, 100, 40, kWarm},
                                          {false, kPre, 120, 100, 40, kWarm}},
                                         3}),
                         [](const ::testing::TestParamInfo<ReorderCase>& i) { return i.param.name; });

// Every colour and alpha of a colour quad drawn with straight-alpha or additive blending inside
// the premultiplied batch comes out as its own blend function gives it.
TEST_F(GlRendererTest, ColourQuadsInThePremultipliedBatchMatchTheirOwnBlendForEveryColour) {
  for (engine::BlendFunc blend : {kAdd, kStraight}) {
    for (int half = 0; half < 2; ++half) {
      // 256 x 128 one-pixel quads (two design points each) over a coloured ground: red x,
      // green 255 - x, blue 7x, alpha one row each.
      std::vector<engine::Quad> quads;
      for (int r = 0; r < 128; ++r) {
        for (int x = 0; x < 256; ++x) {
          const Color4B c(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                          static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(half * 128 + r));
          const float px = x * 2.f, py = 256.f - (r + 1) * 2.f;
          quads.push_back({{px, py, 0, 0, c}, {px + 2, py, 0, 0, c}, {px + 2, py + 2, 0, 0, c}, {px, py + 2, 0, 0, c}});
        }
      }
      const Color4B ground(40, 90, 200, 255);
      const engine::Quad under{
          {0, 0, 0, 0, ground}, {512, 0, 0, 0, ground}, {512, 256, 0, 0, ground}, {0, 256, 0, 0, ground}};
      Picture frames[2];
      for (int batched = 0; batched < 2; ++batched) {
        gl().setBatchingEnabled(batched == 1);
        gl().beginFrame();
        gl().drawQuads(nullptr, &under, 1, kPre, nullptr);
        gl().drawQuads(nullptr, quads.data(), quads.size(), blend, nullptr);
        gl().endFrame();
        if (batched) {
          // Only full batches end a draw call.
          const std::size_t max = engine::GlRenderer::kMaxQuadsPerBatch;
          EXPECT_EQ(static_cast<std::size_t>(gl().getDrawCallCount()), (gl().getQuadCount() + max - 1) / max);
        }
        frames[batched] = capture();
      }
      std::size_t different = 0;
      for (std::size_t i = 0; i < frames[0].rgba.size(); ++i) different += frames[0].rgba[i] != frames[1].rgba[i];
      EXPECT_EQ(different, 0u) << "blend " << blend.src << "/" << blend.dst << ", alpha from " << half * 128;
    }
  }
}

// Quads that add nothing (additive without colour or alpha, premultiplied fully transparent) are
// left out; a straight-alpha quad of alpha 0 is too, once it is drawn premultiplied.
TEST_F(GlRendererTest, QuadsThatChangeNoPixelAreLeftOut) {
  engine::Texture* t = solidTexture(Color4B(255, 255, 255, 255));
  engine::Scene* scene = engine::Scene::create();
  engine::Sprite* faded = spriteAt(t, 100, 100, 4);
  faded->setOpacity(0);
  scene->addChild(faded);
  engine::Sprite* dark = spriteAt(t, 200, 100, 4);
  dark->setBlendFunc(kAdd);
  dark->setColor(engine::Color3B(0, 0, 0));
  scene->addChild(dark);
  scene->addChild(engine::ColorLayer::create(Color4B(255, 0, 0, 0), 50, 50));
  scene->addChild(spriteAt(t, 300, 100, 4));
  harness().runScene(scene);
  EXPECT_EQ(gl().getDrawCallCount(), 1);
  EXPECT_EQ(gl().getQuadCount(), 1u);
}

TEST_F(GlRendererTest, ScissorClipsInDesignPoints) {
  engine::Scene* scene = engine::Scene::create();
  engine::ClippingNode* clip = engine::ClippingNode::create(Rect(200, 120, 400, 240));  // the middle
  clip->addChild(engine::ColorLayer::create(Color4B(0, 255, 0, 255), 800, 480));
  scene->addChild(clip);
  harness().runScene(scene);
  Picture p = capture();
  EXPECT_TRUE(near(p.at(kWidth / 2, kHeight / 2), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(p.at(kWidth / 4 + 3, kHeight / 2), Color4B(0, 255, 0, 255)));
  EXPECT_FALSE(near(p.at(kWidth / 4 - 3, kHeight / 2), Color4B(0, 255, 0, 255)));
  EXPECT_FALSE(near(p.at(kWidth / 2, kHeight / 4 - 3), Color4B(0, 255, 0, 255)));
  EXPECT_FALSE(near(p.at(kWidth * 3 / 4 + 3, kHeight / 2), Color4B(0, 255, 0, 255)));
  // Drawing after the clipped node is not clipped.
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GlRendererTest, ContextLossReloadUploadsEveryLiveTextureAgain) {
  engine::Texture* t = quadrantTexture();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(spriteAt(t, 400, 240, 200));
  harness().runScene(scene);
  Picture before = capture();
  const unsigned oldName = t->getGlName();
  ASSERT_NE(oldName, 0u);
  // Simulate the loss: the driver forgets the objects; the renderer is told to rebuild.
  GLuint n = oldName;
  glDeleteTextures(1, &n);
  gl().reloadAfterContextLoss();
  EXPECT_NE(t->getGlName(), 0u);
  harness().step(1);
  Picture after = capture();
  EXPECT_EQ(before.rgba, after.rgba);
}

TEST_F(GlRendererTest, PicturesFromFilesLeaveTheirPixelsToTheGlWhenLoadedAndAreReadAgainAfterAContextLoss) {
  auto px = makePixels(2, 2, [](int x, int y) {
    if (y == 0) return x == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 128);
    return x == 0 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
  });
  engine::FileUtils::instance()->addOverlayFile("quadrants.png", rendertest::encodePng(px, 2, 2));
  engine::Texture* fromFile = engine::TextureCache::instance()->addImage("quadrants.png");
  ASSERT_NE(fromFile, nullptr);
  engine::Texture* fromData = quadrantTexture();
  // Uploaded as it is loaded: the decoded pixels do not wait on the CPU for the first draw.
  EXPECT_FALSE(fromFile->hasPixels());
  EXPECT_NE(fromFile->getGlName(), 0u);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(spriteAt(fromFile, 200, 240, 200));
  scene->addChild(spriteAt(fromData, 600, 240, 200));
  harness().runScene(scene);
  Picture before = capture();
  EXPECT_FALSE(fromFile->hasPixels());  // the driver holds the only copy
  EXPECT_TRUE(fromData->hasPixels());   // made from data: nothing to read it back from
  GLuint names[2] = {fromFile->getGlName(), fromData->getGlName()};
  glDeleteTextures(2, names);
  gl().reloadAfterContextLoss();
  EXPECT_NE(fromFile->getGlName(), 0u);
  EXPECT_FALSE(fromFile->hasPixels());
  harness().step(1);
  EXPECT_EQ(capture().rgba, before.rgba);
  // A file that went away leaves the texture blank, with a log line, and nothing crashes.
  engine::FileUtils::instance()->clearOverlay();
  names[0] = fromFile->getGlName();
  glDeleteTextures(1, names);
  engine::LogCapture log;
  log.setEcho(false);
  gl().reloadAfterContextLoss();
  EXPECT_EQ(fromFile->getGlName(), 0u);
  EXPECT_TRUE(log.contains("quadrants.png cannot be read again"));
  harness().step(1);
}

TEST_F(GlRendererTest, RenderTextureCapturesUprightStraightAlpha) {
  engine::Scene* scene = engine::Scene::create();
  harness().runScene(scene);
  engine::RenderTexture* rt = engine::RenderTexture::create(64, 32);
  engine::ColorLayer* top = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 64, 16);
  top->setPosition(0, 16);  // the upper half in the target's points
  engine::ColorLayer* half = engine::ColorLayer::create(Color4B(0, 0, 255, 128), 64, 16);
  rt->begin();
  top->visit();
  half->visit();
  rt->end();
  const auto& px = rt->getPixels();
  ASSERT_EQ(px.size(), 64u * 32u * 4u);
  // Row 0 is the top row: red, opaque.
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 0);
  EXPECT_EQ(px[3], 255);
  // The bottom row: blue at about half alpha, not darkened by premultiplication.
  const std::size_t last = (31u * 64u) * 4u;
  EXPECT_NEAR(px[last + 2], 255, 3);
  EXPECT_NEAR(px[last + 3], 128, 2);
  // The window is the target again.
  harness().step(1);
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  EXPECT_EQ(static_cast<unsigned>(fbo), context()->getFramebuffer());
}

// The shape of the menu's ripple program: extra attribute at index 4, own uniforms, client arrays.
const char kEdgeVsh[] = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute float a_edge;
uniform mat4 u_mvp;
uniform vec2 texture_max;
varying vec2 v_texCoord;
varying float v_edge;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_texCoord = a_texCoord * texture_max;
  v_edge = a_edge;
})";
const char kEdgeFsh[] = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform int ripple_num;
varying vec2 v_texCoord;
varying float v_edge;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord);
  gl_FragColor = ripple_num > 0 ? vec4(v_edge, c.g, c.b, 1.0) : c;
})";

TEST_F(GlRendererTest, CustomDrawRunsRawGlInNodeSpace) {
  engine::ShaderProgram* program = engine::ShaderProgram::createWithSources(kEdgeVsh, kEdgeFsh);
  ASSERT_NE(program, nullptr);
  engine::RefPtr<engine::ShaderProgram> keep(program);  // outlives the frames stepped below
  program->addAttribute("a_position", 0);
  program->addAttribute("a_texCoord", 2);
  program->addAttribute("a_edge", 4);
  ASSERT_TRUE(program->link());
  program->lookupStandardUniforms();
  const int maxLoc = program->getUniformLocation("texture_max");
  const int numLoc = program->getUniformLocation("ripple_num");
  EXPECT_GE(maxLoc, 0);
  EXPECT_GE(numLoc, 0);
  EXPECT_EQ(program->getUniformLocation("no_such_uniform"), -1);
  engine::RefPtr<engine::Texture> t(solidTexture(Color4B(0, 255, 0, 255)));

  harness().runScene(engine::Scene::create());
  gl().beginFrame();
  // A 100 x 100 square at the node's origin; the node stands at (400, 240) scaled by 2.
  const GLfloat pos[] = {0, 0, 100, 0, 0, 100, 100, 100};
  const GLfloat tex[] = {0, 0, 1, 0, 0, 1, 1, 1};
  const GLfloat edge[] = {1, 1, 1, 1};
  {
    engine::gl::CustomDraw scope(engine::AffineTransform(2, 0, 0, 2, 400, 240));
    program->use();
    program->uploadStandardUniforms();
    program->setUniform2f(maxLoc, 1.f, 1.f);
    program->setUniform1i(numLoc, 1);
    engine::gl::bindTexture2D(t.get());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, tex);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, 0, edge);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ENGINE_CHECK_GL_ERROR();
  }
  GLint enabled = 1;
  glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  EXPECT_EQ(enabled, 0) << "attribute 4 must not stay enabled for the quad batch";
  gl().endFrame();
  Picture p = capture();
  // Design (400..600, 240..440) -> frame pixels x 200..300, rows 20..120 from the top.
  EXPECT_TRUE(near(p.at(250, 70), Color4B(255, 255, 0, 255)));
  EXPECT_FALSE(near(p.at(190, 70), Color4B(255, 255, 0, 255)));
  const auto* recorded = program->getRecordedUniform("texture_max");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(*recorded, (std::vector<float>{1.f, 1.f}));
}

// A node's own program draws the framework's quads: standard attributes need no binding.
TEST_F(GlRendererTest, NodeProgramDrawsQuadsWithStandardAttributes) {
  const char vsh[] = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() { gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); v_color = a_color; })";
  const char fsh[] = R"(
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = vec4(v_color.b, v_color.g, v_color.r, 1.0); })";  // red and blue swapped
  engine::ShaderProgram* program = engine::ShaderProgram::createWithSources(vsh, fsh);
  ASSERT_NE(program, nullptr);
  engine::RefPtr<engine::ShaderProgram> keep(program);  // nodes do not retain their program
  ASSERT_TRUE(program->link());
  EXPECT_EQ(glGetAttribLocation(program->getProgramName(), "a_color"), 1);
  engine::Scene* scene = engine::Scene::create();
  engine::ColorLayer* layer = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 800, 480);
  layer->setShaderProgram(program);
  scene->addChild(layer);
  harness().runScene(scene);
  harness().step(2);
  EXPECT_TRUE(near(capture().at(kWidth / 2, kHeight / 2), Color4B(0, 0, 255, 255)));
  layer->setShaderProgram(nullptr);
}

TEST_F(GlRendererTest, BrokenShaderFailsWithALogLine) {
  engine::LogCapture log;
  EXPECT_EQ(engine::ShaderProgram::createWithSources("void main() { nonsense }", kEdgeFsh), nullptr);
  bool logged = false;
  for (const auto& l : log.lines()) logged |= l.find("does not compile") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(GlRendererTest, ShaderProgramsRebuildAfterContextLoss) {
  engine::ShaderProgram* program = engine::ShaderProgram::createWithSources(kEdgeVsh, kEdgeFsh);
  ASSERT_NE(program, nullptr);
  program->retain();
  program->addAttribute("a_edge", 4);
  ASSERT_TRUE(program->link());
  const unsigned oldName = program->getProgramName();
  gl().reloadAfterContextLoss();
  EXPECT_TRUE(program->isLinked());
  EXPECT_NE(program->getProgramName(), 0u);
  EXPECT_EQ(glGetAttribLocation(program->getProgramName(), "a_edge"), 4);
  (void)oldName;
  program->release();
}

}  // namespace
