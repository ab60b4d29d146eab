#pragma once
// The render-texture capture of the GL renderer: each begin() opens a framebuffer object of the
// requested size, end() reads it back upright and closes it (GlRenderer::pushTarget/popTarget).
//
//   RenderTargetBackend::install(&glRenderer.renderTargets());
//
// Owned by its GlRenderer; uninstall it before the renderer goes away.
#include "engine/render/RenderTargetBackend.h"

namespace engine {

class GlRenderer;

class GlRenderTargets : public RenderTargetBackend {
 public:
  explicit GlRenderTargets(GlRenderer* renderer) : renderer_(renderer) {}
  ~GlRenderTargets() override;

  bool begin(int width, int height) override;
  std::vector<std::uint8_t> end() override;

 private:
  GlRenderer* renderer_;
  struct Open {
    int width;
    int height;
    bool ok;
  };
  std::vector<Open> open_;
};

}  // namespace engine
