// The renderer on a real busy frame of the game, against SDL2's own 2D renderer.
//
// 1. The game scene runs on the null renderer for a few hundred frames with the player firing
//    every 12 frames (birds of the three sheets with shadows, bullets, nets, particles, coins, the
//    HUD and its labels); a recording renderer keeps every quad submitted in the frame with the
//    most texture and blend changes.
// 2. That frame is drawn again and again, on the software GL ES 2.0 context (EGL surfaceless,
//    800 x 480), through our GL renderer, our GL renderer with batching off, and SDL2's renderer
//    (its GLES2 back end, SDL's offscreen video driver) with the same textures, blend functions
//    and vertices. Main-thread CPU time per frame and draw calls are printed side by side; for
//    SDL the draw calls are the runs of one texture and blend mode its command queue can merge.
// 3. The headless host runs the splash, menu and game scenes (by their scene names) for 600
//    frames each and the peak resident memory of each run is printed.
//
//   build/bin/render_bench [frames-to-time]      (default 300)
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "hosts/common/ChildProcess.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/TouchScript.h"

#ifndef VT_HEADLESS_BIN
#define VT_HEADLESS_BIN "vantrel-headless"
#endif

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr float kDt = 1.f / 60.f;
constexpr int kWarmUpFrames = 240;  // the field fills with birds and the first catches pay
constexpr int kRecordFrames = 360;  // frames searched for the busiest one
constexpr int kMemoryFrames = 600;
constexpr long kClockMs = 1700000000000L;

struct Call {
  engine::RefPtr<engine::Texture> texture;
  std::vector<engine::Quad> quads;
  engine::BlendFunc blend;
};

// Keeps what one frame submits.
class RecordingRenderer : public engine::Renderer {
 public:
  void beginFrame() override { calls.clear(); }
  void drawQuads(const engine::Texture* texture, const engine::Quad* quads, std::size_t n, engine::BlendFunc blend,
                 engine::ShaderProgram*) override {
    Call c;
    c.texture = const_cast<engine::Texture*>(texture);
    c.quads.assign(quads, quads + n);
    c.blend = blend;
    calls.push_back(std::move(c));
  }
  std::vector<Call> calls;
};

// Runs of one texture and one blend function in submission order: the draw calls of a batcher
// that joins only neighbours (SDL's command queue, our renderer before several units per batch).
int runsOf(const std::vector<Call>& calls) {
  int runs = 0;
  const engine::Texture* texture = nullptr;
  engine::BlendFunc blend{0, 0};
  for (const Call& c : calls) {
    if (runs == 0 || c.texture.get() != texture || c.blend != blend) ++runs;
    texture = c.texture.get();
    blend = c.blend;
  }
  return runs;
}

std::size_t quadsOf(const std::vector<Call>& calls) {
  std::size_t n = 0;
  for (const Call& c : calls) n += c.quads.size();
  return n;
}

// The busiest frame of a game with the player firing, and a copy of every texture's pixels
// (file textures give theirs to the GL once our renderer uploads them).
struct Recording {
  std::vector<Call> calls;
  std::vector<std::vector<Call>> frames;  // every recorded frame of the run
  std::map<const engine::Texture*, std::vector<std::uint8_t>> pixels;
  int frame = 0;
};

Recording recordBusyFrame(const std::string& workDir) {
  Recording rec;
  hosts::HostOptions options;
  options.scene = "game";
  options.lang = "en";
  options.hasClock = true;
  options.clockMs = kClockMs;
  options.dataDir = workDir + "/data-record";
  options.touchesFile = workDir + "/taps.txt";
  RecordingRenderer recorder;
  engine::Renderer::install(&recorder);
  {
    hosts::GameHost host(options);
    host.configure(/*simulatedClock=*/true);
    if (!host.launch()) {
      host.shutdown();
      engine::Renderer::install(nullptr);
      return rec;
    }
    int best = -1;
    for (int frame = 1; frame <= kWarmUpFrames + kRecordFrames; ++frame) {
      host.injectScripted(frame);
      engine::Director::instance()->frame(kDt);
      if (frame <= kWarmUpFrames) continue;
      rec.frames.push_back(recorder.calls);
      const int runs = runsOf(recorder.calls);
      if (runs > best) {
        best = runs;
        rec.calls = recorder.calls;
        rec.frame = frame;
      }
    }
    for (const Call& c : rec.calls) {
      if (c.texture && !rec.pixels.count(c.texture.get())) rec.pixels[c.texture.get()] = c.texture->getPixels();
    }
    host.shutdown();
  }
  engine::Renderer::install(nullptr);
  return rec;
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Figures {
  double cpuMsPerFrame = 0;
  int drawCalls = 0;
  int mostDrawCalls = 0;  // over every recorded frame of the run
  double meanDrawCalls = 0;
  engine::GlRenderer::BatchBreaks breaks;
};

Figures drawOurs(const Recording& rec, hosts::EglOffscreen& egl, bool batching, int frames) {
  Figures f;
  engine::GlRenderer gl;
  gl.setDefaultFramebuffer(egl.getFramebuffer());
  gl.setViewportSize(kWidth, kHeight);
  if (!gl.init()) return f;
  engine::Renderer::install(&gl);
  gl.setBatchingEnabled(batching);
  auto draw = [&](const std::vector<Call>& calls) {
    gl.beginFrame();
    for (const Call& c : calls) gl.drawQuads(c.texture.get(), c.quads.data(), c.quads.size(), c.blend, nullptr);
    gl.endFrame();
    glFinish();  // the swap of a window host
  };
  auto frame = [&]() { draw(rec.calls); };
  long total = 0;
  for (const std::vector<Call>& calls : rec.frames) {
    draw(calls);
    f.mostDrawCalls = std::max(f.mostDrawCalls, gl.getDrawCallCount());
    total += gl.getDrawCallCount();
  }
  if (!rec.frames.empty()) f.meanDrawCalls = static_cast<double>(total) / static_cast<double>(rec.frames.size());
  for (int i = 0; i < 10; ++i) frame();  // uploads and shader variants out of the way
  const double t0 = threadCpuMs();
  for (int i = 0; i < frames; ++i) frame();
  f.cpuMsPerFrame = (threadCpuMs() - t0) / frames;
  f.drawCalls = gl.getDrawCallCount();
  f.breaks = gl.getBatchBreaks();
  engine::Renderer::install(nullptr);
  return f;
}

SDL_BlendMode sdlBlend(engine::BlendFunc b) {
  auto factor = [](unsigned gl) {
    switch (gl) {
      case GL_ZERO:
        return SDL_BLENDFACTOR_ZERO;
      case GL_ONE:
        return SDL_BLENDFACTOR_ONE;
      case GL_SRC_ALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
      case GL_ONE_MINUS_SRC_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
      case GL_DST_COLOR:
        return SDL_BLENDFACTOR_DST_COLOR;
      default:
        return SDL_BLENDFACTOR_ONE;
    }
  };
  return SDL_ComposeCustomBlendMode(factor(b.src), factor(b.dst), SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// The same frame through SDL_RenderGeometry: one call per recorded submission, positions turned
// from design points (origin bottom left) into window pixels (origin top left).
Figures drawSdl(const Recording& rec, int frames, std::string* name) {
  Figures f;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "render_bench: SDL: %s\n", SDL_GetError());
    return f;
  }
  SDL_Window* window = SDL_CreateWindow("render_bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "render_bench: SDL renderer: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return f;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  *name = info.name ? info.name : "?";
  std::map<const engine::Texture*, SDL_Texture*> textures;
  for (const auto& kv : rec.pixels) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       kv.first->getPixelsWide(), kv.first->getPixelsHigh());
    if (!t) continue;
    SDL_UpdateTexture(t, nullptr, kv.second.data(), kv.first->getPixelsWide() * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures[kv.first] = t;
  }
  // Vertices and indices made once, as a game keeping its geometry would.
  struct Submission {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  std::vector<Submission> subs;
  const float sx = static_cast<float>(kWidth) / 800.f, sy = static_cast<float>(kHeight) / 480.f;
  for (const Call& c : rec.calls) {
    Submission s;
    auto it = textures.find(c.texture.get());
    s.texture = it == textures.end() ? nullptr : it->second;
    s.blend = sdlBlend(c.blend);
    for (const engine::Quad& q : c.quads) {
      const int base = static_cast<int>(s.vertices.size());
      for (const engine::QuadVertex* v : {&q.bl, &q.br, &q.tr, &q.tl}) {
        SDL_Vertex sv;
        sv.position = SDL_FPoint{v->x * sx, static_cast<float>(kHeight) - v->y * sy};
        sv.color = SDL_Color{v->color.r, v->color.g, v->color.b, v->color.a};
        sv.tex_coord = SDL_FPoint{v->u, v->v};
        s.vertices.push_back(sv);
      }
      for (int i : {0, 1, 2, 2, 3, 0}) s.indices.push_back(base + i);
    }
    subs.push_back(std::move(s));
  }
  auto frame = [&]() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Submission& s : subs) {
      if (s.texture) {
        SDL_SetTextureBlendMode(s.texture, s.blend);
      } else {
        SDL_SetRenderDrawBlendMode(renderer, s.blend);
      }
      SDL_RenderGeometry(renderer, s.texture, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                         static_cast<int>(s.indices.size()));
    }
    SDL_RenderFlush(renderer);
    glFinish();  // SDL's context is current: the same wait as for our renderer
  };
  for (int i = 0; i < 10; ++i) frame();
  const double t0 = threadCpuMs();
  for (int i = 0; i < frames; ++i) frame();
  f.cpuMsPerFrame = (threadCpuMs() - t0) / frames;
  f.drawCalls = runsOf(rec.calls);
  for (auto& kv : textures) SDL_DestroyTexture(kv.second);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return f;
}

long peakMemoryKb(const std::string& scene, const std::string& workDir, const std::string& taps) {
  std::vector<std::string> args = {
      VT_HEADLESS_BIN,          "--scene", scene, "--frames", std::to_string(kMemoryFrames), "--clock",
      std::to_string(kClockMs), "--lang",  "en",  "--data",   workDir + "/data-" + scene};
  if (scene == "game") {
    args.push_back("--touches");
    args.push_back(taps);
  }
  const hosts::ChildResult r = hosts::runChild(args);
  return r.exitCode == 0 ? r.peakResidentKb : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const std::string workDir = (std::filesystem::temp_directory_path() / "vt_render_bench").string();
  std::filesystem::remove_all(workDir);  // every run starts from a new record
  std::filesystem::create_directories(workDir);
  // The SDL renderer needs its own GL context: the offscreen video driver (EGL) unless the
  // caller chose another.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);

  // The headless host's memory first: the child is forked from this process while it is still
  // small, so its peak is its own.
  const std::string taps = workDir + "/taps.txt";
  hosts::writeFiringScript(taps, 12, kMemoryFrames);
  std::vector<std::pair<std::string, long>> memory;
  for (const char* scene : {"splash", "menu", "game"}) memory.emplace_back(scene, peakMemoryKb(scene, workDir, taps));

  hosts::EglOffscreen egl;
  if (!egl.create(kWidth, kHeight)) {
    std::fprintf(stderr, "render_bench: no surfaceless EGL context\n");
    return 1;
  }
  const std::string glName = egl.getRendererName();
  const Recording rec = recordBusyFrame(workDir);
  const Figures batched = drawOurs(rec, egl, true, frames);
  const Figures unbatched = drawOurs(rec, egl, false, frames);
  std::string sdlName;
  const Figures sdl = drawSdl(rec, frames, &sdlName);

  std::printf("Busy game frame %d (player firing every 12 frames): %zu submissions, %zu quads, %zu textures\n",
              rec.frame, rec.calls.size(), quadsOf(rec.calls), rec.pixels.size());
  std::printf("drawn %d times at %dx%d on %s\n\n", frames, kWidth, kHeight, glName.c_str());
  std::printf("| renderer | draw calls per frame | main-thread CPU ms per frame |\n|---|---:|---:|\n");
  std::printf("| ours, batching on | %d | %.3f |\n", batched.drawCalls, batched.cpuMsPerFrame);
  std::printf("| ours, batching off | %d | %.3f |\n", unbatched.drawCalls, unbatched.cpuMsPerFrame);
  std::printf("| SDL2 SDL_Renderer (%s) | %d (runs) | %.3f |\n", sdlName.c_str(), sdl.drawCalls, sdl.cpuMsPerFrame);
  int mostRuns = 0;
  for (const std::vector<Call>& calls : rec.frames) mostRuns = std::max(mostRuns, runsOf(calls));
  std::printf(
      "\nEvery frame of the run (%zu frames): ours at most %d draw calls (%.1f on average), SDL2 at most %d runs\n",
      rec.frames.size(), batched.mostDrawCalls, batched.meanDrawCalls, mostRuns);
  const engine::GlRenderer::BatchBreaks& b = batched.breaks;
  std::printf("\nWhy our draw calls are separate: %d blend, %d program, %d units used up, %d full, %d flushes\n",
              b.blend, b.program, b.units, b.full, b.flushes);
  std::printf("\n| headless host, %d frames | peak resident memory MB |\n|---|---:|\n", kMemoryFrames);
  for (const auto& m : memory) {
    if (m.second < 0) {
      std::printf("| %s | (did not run) |\n", m.first.c_str());
    } else {
      std::printf("| %s | %.1f |\n", m.first.c_str(), static_cast<double>(m.second) / 1024.0);
    }
  }
  return 0;
}
