#pragma once
// A renderer for tests that keeps every call: the quads drawn (with their texture and blend) and
// the scissor rectangles switched on and off. Installed for the life of the object.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace widgets_test {

class RecordingRenderer : public engine::Renderer {
 public:
  struct Draw {
    const engine::Texture* texture;
    std::vector<engine::Quad> quads;
    engine::BlendFunc blend;
  };
  RecordingRenderer() { engine::Renderer::install(this); }
  ~RecordingRenderer() override { engine::Renderer::install(nullptr); }

  void drawQuads(const engine::Texture* texture, const engine::Quad* quads, std::size_t n, engine::BlendFunc blend,
                 engine::ShaderProgram*) override {
    draws.push_back({texture, std::vector<engine::Quad>(quads, quads + n), blend});
    events.push_back("draw");
  }
  void enableScissor(const engine::Rect& r) override {
    scissors.push_back(r);
    events.push_back("scissor-on");
  }
  void disableScissor() override { events.push_back("scissor-off"); }
  void flush() override { ++flushes; }

  std::size_t quadCount() const {
    std::size_t n = 0;
    for (const Draw& d : draws) n += d.quads.size();
    return n;
  }
  void clear() {
    draws.clear();
    scissors.clear();
    events.clear();
    flushes = 0;
  }

  std::vector<Draw> draws;
  std::vector<engine::Rect> scissors;
  std::vector<std::string> events;
  int flushes = 0;
};

}  // namespace widgets_test
