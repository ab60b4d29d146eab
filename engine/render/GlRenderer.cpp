#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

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
  Renderer::install(previous == this ? this : previous);
  if (!ok) {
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
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuadsPerBatch * sizeof(Quad)), nullptr, GL_STREAM_DRAW);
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
}

void GlRenderer::setViewportSize(int width, int height) {
  viewportWidth_ = std::max(1, width);
  viewportHeight_ = std::max(1, height);
}

void GlRenderer::invalidateStateCache() {
  stateValid_ = false;
  boundProgram_ = nullptr;
  boundTexture_ = kUnknownName;
  boundBlend_ = BlendFunc{0u, 0u};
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

ShaderProgram* GlRenderer::programFor(const Texture* texture, ShaderProgram* program) const {
  if (program) return program;
  return texture ? texturedProgram_.get() : colorProgram_.get();
}

void GlRenderer::drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                           ShaderProgram* program) {
  if (!initialised_ || !quads || n == 0) return;
  ShaderProgram* p = programFor(texture, program);
  if (!p || !p->isLinked() || p->isRecordingOnly()) return;
  unsigned name = 0;
  if (texture) {
    name = prepareTexture(texture);
    if (!name) return;  // nothing to sample: the texture has no pixels
  }
  if (!vertices_.empty() &&
      (texture != batchTexture_ || name != batchTextureName_ || p != batchProgram_ || blend != batchBlend_)) {
    drawBatch();
  }
  batchTexture_ = texture;
  batchTextureName_ = name;
  batchProgram_ = p;
  batchBlend_ = blend;
  for (std::size_t i = 0; i < n; ++i) {
    const Quad& q = quads[i];
    vertices_.push_back(q.bl);
    vertices_.push_back(q.br);
    vertices_.push_back(q.tr);
    vertices_.push_back(q.tl);
    if (!batching_ || vertices_.size() >= kMaxQuadsPerBatch * kVerticesPerQuad) drawBatch();
  }
}

void GlRenderer::drawBatch() {
  if (vertices_.empty() || !batchProgram_) return;
  if (!stateValid_) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(ShaderProgram::kAttributePosition);
    glEnableVertexAttribArray(ShaderProgram::kAttributeColor);
    glEnableVertexAttribArray(ShaderProgram::kAttributeTexCoord);
    glVertexAttribPointer(ShaderProgram::kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(ShaderProgram::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glVertexAttribPointer(ShaderProgram::kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    stateValid_ = true;
  }
  if (boundProgram_ != batchProgram_) {
    batchProgram_->use();
    boundProgram_ = batchProgram_;
  }
  batchProgram_->setMvp(projection_);
  if (batchTexture_) {
    if (batchProgram_->getTextureLocation() >= 0) batchProgram_->setUniform1i(batchProgram_->getTextureLocation(), 0);
    if (boundTexture_ != batchTextureName_) {
      glBindTexture(GL_TEXTURE_2D, batchTextureName_);
      boundTexture_ = batchTextureName_;
    }
  }
  if (boundBlend_ != batchBlend_) {
    // The alpha channel always composites "over": blending into a transparent render target
    // must not square the alpha of straight-alpha sources.
    glBlendFuncSeparate(batchBlend_.src, batchBlend_.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    boundBlend_ = batchBlend_;
  }
  const std::size_t quads = vertices_.size() / kVerticesPerQuad;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  quadsThisFrame_ += quads;
  vertices_.clear();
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
  if (const unsigned existing = texture->getGlName()) return existing;
  const std::vector<std::uint8_t>& pixels = texture->getPixels();
  const int w = texture->getPixelsWide();
  const int h = texture->getPixelsHigh();
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  boundTexture_ = name;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Row 0 of the pixels is the top of the picture and lands at t = 0, as sprites expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The GL name is the renderer's bookkeeping on an otherwise immutable picture.
  const_cast<Texture*>(texture)->setGlName(name);
  ++texturesUploaded_;
  return name;
}

void GlRenderer::releaseTexture(Texture* texture) {
  const unsigned name = texture->getGlName();
  if (!name || !initialised_ || active() != this) return;
  if (batchTexture_ == texture && !vertices_.empty()) drawBatch();
  if (batchTexture_ == texture) batchTexture_ = nullptr;
  GLuint n = name;
  glDeleteTextures(1, &n);
  if (boundTexture_ == name) boundTexture_ = kUnknownName;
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
  const bool complete = gl::createColourFramebuffer(width, height, &fbo, &tex);
  boundTexture_ = kUnknownName;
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
  boundTexture_ = kUnknownName;
  if (!inFrame_ && targets_stack_.size() == 1) targets_stack_.clear();
  return rgba;
}

}  // namespace engine
