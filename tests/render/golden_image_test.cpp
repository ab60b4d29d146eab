// Golden images: a few frames rendered on the software GL ES 2.0 context and compared with the
// committed pictures in golden/ (within a small tolerance). Regenerate them with
// tests/render/update-goldens.sh after a deliberate change of what is drawn.
//
// Every input is made here (procedural pictures through the file overlay, system fonts), so the
// frames do not depend on the generated package.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlTestSupport.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ClippingNode.h"

using engine::Color4B;
using engine::Rect;
using rendertest::encodePng;
using rendertest::GlTest;
using rendertest::makePixels;

namespace {

// Builds small scenes of sprites, labels, particles and clipped layers and compares each captured
// frame with a stored picture. Textures are made in memory, or encoded and registered as overlay
// files before anything loads them by name. Each test ends in renderAndCompare(), which runs the
// scene, steps it and captures, in that order. The still scenes need one frame; the particle scene
// is stepped 15 times, so its picture also depends on the fixed random seed.
class GoldenTest : public GlTest {
 protected:
  void renderAndCompare(engine::Scene* scene, const std::string& name, int frames = 1) {
    harness().runScene(scene);
    // With a count of zero nothing is stepped, and the capture shows what running the scene left
    // behind.
    if (frames > 0) harness().step(frames);
    expectMatchesGolden(capture(), name);
  }
};

// An asymmetric picture (an "F" on a gradient) so rotation and flips are visible.
std::vector<std::uint8_t> letterF(int w, int h) {
  return makePixels(w, h, [w, h](int x, int y) {
    // The bounds are whole-number divisions. For 40 x 40 the stem covers x 8 to 15 and y 5 to 34,
    // the top bar y 5 to 9 and the middle bar y 17 to 21; multiplying before dividing keeps the
    // rounding small.
    const bool stem = x >= w / 5 && x < w * 2 / 5 && y >= h / 8 && y < h * 7 / 8;
    const bool top = y >= h / 8 && y < h / 4 && x >= w / 5 && x < w * 4 / 5;
    const bool mid = y >= h * 7 / 16 && y < h * 9 / 16 && x >= w / 5 && x < w * 3 / 5;
    if (stem || top || mid) return Color4B(250, 240, 60, 255);
    // Both gradients stay inside a byte: at 40 x 40 red runs from 40 to 215 and blue from 200 down
    // to 54, so the casts do not wrap.
    return Color4B(static_cast<uint8_t>(40 + 180 * x / w), 60, static_cast<uint8_t>(200 - 150 * y / h), 255);
  });
}

TEST_F(GoldenTest, SpriteSheetFrames) {
  // A 64 x 32 atlas: "plain.png" stored upright and trimmed, "turned.png" stored turned 90 degrees
  // clockwise.
  auto atlas = makePixels(64, 32, [](int x, int y) {
    // The picture fills x 0 to 19 and y 0 to 29. Columns 20 to 23 stay transparent, which keeps
    // the two frames from touching.
    if (x < 20 && y < 30) return (x < 4 && y < 4) ? Color4B(255, 255, 255, 255) : Color4B(220, 60, 40, 255);
    if (x >= 24 && x < 54 && y < 20) {
      // turned.png upright is 20 wide, 30 high with a white mark at its top left; turned clockwise
      // the mark sits at the top right of the stored rectangle.
      return (x >= 50 && y < 4) ? Color4B(255, 255, 255, 255) : Color4B(40, 180, 90, 255);
    }
    return Color4B(0, 0, 0, 0);
  });
  engine::FileUtils* files = engine::FileUtils::instance();
  // Both overlays have to be in place before addSheet(), since the sheet is found by name and
  // itself names the picture.
  files->addOverlayFile("golden_sheet.png", encodePng(atlas, 64, 32));
  // The offset of plain.png follows from its trim: the source centre is (13, 17) and the trimmed
  // centre (5 + 10, 3 + 15) = (15, 18), which gives 2 to the right and, with y pointing up, -1.
  // For turned.png the frame size is the upright one, so {20,30} at x 24 stands for stored pixels
  // 24 to 53 across and 0 to 19 down.
  files->addOverlayFile("golden_sheet.plist", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>plain.png</key><dict>
    <key>frame</key><string>{{0,0},{20,30}}</string><key>offset</key><string>{2,-1}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{26,34}</string>
    <key>sourceColorRect</key><string>{{5,3},{20,30}}</string></dict>
  <key>turned.png</key><dict>
    <key>frame</key><string>{{24,0},{20,30}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{20,30}</string>
    <key>sourceColorRect</key><string>{{0,0},{20,30}}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>
  <key>textureFileName</key><string>golden_sheet.png</string></dict>
</dict></plist>)"));
  // The sprites below are created by frame name, so a sheet that fails to load ends the test here.
  ASSERT_TRUE(engine::SpriteFrameCache::instance()->addSheet("golden_sheet.plist"));
  engine::Scene* scene = engine::Scene::create();
  engine::Sprite* plain = engine::Sprite::createWithSpriteFrameName("plain.png");
  engine::Sprite* turned = engine::Sprite::createWithSpriteFrameName("turned.png");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(turned, nullptr);
  plain->setPosition(250, 240);
  // At this scale one picture pixel covers eight on screen, so a frame or trim offset wrong by a
  // single pixel is plain to see.
  plain->setScale(8);
  turned->setPosition(550, 240);
  turned->setScale(8);
  scene->addChild(plain);
  scene->addChild(turned);
  renderAndCompare(scene, "sprite_sheet_frames");
}

TEST_F(GoldenTest, RotatedFlippedAndTintedSprites) {
  auto px = letterF(40, 40);
  engine::Texture* t = engine::Texture::createWithData(px.data(), 40, 40);
  engine::Scene* scene = engine::Scene::create();
  struct Placement {
    float x, y, rotation;
    bool flipX, flipY;
    uint8_t opacity;
    engine::Color3B colour;
  };
  // Most entries change one property from the plain first one. The one at -90 degrees with a
  // vertical flip depends on the order of the two steps: swapping them would leave the picture
  // turned by 180 degrees. The last one combines rotation, both flips and a tint.
  const Placement placements[] = {
      {120, 300, 0, false, false, 255, {255, 255, 255}}, {320, 300, 30, false, false, 255, {255, 255, 255}},
      {520, 300, 0, true, false, 255, {255, 255, 255}},  {700, 300, -90, false, true, 255, {255, 255, 255}},
      {220, 120, 0, false, false, 128, {255, 255, 255}}, {480, 120, 45, true, true, 255, {255, 120, 120}},
  };
  for (const Placement& p : placements) {
    // All the sprites share one texture, so flips, opacity and colour must be kept per sprite and
    // not in the texture.
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(p.x, p.y);
    s->setScale(3);
    s->setRotation(p.rotation);
    s->setFlipX(p.flipX);
    s->setFlipY(p.flipY);
    s->setOpacity(p.opacity);
    s->setColor(p.colour);
    scene->addChild(s);
  }
  renderAndCompare(scene, "rotated_flipped_sprites");
}

TEST_F(GoldenTest, TtfLabelLatin) {
  engine::Scene* scene = engine::Scene::create();
  engine::LabelTTF* title = engine::LabelTTF::create("Hunting Birds 1234", "", 56);
  title->setPosition(400, 330);
  title->setColor(engine::Color3B(255, 220, 80));
  scene->addChild(title);
  // The two lines differ in width, so left alignment gives another picture than centring would.
  engine::LabelTTF* lines =
      engine::LabelTTF::create("Left aligned\nsecond line", "Arial", 36, engine::Size(), engine::TextAlignment::Left);
  lines->setPosition(400, 150);
  scene->addChild(lines);
  renderAndCompare(scene, "ttf_label_latin");
}

TEST_F(GoldenTest, TtfLabelChinese) {
  engine::Scene* scene = engine::Scene::create();
  // Byte escapes keep the text the same whatever source character set the compiler assumes.
  engine::LabelTTF* a =
      engine::LabelTTF::create("\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c", "", 64);
  a->setPosition(400, 320);
  scene->addChild(a);
  // Multi-byte characters and ASCII share one line here, so both kinds have to sit on a common
  // baseline.
  engine::LabelTTF* b = engine::LabelTTF::create("\xe9\x87\x91\xe5\xb8\x81 x 100", "", 48);
  b->setPosition(400, 160);
  b->setColor(engine::Color3B(255, 200, 40));
  scene->addChild(b);
  renderAndCompare(scene, "ttf_label_chinese");
}

TEST_F(GoldenTest, NumberAtlas) {
  // Ten 12 x 16 cells; digit d shows d + 1 horizontal bars, so every digit looks different.
  constexpr int kW = 12, kH = 16;
  auto atlas = makePixels(kW * 10, kH, [](int x, int y) {
    const int digit = x / kW;
    const int bar = y / 2;
    // Bar k lies on row 2k, so digit 3 fills rows 0, 2, 4 and 6. The 16 rows of a cell have room
    // for eight bars.
    if (y % 2 == 0 && bar <= digit && bar < 8) return Color4B(255, 230, 90, 255);
    // The left column of each cell is marked on the rows without a bar, so a cell cut one pixel
    // off shows as a shifted or missing edge.
    if (x % kW == 0) return Color4B(200, 80, 40, 255);
    return Color4B(0, 0, 0, 0);
  });
  engine::FileUtils::instance()->addOverlayFile("golden_digits.png", encodePng(atlas, kW * 10, kH));
  engine::Scene* scene = engine::Scene::create();
  // The last argument is the character held by the first cell, so '9' is taken from cell 9, at x
  // 108 to 119.
  engine::LabelAtlas* all = engine::LabelAtlas::create("0123456789", "golden_digits.png", kW, kH, '0');
  ASSERT_NE(all, nullptr);
  all->setPosition(400, 330);
  all->setScale(4);
  scene->addChild(all);
  engine::LabelAtlas* gold = engine::LabelAtlas::create("1980", "golden_digits.png", kW, kH, '0');
  gold->setPosition(400, 130);
  gold->setScale(6);
  scene->addChild(gold);
  renderAndCompare(scene, "number_atlas");
}

TEST_F(GoldenTest, ParticleBurst) {
  constexpr int kDot = 16;
  auto px = makePixels(kDot, kDot, [](int x, int y) {
    // The centre lies between pixels 7 and 8, which makes the 16-pixel dot symmetric.
    const float dx = x - 7.5f, dy = y - 7.5f;
    const float d = std::sqrt(dx * dx + dy * dy) / 8.f;
    // The corners lie about 1.33 radii out, where the formula would go negative, and converting a
    // negative float to an unsigned byte is undefined; hence the cut to 0. The four middle pixels
    // get alpha 232.
    const auto a = static_cast<uint8_t>(d >= 1.f ? 0 : 255 * (1.f - d));
    return Color4B(255, 255, 255, a);
  });
  engine::Texture* dot = engine::Texture::createWithData(px.data(), kDot, kDot);
  engine::ParticleSystemQuad* burst = engine::ParticleSystemQuad::createWithTotalParticles(120);
  ASSERT_NE(burst, nullptr);
  // The variances below draw on random numbers, so without a fixed seed the picture would change
  // from run to run.
  burst->setRandomSeed(7);
  burst->setTexture(dot);
  burst->setDuration(0.2f);
  // 375 particles a second for 0.2 seconds make about 75, which stays under the limit of 120, so
  // the limit does not shape the burst.
  burst->setEmissionRate(375);
  burst->setLife(0.6f);
  // Lives run from 0.5 to 0.7 seconds, longer than the emission, so the first particles are still
  // alive when the last ones start.
  burst->setLifeVar(0.1f);
  burst->setAngle(90);
  // A spread of 180 either way around 90 covers the full circle.
  burst->setAngleVar(180);
  burst->setSpeed(260);
  burst->setSpeedVar(60);
  burst->setGravity(engine::Vec2(0, -300));
  burst->setStartSize(28);
  burst->setStartSizeVar(6);
  burst->setEndSize(8);
  burst->setStartColor(engine::Color4F(1.f, 0.8f, 0.2f, 1.f));
  burst->setEndColor(engine::Color4F(1.f, 0.2f, 0.1f, 0.2f));
  burst->setBlendAdditive(true);
  burst->setPosition(400, 220);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(burst);
  renderAndCompare(scene, "particle_burst", 15);
}

TEST_F(GoldenTest, ClippedList) {
  engine::Scene* scene = engine::Scene::create();
  engine::ColorLayer* frame = engine::ColorLayer::create(Color4B(60, 60, 80, 255), 320, 300);
  frame->setPosition(240, 90);
  scene->addChild(frame);
  // The clip spans x 250 to 550 and y 100 to 380, which leaves a border of 10 of the frame layer
  // uncovered on every side; a row leaking out would paint over it.
  engine::ClippingNode* clip = engine::ClippingNode::create(Rect(250, 100, 300, 280));
  for (int row = 0; row < 9; ++row) {
    engine::ColorLayer* r = engine::ColorLayer::create(
        Color4B(static_cast<uint8_t>(80 + 20 * row), static_cast<uint8_t>(160 - 10 * row), 200, 255), 380, 50);
    // Row 0 covers y 40 to 90 and lies wholly below the clip, row 1 (96 to 146) is cut by its
    // lower edge, row 6 (376 to 426) shows only its lowest 4 units, and rows 7 and 8 lie above it.
    r->setPosition(220, 40.f + 56.f * row);  // wider and taller than the clip on purpose
    clip->addChild(r);
    engine::LabelTTF* text = engine::LabelTTF::create("Row " + std::to_string(row + 1), "", 30);
    // 65 is the row's start of 40 plus half its height of 50, which centres the text in the row.
    text->setPosition(400, 65.f + 56.f * row);
    clip->addChild(text);
  }
  scene->addChild(clip);
  renderAndCompare(scene, "clipped_list");
}

}  // namespace
