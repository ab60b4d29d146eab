#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/GlView.h"
#include "engine/render/GlFramebuffer.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr unsigned kUnknownName = ~0u;
constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;
constexpr unsigned kAttributeTextureUnit = ShaderProgram::kAttributeTexCoord + 1;

const char kMultiTextureVsh[] = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_textureUnit;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump float v_textureUnit;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
  v_textureUnit = a_textureUnit;
}
)";

std::string samplerName(int unit) {
  return unit == 0 ? std::string(ShaderProgram::kUniformNameTexture)
                   : std::string(ShaderProgram::kUniformNameTexture) + std::to_string(unit);
}

// Picks the sampler of units [first, first + count) by halving, so a fragment makes a handful of
// comparisons whatever the number of units.
std::string samplerChoice(int first, int count, const std::string& indent) {
  if (count == 1) return indent + "texel = texture2D(" + samplerName(first) + ", v_texCoord);\n";
  const int half = count / 2;
  return indent + "if (v_textureUnit < " + std::to_string(first + half) + ".0 - 0.5) {\n" +
         samplerChoice(first, half, indent + "  ") + indent + "} else {\n" +
         samplerChoice(first + half, count - half, indent + "  ") + indent + "}\n";
}

// Texel of the vertex's unit times the vertex colour; unit -1 is the vertex colour alone.
std::string multiTextureFsh(int units) {
  std::string s =
      "precision mediump float;\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_texCoord;\n"
      "varying mediump float v_textureUnit;\n";
  for (int i = 0; i < units; ++i) s += "uniform sampler2D " + samplerName(i) + ";\n";
  s += "void main() {\n  vec4 texel = vec4(1.0);\n  if (v_textureUnit > -0.5) {\n";
  s += samplerChoice(0, units, "    ");
  s += "  }\n  gl_FragColor = texel * v_color;\n}\n";
  return s;
}

void undoPremultipliedAlpha(std::vector<std::uint8_t>* rgba) {
  for (std::size_t i = 0; i + 3 < rgba->size(); i += 4) {
    const unsigned a = (*rgba)[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const unsigned v = ((*rgba)[i + c] * 255u + a / 2) / a;
      (*rgba)[i + c] = static_cast<std::uint8_t>(v > 255u ? 255u : v);
    }
  }
}

void flipRows(std::vector<std::uint8_t>* rgba, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = rgba->data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = rgba->data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

GlRenderer* g_hookOwner = nullptr;

}  // namespace

GlRenderer::GlRenderer() : targets_(new GlRenderTargets(this)) {
  vertices_.reserve(kMaxQuadsPerBatch * kVerticesPerQuad);
}

GlRenderer::~GlRenderer() {
  if (&Renderer::current() == this) Renderer::install(nullptr);
  if (g_hookOwner == this) {
    g_hookOwner = nullptr;
    Texture::setReleaseHook(nullptr);
  }
}

GlRenderer* GlRenderer::active() {
  auto* gl = dynamic_cast<GlRenderer*>(&Renderer::current());
  return gl && gl->initialised_ ? gl : nullptr;
}

bool GlRenderer::init() {
  if (!createBuffers()) return false;
  initialised_ = true;
  // Programs built so far belong to no context (recording mode): start the cache afresh.
  Renderer* previous = &Renderer::current();
  Renderer::install(this);
  ShaderCache::instance()->reset();
  const bool ok = ShaderCache::instance()->loadDefaultPrograms();
  texturedProgram_ = ShaderCache::instance()->getProgram(ShaderCache::kProgramTextured);
  colorProgram_ = ShaderCache::instance()->getProgram(ShaderCache::kProgramColor);
  const bool multiOk = ok && buildBatchProgram();
  Renderer::install(previous == this ? this : previous);
  if (!ok || !multiOk) {
    engine::log("GlRenderer: the built-in programs do not build");
    initialised_ = false;
    return false;
  }
  setGlDefaults();
  invalidateStateCache();
  g_hookOwner = this;
  Texture::setReleaseHook([](Texture* t) {
    if (g_hookOwner) g_hookOwner->releaseTexture(t);
  });
  return true;
}

bool GlRenderer::buildBatchProgram() {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  textureUnits_ = std::max(1, std::min(static_cast<int>(units), kMaxTextureUnits));
  ShaderProgram* p = ShaderProgram::createWithSources(kMultiTextureVsh, multiTextureFsh(textureUnits_));
  if (!p) return false;
  p->addAttribute("a_textureUnit", kAttributeTextureUnit);
  if (!p->link()) return false;
  p->lookupStandardUniforms();
  p->use();
  for (int i = 0; i < textureUnits_; ++i) p->setUniform1i(p->getUniformLocation(samplerName(i)), i);
  multiTextureProgram_ = p;
  return true;
}

bool GlRenderer::createBuffers() {
  std::vector<GLushort> indices(kMaxQuadsPerBatch * kIndicesPerQuad);
  for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
    const auto v = static_cast<GLushort>(q * kVerticesPerQuad);
    GLushort* i = &indices[q * kIndicesPerQuad];
    // bl, br, tr and tr, tl, bl
    i[0] = v;
    i[1] = static_cast<GLushort>(v + 1);
    i[2] = static_cast<GLushort>(v + 2);
    i[3] = static_cast<GLushort>(v + 2);
    i[4] = static_cast<GLushort>(v + 3);
    i[5] = v;
  }
  GLuint buffers[2] = {0, 0};
  glGenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuadsPerBatch * kVerticesPerQuad * sizeof(BatchVertex)),
               nullptr, GL_STREAM_DRAW);
  if (glGetError() != GL_NO_ERROR || !vertexBuffer_ || !indexBuffer_) {
    engine::log("GlRenderer: cannot create the quad buffers");
    return false;
  }
  return true;
}

void GlRenderer::setGlDefaults() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glActiveTexture(GL_TEXTURE0);
  activeUnit_ = 0;
}

void GlRenderer::setViewportSize(int width, int height) {
  viewportWidth_ = std::max(1, width);
  viewportHeight_ = std::max(1, height);
}

void GlRenderer::invalidateStateCache() {
  stateValid_ = false;
  boundProgram_ = nullptr;
  for (unsigned& u : boundUnits_) u = kUnknownName;
  activeUnit_ = -1;
  boundBlend_ = BlendFunc{0u, 0u};
  // Raw GL drawing must not find the unit array still reading the quad buffer.
  if (initialised_) glDisableVertexAttribArray(kAttributeTextureUnit);
}

void GlRenderer::bindUnit(int unit, unsigned name) {
  if (boundUnits_[unit] == name) return;
  if (activeUnit_ != unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    activeUnit_ = unit;
  }
  glBindTexture(GL_TEXTURE_2D, name);
  boundUnits_[unit] = name;
}

void GlRenderer::applyTarget(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
  projection_ = Matrix4::ortho(0.f, t.designWidth, 0.f, t.designHeight);
  applyScissor(t);
}

void GlRenderer::applyScissor(const Target& t) {
  if (!t.scissor) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  Rect px;
  GlView* view = Renderer::windowView();
  if (&t == &targets_stack_.front() && view) {
    px = view->designRectToPixels(t.scissorRect);
  } else {
    const float sx = static_cast<float>(t.width) / t.designWidth;
    const float sy = static_cast<float>(t.height) / t.designHeight;
    px = Rect(t.scissorRect.origin.x * sx, t.scissorRect.origin.y * sy, t.scissorRect.size.width * sx,
              t.scissorRect.size.height * sy);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(px.origin.x + 0.5f), static_cast<GLint>(px.origin.y + 0.5f),
            static_cast<GLsizei>(std::max(0.f, px.size.width + 0.5f)),
            static_cast<GLsizei>(std::max(0.f, px.size.height + 0.5f)));
}

GlRenderer::Target GlRenderer::windowTarget() const {
  Target window;
  window.framebuffer = defaultFramebuffer_;
  window.width = viewportWidth_;
  window.height = viewportHeight_;
  window.designWidth = GlView::kDesignWidth;
  window.designHeight = GlView::kDesignHeight;
  if (GlView* view = Renderer::windowView()) {
    window.width = std::max(1, static_cast<int>(view->getFrameSize().width + 0.5f));
    window.height = std::max(1, static_cast<int>(view->getFrameSize().height + 0.5f));
    window.designWidth = view->getDesignResolutionSize().width;
    window.designHeight = view->getDesignResolutionSize().height;
  }
  return window;
}

void GlRenderer::beginFrame() {
  if (!initialised_) return;
  Target window = windowTarget();
  // Targets left open by a broken frame would swallow this one.
  while (targets_stack_.size() > 1) popTarget();
  targets_stack_.assign(1, window);
  vertices_.clear();
  drawCalls_ = 0;
  quadsThisFrame_ = 0;
  inFrame_ = true;
  invalidateStateCache();
  applyTarget(targets_stack_.front());
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::endFrame() {
  if (!initialised_) return;
  flush();
  if (!targets_stack_.empty() && targets_stack_.front().scissor) disableScissor();
  inFrame_ = false;
}

void GlRenderer::drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                           ShaderProgram* program) {
  if (!initialised_ || !quads || n == 0) return;
  ShaderProgram* p = program ? program : multiTextureProgram_.get();
  if (!p || !p->isLinked() || p->isRecordingOnly()) return;
  unsigned name = 0;
  if (texture) {
    name = prepareTexture(texture);
    if (!name) return;  // nothing to sample: the texture has no pixels
  }
  const bool multi = p == multiTextureProgram_.get();
  if (!vertices_.empty() && (p != batchProgram_ || blend != batchBlend_)) drawBatch();
  float unit = -1.f;
  if (multi) {
    if (name) {
      auto found = std::find(batchUnits_.begin(), batchUnits_.end(), name);
      if (found == batchUnits_.end()) {
        if (static_cast<int>(batchUnits_.size()) >= textureUnits_) drawBatch();
        batchUnits_.push_back(name);
        found = batchUnits_.end() - 1;
      }
      unit = static_cast<float>(found - batchUnits_.begin());
    }
  } else {
    // A node's own program samples unit 0 only: a change of texture (or none) starts a batch.
    const bool untextured = name == 0;
    if (!vertices_.empty() && (untextured != batchHasUntextured_ || (name && batchUnits_.front() != name))) {
      drawBatch();
    }
    batchHasUntextured_ = untextured;
    if (name && batchUnits_.empty()) batchUnits_.push_back(name);
    unit = name ? 0.f : -1.f;
  }
  batchProgram_ = p;
  batchBlend_ = blend;
  for (std::size_t i = 0; i < n; ++i) {
    const Quad& q = quads[i];
    for (const QuadVertex* v : {&q.bl, &q.br, &q.tr, &q.tl})
      vertices_.push_back({v->x, v->y, v->u, v->v, v->color, unit});
    if (!batching_ || vertices_.size() >= kMaxQuadsPerBatch * kVerticesPerQuad) {
      const std::vector<unsigned> units = batchUnits_;
      const bool untextured = batchHasUntextured_;
      drawBatch();
      // The rest of this call's quads still name the same units.
      batchUnits_ = units;
      batchHasUntextured_ = untextured;
      batchProgram_ = p;
      batchBlend_ = blend;
    }
  }
}

void GlRenderer::drawBatch() {
  if (vertices_.empty() || !batchProgram_) {
    vertices_.clear();
    batchUnits_.clear();
    return;
  }
  if (!stateValid_) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(ShaderProgram::kAttributePosition);
    glEnableVertexAttribArray(ShaderProgram::kAttributeColor);
    glEnableVertexAttribArray(ShaderProgram::kAttributeTexCoord);
    glEnableVertexAttribArray(kAttributeTextureUnit);
    glVertexAttribPointer(ShaderProgram::kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    glVertexAttribPointer(ShaderProgram::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    glVertexAttribPointer(ShaderProgram::kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
    glVertexAttribPointer(kAttributeTextureUnit, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, unit)));
    stateValid_ = true;
  }
  if (boundProgram_ != batchProgram_) {
    batchProgram_->use();
    boundProgram_ = batchProgram_;
  }
  batchProgram_->setMvp(projection_);
  if (batchProgram_ != multiTextureProgram_.get() && !batchUnits_.empty() && batchProgram_->getTextureLocation() >= 0)
    batchProgram_->setUniform1i(batchProgram_->getTextureLocation(), 0);
  for (std::size_t u = 0; u < batchUnits_.size(); ++u) bindUnit(static_cast<int>(u), batchUnits_[u]);
  if (boundBlend_ != batchBlend_) {
    // The alpha channel always composites "over": blending into a transparent render target
    // must not square the alpha of straight-alpha sources.
    glBlendFuncSeparate(batchBlend_.src, batchBlend_.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    boundBlend_ = batchBlend_;
  }
  const std::size_t quads = vertices_.size() / kVerticesPerQuad;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  quadsThisFrame_ += quads;
  vertices_.clear();
  batchUnits_.clear();
}

void GlRenderer::flush() {
  if (!initialised_) return;
  drawBatch();
}

void GlRenderer::enableScissor(const Rect& designRect) {
  if (!initialised_) return;
  flush();
  if (targets_stack_.empty()) return;
  Target& t = targets_stack_.back();
  t.scissor = true;
  t.scissorRect = designRect;
  applyScissor(t);
}

void GlRenderer::disableScissor() {
  if (!initialised_) return;
  flush();
  if (targets_stack_.empty()) return;
  Target& t = targets_stack_.back();
  t.scissor = false;
  applyScissor(t);
}

unsigned GlRenderer::prepareTexture(const Texture* texture) {
  if (!texture || !initialised_) return 0;
  // The GL name and the pixels are the renderer's bookkeeping on an otherwise immutable picture.
  auto* mutableTexture = const_cast<Texture*>(texture);
  if (const unsigned existing = texture->getGlName()) {
    // A glyph atlas that gained entries: only its changed rows go up again.
    if (texture->hasDirtyRows() && texture->hasPixels()) {
      const int w = texture->getPixelsWide();
      const int y0 = texture->getDirtyRowBegin();
      const int rows = texture->getDirtyRowEnd() - y0;
      bindUnit(0, existing);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture->getPixels().data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w) * 4);
      mutableTexture->clearDirtyRows();
      ++textureRowUpdates_;
      updatedRows_ += static_cast<std::size_t>(rows);
    }
    return existing;
  }
  if (!texture->hasPixels() && !mutableTexture->reloadPixels()) return 0;
  const std::vector<std::uint8_t>& pixels = texture->getPixels();
  const int w = texture->getPixelsWide();
  const int h = texture->getPixelsHigh();
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  bindUnit(0, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Row 0 of the pixels is the top of the picture and lands at t = 0, as sprites expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  mutableTexture->setGlName(name);
  mutableTexture->clearDirtyRows();
  // A picture from a file is held by the driver alone from now on (read again after a context loss).
  mutableTexture->releasePixels();
  ++texturesUploaded_;
  return name;
}

void GlRenderer::releaseTexture(Texture* texture) {
  const unsigned name = texture->getGlName();
  if (!name || !initialised_ || active() != this) return;
  if (std::find(batchUnits_.begin(), batchUnits_.end(), name) != batchUnits_.end()) drawBatch();
  GLuint n = name;
  glDeleteTextures(1, &n);
  for (unsigned& u : boundUnits_)
    if (u == name) u = kUnknownName;
  texture->setGlName(0);
}

void GlRenderer::reloadAfterContextLoss() {
  if (!initialised_) return;
  // Names of the lost context mean nothing in the new one.
  for (Texture* t : Texture::getLiveTextures()) t->setGlName(0);
  targets_stack_.clear();
  vertices_.clear();
  vertexBuffer_ = indexBuffer_ = 0;
  if (!createBuffers()) {
    engine::log("GlRenderer: cannot rebuild the quad buffers after the context loss");
  }
  std::vector<ShaderProgram*> programs = ShaderProgram::livePrograms();
  for (ShaderProgram* p : programs) {
    if (!p->reload()) engine::log("GlRenderer: a shader program did not rebuild after the context loss");
  }
  setGlDefaults();
  invalidateStateCache();
  for (Texture* t : Texture::getLiveTextures()) prepareTexture(t);
}

bool GlRenderer::pushTarget(int width, int height) {
  if (!initialised_ || width <= 0 || height <= 0) return false;
  flush();
  if (targets_stack_.empty()) {
    // Outside a frame: the window is the target to come back to.
    Target window = windowTarget();
    targets_stack_.push_back(window);
  }
  Target t;
  t.width = width;
  t.height = height;
  t.designWidth = static_cast<float>(width);
  t.designHeight = static_cast<float>(height);
  unsigned fbo = 0, tex = 0;
  // The colour texture is made on unit 0.
  if (activeUnit_ != 0) {
    glActiveTexture(GL_TEXTURE0);
    activeUnit_ = 0;
  }
  const bool complete = gl::createColourFramebuffer(width, height, &fbo, &tex);
  boundUnits_[0] = kUnknownName;
  if (!complete) {
    engine::log("GlRenderer: a %d x %d render target is not complete", width, height);
    applyTarget(targets_stack_.back());
    return false;
  }
  t.framebuffer = fbo;
  t.colour = tex;
  targets_stack_.push_back(t);
  applyTarget(targets_stack_.back());
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

std::vector<std::uint8_t> GlRenderer::popTarget() {
  if (!initialised_ || targets_stack_.size() < 2) return {};
  flush();
  Target t = targets_stack_.back();
  targets_stack_.pop_back();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  flipRows(&rgba, t.width, t.height);
  undoPremultipliedAlpha(&rgba);
  GLuint fbo = t.framebuffer, tex = t.colour;
  applyTarget(targets_stack_.back());
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
  boundUnits_[0] = kUnknownName;
  if (!inFrame_ && targets_stack_.size() == 1) targets_stack_.clear();
  return rgba;
}

}  // namespace engine
