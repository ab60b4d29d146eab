#include "engine/render/GlRenderTargets.h"

#include "engine/render/GlRenderer.h"

namespace engine {

GlRenderTargets::~GlRenderTargets() {
  if (&RenderTargetBackend::current() == this) RenderTargetBackend::install(nullptr);
}

bool GlRenderTargets::begin(int width, int height) {
  const bool ok = renderer_->pushTarget(width, height);
  open_.push_back({width, height, ok});
  return ok;
}

std::vector<std::uint8_t> GlRenderTargets::end() {
  if (open_.empty()) return {};
  Open o = open_.back();
  open_.pop_back();
  if (!o.ok) {
    // No target was made: a blank picture of the size, as the contract says.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(o.width > 0 ? o.width : 0) *
                                     static_cast<std::size_t>(o.height > 0 ? o.height : 0) * 4);
  }
  return renderer_->popTarget();
}

}  // namespace engine
