/*
 * Supplies the default capture, which draws nothing: begin() records a size and end() returns that
 * many zeroed pixels. The installed backend is one process-wide pointer, with the blank one
 * standing in for null.
 */
#include "engine/render/RenderTargetBackend.h"

#include <cstddef>

namespace engine {

namespace {
RenderTargetBackend& blankBackend() {
  static RenderTargetBackend instance;
  return instance;
}
RenderTargetBackend* g_backend = nullptr;
}  // namespace

bool RenderTargetBackend::begin(int width, int height) {
  // Negative sides become 0; otherwise the size_t casts in end() would turn them into huge sizes.
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  return true;
}

std::vector<std::uint8_t> RenderTargetBackend::end() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0u);
  width_ = 0;
  height_ = 0;
  return pixels;
}

RenderTargetBackend& RenderTargetBackend::current() { return g_backend ? *g_backend : blankBackend(); }

void RenderTargetBackend::install(RenderTargetBackend* b) { g_backend = b; }

}  // namespace engine
