/*
 * Holds two process-wide pointers, neither owned: the current renderer, with a do-nothing one
 * standing in for null, and the window's view, which may be null.
 */
#include "engine/render/Renderer.h"

namespace engine {

namespace {
Renderer& nullRenderer() {
  static Renderer instance;
  return instance;
}
Renderer* g_current = nullptr;
GlView* g_windowView = nullptr;
}  // namespace

Renderer& Renderer::current() { return g_current ? *g_current : nullRenderer(); }

void Renderer::install(Renderer* r) { g_current = r; }

void Renderer::setWindowView(GlView* view) { g_windowView = view; }

GlView* Renderer::windowView() { return g_windowView; }

}  // namespace engine
