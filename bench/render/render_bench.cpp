// The renderer on a real busy game, against SDL2's own 2D renderer, in one run.
//
// 1. The game scene runs on a recording renderer for 600 frames with the player firing every 12
//    frames (birds of the three sheets with shadows, bullets, nets, particles, coins, the HUD and
//    its labels); every quad submitted in the last 360 frames is kept, and the frame with the most
//    texture and blend changes is the busiest one.
// 2. On the software GL ES 2.0 context (EGL surfaceless, 800 x 480), our GL renderer, our GL
//    renderer with batching off, and SDL2's renderer (its GLES2 back end, SDL's offscreen video
//    driver, with the same textures, blend functions and vertices) each draw the busiest frame
//    again and again, then the whole 360-frame run. Per frame: draw calls, main-thread CPU time,
//    the whole process's CPU time (every thread: the software GL rasterises on threads of its own)
//    and wall time, each frame ended with glFinish as a swap would. For SDL the draw calls are the
//    runs of one texture and blend mode its command queue can merge. The machine's load is printed
//    before and after: on a shared machine compare the ratios of one run.
// 3. The headless host runs the splash, menu and game scenes (by their scene names) for 600
//    frames each and the peak resident memory of each run is printed.
//
//   build/bin/render_bench [--frames N] [--rounds R] [--no-memory] [--sweep] [--textures]
//     --frames N     times the busiest frame is drawn by each renderer (default 300)
//     --rounds R     our renderer and SDL2's take turns R times (default 5), each drawing the busiest
//                    frame N / R times and then the whole run; each figure is the median of the
//                    rounds, so a change of the machine's load during the run falls on both
//     --no-memory    leaves out the headless host's memory runs
//     --sweep        also our renderer with 1 to 16 textures a batch and several areas of mixed batches,
//                    and several areas of the batches that hold sparkles
//     --textures     lists the busiest frame's textures (quads and area each)
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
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
  recorder.setWindowView(engine::Director::instance()->getGlView());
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
    for (const std::vector<Call>& calls : rec.frames) {
      for (const Call& c : calls) {
        if (c.texture && !rec.pixels.count(c.texture.get())) rec.pixels[c.texture.get()] = c.texture->getPixels();
      }
    }
    host.shutdown();
  }
  engine::Renderer::install(nullptr);
  return rec;
}

double clockMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds per frame: this thread, every thread of the process, and the wall clock.
struct Timing {
  double thread = 0;
  double process = 0;
  double wall = 0;
};

// Times `frames` calls of draw(i).
template <typename Draw>
Timing timeFrames(int frames, Draw draw) {
  const double t0 = clockMs(CLOCK_THREAD_CPUTIME_ID), p0 = clockMs(CLOCK_PROCESS_CPUTIME_ID),
               w0 = clockMs(CLOCK_MONOTONIC);
  for (int i = 0; i < frames; ++i) draw(i);
  Timing t;
  const double n = std::max(1, frames);
  t.thread = (clockMs(CLOCK_THREAD_CPUTIME_ID) - t0) / n;
  t.process = (clockMs(CLOCK_PROCESS_CPUTIME_ID) - p0) / n;
  t.wall = (clockMs(CLOCK_MONOTONIC) - w0) / n;
  return t;
}

struct Figures {
  bool ran = false;
  Timing busy;            // the busiest frame
  Timing run;             // every frame of the run, in order
  int drawCalls = 0;      // of the busiest frame
  int mostDrawCalls = 0;  // over every recorded frame of the run
  double meanDrawCalls = 0;
  engine::GlRenderer::BatchBreaks breaks;
};

Figures drawOurs(const Recording& rec, hosts::EglOffscreen& egl, bool batching, int frames, int units = 0,
                 float area = -1, float sparkleArea = -1) {
  Figures f;
  engine::GlRenderer gl;
  gl.setDefaultFramebuffer(egl.getFramebuffer());
  gl.setViewportSize(kWidth, kHeight);
  if (!gl.init()) return f;
  engine::Renderer::install(&gl);
  gl.setWindowView(engine::Director::instance()->getGlView());
  gl.setBatchingEnabled(batching);
  if (units > 0) gl.setUnitsPerBatch(units);
  if (area >= 0) gl.setMixedBatchArea(area);
  if (sparkleArea >= 0) gl.setAdditiveBatchArea(sparkleArea);
  auto draw = [&](const std::vector<Call>& calls) {
    gl.beginFrame();
    for (const Call& c : calls) gl.drawQuads(c.texture.get(), c.quads.data(), c.quads.size(), c.blend, nullptr);
    gl.endFrame();
    glFinish();  // the swap of a window host
  };
  // Once through the run: the draw calls of every frame; uploads and shader variants out of the way.
  long total = 0;
  for (const std::vector<Call>& calls : rec.frames) {
    draw(calls);
    f.mostDrawCalls = std::max(f.mostDrawCalls, gl.getDrawCallCount());
    total += gl.getDrawCallCount();
  }
  if (!rec.frames.empty()) f.meanDrawCalls = static_cast<double>(total) / static_cast<double>(rec.frames.size());
  for (int i = 0; i < 10; ++i) draw(rec.calls);
  f.busy = timeFrames(frames, [&](int) { draw(rec.calls); });
  f.drawCalls = gl.getDrawCallCount();
  f.breaks = gl.getBatchBreaks();
  f.run =
      timeFrames(static_cast<int>(rec.frames.size()), [&](int i) { draw(rec.frames[static_cast<std::size_t>(i)]); });
  f.ran = true;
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

// One recorded submission as SDL_RenderGeometry takes it: positions turned from design points
// (origin bottom left) into window pixels (origin top left). Made once, as a game keeping its
// geometry would.
struct Submission {
  SDL_Texture* texture;
  SDL_BlendMode blend;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

std::vector<Submission> submissionsOf(const std::vector<Call>& calls,
                                      const std::map<const engine::Texture*, SDL_Texture*>& textures) {
  std::vector<Submission> subs;
  const float sx = static_cast<float>(kWidth) / 800.f, sy = static_cast<float>(kHeight) / 480.f;
  for (const Call& c : calls) {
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
  return subs;
}

// The busiest frame and the run through SDL's renderer.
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
  const std::vector<Submission> busy = submissionsOf(rec.calls, textures);
  std::vector<std::vector<Submission>> run;
  for (const std::vector<Call>& calls : rec.frames) run.push_back(submissionsOf(calls, textures));
  auto draw = [&](const std::vector<Submission>& subs) {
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
  long total = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    draw(run[i]);
    const int runs = runsOf(rec.frames[i]);
    f.mostDrawCalls = std::max(f.mostDrawCalls, runs);
    total += runs;
  }
  if (!run.empty()) f.meanDrawCalls = static_cast<double>(total) / static_cast<double>(run.size());
  for (int i = 0; i < 10; ++i) draw(busy);
  f.busy = timeFrames(frames, [&](int) { draw(busy); });
  f.drawCalls = runsOf(rec.calls);
  f.run = timeFrames(static_cast<int>(run.size()), [&](int i) { draw(run[static_cast<std::size_t>(i)]); });
  f.ran = true;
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

double loadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

void printRow(const char* name, int calls, const Timing& t) {
  std::printf("| %s | %d | %.2f | %.2f | %.2f |\n", name, calls, t.thread, t.process, t.wall);
}

void printRatio(const char* what, const Timing& ours, const Timing& sdl) {
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("| ours / SDL2, %s | | %.2f | %.2f | %.2f |\n", what, ratio(ours.thread, sdl.thread),
              ratio(ours.process, sdl.process), ratio(ours.wall, sdl.wall));
}

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figures of several rounds: each time the median of the rounds.
Figures medianFigures(const std::vector<Figures>& rounds) {
  Figures m = rounds.front();
  auto each = [&](auto field) {
    std::vector<double> v;
    for (const Figures& f : rounds) v.push_back(field(f));
    return medianOf(v);
  };
  m.busy.thread = each([](const Figures& f) { return f.busy.thread; });
  m.busy.process = each([](const Figures& f) { return f.busy.process; });
  m.busy.wall = each([](const Figures& f) { return f.busy.wall; });
  m.run.thread = each([](const Figures& f) { return f.run.thread; });
  m.run.process = each([](const Figures& f) { return f.run.process; });
  m.run.wall = each([](const Figures& f) { return f.run.wall; });
  for (const Figures& f : rounds) m.ran = m.ran && f.ran;
  return m;
}

int usage() {
  std::fprintf(stderr, "usage: render_bench [--frames N] [--rounds R] [--no-memory] [--sweep] [--textures]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  int rounds = 5;
  bool memoryRuns = true;
  bool sweep = false;
  bool listTextures = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 1 || n > 100000) return usage();
      frames = static_cast<int>(n);
    } else if (arg == "--rounds" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 1 || n > 100) return usage();
      rounds = static_cast<int>(n);
    } else if (arg == "--no-memory") {
      memoryRuns = false;
    } else if (arg == "--sweep") {
      sweep = true;
    } else if (arg == "--textures") {
      listTextures = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "render_bench: unknown argument %s\n", arg.c_str());
      return usage();
    }
  }
  const std::string workDir = (std::filesystem::temp_directory_path() / "vt_render_bench").string();
  std::filesystem::remove_all(workDir);  // every run starts from a new record
  std::filesystem::create_directories(workDir);
  // The SDL renderer needs its own GL context: the offscreen video driver (EGL) unless the
  // caller chose another.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);

  // The headless host's memory first: the child is forked from this process while it is still
  // small, so its peak is its own.
  const std::string taps = workDir + "/taps.txt";
  hosts::writeFiringScript(taps, 12, kWarmUpFrames + kRecordFrames);
  std::vector<std::pair<std::string, long>> memory;
  if (memoryRuns) {
    for (const char* scene : {"splash", "menu", "game"}) memory.emplace_back(scene, peakMemoryKb(scene, workDir, taps));
  }

  hosts::EglOffscreen egl;
  if (!egl.create(kWidth, kHeight)) {
    std::fprintf(stderr, "render_bench: no surfaceless EGL context\n");
    return 1;
  }
  const std::string glName = egl.getRendererName();
  const Recording rec = recordBusyFrame(workDir);
  if (rec.frames.empty()) {
    std::fprintf(stderr, "render_bench: the game did not run\n");
    return 1;
  }
  const double loadBefore = loadAverage();
  // Ours and SDL2's take turns; the figures are the medians of the rounds.
  const int perRound = std::max(1, frames / rounds);
  std::vector<Figures> ourRounds, sdlRounds;
  std::string sdlName;
  for (int r = 0; r < rounds; ++r) {
    egl.makeCurrent();  // SDL made its own context current
    ourRounds.push_back(drawOurs(rec, egl, true, perRound));
    sdlRounds.push_back(drawSdl(rec, perRound, &sdlName));
  }
  const Figures batched = medianFigures(ourRounds);
  const Figures sdl = medianFigures(sdlRounds);
  egl.makeCurrent();
  const Figures unbatched = drawOurs(rec, egl, false, frames);
  if (sweep) {
    for (int u : {1, 2, 4, 8, 16})
      for (float a : {0.f, 5000.f, 20000.f, 50000.f, 1e9f}) {
        const Figures f = drawOurs(rec, egl, true, frames, u, a);
        std::printf(
            "units %d area %.0f: busy %d calls %.2f / %.2f / %.2f ms; run most %d mean %.1f calls %.2f / %.2f / %.2f "
            "ms\n",
            u, a, f.drawCalls, f.busy.thread, f.busy.process, f.busy.wall, f.mostDrawCalls, f.meanDrawCalls,
            f.run.thread, f.run.process, f.run.wall);
      }
  }
  if (sweep) {
    for (float a : {0.f, 5000.f, 20000.f, 50000.f, 100000.f, 200000.f, 1e30f}) {
      const Figures f = drawOurs(rec, egl, true, frames, 0, -1, a);
      std::printf(
          "batches holding sparkles up to %.0f points^2: busy %d calls %.2f / %.2f / %.2f ms; run most %d mean %.1f "
          "calls %.2f / %.2f / %.2f ms\n",
          a, f.drawCalls, f.busy.thread, f.busy.process, f.busy.wall, f.mostDrawCalls, f.meanDrawCalls, f.run.thread,
          f.run.process, f.run.wall);
    }
  }
  const double loadAfter = loadAverage();

  std::printf("Busy game frame %d (player firing every 12 frames): %zu submissions, %zu quads, %zu textures\n",
              rec.frame, rec.calls.size(), quadsOf(rec.calls), rec.pixels.size());
  std::printf(
      "drawn %d times, then the whole run of %zu frames, in %d rounds of ours then SDL2 (medians of the rounds; "
      "batching off: one round of %d), at %dx%d on %s, %u cores, load %.1f before, %.1f after\n\n",
      perRound, rec.frames.size(), rounds, frames, kWidth, kHeight, glName.c_str(), std::thread::hardware_concurrency(),
      loadBefore, loadAfter);
  if (listTextures) {
    std::map<const engine::Texture*, std::pair<int, double>> use;
    for (const Call& c : rec.calls) {
      for (const engine::Quad& q : c.quads) {
        use[c.texture.get()].first++;
        use[c.texture.get()].second += std::abs((q.br.x - q.bl.x) * (q.tl.y - q.bl.y));
      }
    }
    for (const auto& u : use)
      std::printf("  %s %dx%d: %d quads, %.0f points^2\n", u.first ? u.first->getPath().c_str() : "(colour)",
                  u.first ? u.first->getPixelsWide() : 0, u.first ? u.first->getPixelsHigh() : 0, u.second.first,
                  u.second.second);
  }
  std::printf("Busiest frame:\n\n");
  std::printf("| renderer | draw calls | main-thread CPU ms | process CPU ms | wall ms |\n|---|---:|---:|---:|---:|\n");
  printRow("ours, batching on", batched.drawCalls, batched.busy);
  printRow("ours, batching off", unbatched.drawCalls, unbatched.busy);
  const std::string sdlRow = "SDL2 SDL_Renderer (" + sdlName + ", runs)";
  printRow(sdlRow.c_str(), sdl.drawCalls, sdl.busy);
  printRatio("busiest frame", batched.busy, sdl.busy);
  std::printf("\nWhole run, per frame (%zu frames):\n\n", rec.frames.size());
  std::printf(
      "| renderer | draw calls, most (mean) | main-thread CPU ms | process CPU ms | wall ms "
      "|\n|---|---:|---:|---:|---:|\n");
  std::printf("| ours, batching on | %d (%.1f) | %.2f | %.2f | %.2f |\n", batched.mostDrawCalls, batched.meanDrawCalls,
              batched.run.thread, batched.run.process, batched.run.wall);
  std::printf("| ours, batching off | %d (%.1f) | %.2f | %.2f | %.2f |\n", unbatched.mostDrawCalls,
              unbatched.meanDrawCalls, unbatched.run.thread, unbatched.run.process, unbatched.run.wall);
  std::printf("| %s | %d (%.1f) | %.2f | %.2f | %.2f |\n", sdlRow.c_str(), sdl.mostDrawCalls, sdl.meanDrawCalls,
              sdl.run.thread, sdl.run.process, sdl.run.wall);
  printRatio("whole run", batched.run, sdl.run);
  const engine::GlRenderer::BatchBreaks& b = batched.breaks;
  std::printf(
      "\nWhy our draw calls in the busiest frame are separate: %d blend, %d program, %d units used up, %d full, "
      "%d flushes\n",
      b.blend, b.program, b.units, b.full, b.flushes);
  if (!memory.empty()) {
    std::printf("\nPeak memory of the headless host:\n\n");
    std::printf("| headless host, %d frames | peak resident memory MB |\n|---|---:|\n", kMemoryFrames);
    for (const auto& m : memory) {
      if (m.second < 0) {
        std::printf("| %s | (did not run) |\n", m.first.c_str());
      } else {
        std::printf("| %s | %.1f |\n", m.first.c_str(), static_cast<double>(m.second) / 1024.0);
      }
    }
  }
  return batched.ran && sdl.ran ? 0 : 1;
}
