#pragma once
// An OpenGL ES 2.0 context with no display: EGL on Mesa's surfaceless platform, drawing into a
// framebuffer object of a fixed size. The headless host, the golden-image tests and the render
// benchmark draw through it.
//
//   EglOffscreen gl;
//   if (!gl.create(800, 480)) return 1;     // logs why on failure
//   ... draw ...
//   std::vector<uint8_t> rgba = gl.readPixels();   // top row first
//
// The context is current on the creating thread until destroy() (or the destructor).
#include <cstdint>
#include <string>
#include <vector>

namespace hosts {

class EglOffscreen {
 public:
  EglOffscreen() = default;
  ~EglOffscreen();
  EglOffscreen(const EglOffscreen&) = delete;
  EglOffscreen& operator=(const EglOffscreen&) = delete;

  // Creates the display, the context and a width x height RGBA framebuffer and binds it.
  bool create(int width, int height);
  void destroy();
  // Makes the context current again (after another library made its own current). False when it
  // cannot, or there is no context.
  bool makeCurrent() const;

  bool isValid() const { return context_ != nullptr; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  // GL name of the framebuffer object that stands in for a window.
  unsigned getFramebuffer() const { return fbo_; }
  // Renderer string of the driver (e.g. "llvmpipe ...").
  std::string getRendererName() const;

  // Reads the framebuffer: width * height * 4 bytes RGBA8, the top row first.
  std::vector<std::uint8_t> readPixels() const;

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned fbo_ = 0;
  unsigned colour_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// Reads the currently bound framebuffer's (x, y, w, h) region, flipped so the top row comes first.
std::vector<std::uint8_t> readFramebufferUpright(int width, int height);

}  // namespace hosts
