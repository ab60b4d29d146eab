// vantrel: the game in an SDL2 window with a GL ES 2.0 context. The 800 x 480 design keeps its
// proportions in the window, centred with a band beside it (--fit exact: stretched over it); the mouse is one touch,
// Escape is the Back key, minimising the window sends the game to the background and restoring brings it back. --record
// FILE writes the session (every frame's time step and input) for vantrel-headless --touches FILE to replay frame for
// frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/native/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/GlView.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/LibraryPin.h"
#include "hosts/common/MemoryTuning.h"
#include "hosts/common/Screenshot.h"

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    hosts::pinLoadedLibraries();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void drawableSize(SDL_Window* w, int* pw, int* ph) {
  SDL_GL_GetDrawableSize(w, pw, ph);
  *pw = std::max(1, *pw);
  *ph = std::max(1, *ph);
}

// Window coordinates (origin top left) to design points through the view's fit. A press in the
// band beside the picture is no touch (*onPicture false); a drag that leaves the picture stays on
// its edge.
engine::Vec2 mouseToDesign(SDL_Window* w, int mx, int my, bool* onPicture = nullptr) {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  drawableSize(w, &pw, &ph);
  const float px = static_cast<float>(mx) * static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
  const float py = static_cast<float>(my) * static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
  const engine::GlView* view = engine::Director::instance()->getGlView();
  if (onPicture) *onPicture = view->isPixelOnPicture(px, py);
  return view->pixelToDesignOnPicture(px, py);
}

// SDL with a resizable window and a GL ES 2.0 context on it; false (with a line on stderr) when
// any of them cannot be had.
bool openWindow(const hosts::HostOptions& options, Window* win) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "vantrel: SDL cannot start: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  win->window = SDL_CreateWindow("Vantrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win->window) {
    std::fprintf(stderr, "vantrel: no window: %s\n", SDL_GetError());
    return false;
  }
  win->context = SDL_GL_CreateContext(win->window);
  if (!win->context) {
    std::fprintf(stderr, "vantrel: no GL ES 2.0 context: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetSwapInterval(1);
  return true;
}

// A text field opening the on-screen keyboard switches the window's text input on.
void connectTextInput() {
  engine::KeyboardDispatcher::instance()->setOpenHandler([](bool open) {
    if (open) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  });
  SDL_StopTextInput();
}

// What the loop carries from one event and frame to the next.
struct LoopState {
  bool running = true;
  bool mouseDown = false;
  int frame = 0;
  int pixelsWide = 0, pixelsHigh = 0;
  Uint64 previous = 0;  // performance counter of the last frame
};

void handleKey(const SDL_KeyboardEvent& key, hosts::GameHost& host) {
  engine::KeyboardDispatcher* keyboard = engine::KeyboardDispatcher::instance();
  if ((key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK) && !key.repeat) {
    host.backKey();
  } else if (SDL_IsTextInputActive() && key.keysym.sym == SDLK_BACKSPACE) {
    keyboard->deleteBackward();
  } else if (SDL_IsTextInputActive() && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER)) {
    keyboard->insertText("\n");
  }
}

// One window event: quitting, resizing, minimising and restoring, the mouse as one touch, keys.
void handleEvent(const SDL_Event& e, SDL_Window* window, hosts::GameHost& host, LoopState* state) {
  switch (e.type) {
    case SDL_QUIT:
      state->running = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        drawableSize(window, &state->pixelsWide, &state->pixelsHigh);
        engine::Director::instance()->getGlView()->setFrameSize(static_cast<float>(state->pixelsWide),
                                                                static_cast<float>(state->pixelsHigh));
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        host.enterBackground();
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        host.enterForeground();
        state->previous = SDL_GetPerformanceCounter();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        bool onPicture = false;
        const engine::Vec2 p = mouseToDesign(window, e.button.x, e.button.y, &onPicture);
        if (!onPicture) break;
        host.injectTouch(hosts::TouchEvent::Kind::Down, p.x, p.y);
        state->mouseDown = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (state->mouseDown) {
        const engine::Vec2 p = mouseToDesign(window, e.motion.x, e.motion.y);
        host.injectTouch(hosts::TouchEvent::Kind::Move, p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && state->mouseDown) {
        const engine::Vec2 p = mouseToDesign(window, e.button.x, e.button.y);
        host.injectTouch(hosts::TouchEvent::Kind::Up, p.x, p.y);
        state->mouseDown = false;
      }
      break;
    case SDL_KEYDOWN:
      handleKey(e.key, host);
      break;
    case SDL_TEXTINPUT:
      engine::KeyboardDispatcher::instance()->insertText(e.text.text);
      break;
    default:
      break;
  }
}

// Screenshots written by the loop.
struct Shots {
  std::string last;
  int count = 0;
};

// Events and frames until the window closes, the frame count is reached or the game asks to
// exit. In the background nothing is drawn: the loop waits for the window to come back.
// With a recording, every frame's time step is written after the frame.
void runLoop(const hosts::HostOptions& options, SDL_Window* window, hosts::GameHost& host, LoopState* state,
             Shots* shots, hosts::ScriptWriter* recording, int* recordFrame) {
  engine::Director* director = engine::Director::instance();
  const double interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1.0 / 60.0;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  state->previous = SDL_GetPerformanceCounter();
  while (state->running) {
    *recordFrame = state->frame + 1;  // the events arriving now reach the next frame
    SDL_Event e;
    while (host.isInBackground() ? SDL_WaitEvent(&e) : SDL_PollEvent(&e)) {
      handleEvent(e, window, host, state);
      if (!state->running || !host.isInBackground()) break;
    }
    if (!state->running) break;
    if (host.isInBackground()) continue;

    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - state->previous) / ticksPerSecond);
    state->previous = now;
    dt = std::min(std::max(dt, 0.0f), engine::Director::kMaxRealTimeStep);
    const int frame = ++state->frame;
    host.injectScripted(frame);
    director->frame(dt);
    recording->frameTime(frame, dt);
    const bool lastFrame = (options.frames >= 0 && frame >= options.frames) || host.getPlatform().isExitRequested();
    if (!options.outDir.empty() && ((options.shotEvery > 0 && frame % options.shotEvery == 0) || lastFrame)) {
      if (hosts::writeScreenshot(options.outDir, frame, state->pixelsWide, state->pixelsHigh, &shots->last))
        ++shots->count;
    }
    SDL_GL_SwapWindow(window);
    if (lastFrame) break;
    // Keep to the animation interval where the swap does not wait for the display.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
  }
}

// Launches the game, runs it and shuts it down; false when it does not launch.
bool playGame(const hosts::HostOptions& options, SDL_Window* window, LoopState* state, Shots* shots) {
  hosts::GameHost host(options);
  // A recorded session runs on the simulated clock (advanced by the real time steps), so that its replay
  // reads the same wall-clock times.
  host.configure(/*simulatedClock=*/options.hasClock || !options.recordFile.empty());
  hosts::ScriptWriter recording;
  int recordFrame = 1;
  if (!options.recordFile.empty() && recording.open(options.recordFile, host.getStartClockMs())) {
    host.setRecorder([&](const hosts::TouchEvent& e) { recording.event(recordFrame, e); });
  }
  if (!host.launch()) {
    host.shutdown();
    return false;
  }
  connectTextInput();
  runLoop(options, window, host, state, shots, &recording, &recordFrame);
  // Leaving is like going to the background: the game saves its record there. (Not part of a recording:
  // its replay ends with the last frame drawn.)
  host.setRecorder(nullptr);
  recording.close();
  host.enterBackground();
  engine::KeyboardDispatcher::instance()->setOpenHandler(nullptr);
  host.shutdown();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  hosts::keepLargeBuffersOutOfTheHeap();
  hosts::HostOptions options;
  std::string error;
  if (!hosts::parseHostOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "vantrel: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(hosts::hostUsage("vantrel").c_str(), stdout);
    return 0;
  }

  Window win;
  if (!openWindow(options, &win)) return 1;
  LoopState state;
  drawableSize(win.window, &state.pixelsWide, &state.pixelsHigh);
  options.width = state.pixelsWide;
  options.height = state.pixelsHigh;

  engine::GlRenderer gl;
  gl.setViewportSize(state.pixelsWide, state.pixelsHigh);
  if (!gl.init()) return 1;
  engine::Renderer::install(&gl);
  gl.setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl.renderTargets());
  engine::MixerAudioBackend audio;
  engine::AudioEngine::instance()->setBackend(&audio);

  Shots shots;
  const bool played = playGame(options, win.window, &state, &shots);
  engine::AudioEngine::instance()->setBackend(nullptr);
  if (!played) return 1;
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  if (!options.outDir.empty()) {
    std::printf("vantrel: %d screenshot%s in %s%s%s\n", shots.count, shots.count == 1 ? "" : "s",
                options.outDir.c_str(), shots.last.empty() ? "" : ", last: ", shots.last.c_str());
  }
  return 0;
}
