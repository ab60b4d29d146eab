#include "engine/render/GlDraw.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ShaderProgram.h"

namespace engine {
namespace gl {

namespace {

// Model-view-projections of the open custom draws; empty outside one.
std::vector<Matrix4>& mvpStack() {
  static std::vector<Matrix4> stack;
  return stack;
}

// Attribute arrays a custom draw may have enabled beyond the standard three.
constexpr GLuint kFirstNonStandardAttribute = ShaderProgram::kAttributeTexCoord + 1;
// OpenGL ES 2.0 guarantees at least 8 attributes, so indices below this are valid.
constexpr GLuint kAttributesToReset = 8;

}  // namespace

bool isAvailable() { return GlRenderer::active() != nullptr; }

void beginCustomDraw(const AffineTransform& modelView) {
  GlRenderer* r = GlRenderer::active();
  Matrix4 projection = r ? r->getProjection() : Matrix4::ortho(0.f, 800.f, 0.f, 480.f);
  // Pushed even without a renderer, because endCustomDraw pops before it checks for one.
  mvpStack().push_back(projection * Matrix4::fromAffine(modelView));
  if (!r) return;
  r->flush();
  r->invalidateStateCache();
  // With a buffer bound, GL would take a client array's pointer as an offset into it.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void endCustomDraw() {
  if (!mvpStack().empty()) mvpStack().pop_back();
  GlRenderer* r = GlRenderer::active();
  if (!r) return;
  for (GLuint i = kFirstNonStandardAttribute; i < kAttributesToReset; ++i) glDisableVertexAttribArray(i);
  r->invalidateStateCache();
}

const Matrix4& currentMvp() {
  // Use the reference at once: a later begin or end can invalidate a stack entry, and the next
  // call outside a draw overwrites the static.
  if (!mvpStack().empty()) return mvpStack().back();
  static Matrix4 projection;
  GlRenderer* r = GlRenderer::active();
  projection = r ? r->getProjection() : Matrix4::ortho(0.f, 800.f, 0.f, 480.f);
  return projection;
}

void bindTexture2D(const Texture* texture) {
  GlRenderer* r = GlRenderer::active();
  if (!r) return;
  const unsigned name = texture ? r->prepareTexture(texture) : 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  r->invalidateStateCache();
}

void setBlendFunc(BlendFunc blend) {
  GlRenderer* r = GlRenderer::active();
  if (!r) return;
  glEnable(GL_BLEND);
  // Alpha ignores the given factors: 0.5 over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
  glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  r->invalidateStateCache();
}

void checkError(const char* file, const char* function, int line) {
#ifdef __EMSCRIPTEN__
  // WebGL answers getError only once the browser's GPU side has run every command before it: a
  // stall of a whole frame's drawing at every check. The browser's console reports GL errors.
  (void)file;
  (void)function;
  (void)line;
  return;
#endif
  if (!isAvailable()) return;
  // A context reports at most a handful of distinct errors; the bound keeps a broken driver from
  // looping here.
  for (int i = 0; i < 16; ++i) {
    const GLenum err = glGetError();
    if (err == GL_NO_ERROR) return;
    engine::log("OpenGL error 0x%04X in %s %s %d", static_cast<unsigned>(err), file, function, line);
  }
}

}  // namespace gl
}  // namespace engine
