/*
 * Gives the desktop tools a GL ES 2.0 context that needs no window: create() opens an EGL display,
 * picks a config, makes a context current with no surface, then builds a framebuffer object to
 * draw into. Handles are stored in the object as soon as they exist, so a failing step can hand
 * cleanup to destroy(). The reading calls work on the context current on the calling thread, and
 * pixels leave through readFramebufferUpright(), which turns GL's row order round.
 */
#include "hosts/common/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GlFramebuffer.h"
#include "hosts/common/LibraryPin.h"

namespace hosts {

namespace {

void logLine(const char* what, EGLint err) { engine::log("EGL: %s failed (0x%04X)", what, static_cast<unsigned>(err)); }

// The entry point belongs to an EGL extension, so it is looked up at run time rather than linked.
// EGL_NO_DISPLAY is the failure answer in either case.
EGLDisplay openSurfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    engine::log("EGL: eglGetPlatformDisplayEXT is not available");
    return EGL_NO_DISPLAY;
  }
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EglOffscreen::~EglOffscreen() { destroy(); }

// Starting with destroy() lets the same object be created again, perhaps at another size. After a
// failure isValid() is false.
bool EglOffscreen::create(int width, int height) {
  destroy();
  EGLDisplay dpy = openSurfacelessDisplay();
  if (dpy == EGL_NO_DISPLAY) {
    logLine("opening the surfaceless display", eglGetError());
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    logLine("eglInitialize", eglGetError());
    return false;
  }
  // Stored only once initialised: from here on destroy() has a display to terminate, while the
  // earlier failures return without it.
  display_ = dpy;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    logLine("eglBindAPI", eglGetError());
    destroy();
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so the count is tested as well as the result.
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    // Surfaceless contexts need no surface type; try again without it.
    const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    if (!eglChooseConfig(dpy, anyAttribs, &config, 1, &count) || count < 1) {
      logLine("eglChooseConfig", eglGetError());
      destroy();
      return false;
    }
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    logLine("eglCreateContext", eglGetError());
    destroy();
    return false;
  }
  // Stored before it is made current, so that a failure below still destroys the context.
  context_ = ctx;
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    logLine("eglMakeCurrent (surfaceless)", eglGetError());
    destroy();
    return false;
  }
  width_ = width;
  height_ = height;
  if (!engine::gl::createColourFramebuffer(width, height, &fbo_, &colour_)) {
    engine::log("GL: the %dx%d offscreen framebuffer is incomplete", width, height);
    destroy();
    return false;
  }
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

bool EglOffscreen::makeCurrent() const {
  return context_ && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

// The order matters: the framebuffer's GL names are deleted while the context still exists, the
// context is released before it is destroyed, and the display goes last. Clearing the handles
// makes a second call do nothing.
void EglOffscreen::destroy() {
  if (context_) {
    engine::gl::deleteColourFramebuffer(&fbo_, &colour_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (display_) {
    // Terminating unloads the driver; keep it mapped so the leak checker can name what it keeps.
    pinLoadedLibraries();
    eglReleaseThread();
    eglTerminate(display_);
  }
  fbo_ = colour_ = 0;
  context_ = nullptr;
  display_ = nullptr;
}

std::string EglOffscreen::getRendererName() const {
  if (!context_) return "";
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Reads this object's own framebuffer whichever one is bound, then restores the caller's binding.
// Without a context the result is empty.
std::vector<std::uint8_t> EglOffscreen::readPixels() const {
  if (!context_) return {};
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  auto out = readFramebufferUpright(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return out;
}

std::vector<std::uint8_t> readFramebufferUpright(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  // Rows must be packed without padding to match the buffer: at width 3 a row is 12 bytes, which
  // an alignment of 8 would stretch to 16. The setting stays at 1 afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom to top; pictures are stored top to bottom.
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays
  // in place.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return pixels;
}

}  // namespace hosts
