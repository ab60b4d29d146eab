#pragma once
// The drawing interface every node submits to. Nodes never call GL themselves: a sprite, label,
// colour layer or particle system builds quads in world (design-point) coordinates during draw()
// and hands them to Renderer::current(). By default that is a null renderer that draws nothing,
// which is what logic tests run on; a host installs the GL ES 2.0 renderer once it has a context.
//
//   Quad q = ...;                                  // four corners, bottom-left first, anticlockwise
//   Renderer::current().drawQuads(texture, &q, 1, BlendFunc::alphaPremultiplied(), nullptr);
//
// The renderer does not own what it is given: textures and programs must outlive the call only.
// It keeps one reference to the window view it is handed (setWindowView), so each renderer draws
// for its own view.
#include <cstddef>
#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

class GlView;
class Texture;
class ShaderProgram;

// GL blend factors (GL_ONE, GL_SRC_ALPHA, ...), kept as plain numbers so this header needs no GL.
struct BlendFunc {
  unsigned src;
  unsigned dst;
  static constexpr BlendFunc alphaPremultiplied() { return {1u /*GL_ONE*/, 0x0303u /*GL_ONE_MINUS_SRC_ALPHA*/}; }
  static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302u /*GL_SRC_ALPHA*/, 0x0303u}; }
  static constexpr BlendFunc additive() { return {0x0302u /*GL_SRC_ALPHA*/, 1u /*GL_ONE*/}; }
  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

struct QuadVertex {
  float x, y;     // world position in design points
  float u, v;     // texture coordinates (0..1); ignored when the texture is null
  Color4B color;  // multiplied with the texel
};

struct Quad {
  QuadVertex bl, br, tr, tl;
};

class Renderer {
 public:
  Renderer();
  virtual ~Renderer();

  // The renderer nodes draw with; the null renderer until a host installs another.
  static Renderer& current();
  // Installs r as the current renderer (the caller keeps ownership); nullptr restores the null renderer.
  static void install(Renderer* r);
  // The view of the window this renderer's frames go to (null: none), handed by whoever installs
  // the renderer, and by the director to the installed renderer whenever its view changes. A
  // renderer that draws into the window takes its pixel size and design resolution from it.
  // Retained while it is held.
  void setWindowView(GlView* view);
  GlView* windowView() const;

  virtual void beginFrame() {}
  virtual void endFrame() {}
  // Draws n quads. A null texture fills with the vertex colours (colour layers).
  // program null means the default textured (or colour) program.
  virtual void drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                         ShaderProgram* program) {
    (void)texture;
    (void)quads;
    (void)n;
    (void)blend;
    (void)program;
  }
  // Scissor rectangle in design points; nested calls are not needed.
  virtual void enableScissor(const Rect& designRect) { (void)designRect; }
  virtual void disableScissor() {}
  // Everything queued so far goes out to the GPU (custom GL drawing and render textures need it).
  virtual void flush() {}
  // Draw calls issued since beginFrame (0 for the null renderer).
  virtual int getDrawCallCount() const { return 0; }
  // A picture just read from its file (the texture cache calls it): a renderer that keeps a copy of
  // its own takes it now, so decoded pictures do not pile up on the CPU until each is first drawn
  // (the GL renderer uploads it and the texture gives its pixels up).
  virtual void textureLoaded(Texture* texture) { (void)texture; }

 private:
  RefPtr<GlView> windowView_;
};

}  // namespace engine
