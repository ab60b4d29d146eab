// vantrel in the browser: the game on a WebGL 1 canvas (GL ES 2.0), driven by the page's animation
// frames. The 800 x 480 design keeps its proportions on the canvas, centred with a band beside it
// (--fit exact: stretched over the canvas), and the canvas follows the window
// (or held at --size); the mouse and each finger are touches, Escape and the browser's back gesture
// are the Back key, hiding the page sends the game to the background (sound paused, record saved)
// and showing it brings it back. The settings store lives in an IndexedDB mount that the page
// loaded before main and that is copied back after every save.
//
// The page (page.js) passes the options of its address as the headless host's options. With
// --clock every frame is 1/60 s of a simulated clock, so a touch script gives the frames of
// vantrel-headless; with --frames the page is a test page: it sends the --shot-every frames and the
// last one to its server and reports the end (see hosts/README.md).
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GlView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Settings.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/HostOptions.h"
#include "hosts/web/WebPage.h"
#include "record/GameData.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kCanvas = "#canvas";
// The splash fills its bar in 1 s and then builds the menu. While package files are still loading
// the splash runs up to this point and holds there (nothing drawn, no frame counted) until they are in.
constexpr double kSplashHoldSeconds = 0.9;
// Fingers are touch ids from here on (the mouse and scripted touches use GameHost::kTouchId).
constexpr int kFingerIdBase = 100;
// What the game hears when it comes back with its GL objects made again (as on the JNI host).
constexpr const char* kForegroundNotification = "event_come_to_foreground";

class WebHost {
 public:
  explicit WebHost(const hosts::HostOptions& options) : options_(options) {}

  // The GL context, renderer, sound and the game; false (with a log line) when one is missing.
  bool start();
  // One animation frame of the page.
  void frame();

  void back() {
    if (host_) host_->backKey();
  }
  void hide() {
    if (host_) host_->enterBackground();
  }
  void show() {
    if (host_) host_->enterForeground();
    previousMs_ = 0;  // the time away is not a frame's step
  }

  // Input from the page, in CSS pixels of the canvas (origin top left).
  void pointer(hosts::TouchEvent::Kind kind, double cssX, double cssY);
  void finger(engine::TouchPhase phase, int id, double cssX, double cssY);
  bool key(const EmscriptenKeyboardEvent& e);
  void typed(const char* utf8);
  void deleteBackward();
  std::string probe() const;
  // The window changed size: the canvas follows it (unless --size holds it).
  void fitCanvas();
  // The browser took the GL context away (frames are held) and gave it back (every GL object is
  // made again, as the JNI host does after a context loss).
  void contextLost() { contextLost_ = true; }
  void contextRestored();

 private:
  // A point of the canvas in CSS pixels to its pixel of the drawing buffer.
  engine::Vec2 toPixels(double cssX, double cssY) const;
  bool mustWaitForFiles(int frame) const;
  void end();

  hosts::HostOptions options_;
  std::unique_ptr<hosts::GameHost> host_;  // made once the canvas size is known
  engine::GlRenderer gl_;
  std::unique_ptr<engine::WebAudioBackend> audio_;
  bool testPage_ = false;
  bool fixedSize_ = false;
  bool mouseDown_ = false;
  bool textInput_ = false;
  bool ended_ = false;
  bool contextLost_ = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  int frame_ = 0;
  double gameSeconds_ = 0;
  double previousMs_ = 0;
  double firstFrameMs_ = 0;
  double workMs_ = 0;  // the game's own time over frames 2 to frame_
};

WebHost* g_host = nullptr;

// The canvas size in pixels that fills its place on the page (the window) at the screen's density.
void fittingSize(int* width, int* height) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  *width = std::max(1, static_cast<int>(cssW * ratio + 0.5));
  *height = std::max(1, static_cast<int>(cssH * ratio + 0.5));
}

bool WebHost::start() {
  testPage_ = options_.frames >= 0;
  // --size (and a test page, at 800 x 480 by default) holds the canvas at that many pixels; else it
  // fills the window (the page's style).
  fixedSize_ = testPage_ || web::sizeGiven();
  if (fixedSize_) {
    emscripten_set_canvas_element_size(kCanvas, options_.width, options_.height);
    EM_ASM({ vantrelPage.holdCanvasSize($0, $1); }, options_.width, options_.height);
  } else {
    fittingSize(&options_.width, &options_.height);
    emscripten_set_canvas_element_size(kCanvas, options_.width, options_.height);
  }

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;  // opaque, like the other hosts' frames
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  // A test page reads the canvas after the frame: keep the drawing buffer until the next one.
  attrs.preserveDrawingBuffer = testPage_ ? EM_TRUE : EM_FALSE;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    engine::log("web: this browser gives the page no WebGL 1 context");
    return false;
  }
  gl_.setViewportSize(options_.width, options_.height);
  if (!gl_.init()) return false;
  engine::Renderer::install(&gl_);
  gl_.setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl_.renderTargets());
  audio_.reset(new engine::WebAudioBackend());
  engine::AudioEngine::instance()->setBackend(audio_.get());

  host_.reset(new hosts::GameHost(options_));
  host_->configure(/*simulatedClock=*/options_.hasClock);
  // Every save reaches IndexedDB: the store writes to the in-memory mount, the page copies it.
  engine::Settings::instance()->setAfterSaveHook([](const std::string&) { web::syncStore(); });
  if (host_->madeMachineId()) web::syncStore();  // the install's new id too
  engine::KeyboardDispatcher::instance()->setOpenHandler([this](bool open) {
    textInput_ = open;
    web::textInput(open);
  });
  if (!host_->launch()) return false;
  return true;
}

bool WebHost::mustWaitForFiles(int frame) const {
  // A scripted scene change needs every file; so does the end of the splash.
  for (const hosts::TouchEvent& e : host_->getScript().eventsForFrame(frame)) {
    if (e.kind == hosts::TouchEvent::Kind::Scene) return true;
  }
  return gameSeconds_ + kFrameTime >= kSplashHoldSeconds;
}

void WebHost::frame() {
  // A hidden page gets no animation frames; a scripted background runs on, as in the headless host.
  if (ended_ || contextLost_) return;
  if (testPage_ && options_.frames == 0) {  // nothing to run: leave at once, as the headless host does
    end();
    return;
  }
  const double now = emscripten_get_now();
  const int next = frame_ + 1;
  if (!web::filesReady() && mustWaitForFiles(next)) {
    previousMs_ = now;
    return;
  }
  float dt = kFrameTime;
  if (!options_.hasClock && previousMs_ > 0) {
    dt = static_cast<float>(
        std::min(std::max((now - previousMs_) / 1000.0, 0.0), static_cast<double>(engine::Director::kMaxRealTimeStep)));
  }
  previousMs_ = now;
  frame_ = next;
  const double workStart = emscripten_get_now();
  host_->injectScripted(frame_);
  const float step = host_->frameTime(frame_, dt);
  engine::Director::instance()->frame(step);
  gameSeconds_ += step;
  // The game's own time in the frame: its code and the GL calls it makes (the browser draws them
  // afterwards, on its own threads). The first frame, with the splash's uploads, is left out.
  if (frame_ > 1) workMs_ += emscripten_get_now() - workStart;
  if (frame_ == 1) {
    firstFrameMs_ = emscripten_get_now();
    web::firstFrameDrawn();
  }

  const bool quitting = host_->getPlatform().isExitRequested();
  if (testPage_ && (hosts::isScreenshotFrame(frame_, options_.frames, options_.shotEvery) || quitting)) {
    web::postShot(frame_);
  }
  if ((testPage_ && frame_ >= options_.frames) || quitting) {
    if (quitting) engine::log("web: the game asked to exit after frame %d", frame_);
    end();
  }
}

void WebHost::end() {
  ended_ = true;
  emscripten_cancel_main_loop();
  // Leaving is going to the background: the game saves its record there.
  host_->enterBackground();
  if (testPage_) {
    char summary[200];
    std::snprintf(summary, sizeof summary, "frames=%d elapsed_ms=%.1f first_frame_ms=%.1f work_ms=%.2f", frame_,
                  emscripten_get_now() - firstFrameMs_, firstFrameMs_, frame_ > 1 ? workMs_ / (frame_ - 1) : 0.0);
    web::finish(summary);
  } else {
    web::fail("The game has ended. Reload the page to play again.");
  }
}

void WebHost::contextRestored() {
  if (!contextLost_) return;
  contextLost_ = false;
  if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    engine::log("web: the GL context came back but cannot be made current");
    return;
  }
  engine::log("web: the GL context came back; reloading buffers, shaders and textures");
  gl_.reloadAfterContextLoss();
  engine::NotificationCenter::instance()->postNotification(kForegroundNotification);
  previousMs_ = 0;
}

engine::Vec2 WebHost::toPixels(double cssX, double cssY) const {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  int pw = 1, ph = 1;
  emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
  return engine::Vec2(static_cast<float>(cssX * pw / std::max(1.0, cssW)),
                      static_cast<float>(cssY * ph / std::max(1.0, cssH)));
}

void WebHost::pointer(hosts::TouchEvent::Kind kind, double cssX, double cssY) {
  if (ended_ || host_->isInBackground()) return;
  const engine::Vec2 px = toPixels(cssX, cssY);
  const engine::GlView* view = engine::Director::instance()->getGlView();
  if (kind == hosts::TouchEvent::Kind::Down) {
    if (!view->isPixelOnPicture(px.x, px.y)) return;  // the band beside the picture is no touch
    mouseDown_ = true;
  } else if (!mouseDown_) {
    return;
  } else if (kind == hosts::TouchEvent::Kind::Up) {
    mouseDown_ = false;
  }
  const engine::Vec2 p = view->pixelToDesignOnPicture(px.x, px.y);
  host_->injectTouch(kind, p.x, p.y);
}

void WebHost::finger(engine::TouchPhase phase, int id, double cssX, double cssY) {
  if (ended_ || host_->isInBackground()) return;
  engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
  if (!touches) return;
  // Through the view's fit, as the JNI host's pixels: a finger put down on the band is none.
  touches->dispatchPixels(phase, {engine::TouchPoint{kFingerIdBase + id, toPixels(cssX, cssY)}});
}

bool WebHost::key(const EmscriptenKeyboardEvent& e) {
  if (ended_) return false;
  if (std::strcmp(e.key, "Escape") == 0 || std::strcmp(e.key, "GoBack") == 0) {
    if (!e.repeat) host_->backKey();
    return true;
  }
  if (!textInput_ || e.ctrlKey || e.metaKey || e.altKey) return false;
  engine::KeyboardDispatcher* keyboard = engine::KeyboardDispatcher::instance();
  if (std::strcmp(e.key, "Backspace") == 0) {
    keyboard->deleteBackward();
    return true;
  }
  if (std::strcmp(e.key, "Enter") == 0) {
    keyboard->insertText("\n");
    return true;
  }
  // A key that types one character names it (UTF-8); the others have longer names ("Shift", ...).
  const std::size_t length = std::strlen(e.key);
  const unsigned char lead = static_cast<unsigned char>(e.key[0]);
  const std::size_t charLength = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length == 0 || length != charLength) return false;
  keyboard->insertText(e.key);
  return true;
}

void WebHost::typed(const char* utf8) {
  if (ended_ || !textInput_) return;
  engine::KeyboardDispatcher::instance()->insertText(utf8);
}

void WebHost::deleteBackward() {
  if (ended_ || !textInput_) return;
  engine::KeyboardDispatcher::instance()->deleteBackward();
}

namespace {

// A class's name from its mangled type name: "9MenuLayer" is MenuLayer, "N6engine5SceneE"
// engine::Scene; anything else (templates, local classes) as it is mangled. (The runtime's whole
// demangler would add some 40 KB to the module that every phone downloads.)
std::string typeName(const void* object, const std::type_info& type) {
  if (!object) return "none";
  const std::string mangled = type.name();
  const bool nested = !mangled.empty() && mangled[0] == 'N';
  std::string name;
  std::size_t at = nested ? 1 : 0;
  while (at < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[at]))) {
    std::size_t length = 0;
    while (at < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[at])))
      length = length * 10 + static_cast<std::size_t>(mangled[at++] - '0');
    if (length == 0 || at + length > mangled.size()) return mangled;
    name += (name.empty() ? "" : "::") + mangled.substr(at, length);
    at += length;
    if (!nested) break;
  }
  const std::size_t end = nested ? at + 1 : at;
  if (name.empty() || end != mangled.size() || (nested && mangled[at] != 'E')) return mangled;
  return name;
}

}  // namespace

std::string WebHost::probe() const {
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  const engine::Node* top = scene && !scene->getChildren().empty() ? scene->getChildren().back() : nullptr;
  engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
  GameData* data = GameData::shareData();
  std::string line = "scene=" + (scene ? typeName(scene, typeid(*scene)) : std::string("none"));
  line += " top=" + (top ? typeName(top, typeid(*top)) : std::string("none"));
  line += " gold=" + std::to_string(static_cast<unsigned>(data->money));
  line += " name=" + data->playerName;
  line += " touches=" + std::to_string(touches ? touches->getActiveTouchCount() : 0u);
  line += " text=" + std::string(textInput_ ? "1" : "0");
  line += " frames=" + std::to_string(frame_);
  return line;
}

void WebHost::fitCanvas() {
  if (fixedSize_) return;
  int w = 1, h = 1;
  fittingSize(&w, &h);
  int pw = 0, ph = 0;
  emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
  if (w == pw && h == ph) return;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  gl_.setViewportSize(w, h);
  engine::Director::instance()->getGlView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// Event call-backs of the page. Returning true keeps the browser's own handling (scrolling,
// zooming, a text selection) out of the canvas.

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE && type != EMSCRIPTEN_EVENT_MOUSELEAVE) return EM_FALSE;
  hosts::TouchEvent::Kind kind = hosts::TouchEvent::Kind::Move;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) kind = hosts::TouchEvent::Kind::Down;
  if (type == EMSCRIPTEN_EVENT_MOUSEUP || type == EMSCRIPTEN_EVENT_MOUSELEAVE) kind = hosts::TouchEvent::Kind::Up;
  g_host->pointer(kind, e->targetX, e->targetY);
  return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  engine::TouchPhase phase = engine::TouchPhase::Moved;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = engine::TouchPhase::Began;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = engine::TouchPhase::Ended;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = engine::TouchPhase::Cancelled;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) g_host->finger(phase, static_cast<int>(t.identifier), t.targetX, t.targetY);
  }
  return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) { return g_host->key(*e) ? EM_TRUE : EM_FALSE; }

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    g_host->hide();
  } else {
    g_host->show();
  }
  return EM_FALSE;
}

// Returning true from the loss keeps the browser's default (a lost context for good) away: it
// will be restored.
EM_BOOL onContextLost(int, const void*, void*) {
  engine::log("web: the GL context was lost");
  g_host->contextLost();
  return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
  g_host->contextRestored();
  return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  g_host->fitCanvas();
  return EM_FALSE;
}

void listen() {
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
}

void onFrame() { g_host->frame(); }

}  // namespace

// Called by the page: the browser's back gesture (popstate), the page hidden for good (pagehide)
// and shown again from the browser's page cache (pageshow).
extern "C" {
EMSCRIPTEN_KEEPALIVE void vt_web_back() {
  if (g_host) g_host->back();
}
EMSCRIPTEN_KEEPALIVE void vt_web_page_hidden() {
  if (g_host) g_host->hide();
}
EMSCRIPTEN_KEEPALIVE void vt_web_page_shown() {
  if (g_host) g_host->show();
}
// What the page's hidden input took: typed text (a composition once it is committed) and the
// delete and return keys, for the open text field.
EMSCRIPTEN_KEEPALIVE void vt_web_insert_text(const char* utf8) {
  if (g_host && utf8 && *utf8) g_host->typed(utf8);
}
EMSCRIPTEN_KEEPALIVE void vt_web_delete_backward() {
  if (g_host) g_host->deleteBackward();
}
// One line about the game's state for the page tests: "scene=T top=T gold=N name=S touches=N
// text=0|1 frames=N" (T: the running scene's type and its topmost child's).
EMSCRIPTEN_KEEPALIVE const char* vt_web_probe() {
  static std::string line;
  line = g_host ? g_host->probe() : std::string("scene=none");
  return line.c_str();
}
}

int main(int argc, char** argv) {
  hosts::HostOptions options;
  std::string error;
  if (!hosts::parseHostOptions(argc, argv, &options, &error)) {
    engine::log("vantrel-web: %s", error.c_str());
    web::fail(error.c_str());
    return 2;
  }
  // The page lives until it is closed: so does its host.
  g_host = new WebHost(options);
  if (!g_host->start()) {
    web::fail("The game could not start in this browser (see the console).");
    return 1;
  }
  listen();
  emscripten_set_main_loop(onFrame, 0, 0);
  return 0;
}
