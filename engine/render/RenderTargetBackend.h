#pragma once
// Where a RenderTexture's pixels come from. Capturing real pixels needs a GL context, so the
// capture sits behind this small interface: the GL renderer installs a backend that draws into a
// framebuffer object; without one, the default backend "captures" a fully transparent picture of
// the requested size, which is what headless logic runs get.
//
//   RenderTargetBackend::install(&myGlBackend);   // host, once a context exists
//   backend.begin(800, 480);  scene->visit();  std::vector<uint8_t> rgba = backend.end();
//
// Ownership: install() does not take ownership; the installed backend must outlive its use and be
// uninstalled (install(nullptr)) before it is destroyed.
#include <cstdint>
#include <vector>

namespace engine {

class RenderTargetBackend {
 public:
  virtual ~RenderTargetBackend() = default;

  // Redirects everything drawn through Renderer::current() until end() into an offscreen target of
  // width x height pixels, cleared to transparent black. The projection maps design points
  // (0, 0)..(width, height) onto the whole target, origin bottom left. Anything the renderer had
  // queued before the call is flushed to the previous target first. Returns false when no target
  // could be made (end() then returns a blank picture).
  virtual bool begin(int width, int height);

  // Flushes what was drawn since begin(), restores the previous target and returns the picture:
  // width * height * 4 bytes of straight-alpha RGBA8, upright (the first row is the TOP row, as a PNG
  // stores it). The default backend returns that many zero bytes.
  virtual std::vector<std::uint8_t> end();

  // The backend render textures use: the blank default until a host installs another.
  static RenderTargetBackend& current();
  // Installs b (the caller keeps ownership); nullptr restores the blank default.
  static void install(RenderTargetBackend* b);

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
