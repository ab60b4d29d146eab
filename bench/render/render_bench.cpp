// Cost of drawing one busy frame on the software GL ES 2.0 context (800 x 480, EGL surfaceless):
// 60 animated sprites with their shadows, 20 particle systems and a HUD of 40 sprites and
// labels. The same scene is drawn with batching on and off; draw calls and CPU time per frame
// are printed side by side at the end, with the time from nothing to the first frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystemQuad.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "engine/text/LabelTTF.h"
#include "hosts/common/EglOffscreen.h"

namespace {

// llvmpipe rasterises on worker threads; waiting for it charges each frame its own work.
void glFinishForTiming() { glFinish(); }

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kBirds = 60;
constexpr int kParticleSystems = 20;
constexpr int kHudSprites = 30;
constexpr int kHudLabels = 10;
constexpr int kFramesPerBird = 4;
constexpr float kDt = 1.f / 60.f;

std::vector<std::uint8_t> pixels(int w, int h, std::uint8_t seed) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (std::size_t i = 0; i < p.size(); i += 4) {
    p[i] = static_cast<std::uint8_t>(i * 7 + seed);
    p[i + 1] = static_cast<std::uint8_t>(i * 3);
    p[i + 2] = seed;
    p[i + 3] = static_cast<std::uint8_t>((i / 4) % 3 == 0 ? 0 : 255);
  }
  return p;
}

// A scene like a busy moment of the hunting field: birds share one atlas, shadows are the same
// frames tinted black, particles share a dot picture, the HUD has its own atlas and labels.
class BusyFrame {
 public:
  explicit BusyFrame(engine::Scene* scene) {
    auto birdPx = pixels(256, 64, 90);
    engine::Texture* birds = engine::Texture::createWithData(birdPx.data(), 256, 64);
    auto hudPx = pixels(128, 128, 200);
    engine::Texture* hud = engine::Texture::createWithData(hudPx.data(), 128, 128);
    auto dotPx = pixels(16, 16, 255);
    engine::Texture* dot = engine::Texture::createWithData(dotPx.data(), 16, 16);
    for (int i = 0; i < kBirds; ++i) {
      engine::Sprite* shadow = engine::Sprite::createWithTexture(birds, engine::Rect(0, 0, 64, 64));
      shadow->setColor(engine::Color3B(0, 0, 0));
      shadow->setOpacity(90);
      engine::Sprite* bird = engine::Sprite::createWithTexture(birds, engine::Rect(0, 0, 64, 64));
      scene->addChild(shadow);
      scene->addChild(bird);
      birds_.push_back({bird, shadow, static_cast<float>(i)});
    }
    for (int i = 0; i < kParticleSystems; ++i) {
      engine::ParticleSystemQuad* p = engine::ParticleSystemQuad::createWithTotalParticles(50);
      p->setRandomSeed(static_cast<unsigned long long>(i + 1));
      p->setTexture(dot);
      p->setDuration(engine::ParticleSystem::kDurationInfinity);
      p->setEmissionRate(80);
      p->setLife(0.6f);
      p->setSpeed(120);
      p->setAngleVar(180);
      p->setStartSize(12);
      p->setEndSize(4);
      p->setPosition(40.f + 38.f * i, 120.f + 10.f * (i % 5));
      scene->addChild(p);
    }
    for (int i = 0; i < kHudSprites; ++i) {
      engine::Sprite* s = engine::Sprite::createWithTexture(hud, engine::Rect(32.f * (i % 4), 0, 32, 32));
      s->setPosition(20.f + 26.f * i, i % 2 ? 460.f : 20.f);
      scene->addChild(s, 10);
    }
    for (int i = 0; i < kHudLabels; ++i) {
      engine::LabelTTF* l = engine::LabelTTF::create("Gold " + std::to_string(1000 * i), "", 20);
      l->setPosition(60.f + 75.f * i, 440.f);
      scene->addChild(l, 10);
      labels_.push_back(l);
    }
  }

  // Moves and flaps every bird, and changes a label, as a frame of play would.
  void animate(int frame) {
    for (Bird& b : birds_) {
      const float t = static_cast<float>(frame) * kDt + b.phase;
      const float x = std::fmod(40.f + 90.f * t + 13.f * b.phase, 840.f) - 20.f;
      const float y = 200.f + 150.f * std::sin(0.7f * b.phase + 0.5f * t);
      const int f = (frame / 6 + static_cast<int>(b.phase)) % kFramesPerBird;
      const engine::Rect r(64.f * f, 0, 64, 64);
      b.bird->setTextureRect(r);
      b.shadow->setTextureRect(r);
      b.bird->setPosition(x, y);
      b.shadow->setPosition(x + 12.f, y - 40.f);
      b.bird->setRotation(10.f * std::sin(t));
    }
    if (frame % 30 == 0)
      labels_[static_cast<std::size_t>(frame / 30) % labels_.size()]->setString(std::to_string(frame));
  }

 private:
  struct Bird {
    engine::Sprite* bird;
    engine::Sprite* shadow;
    float phase;
  };
  std::vector<Bird> birds_;
  std::vector<engine::LabelTTF*> labels_;
};

struct Figures {
  double cpuMsPerFrame = 0;
  double wallMsPerFrame = 0;
  double drawCalls = 0;
  double quads = 0;
};
Figures g_batched, g_unbatched;
double g_startupMs = 0;

hosts::EglOffscreen& context() {
  static hosts::EglOffscreen egl;
  return egl;
}

void runFrames(benchmark::State& state, bool batching, Figures* out) {
  engine::testing::Harness harness(engine::testing::Harness::kDefaultStartMs, kWidth, kHeight);
  engine::GlRenderer gl;
  gl.setDefaultFramebuffer(context().getFramebuffer());
  gl.setViewportSize(kWidth, kHeight);
  if (!gl.init()) {
    state.SkipWithError("no GL renderer");
    return;
  }
  engine::Renderer::install(&gl);
  gl.setBatchingEnabled(batching);
  {
    engine::Scene* scene = engine::Scene::create();
    std::unique_ptr<BusyFrame> busy(new BusyFrame(scene));
    harness.runScene(scene);
    harness.step(30);  // particles fill up
    int frame = 30;
    for (auto _ : state) {
      busy->animate(frame++);
      engine::Director::instance()->frame(kDt);
      glFinishForTiming();
    }
    state.counters["draw_calls"] = gl.getDrawCallCount();
    state.counters["quads"] = static_cast<double>(gl.getQuadCount());
    out->drawCalls = gl.getDrawCallCount();
    out->quads = static_cast<double>(gl.getQuadCount());
  }
  harness.resetEngine();
  engine::TextureCache::instance()->reset();
  engine::ShaderCache::instance()->reset();
  engine::Renderer::install(nullptr);
}

void BM_BusyFrameBatched(benchmark::State& state) { runFrames(state, true, &g_batched); }
void BM_BusyFrameUnbatched(benchmark::State& state) { runFrames(state, false, &g_unbatched); }
BENCHMARK(BM_BusyFrameBatched)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BusyFrameUnbatched)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Collects the per-iteration CPU time of each run for the closing table.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // In the run's time unit (ms). CPU time is this thread's; the rasteriser's worker threads
      // show in the wall time.
      Figures* f = r.benchmark_name().find("Unbatched") != std::string::npos ? &g_unbatched : &g_batched;
      f->cpuMsPerFrame = r.GetAdjustedCPUTime();
      f->wallMsPerFrame = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto t0 = std::chrono::steady_clock::now();
  if (!context().create(kWidth, kHeight)) {
    std::fprintf(stderr, "render_bench: no surfaceless EGL context\n");
    return 1;
  }
  {
    // Start-up to the first frame: context, renderer, scene, one drawn frame read back.
    engine::testing::Harness harness(engine::testing::Harness::kDefaultStartMs, kWidth, kHeight);
    engine::GlRenderer gl;
    gl.setDefaultFramebuffer(context().getFramebuffer());
    gl.setViewportSize(kWidth, kHeight);
    gl.init();
    engine::Renderer::install(&gl);
    engine::Scene* scene = engine::Scene::create();
    std::unique_ptr<BusyFrame> busy(new BusyFrame(scene));
    harness.runScene(scene);
    (void)context().readPixels();
    g_startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    harness.resetEngine();
    engine::TextureCache::instance()->reset();
    engine::ShaderCache::instance()->reset();
    engine::Renderer::install(nullptr);
  }
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nBusy frame at %dx%d (%d birds + shadows, %d particle systems, %d HUD sprites + %d labels), %s\n",
              kWidth, kHeight, kBirds, kParticleSystems, kHudSprites, kHudLabels, context().getRendererName().c_str());
  std::printf("%-22s %12s %12s\n", "", "batched", "unbatched");
  std::printf("%-22s %12.0f %12.0f\n", "draw calls per frame", g_batched.drawCalls, g_unbatched.drawCalls);
  std::printf("%-22s %12.0f %12.0f\n", "quads per frame", g_batched.quads, g_unbatched.quads);
  std::printf("%-22s %12.3f %12.3f\n", "CPU ms per frame", g_batched.cpuMsPerFrame, g_unbatched.cpuMsPerFrame);
  std::printf("%-22s %12.3f %12.3f\n", "wall ms per frame", g_batched.wallMsPerFrame, g_unbatched.wallMsPerFrame);
  std::printf("start-up to first frame: %.1f ms\n", g_startupMs);
  return 0;
}
