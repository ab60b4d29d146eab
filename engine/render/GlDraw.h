#pragma once
// Raw GL drawing next to the quad batch, for nodes that draw their own vertex arrays with their
// own program (the menu's ripple water).
//
//   void RippleNode::draw() {
//     if (!gl::isAvailable()) return;                       // logic tests: no GL at all
//     gl::CustomDraw scope(getNodeToWorldTransform());      // flushes the batch, node space
//     program->use();
//     program->uploadStandardUniforms();                    // u_mvp = projection x node-to-world
//     gl::bindTexture2D(texture);
//     glEnableVertexAttribArray(0); ... glDrawArrays(...);
//     ENGINE_CHECK_GL_ERROR();
//   }                                                       // scope end: renderer state restored
//
// Inside a custom draw the array buffer is unbound (client-side arrays work), and the renderer
// forgets its cached GL state afterwards, so anything may be changed; attribute arrays other than
// the standard ones (0, 1, 2) are disabled again at the end.
#include "engine/base/Types.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

namespace gl {

// True when the installed renderer is the GL renderer (a GL context is current). Nothing may
// call GL when this is false.
bool isAvailable();

// Begins raw GL drawing in the space given by `modelView` (a node's node-to-world transform):
// flushes queued quads and makes projection x modelView the current model-view-projection.
void beginCustomDraw(const AffineTransform& modelView);
// Ends it: restores the previous model-view-projection and resets the renderer's GL state.
void endCustomDraw();

// The model-view-projection programs upload as u_mvp: the projection of the current target
// (800 x 480 design points) times the model-view of the current custom draw (identity outside).
const Matrix4& currentMvp();

// Uploads the texture's pixels if needed and binds it to unit 0; null unbinds. No-op without GL.
void bindTexture2D(const Texture* texture);

// Blending on with the given factors (the alpha channel composites "over", as the quad batch
// does). No-op without GL.
void setBlendFunc(BlendFunc blend);

// Logs "OpenGL error 0x%04X in %s %s %d" (error, file, function, line) for every pending GL
// error. No-op without GL.
void checkError(const char* file, const char* function, int line);

// RAII form of begin/endCustomDraw.
class CustomDraw {
 public:
  explicit CustomDraw(const AffineTransform& modelView) { beginCustomDraw(modelView); }
  ~CustomDraw() { endCustomDraw(); }
  CustomDraw(const CustomDraw&) = delete;
  CustomDraw& operator=(const CustomDraw&) = delete;
};

}  // namespace gl
}  // namespace engine

#define ENGINE_CHECK_GL_ERROR() ::engine::gl::checkError(__FILE__, __func__, __LINE__)
