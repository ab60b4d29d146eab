/*
 * Holds the one shared pointer to the installed renderer and falls back to a do-nothing instance,
 * built on first use, while that pointer is null.
 */
#include "engine/render/Renderer.h"

#include "engine/platform/GlView.h"

namespace engine {

namespace {
Renderer& nullRenderer() {
  static Renderer instance;
  return instance;
}
// Not owned; uninstall a renderer before destroying it.
Renderer* g_current = nullptr;
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::current() { return g_current ? *g_current : nullRenderer(); }

void Renderer::install(Renderer* r) { g_current = r; }

void Renderer::setWindowView(GlView* view) { windowView_ = view; }

GlView* Renderer::windowView() const { return windowView_.get(); }

}  // namespace engine
