// Sprites: content size from frames, trimmed and rotated frames in the quad, flips, tint, blend, drawing.
#include "engine/sprites/Sprite.h"
#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine::testing_resources {
namespace {

// Keeps what a draw submitted.
class CapturingRenderer : public Renderer {
 public:
  // Each quad is copied because the array belongs to the caller and need not outlive the call. The
  // texture is kept only as a pointer, so a test must compare it while the texture is alive.
  void drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                 ShaderProgram* program) override {
    (void)program;
    for (std::size_t i = 0; i < n; ++i) submitted.push_back({texture, quads[i], blend});
  }
  struct Submission {
    const Texture* texture;
    Quad quad;
    BlendFunc blend;
  };
  std::vector<Submission> submitted;
};

class SpriteTest : public ResourceTest {
 protected:
  // The image has to be registered before the sheet that uses it is added. If the assertion fails,
  // GoogleTest does not run the test body, so the tests can rely on the three frames being there.
  void SetUp() override {
    ResourceTest::SetUp();
    FileUtils::instance()->addOverlayFile("birds.png", pngBytes(64, 32));
    FileUtils::instance()->addOverlayFile("birds.plist",
                                          sheetPlist({{"plain.png", "{{0,0},{10,20}}", "{0,0}", false, "{10,20}"},
                                                      {"trim.png", "{{10,0},{8,6}}", "{2,-3}", false, "{20,16}"},
                                                      {"rot.png", "{{30,0},{12,5}}", "{0,0}", true, "{12,5}"}},
                                                     ""));
    ASSERT_TRUE(SpriteFrameCache::instance()->addSheet("birds.plist"));
  }
  // A test may have installed a renderer that was a local variable of its body and is already
  // destroyed here. The pointer is therefore cleared before the base class tears anything down.
  void TearDown() override {
    Renderer::install(nullptr);
    ResourceTest::TearDown();
  }
};

// The comparison allows for a few units in the last place, as the coordinates are results of float
// divisions. The label names the corner in a failure message.
void expectUV(const QuadVertex& v, float u, float vv, const char* which) {
  EXPECT_FLOAT_EQ(v.u, u) << which;
  EXPECT_FLOAT_EQ(v.v, vv) << which;
}

void expectXY(const QuadVertex& v, float x, float y, const char* which) {
  EXPECT_FLOAT_EQ(v.x, x) << which;
  EXPECT_FLOAT_EQ(v.y, y) << which;
}

TEST_F(SpriteTest, ContentSizeIsTheFrameOriginalSizeAndFollowsTheDisplayFrame) {
  Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
  ASSERT_NE(s, nullptr);
  // The size is the untrimmed 20 x 16 box, not the 8 x 6 region stored in the sheet, so trimming a
  // picture does not change a layout.
  EXPECT_EQ(s->getContentSize(), Size(20, 16));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  s->setDisplayFrame(SpriteFrameCache::instance()->getSpriteFrame("plain.png"));
  EXPECT_EQ(s->getContentSize(), Size(10, 20));
  EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::instance()->findSpriteFrame("plain.png")));
  EXPECT_FALSE(s->isFrameDisplayed(SpriteFrameCache::instance()->findSpriteFrame("trim.png")));
  EXPECT_TRUE(s->setDisplayFrameWithName("rot.png"));
  EXPECT_EQ(s->getContentSize(), Size(12, 5));
  EXPECT_EQ(s->getDisplayFrame(), SpriteFrameCache::instance()->findSpriteFrame("rot.png"));
  {
    LogCapture capture;
    capture.setEcho(false);
    // An unknown name leaves the sprite as it was: the call returns false, and the size below is
    // still the 12 x 5 of rot.png.
    EXPECT_FALSE(s->setDisplayFrameWithName("missing.png"));
    EXPECT_EQ(capture.count("missing.png"), 1);
  }
  EXPECT_EQ(s->getContentSize(), Size(12, 5));

  Sprite* empty = Sprite::create();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
  // Without a frame the size can be set by hand, but only until a frame is displayed. The 10 x 20
  // of plain.png then replaces 800 x 40.
  empty->setContentSize(Size(800, 40));
  EXPECT_EQ(empty->getContentSize(), Size(800, 40));
  EXPECT_EQ(empty->getTexture(), nullptr);
  empty->setDisplayFrame(SpriteFrameCache::instance()->getSpriteFrame("plain.png"));
  EXPECT_EQ(empty->getContentSize(), Size(10, 20));
}

TEST_F(SpriteTest, CreationFromFilesTexturesAndMissingNames) {
  Sprite* whole = Sprite::create("birds.png");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->getContentSize(), Size(64, 32));
  // Loading the same name again gives the same object, so the sprite shares the cached texture and
  // does not hold a second copy.
  EXPECT_EQ(whole->getTexture(), TextureCache::instance()->addImage("birds.png"));
  Sprite* part = Sprite::createWithTexture(whole->getTexture(), Rect(4, 4, 8, 2));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getContentSize(), Size(8, 2));
  EXPECT_EQ(part->getTextureRect(), Rect(4, 4, 8, 2));
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing_frame.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  // The text matches the messages for both nothing.png and nothing_frame.png. The two calls with a
  // null pointer return null without adding a line that contains it.
  EXPECT_EQ(capture.count("nothing"), 2);
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffsetInsideTheOriginalSize) {
  Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
  s->setPosition(Vec2(100, 100));
  // Picture 8 x 6 in a 20 x 16 box: centred is (6, 5); offset (2, -3) moves it to (8, 2).
  EXPECT_EQ(s->getLocalQuadRect(), Rect(8, 2, 8, 6));
  const Quad q = s->getWorldQuad();
  // The box's bottom-left is at (100 - 10, 100 - 8).
  expectXY(q.bl, 98, 94, "bl");
  // The box corner is (90, 92). Adding the local (8, 2) gives (98, 94), and the 8 x 6 picture then
  // ends at (106, 100).
  expectXY(q.br, 106, 94, "br");
  expectXY(q.tr, 106, 100, "tr");
  expectXY(q.tl, 98, 100, "tl");
  // Texture rows count downward while screen y counts upward. The bottom corners therefore use the
  // lower edge of the region, 0 + 6 of 32 rows, and the top corners use row 0.
  expectUV(q.bl, 10.f / 64, 6.f / 32, "bl");
  expectUV(q.tr, 18.f / 64, 0.f, "tr");
}

TEST_F(SpriteTest, TextureCoordinatesForPlainRotatedAndFlippedFrames) {
  // The rect {30,0},{12,5} gives the upright size, so width and height change places in the
  // texture: the right edge is 30 + 5 = 35 and the bottom edge is 0 + 12.
  const float L = 30.f / 64, R = 35.f / 64, T = 0.f, B = 12.f / 32;  // rot.png occupies 5 x 12 texels
  struct Case {
    const char* frame;
    bool flipX, flipY;
    float uv[8];  // bl, br, tr, tl
  } cases[] = {
      {"plain.png", false, false, {0, 20.f / 32, 10.f / 64, 20.f / 32, 10.f / 64, 0, 0, 0}},
      {"plain.png", true, false, {10.f / 64, 20.f / 32, 0, 20.f / 32, 0, 0, 10.f / 64, 0}},
      {"plain.png", false, true, {0, 0, 10.f / 64, 0, 10.f / 64, 20.f / 32, 0, 20.f / 32}},
      // Stored turned clockwise: upright bottom-left is the region's top-left, and so on round.
      {"rot.png", false, false, {L, T, L, B, R, B, R, T}},
      {"rot.png", true, false, {L, B, L, T, R, T, R, B}},
      {"rot.png", true, true, {R, B, R, T, L, T, L, B}},
  };
  // A flip acts on the upright picture. For rot.png the upright x axis runs along the texture's v
  // axis, so flipX exchanges T and B and leaves L and R alone: the bottom-left corner goes from
  // (L, T) to (L, B).
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
    Sprite* s = Sprite::createWithSpriteFrameName(c.frame);
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    const Quad q = s->getWorldQuad();
    expectUV(q.bl, c.uv[0], c.uv[1], "bl");
    expectUV(q.br, c.uv[2], c.uv[3], "br");
    expectUV(q.tr, c.uv[4], c.uv[5], "tr");
    expectUV(q.tl, c.uv[6], c.uv[7], "tl");
  }
}

// Samples the texture where the quad's texture coordinates put upright picture pixel (u, v), v down.
std::uint8_t sampleUpright(const Sprite* s, int u, int v) {
  const Quad q = s->getWorldQuad();
  const Size box = s->getContentSize();
  // The half pixel aims at the middle of a pixel. Sampling on its edge would put the result on a
  // texel border, where rounding could pick the neighbour.
  const float fx = (u + 0.5f) / box.width, fy = 1.f - (v + 0.5f) / box.height;  // 0..1, y up
  // Three corners are enough, because the texture coordinates change evenly along the bottom and
  // left edges. For the unflipped 3 x 2 picture of the next test, pixel (0, 0) has fx = 1/6 and fy
  // = 3/4, which gives U = V = 2.5/8 and so texel (2, 2), where that pixel is stored.
  const float U = q.bl.u + (q.br.u - q.bl.u) * fx + (q.tl.u - q.bl.u) * fy;
  const float V = q.bl.v + (q.br.v - q.bl.v) * fx + (q.tl.v - q.bl.v) * fy;
  const Texture* t = s->getTexture();
  const int tx = static_cast<int>(U * t->getPixelsWide()), ty = static_cast<int>(V * t->getPixelsHigh());
  // Pixels take four bytes each, and only the first channel is returned, the one in which the test
  // stores its values.
  return t->getPixels()[(static_cast<std::size_t>(ty) * t->getPixelsWide() + tx) * 4];
}

TEST_F(SpriteTest, RotatedFramePixelsComeOutUprightAndFlipMirrorsThem) {
  // An upright 3 x 2 picture with a distinct value per pixel, stored turned clockwise at (1, 2) of an
  // 8 x 8 texture: upright (u, v) lives at stored column h - 1 - v, row u.
  const int w = 3, h = 2;
  // The values are 10 to 12 in the upper row and 20 to 22 in the lower. They differ from each
  // other and from the 255 that fills the rest, so a sample outside the region is noticed as well.
  auto picture = [](int u, int v) { return static_cast<std::uint8_t>(10 + u + 10 * v); };
  std::vector<std::uint8_t> px(8 * 8 * 4, 255);
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) px[((2 + u) * 8 + (1 + h - 1 - v)) * 4] = picture(u, v);
  Texture* tex = Texture::createWithData(px.data(), 8, 8);
  // The rect takes the upright 3 x 2 size, although the loop above filled 2 columns and 3 rows.
  // The rotated flag tells the frame to swap them.
  Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(tex, Rect(1, 2, w, h), true, Vec2(), Size(w, h)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(w, h));
  struct Case {
    bool flipX, flipY;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // All four combinations run on the same sprite, so each setting must fully replace the previous
  // one. With flipX alone, position (0, 0) must show picture(2, 0), which is 12.
  for (const auto& c : cases) {
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u)
        EXPECT_EQ(sampleUpright(s, u, v), picture(c.flipX ? w - 1 - u : u, c.flipY ? h - 1 - v : v))
            << "flipX " << c.flipX << " flipY " << c.flipY << " at " << u << "," << v;
  }
}

TEST_F(SpriteTest, RotatedFrameIsUprightOnScreen) {
  Sprite* s = Sprite::createWithSpriteFrameName("rot.png");
  s->setAnchorPoint(Vec2(0, 0));
  // The checks below measure the lengths of edges, so they do not depend on where the sprite
  // stands.
  const Quad q = s->getWorldQuad();
  // 12 wide and 5 high on screen although it is 5 x 12 in the texture.
  EXPECT_FLOAT_EQ(q.br.x - q.bl.x, 12.f);
  EXPECT_FLOAT_EQ(q.tl.y - q.bl.y, 5.f);
}

TEST_F(SpriteTest, FlipMirrorsThePictureButNotTheBoxOrTheChildren) {
  Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
  Sprite* child = Sprite::create();
  child->setPosition(Vec2(3, 4));
  s->addChild(child);
  // The flip must not be done with a negative scale, which would mirror the children as well. For
  // that reason the scale is expected to stay at 1 and the child to keep its position.
  s->setFlipX(true);
  s->setFlipY(true);
  EXPECT_EQ(s->getContentSize(), Size(20, 16));
  EXPECT_EQ(child->getPosition(), Vec2(3, 4));
  EXPECT_EQ(s->getScaleX(), 1.f);
  // The trimmed picture is mirrored inside the box: x 20 - 8 - 8 = 4, y 16 - 2 - 6 = 8.
  EXPECT_EQ(s->getLocalQuadRect(), Rect(4, 8, 8, 6));
  EXPECT_TRUE(s->isFlipX());
  EXPECT_TRUE(s->isFlipY());
}

TEST_F(SpriteTest, ColourAndOpacityTintTheQuadPremultiplied) {
  Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
  struct Case {
    Color3B color;
    std::uint8_t opacity;
    // Each channel is multiplied by opacity / 255: for 128 opacity, 255 becomes 128 and 128
    // becomes 64 (64.25 without its fraction). At zero opacity the colour channels vanish along
    // with the alpha.
    Color4B expected;
  } cases[] = {
      {Color3B(255, 255, 255), 255, Color4B(255, 255, 255, 255)},
      {Color3B(255, 128, 0), 255, Color4B(255, 128, 0, 255)},
      {Color3B(255, 128, 0), 128, Color4B(128, 64, 0, 128)},
      {Color3B(166, 166, 166), 0, Color4B(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    const Quad q = s->getWorldQuad();
    EXPECT_EQ(q.bl.color, c.expected);
    EXPECT_EQ(q.tr.color, c.expected);
  }
}

TEST_F(SpriteTest, DrawSubmitsOneQuadWithTheBlendFunction) {
  CapturingRenderer renderer;
  Renderer::install(&renderer);
  Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
  // The default blend function has to match the tint, whose colour channels are already multiplied
  // by the opacity. Multiplying by alpha once more while blending would darken translucent
  // sprites.
  EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaPremultiplied());
  s->draw();
  s->setBlendFunc(BlendFunc::additive());
  s->draw();
  Sprite::create()->draw();  // an empty sprite draws nothing
  ASSERT_EQ(renderer.submitted.size(), 2u);
  EXPECT_EQ(renderer.submitted[0].texture, s->getTexture());
  EXPECT_EQ(renderer.submitted[0].blend, BlendFunc::alphaPremultiplied());
  // The submissions are in drawing order, and each one keeps the blend function of its own draw,
  // so the later change does not affect the first.
  EXPECT_EQ(renderer.submitted[1].blend, BlendFunc::additive());
}

TEST_F(SpriteTest, TextureRectLargerThanTheTextureStretchesAOnePixelTexture) {
  const std::uint8_t black[4] = {0, 0, 0, 255};
  Sprite* cursor = Sprite::createWithTexture(Texture::createWithData(black, 1, 1));
  ASSERT_NE(cursor, nullptr);
  // The rect may exceed the 1 x 1 texture. It sets the size on screen, and the texture coordinates
  // are still divided by the real texture size, so the right edge lies at 4 / 1 = 4.
  cursor->setTextureRect(Rect(0, 0, 4, 20), false, Size(4, 20));
  EXPECT_EQ(cursor->getContentSize(), Size(4, 20));
  cursor->setAnchorPoint(Vec2(0, 0));
  const Quad q = cursor->getWorldQuad();
  expectXY(q.tr, 4, 20, "tr");
  expectUV(q.tr, 4, 0, "tr");  // sampled clamped to the edge by the renderer
}

TEST_F(SpriteTest, ShorterTextureRectKeepsOriginHeightAndRotation) {
  Sprite* filled = Sprite::createWithSpriteFrameName("plain.png");
  // Anchored at the middle of its left side, the sprite keeps its left edge in place while the
  // width changes.
  filled->setAnchorPoint(Vec2(0, 0.5f));
  Rect r = filled->getTextureRect();
  r.size.width = 4;
  // The rect does not carry the rotation, so the current flag is passed back in. Using the
  // shortened size as the original size too makes the box shrink with the picture. If the box
  // stayed 10 wide, the 4 wide picture would be centred in it and start at x = 3.
  filled->setTextureRect(r, filled->isTextureRectRotated(), r.size);
  EXPECT_EQ(filled->getTextureRect(), Rect(0, 0, 4, 20));
  EXPECT_EQ(filled->getContentSize(), Size(4, 20));
  EXPECT_EQ(filled->getLocalQuadRect(), Rect(0, 0, 4, 20));
}

}  // namespace
}  // namespace engine::testing_resources
