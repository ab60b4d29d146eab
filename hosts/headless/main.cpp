// vantrel-headless: runs the game with no display on EGL's surfaceless platform for a fixed
// number of frames of 1/60 s on the simulated clock, and writes screenshots.
#include <GLES2/gl2.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/MemoryTuning.h"
#include "hosts/common/Screenshot.h"

namespace {

constexpr int kDefaultFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;

}  // namespace

int main(int argc, char** argv) {
  hosts::keepLargeBuffersOutOfTheHeap();
  hosts::HostOptions options;
  std::string error;
  if (!hosts::parseHostOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "vantrel-headless: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(hosts::hostUsage("vantrel-headless").c_str(), stdout);
    return 0;
  }
  if (!options.recordFile.empty()) {
    std::fprintf(stderr,
                 "vantrel-headless: --record: only the window host (vantrel) records a session; replay one here "
                 "with --touches FILE\n");
    return 2;
  }

  hosts::EglOffscreen egl;
  if (!egl.create(options.width, options.height)) {
    std::fprintf(stderr, "vantrel-headless: no GL ES 2.0 context (EGL surfaceless platform)\n");
    return 1;
  }
  engine::GlRenderer gl;
  gl.setDefaultFramebuffer(egl.getFramebuffer());
  gl.setViewportSize(options.width, options.height);
  if (!gl.init()) return 1;
  engine::Renderer::install(&gl);
  gl.setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl.renderTargets());

  int written = 0;
  int framesRun = 0;
  std::string last;
  {
    hosts::GameHost host(options);
    host.configure(/*simulatedClock=*/true);
    if (!host.launch()) {
      host.shutdown();
      return 1;
    }
    // A recorded session runs to its last frame unless --frames says otherwise.
    if (options.frames < 0)
      options.frames = host.getScript().hasClock() ? host.getScript().getLastFrame() : kDefaultFrames;
    engine::Director* director = engine::Director::instance();
    for (int frame = 1; frame <= options.frames; ++frame) {
      host.injectScripted(frame);
      director->frame(host.frameTime(frame, kFrameTime));
      ++framesRun;
      // A window host's swap ends the frame; without one, Mesa keeps queueing the frames' work
      // (and their memory) for ever. Finishing each frame holds the process at one frame's worth.
      glFinish();
      const bool quitting = host.getPlatform().isExitRequested();
      if (!options.outDir.empty() && (hosts::isScreenshotFrame(frame, options.frames, options.shotEvery) || quitting)) {
        std::vector<std::uint8_t> rgba = egl.readPixels();
        if (hosts::writeScreenshotPixels(options.outDir, frame, rgba, options.width, options.height, &last)) {
          ++written;
        }
      }
      if (quitting) {
        engine::log("vantrel-headless: the game asked to exit after frame %d", frame);
        break;
      }
    }
    host.shutdown();
  }
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  std::printf("vantrel-headless: %d frame%s run\n", framesRun, framesRun == 1 ? "" : "s");
  if (!options.outDir.empty()) {
    std::printf("vantrel-headless: %d screenshot%s in %s%s%s\n", written, written == 1 ? "" : "s",
                options.outDir.c_str(), last.empty() ? "" : ", last: ", last.c_str());
  }
  return 0;
}
