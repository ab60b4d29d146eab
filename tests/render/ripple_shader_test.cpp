// The package's water-ripple shaders build with the framework's program class on GL ES 2.0 and
// displace the picture only while ripples live: a 100 x 100 grid of triangle strips drawn with
// client-side arrays through the custom-draw helpers, as the menu's ripple node draws it.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GlDraw.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

#ifndef VT_SOURCE_DIR
// Builds the ripple shader pair from its source files, draws a striped texture over a grid twice
// without ripples and once with one, and checks that only the ripple changes the picture while two
// opposite corners keep their red value. SetUp() reads the sources and skips the test if either is
// empty. Before draw() is called, the program must be linked with its attributes on slots 0, 2 and
// 4 and buildGrid() must have run, because draw() feeds those slots straight from the grid
// vectors.
#define VT_SOURCE_DIR "."
#endif

using rendertest::GlTest;
using rendertest::makePixels;

namespace {

std::string readSource(const std::string& relative) {
  std::ifstream in(std::string(VT_SOURCE_DIR) + "/" + relative);
  // A file that cannot be opened gives the same empty result as an empty one, and SetUp() treats
  // both as a reason to skip.
  if (!in) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RippleShader : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    vsh_ = readSource("assets/shaders/ripple.vsh");
    fsh_ = readSource("assets/shaders/ripple.fsh");
    if (vsh_.empty() || fsh_.empty()) GTEST_SKIP() << "assets/shaders/ripple.{vsh,fsh} not in the tree";
  }

  // Tesselates a w x h picture into kQuads x kQuads quads, one triangle strip per row.
  void buildGrid(float w, float h) {
    // Each strip has two vertices per column line: 101 x 2 = 202, so 100 strips hold 20200
    // vertices. Shared rows are stored twice.
    const int strip = (kQuads + 1) * 2;
    pos_.assign(static_cast<std::size_t>(kQuads * strip) * 2, 0.f);
    tex_.assign(pos_.size(), 0.f);
    edge_.assign(pos_.size() / 2, 0.f);
    for (int y = 0; y < kQuads; ++y) {
      for (int x = 0; x <= kQuads; ++x) {
        for (int k = 0; k < 2; ++k) {
          // Within a strip the vertices alternate between row y and row y + 1. For y 2, x 3, k 1
          // the index is 2 * 202 + 6 + 1 = 411.
          const std::size_t i = static_cast<std::size_t>(y * strip + 2 * x + k);
          const float u = static_cast<float>(x) / kQuads;
          const float v = static_cast<float>(y + k) / kQuads;
          pos_[2 * i] = u * w;
          pos_[2 * i + 1] = v * h;
          tex_[2 * i] = u;
          // The texture coordinate runs against y, since the picture's first row is its top while
          // y grows upwards.
          tex_[2 * i + 1] = 1.f - v;
          // Only the outline of the whole grid is flagged: the first and last column, the lower
          // vertices of the first strip and the upper ones of the last.
          edge_[i] = (x == 0 || x == kQuads || (y == 0 && k == 0) || (k == 1 && y == kQuads - 1)) ? 1.f : 0.f;
        }
      }
    }
  }

  rendertest::Picture draw(engine::ShaderProgram* p, engine::Texture* t, int ripples) {
    // An empty scene is made current, so no other node adds to the picture.
    harness().runScene(engine::Scene::create());
    gl().beginFrame();
    {
      engine::gl::CustomDraw scope(engine::AffineTransform::identity());
      // Uniform values go to the program in use, so this has to come before the uploads.
      p->use();
      p->uploadStandardUniforms();
      p->setUniform2f(p->getUniformLocation("texture_max"), 1.f, 1.f);
      p->setUniform1i(p->getUniformLocation("ripple_num"), ripples);
      for (int i = 0; i < ripples; ++i) {
        char name[64];
        // GL ES addresses members of a struct array one by one, each under its full name with the
        // index.
        std::snprintf(name, sizeof name, "ripples[%d].center", i);
        // The centre is given twice, in grid units here and in texture units below; both mean the
        // middle of the 800 x 480 grid and have to agree.
        p->setUniform2f(p->getUniformLocation(name), 400.f, 240.f);
        std::snprintf(name, sizeof name, "ripples[%d].coor_center", i);
        p->setUniform2f(p->getUniformLocation(name), 0.5f, 0.5f);
        std::snprintf(name, sizeof name, "ripples[%d].ripple_type", i);
        p->setUniform1i(p->getUniformLocation(name), 2);
        std::snprintf(name, sizeof name, "ripples[%d].run_time", i);
        p->setUniform1f(p->getUniformLocation(name), 0.5f);
        std::snprintf(name, sizeof name, "ripples[%d].current_radius", i);
        p->setUniform1f(p->getUniformLocation(name), 180.f);
      }
      engine::gl::bindTexture2D(t);
      engine::gl::setBlendFunc(engine::BlendFunc::alphaPremultiplied());
      glEnableVertexAttribArray(0);
      glEnableVertexAttribArray(2);
      glEnableVertexAttribArray(4);
      // These are client-side arrays: GL reads the vectors when drawing, so they must not be
      // resized before the draw calls are done.
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos_.data());
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, tex_.data());
      glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, 0, edge_.data());
      const int strip = (kQuads + 1) * 2;
      // Each row is a draw call of its own; one long strip would add triangles joining the end of
      // a row to the start of the next.
      for (int y = 0; y < kQuads; ++y) glDrawArrays(GL_TRIANGLE_STRIP, y * strip, strip);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    gl().endFrame();
    return capture();
  }

  static constexpr int kQuads = 100;
  std::string vsh_, fsh_;
  std::vector<float> pos_, tex_, edge_;
};

TEST_F(RippleShader, BuildsAndDisplacesOnlyWhileRipplesLive) {
  engine::ShaderProgram* p = engine::ShaderProgram::createWithSources(vsh_, fsh_);
  ASSERT_NE(p, nullptr) << "the package's ripple shaders do not compile";
  // Holds the program for the whole test, across the scenes that draw() runs.
  engine::RefPtr<engine::ShaderProgram> keep(p);
  // Attribute slots take effect when the program is linked, so they are set before link().
  p->addAttribute("a_position", 0);
  p->addAttribute("a_texCoord", 2);
  p->addAttribute("a_edge", 4);
  ASSERT_TRUE(p->link());
  p->lookupStandardUniforms();
  // GL reports -1 for a uniform that is absent or that the linker dropped as unused.
  EXPECT_GE(p->getMvpLocation(), 0);
  EXPECT_GE(p->getUniformLocation("texture_max"), 0);
  EXPECT_GE(p->getUniformLocation("ripple_num"), 0);
  EXPECT_GE(p->getUniformLocation("ripples[0].current_radius"), 0);

  // Stripes, so a displaced lookup shows.
  auto px = makePixels(64, 64, [](int x, int) {
    // Stripes are 4 texels wide, which is 50 units on the 800-wide grid.
    return (x / 4) % 2 ? engine::Color4B(250, 250, 250, 255) : engine::Color4B(20, 60, 160, 255);
  });
  engine::RefPtr<engine::Texture> t(engine::Texture::createWithData(px.data(), 64, 64));
  buildGrid(800, 480);
  const rendertest::Picture still = draw(p, t.get(), 0);
  // Two equal frames without ripples show that drawing is repeatable, so the difference in the
  // third comes from the ripple.
  const rendertest::Picture again = draw(p, t.get(), 0);
  const rendertest::Picture rippled = draw(p, t.get(), 1);
  EXPECT_EQ(still.rgba, again.rgba);
  EXPECT_NE(still.rgba, rippled.rgba);
  // The border carries edge flag 1: the corners stay where they are.
  EXPECT_EQ(still.at(0, 0).r, rippled.at(0, 0).r);
  EXPECT_EQ(still.at(kWidth - 1, kHeight - 1).r, rippled.at(kWidth - 1, kHeight - 1).r);
}

}  // namespace
