// Without a GL renderer (logic tests) shader programs never touch GL: they build, hand out
// stable locations and record the uniforms they are given.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"

namespace {

// Runs ShaderProgram, ShaderCache and the custom draw helpers while gl::isAvailable() is false,
// and judges a program by what it recorded. Setters store floats that are looked up by uniform
// name, and each call is counted. A program is created, given its attributes, linked, asked for
// locations, used, and then given uniforms. The cache, overlay and current matrix are shared by
// the whole process, so tests that change them put them back at the end.
TEST(ShaderRecording, ProgramsBuildAndRecordWithoutGl) {
  ASSERT_FALSE(engine::gl::isAvailable());
  engine::ShaderProgram* p = engine::ShaderProgram::createWithSources("vertex", "fragment");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isRecordingOnly());
  p->addAttribute("a_edge", 4);
  EXPECT_TRUE(p->link());
  const int a = p->getUniformLocation("ripple_num");
  const int b = p->getUniformLocation("ripples[0].center");
  // GL uses -1 for a uniform that isn't found, so a usable location is 0 or more.
  EXPECT_GE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(p->getUniformLocation("ripple_num"), a);
  p->use();
  p->setUniform1i(a, 3);
  p->setUniform2f(b, 10.f, 20.f);
  // Replaces the recorded pair but still counts as a call: two names are recorded, yet the set
  // count ends at 3.
  p->setUniform2f(b, 11.f, 21.f);
  ASSERT_NE(p->getRecordedUniform("ripple_num"), nullptr);
  EXPECT_EQ(*p->getRecordedUniform("ripple_num"), std::vector<float>{3.f});
  EXPECT_EQ(*p->getRecordedUniform("ripples[0].center"), (std::vector<float>{11.f, 21.f}));
  // A uniform that was never set gives null, not an empty vector.
  EXPECT_EQ(p->getRecordedUniform("never_set"), nullptr);
  EXPECT_EQ(p->getUniformSetCount(), 3);
  engine::ShaderCache::instance()->reset();
}

TEST(ShaderRecording, ProgramsFromFilesGoThroughTheSearchPaths) {
  engine::FileUtils* files = engine::FileUtils::instance();
  files->addOverlayFile("shaders/test.vsh", std::string("attribute vec2 a_position; void main() {}"));
  files->addOverlayFile("shaders/test.fsh", std::string("void main() {}"));
  engine::ShaderProgram* p = engine::ShaderProgram::create("shaders/test.vsh", "shaders/test.fsh");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->link());
  engine::LogCapture log;
  // One readable file isn't enough: with the fragment file missing the result is null, and the log
  // names the path.
  EXPECT_EQ(engine::ShaderProgram::create("shaders/test.vsh", "shaders/missing.fsh"), nullptr);
  EXPECT_TRUE(log.contains("shaders/missing.fsh"));
  files->clearOverlay();
  engine::AutoreleasePool::instance()->clear();
}

TEST(ShaderRecording, EmptySourceFails) {
  EXPECT_EQ(engine::ShaderProgram::createWithSources("", "fragment"), nullptr);
}

TEST(ShaderRecording, CustomDrawHelpersAreHarmlessWithoutGl) {
  engine::gl::beginCustomDraw(engine::AffineTransform(1, 0, 0, 1, 100, 50));
  // Projection of the 800 x 480 design space times the translation: (0, 0) lands at x = 100.
  const engine::Vec2 p = engine::gl::currentMvp().transformPoint(0, 0);
  // Maps 0..800 to -1..1: x = 100 gives 0.25 - 1 = -0.75, and y = 50 of 480 gives about -0.79.
  EXPECT_NEAR(p.x, 2.f * 100.f / 800.f - 1.f, 1e-6);
  EXPECT_NEAR(p.y, 2.f * 50.f / 480.f - 1.f, 1e-6);
  engine::gl::bindTexture2D(nullptr);
  ENGINE_CHECK_GL_ERROR();
  engine::gl::endCustomDraw();
  // The translation ends with endCustomDraw, so x = 0 is back at the left edge, -1.
  const engine::Vec2 q = engine::gl::currentMvp().transformPoint(0, 0);
  EXPECT_NEAR(q.x, -1.f, 1e-6);
}

TEST(ShaderRecording, BuiltinProgramsExistInBothModes) {
  EXPECT_NE(engine::ShaderCache::instance()->getProgram(engine::ShaderCache::kProgramTextured), nullptr);
  EXPECT_NE(engine::ShaderCache::instance()->getProgram(engine::ShaderCache::kProgramColor), nullptr);
  EXPECT_EQ(engine::ShaderCache::instance()->getProgram("nothing"), nullptr);
  engine::ShaderCache::instance()->reset();
}

}  // namespace
