// Cost of one frame of the main menu on the software GL ES 2.0 context (800 x 480, EGL
// surfaceless) with the generated package: the ripple water with ripples running (a new one
// every 0.3 s, as a finger moving over the water makes them, plus their reflections), the three
// flocks, the title and the bottom bar. Prints CPU and wall time per frame and the draw calls
// (the renderer's batches plus the water's own indexed strip).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MenuScene.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "hosts/common/DesktopPlatformBackend.h"
#include "hosts/common/EglOffscreen.h"
#include "menu/MenuLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/PgeRippleSprite.h"
#include "tests/support/GameWorld.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR "package"
#endif

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr float kDt = 1.f / 60.f;

// Carries results out of functions that the benchmark library calls: BM_MenuWithRipples leaves the
// counts here, Collector the times, and main prints them afterwards. A later run overwrites an
// earlier one.
struct Figures {
  double cpuMs = 0, wallMs = 0, rendererCalls = 0, liveRipples = 0, handed = 0;
} g_menu;

// One context for the whole process, built at the first call; main must have called create on it
// before the benchmark draws.
hosts::EglOffscreen& context() {
  static hosts::EglOffscreen egl;
  return egl;
}

void BM_MenuWithRipples(benchmark::State& state) {
  engine::RecordingAudioBackend audio;
  hosts::DesktopPlatformBackend platform;
  platform.setDesktopDefaults();
  const std::string folder = vttest::enterGameWorld("menu-bench", &audio, &platform);
  engine::FileUtils::instance()->setResourceRoot(VT_PACKAGE_DIR);
  engine::FileUtils::instance()->setSearchPaths({"android"});
  {
    engine::testing::Harness harness(engine::testing::Harness::kDefaultStartMs, kWidth, kHeight);
    engine::GlRenderer gl;
    gl.setDefaultFramebuffer(context().getFramebuffer());
    gl.setViewportSize(kWidth, kHeight);
    if (!gl.init()) {
      state.SkipWithError("no GL renderer");
      return;
    }
    engine::Renderer::install(&gl);
    gl.setWindowView(engine::Director::instance()->getGlView());
    engine::RenderTargetBackend::install(&gl.renderTargets());
    GameData::shareData()->lastLogOnDay = static_cast<int>(engine::testing::Harness::kDefaultStartMs / 86400000);
    MenuScene* scene = MenuScene::create();
    if (!scene || !scene->getMenuLayer()->getRippleBackground()) {
      state.SkipWithError("no menu with ripple water (package missing?)");
    } else {
      harness.runScene(scene);
      harness.step(60, kDt);
      PgeRippleSprite* water = scene->getMenuLayer()->getRippleBackground();
      int frame = 0;
      for (auto _ : state) {
        if (frame++ % 18 == 0) {
          water->addRipple(engine::Vec2(100.f + static_cast<float>((frame * 37) % 600), 100.f + (frame % 5) * 50.f),
                           RIPPLE_TYPE_WATER, 1.f);
        }
        engine::Director::instance()->frame(kDt);
        glFinish();
      }
      g_menu.rendererCalls = gl.getDrawCallCount();
      g_menu.liveRipples = static_cast<double>(water->getRippleList().size());
      g_menu.handed = water->getRipplesHandedToShader();
      state.counters["draw_calls"] = g_menu.rendererCalls + 1;
    }
    engine::RenderTargetBackend::install(nullptr);
    engine::Renderer::install(nullptr);
    vttest::purgeGameSingletons();
  }
  vttest::leaveGameWorld(folder);
}
BENCHMARK(BM_MenuWithRipples)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      g_menu.cpuMs = r.GetAdjustedCPUTime();
      g_menu.wallMs = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!context().create(kWidth, kHeight)) {
    std::fprintf(stderr, "menu_bench: no surfaceless EGL context\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nMain menu at %dx%d with ripples running, %s\n", kWidth, kHeight, context().getRendererName().c_str());
  std::printf("%-34s %10.0f\n", "draw calls per frame (incl. water)", g_menu.rendererCalls + 1);
  std::printf("%-34s %10.0f (%0.f handed to the shader)\n", "live ripples at the end", g_menu.liveRipples,
              g_menu.handed);
  std::printf("%-34s %10.3f\n", "CPU ms per frame", g_menu.cpuMs);
  std::printf("%-34s %10.3f  (60 fps needs < 16.7)\n", "wall ms per frame", g_menu.wallMs);
  return 0;
}
