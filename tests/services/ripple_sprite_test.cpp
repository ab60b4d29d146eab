// The ripple water: the grid, ageing, the reflections at the four window edges, the cap on the
// ripples handed to the shader, and the uniforms (recorded by the program without GL).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/ShaderProgram.h"
#include "engine/scene/Scene.h"
#include "services/PgeRippleSprite.h"
#include "tests/support/FrontEndTest.h"

namespace {

using frontendtest::readSource;

// Drives a ripple sprite and checks its vertex grid, how ripples grow, mirror and die, and the
// uniforms it sets. SetUp registers the shader sources before it makes the sprite, as building
// fails on an empty one, then adds the sprite to a running scene. The ageing tests call update
// themselves, so a ripple ages by exactly the times given; the harness steps the scene only where
// the scheduler's own call is under test.
class RippleSpriteTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    addFile("shaders/ripple.vsh", readSource("assets/shaders/ripple.vsh"));
    addFile("shaders/ripple.fsh", readSource("assets/shaders/ripple.fsh"));
    scene = engine::Scene::create();
    harness->runScene(scene);
    water = PgeRippleSprite::rippleSpriteWithFile("menu_bg.png");  // a 32 x 32 stand-in picture
    ASSERT_NE(water, nullptr);
    scene->addChild(water);
  }
  // Ages the ripples by one frame of dt (the node's update, as the scheduler calls it).
  void age(float dt) { water->update(dt); }
  int copies() const {
    int n = 0;
    for (const auto& r : water->getRippleList()) n += r.parent ? 0 : 1;
    return n;
  }
  const _rippleData& first() const { return water->getRippleList().front(); }
  engine::Scene* scene = nullptr;
  PgeRippleSprite* water = nullptr;
};

TEST_F(RippleSpriteTest, TheGridIsOneHundredByOneHundredQuadsWithItsBorderFlagged) {
  EXPECT_EQ(water->getQuadCountX(), 100);
  EXPECT_EQ(water->getVerticesPrStrip(), 202);
  EXPECT_EQ(water->getBuffSize(), 20200);
  const auto& v = water->getVertice();
  const auto& t = water->getTextureCoordinate();
  const auto& e = water->getEdgeVertice();
  ASSERT_EQ(v.size(), 20200u);
  // Row 3, column 7, upper vertex (k = 1).
  const std::size_t i = 3 * 202 + 2 * 7 + 1;
  EXPECT_FLOAT_EQ(v[i].x, 7.f / 100 * 32);
  EXPECT_FLOAT_EQ(v[i].y, 4.f / 100 * 32);
  EXPECT_FLOAT_EQ(t[i].x, 0.07f);
  // The texture's vertical axis runs the other way, so the height is flipped: 1 - 0.04 = 0.96.
  EXPECT_FLOAT_EQ(t[i].y, 1.f - 0.04f);
  EXPECT_EQ(e[i], 0.f);
  EXPECT_EQ(e[0], 1.f);                     // x = 0
  EXPECT_EQ(e[3 * 202 + 2 * 100], 1.f);     // x = 100
  EXPECT_EQ(e[2 * 5], 1.f);                 // y = 0, k = 0
  EXPECT_EQ(e[99 * 202 + 2 * 5 + 1], 1.f);  // top row, k = 1
  EXPECT_EQ(e[99 * 202 + 2 * 5], 0.f);
  EXPECT_EQ(water->getContentSize(), engine::Size(32, 32));
  EXPECT_EQ(water->getShaderRippleCapacity(), 8);  // the package shader's MAX_RIPPLES
}

TEST_F(RippleSpriteTest, TheJoinedStripRepeatsTheSeamVerticesOnly) {
  const auto& idx = water->getStripIndices();
  // 100 rows have 99 seams, each with two extra indices, 20398 in all. Around a seam the run 201,
  // 201, 202, 202 makes only triangles with a repeated vertex, which have no area, so nothing is
  // drawn between the rows.
  ASSERT_EQ(idx.size(), 20200u + 2u * 99u);
  EXPECT_EQ(idx[201], 201);
  EXPECT_EQ(idx[202], 201);  // end of row 0 repeated
  EXPECT_EQ(idx[203], 202);  // start of row 1 repeated
  EXPECT_EQ(idx[204], 202);
  EXPECT_EQ(idx.back(), 20199);
}

TEST_F(RippleSpriteTest, ARippleAgesFromAQuarterSecondAndDiesAtOneAndAHalf) {
  water->addRipple(engine::Vec2(400, 240), RIPPLE_TYPE_WATER, 1.f);
  ASSERT_EQ(water->getRippleList().size(), 1u);
  EXPECT_FLOAT_EQ(first().run_time, 0.25f);
  EXPECT_FLOAT_EQ(first().maxRadius, 800.f);
  EXPECT_FLOAT_EQ(first().lifespan, 1.5f);
  // The position is divided by the picture's width: 12.5, past 1 because the picture is only 32
  // wide.
  EXPECT_FLOAT_EQ(first().coor_center.x, 400.f / 32);
  age(0.1f);
  // The radius comes from the time before the step, 0.25 * 800 / 1.5 = 133.3; the same step then
  // moves the time to 0.35.
  EXPECT_NEAR(first().current_radius, 0.25f * 800 / 1.5f, 1e-3);
  EXPECT_NEAR(first().run_time, 0.35f, 1e-6);
  for (int i = 0; i < 11; ++i) age(0.1f);  // run_time 1.45
  EXPECT_FALSE(water->getRippleList().empty());
  // The copies made on the way outlive the parent. They start at 0.25 too and need 1.25 s, so 20
  // steps of 0.1 s are enough, and the bound ends the loop if nothing dies.
  for (int i = 0; i < 20 && !water->getRippleList().empty(); ++i) age(0.1f);
  EXPECT_TRUE(water->getRippleList().empty());
}

TEST_F(RippleSpriteTest, ACentreRippleReflectsTopAndBottomPast240AndLeftAndRightPast400) {
  water->addRipple(engine::Vec2(400, 240), RIPPLE_TYPE_WATER, 1.f);
  float maxRadius = 0;
  bool sawTopBottomOnly = false;
  for (int frame = 0; frame < 200 && !water->getRippleList().empty(); ++frame) {
    age(1.f / 60.f);
    // Once the parent has died the front is a copy, which mirrors nothing, so its flags would not
    // fit its radius.
    if (water->getRippleList().front().parent) {
      const _rippleData& r = first();
      maxRadius = std::max(maxRadius, r.current_radius);
      EXPECT_EQ(r.childCreated[RIPPLE_CHILD_TOP], r.current_radius > 240) << r.current_radius;
      EXPECT_EQ(r.childCreated[RIPPLE_CHILD_BOTTOM], r.current_radius > 240);
      EXPECT_EQ(r.childCreated[RIPPLE_CHILD_LEFT], r.current_radius > 400);
      EXPECT_EQ(r.childCreated[RIPPLE_CHILD_RIGHT], r.current_radius > 400);
      if (r.current_radius > 240 && r.current_radius <= 400) sawTopBottomOnly = copies() == 2;
    }
  }
  EXPECT_TRUE(sawTopBottomOnly);
  EXPECT_LT(maxRadius, 800.f);  // dies before reaching 800
}

TEST_F(RippleSpriteTest, CopiesSitMirroredAcrossTheirEdgeAtHalfStrengthAndMakeNoCopies) {
  // Each point lies 10 from one edge and at least 240 from the others, so the first radius of 133
  // crosses just one edge. Mirroring keeps the distance: 790 becomes 2 * 800 - 790 = 810, and 470
  // becomes 2 * 480 - 470 = 490.
  const struct {
    engine::Vec2 at;
    RIPPLE_CHILD edge;
    engine::Vec2 mirrored;
  } cases[] = {{engine::Vec2(10, 240), RIPPLE_CHILD_LEFT, engine::Vec2(-10, 240)},
               {engine::Vec2(400, 470), RIPPLE_CHILD_TOP, engine::Vec2(400, 490)},
               {engine::Vec2(790, 240), RIPPLE_CHILD_RIGHT, engine::Vec2(810, 240)},
               {engine::Vec2(400, 10), RIPPLE_CHILD_BOTTOM, engine::Vec2(400, -10)}};
  for (const auto& c : cases) {
    PgeRippleSprite* w = PgeRippleSprite::rippleSpriteWithFile("menu_bg.png");
    ASSERT_NE(w, nullptr);
    scene->addChild(w);
    w->addRipple(c.at, RIPPLE_TYPE_GEL, 1.f);
    w->update(1.f / 60.f);  // radius 133 > 10: the copy on the first frame
    ASSERT_EQ(w->getRippleList().size(), 2u) << c.edge;
    const _rippleData& parent = w->getRippleList().front();
    const _rippleData& copy = w->getRippleList().back();
    EXPECT_TRUE(parent.childCreated[c.edge]);
    EXPECT_FALSE(copy.parent);
    EXPECT_EQ(copy.center, c.mirrored);
    EXPECT_FLOAT_EQ(copy.strength, 0.5f);
    EXPECT_FLOAT_EQ(copy.run_time, 0.25f);  // new copies are aged from the next frame
    EXPECT_EQ(copy.ripple_type, RIPPLE_TYPE_GEL);
    // After 41 updates the parent's time is 0.25 + 41 / 60 = 0.93, below 1.5, so it is still at
    // the front and no copy has died either. With many more frames the two counts could no longer
    // be compared.
    for (int i = 0; i < 40; ++i) {
      w->update(1.f / 60.f);
      int made = 0, edges = 0;
      for (const auto& r : w->getRippleList()) made += r.parent ? 0 : 1;
      for (bool e : w->getRippleList().front().childCreated) edges += e ? 1 : 0;
      ASSERT_TRUE(w->getRippleList().front().parent);
      // A copy never makes copies: every copy is one of the parent's edges.
      EXPECT_EQ(made, edges);
    }
    scene->removeChild(w, true);
  }
}

TEST_F(RippleSpriteTest, TheShaderGetsAtMostItsArraySizeTheNewestFirst) {
  engine::ShaderProgram* program = water->getShaderProgram();
  ASSERT_NE(program, nullptr);
  // These lie 100 to 119 above the bottom edge, inside the first radius of 133, so one update
  // mirrors each of them and the list holds 40. The last entry is then a copy, which is why the
  // newest is read from the list below.
  for (int i = 0; i < 20; ++i) water->addRipple(engine::Vec2(400, 100.f + i), RIPPLE_TYPE_WATER, 1.f);
  age(1.f / 60.f);
  EXPECT_GT(water->getRippleList().size(), 8u);
  EXPECT_EQ(water->getRipplesHandedToShader(), 8);
  ASSERT_NE(program->getRecordedUniform("ripple_num"), nullptr);
  EXPECT_FLOAT_EQ(program->getRecordedUniform("ripple_num")->at(0), 8.f);
  EXPECT_EQ(program->getRecordedUniform("ripples[8].center"), nullptr);
  // The newest ripple first.
  const auto* centre0 = program->getRecordedUniform("ripples[0].center");
  ASSERT_NE(centre0, nullptr);
  const _rippleData& newest = water->getRippleList().back();
  EXPECT_FLOAT_EQ(centre0->at(0), newest.center.x);
  EXPECT_FLOAT_EQ(centre0->at(1), newest.center.y);
  EXPECT_NE(program->getRecordedUniform("ripples[7].current_radius"), nullptr);
  EXPECT_FLOAT_EQ(program->getRecordedUniform("ripples[0].ripple_type")->at(0), 2.f);
}

TEST_F(RippleSpriteTest, WithNoRipplesTheUniformsAreNotTouched) {
  engine::ShaderProgram* program = water->getShaderProgram();
  ASSERT_NE(program, nullptr);
  const int before = program->getUniformSetCount();
  harness->step(10);
  EXPECT_EQ(program->getUniformSetCount(), before);
  water->addRipple(engine::Vec2(400, 240), RIPPLE_TYPE_WATER, 1.f);
  harness->step(1);  // the node's per-frame update runs
  EXPECT_GT(program->getUniformSetCount(), before);
}

TEST_F(RippleSpriteTest, AMissingPictureOrShaderFailsToBuild) {
  setResourceHooks(false);
  EXPECT_EQ(PgeRippleSprite::rippleSpriteWithFile("no_such_picture.png"), nullptr);
  // The fixture's sprite is already built, so the empty source meets only the next one. With the
  // hooks on again the picture is found, which leaves the shader as the cause of the failure.
  addFile("shaders/ripple.vsh", "");
  setResourceHooks(true);
  EXPECT_EQ(PgeRippleSprite::rippleSpriteWithFile("menu_bg.png"), nullptr);
}

}  // namespace
