// The game's frames stay within their draw-call budget: the game scene on the software GL, the
// player firing every 12 frames (birds of every sheet, shots, nets, coins with their sparkle
// trails, the HUD), every frame of the run from the first one takes at most kBudget draw calls
// (batches of one texture each, see GlRenderer.h; the HUD, coins, nets, cannons,
// particles and digits share one page of the package, the birds another, see assets/SHEETS.md; the
// labels' glyphs share the glyph atlas's page). The draw calls of the frame that takes the most are
// printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/TouchScript.h"

#ifndef VT_BUDGET_DIR
#define VT_BUDGET_DIR "draw-call-budget"
#endif

namespace {

// The draw calls of the frame just drawn, one line each: the textures they sample, blend, quads.
std::string describeBatches(const engine::GlRenderer& gl) {
  std::string out;
  for (const engine::GlRenderer::DrawnBatch& b : gl.getBatchLog()) {
    std::string names;
    for (unsigned name : b.textures) {
      std::string what = "(colour)";
      for (engine::Texture* t : engine::Texture::getLiveTextures()) {
        if (t->getGlName() != name) continue;
        const std::string& path = t->getPath();
        what = path.empty() ? "(made at run time " + std::to_string(t->getPixelsWide()) + "x" +
                                  std::to_string(t->getPixelsHigh()) + ")"
                            : path.substr(path.find_last_of('/') + 1);
      }
      names += (names.empty() ? "" : " + ") + what;
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %-44s blend %04x/%04x %4zu quads\n", names.empty() ? "(colour)" : names.c_str(),
                  b.blend.src, b.blend.dst, b.quads);
    out += line;
  }
  return out;
}

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kFrames = 600;
constexpr int kBudget = 12;  // 8 at most today

TEST(DrawCallBudget, EveryFrameOfAFiringGameStaysWithinTheBudget) {
  const std::string dir = VT_BUDGET_DIR;
  const std::string taps = dir + "-taps.txt";
  std::filesystem::remove_all(dir);  // every run starts from a new record
  ASSERT_TRUE(hosts::writeFiringScript(taps, 12, kFrames)) << taps;

  hosts::EglOffscreen egl;
  ASSERT_TRUE(egl.create(kWidth, kHeight)) << "no GL ES 2.0 context (EGL surfaceless platform)";
  engine::GlRenderer gl;
  gl.setBatchLogEnabled(true);
  gl.setDefaultFramebuffer(egl.getFramebuffer());
  gl.setViewportSize(kWidth, kHeight);
  ASSERT_TRUE(gl.init());
  engine::Renderer::install(&gl);
  gl.setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl.renderTargets());

  hosts::HostOptions options;
  options.scene = "game";
  options.lang = "en";
  options.hasClock = true;
  options.clockMs = 1700000000000L;
  options.dataDir = dir + "/data";
  options.touchesFile = taps;
  int most = 0, mostFrame = 0;
  std::string mostBatches;
  {
    hosts::GameHost host(options);
    host.configure(/*simulatedClock=*/true);
    ASSERT_TRUE(host.launch());
    for (int frame = 1; frame <= kFrames; ++frame) {
      host.injectScripted(frame);
      engine::Director::instance()->frame(1.f / 60.f);
      if (gl.getDrawCallCount() > most) {
        most = gl.getDrawCallCount();
        mostFrame = frame;
        mostBatches = describeBatches(gl);
      }
    }
    host.shutdown();
  }
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  std::printf("at most %d draw calls (frame %d):\n%s", most, mostFrame, mostBatches.c_str());
  EXPECT_GT(most, 1) << "nothing was drawn";
  EXPECT_LE(most, kBudget) << "frame " << mostFrame;
}

}  // namespace
