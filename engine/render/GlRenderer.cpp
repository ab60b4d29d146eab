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
// Per vertex: (texture unit, blend mode), the second one of these.
constexpr unsigned kAttributeTextureUnit = ShaderProgram::kAttributeTexCoord + 1;
// Blend modes of a quad in the batch program: the batch's own blend function; additive (source
// alpha, one) turned into what it adds, with alpha 0, so it is drawn in the premultiplied batch.
constexpr float kBlendModeOwn = 0.f;
constexpr float kBlendModeAdditive = 1.f;

const char kMultiTextureVsh[] = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec2 a_textureUnit;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump float v_textureUnit;
varying mediump float v_blendMode;
varying lowp float v_plain;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
  v_textureUnit = a_textureUnit.x;
  v_blendMode = a_textureUnit.y;
  v_plain = a_textureUnit.x < -0.5 ? 1.0 : 0.0;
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

// Texel of the vertex's unit times the vertex colour; unit -1 (v_plain, with `colourQuads`) is the
// vertex colour alone. The program samples `units` textures (0: colour quads only); a software GL
// runs every sampler of the program for every fragment, so a batch takes the smallest program that
// covers its textures, and one texture without colour quads is the plain texel times colour (which
// the software GL draws on its fast 8-bit path). The batch blends (one, one minus source alpha).
// With `additive`, a quad of kBlendModeAdditive turns its colour into what (source alpha, one)
// adds, its colour times its alpha, with alpha 0, so that the premultiplied blend adds it: the
// product is taken in the shader rather than by the blend unit's 8-bit arithmetic, so a channel
// may differ by a level or two from the quad's own blend. Branch-free, as a software GL would run
// both sides of a branch for every fragment.
std::string multiTextureFsh(int units, bool additive, bool colourQuads) {
  std::string s =
      "precision mediump float;\n"
      "varying lowp vec4 v_color;\nvarying mediump vec2 v_texCoord;\n";
  if (units > 1) s += "varying mediump float v_textureUnit;\n";
  if (additive) s += "varying mediump float v_blendMode;\n";
  if (units > 0 && colourQuads) s += "varying lowp float v_plain;\n";
  for (int i = 0; i < units; ++i) s += "uniform sampler2D " + samplerName(i) + ";\n";
  s += "void main() {\n  vec4 texel = vec4(1.0);\n";
  if (units > 0) {
    s += samplerChoice(0, units, "  ");
    if (colourQuads) s += "  texel = max(texel, vec4(v_plain));\n";
  }
  s += "  vec4 colour = texel * v_color;\n";
  if (additive) {
    // v_blendMode is 0 or 1: the colour as it is, or its colour times its alpha with alpha 0.
    s += "  colour = vec4(colour.rgb * (1.0 + v_blendMode * (colour.a - 1.0)), colour.a * (1.0 - v_blendMode));\n";
  }
  s += "  gl_FragColor = colour;\n}\n";
  return s;
}

// A channel times alpha as the blend unit multiplies 8-bit values.
std::uint8_t blendUnitProduct(unsigned c, unsigned a) {
  const unsigned ab = c * a;
  return static_cast<std::uint8_t>((ab + (ab >> 8) + 128) >> 8);
}

// The premultiplied colour that adds what a one-colour quad's own blend function adds: straight
// alpha keeps its alpha (the destination fades by it), additive has alpha 0 (the destination
// stays and the colour is added).
Color4B premultipliedFor(const Color4B& c, bool additive) {
  return Color4B(blendUnitProduct(c.r, c.a), blendUnitProduct(c.g, c.a), blendUnitProduct(c.b, c.a),
                 static_cast<std::uint8_t>(additive ? 0 : c.a));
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

GlRenderer::GlRenderer() : targets_(new GlRenderTargets(this)) {}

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
  textureUnits_ = 1;  // a power of two: the programs come in 1, 2, 4, ... samplers
  while (textureUnits_ * 2 <= std::min(static_cast<int>(units), kMaxTextureUnits)) textureUnits_ *= 2;
  for (auto& p : batchPrograms_) p = nullptr;
  // The program that stands for every batch of the built-in kind (and draws when a smaller one
  // does not build): all units, additive quads.
  unitsPerBatch_ = std::min(textureUnits_, kDefaultUnitsPerBatch);
  multiTextureProgram_ = batchProgram(textureUnits_, true, true);
  return multiTextureProgram_ != nullptr;
}

namespace {

// Smallest program size (0, 1, 2, 4, 8, 16 samplers) for n textures, at most `limit`.
int programUnitsFor(int n, int limit) {
  if (n <= 0) return 0;
  int units = 1;
  while (units < n) units *= 2;
  return std::min(units, limit);
}

int programSlot(int units, bool additive, bool colourQuads) {
  int slot = 0;
  for (int u = units; u > 0; u /= 2) ++slot;  // 0, 1, 2, 4, 8, 16 -> 0 .. 5
  return (slot * 2 + (additive ? 1 : 0)) * 2 + (colourQuads ? 1 : 0);
}

}  // namespace

ShaderProgram* GlRenderer::batchProgram(int units, bool additive, bool colourQuads) {
  if (units == 0) additive = colourQuads = false;  // colour quads bring their blend in their colour
  RefPtr<ShaderProgram>& slot = batchPrograms_[programSlot(units, additive, colourQuads)];
  if (slot) return slot.get();
  ShaderProgram* p = ShaderProgram::createWithSources(kMultiTextureVsh, multiTextureFsh(units, additive, colourQuads));
  if (!p) return nullptr;
  p->addAttribute("a_textureUnit", kAttributeTextureUnit);
  if (!p->link()) return nullptr;
  p->lookupStandardUniforms();
  p->use();
  boundProgram_ = p;
  for (int i = 0; i < units; ++i) p->setUniform1i(p->getUniformLocation(samplerName(i)), i);
  slot = p;
  return p;
}

void GlRenderer::setUnitsPerBatch(int units) {
  int n = 1;
  while (n * 2 <= std::min(units, textureUnits_)) n *= 2;
  flush();
  unitsPerBatch_ = n;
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
  glViewport(t.x, t.y, t.width, t.height);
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
    const Rect picture = view->getViewportRect();
    window.x = static_cast<int>(picture.origin.x + 0.5f);
    window.y = static_cast<int>(picture.origin.y + 0.5f);
    window.width = std::max(1, static_cast<int>(picture.size.width + 0.5f));
    window.height = std::max(1, static_cast<int>(picture.size.height + 0.5f));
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
  openBatches_ = 0;
  breaks_ = BatchBreaks();
  drawCalls_ = 0;
  batchLog_.clear();
  quadsThisFrame_ = 0;
  inFrame_ = true;
  invalidateStateCache();
  applyTarget(targets_stack_.front());
  clearWindow(targets_stack_.front());
}

void GlRenderer::clearWindow(const Target& window) {
  GlView* view = Renderer::windowView();
  if (view && view->hasBand()) {
    // The band, a two-pixel edge around the picture, then the picture's own clear colour; each
    // clear held to its rectangle by the scissor, which the window's target then sets back.
    constexpr int kEdge = 2;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kBandColour.r, kBandColour.g, kBandColour.b, kBandColour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(window.x - kEdge, window.y - kEdge, window.width + 2 * kEdge, window.height + 2 * kEdge);
    glClearColor(kBandEdgeColour.r, kBandEdgeColour.g, kBandEdgeColour.b, kBandEdgeColour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(window.x, window.y, window.width, window.height);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
    applyScissor(window);
    return;
  }
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::endFrame() {
  if (!initialised_) return;
  drawBatches();
  if (!targets_stack_.empty() && targets_stack_.front().scissor) disableScissor();
  inFrame_ = false;
}

namespace {

// How many batches back a quad may go to find one of its kind.
constexpr std::size_t kLookBack = 32;
// Margin around a quad's box, in pixels of the target: more than the rasteriser's sub-pixel
// snapping moves a corner (1/16 pixel on coarse GPUs).
constexpr float kMarginPixels = 0.125f;

bool sameColour(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether drawing the quad changes no pixel, whatever its texture holds: every corner's colour
// is zero for what the blend function takes from the source.
bool addsNothing(const Quad& q, BlendFunc blend) {
  const bool additive = blend == BlendFunc::additive();
  const bool straight = blend == BlendFunc::alphaNonPremultiplied();
  const bool premultiplied = blend == BlendFunc::alphaPremultiplied();
  if (!additive && !straight && !premultiplied) return false;
  unsigned alpha = 0, rgb = 0;
  for (const QuadVertex* v : {&q.bl, &q.br, &q.tr, &q.tl}) {
    alpha |= v->color.a;
    rgb |= v->color.r | v->color.g | v->color.b;
  }
  // Additive adds colour times alpha: nothing when either is zero at every corner. Straight
  // alpha of zero keeps the destination; premultiplied needs colour and alpha zero.
  if (additive) return alpha == 0 || rgb == 0;
  if (straight) return alpha == 0;
  return (alpha | rgb) == 0;
}

}  // namespace

bool GlRenderer::accepts(const Batch& b, ShaderProgram* program, unsigned name, BlendFunc blend, float area,
                         bool sparkle) const {
  if (b.program != program || b.blend != blend) return false;
  // Every pixel of a batch that holds sparkles pays for their arithmetic: such batches may be kept small.
  if ((sparkle || b.additive) && b.area + area > additiveBatchArea_) return false;
  if (b.vertices.size() + kVerticesPerQuad > kMaxQuadsPerBatch * kVerticesPerQuad) return false;
  if (program == multiTextureProgram_.get()) {
    const bool known = !name || std::find(b.units.begin(), b.units.end(), name) != b.units.end();
    const std::size_t units = b.units.size() + (known ? 0 : 1);
    if (static_cast<int>(units) > unitsPerBatch_) return false;
    // One texture without colour quads (or colour quads alone) draws with the plainest program;
    // a batch that samples more pays for every sampler on each of its pixels, so it stays small.
    const bool colour = b.colourQuads || !name;
    const bool plain = units == 0 || (units == 1 && !colour);
    return plain || b.area + area <= mixedBatchArea_;
  }
  // A node's own program samples unit 0 only.
  return name ? !b.untextured && !b.units.empty() && b.units.front() == name : b.untextured;
}

void GlRenderer::noteBreak(const Batch& last, ShaderProgram* program, BlendFunc blend) {
  if (last.vertices.size() + kVerticesPerQuad > kMaxQuadsPerBatch * kVerticesPerQuad) {
    ++breaks_.full;
  } else if (last.program != program || program != multiTextureProgram_.get()) {
    ++breaks_.program;
  } else if (last.blend != blend) {
    ++breaks_.blend;
  } else {
    ++breaks_.units;
  }
}

GlRenderer::Batch& GlRenderer::openBatch(ShaderProgram* program, BlendFunc blend, unsigned name, bool untextured) {
  if (openBatches_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[openBatches_++];
  b.program = program;
  b.blend = blend;
  b.units.clear();
  b.untextured = untextured;
  b.additive = false;
  b.colourQuads = false;
  b.area = 0;
  b.vertices.clear();
  b.boxes.clear();
  if (name && program != multiTextureProgram_.get()) b.units.push_back(name);
  return b;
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
  // Additive quads leave the destination's alpha alone when drawn in the premultiplied batch,
  // which is what their own blend does only where the destination is opaque: on the window,
  // cleared opaque. Into a render target they keep their blend function.
  const bool opaqueTarget = targets_stack_.size() == 1 && clearColor_.a >= 1.f;
  float marginX = 1.f, marginY = 1.f;
  if (!targets_stack_.empty()) {
    const Target& t = targets_stack_.back();
    marginX = kMarginPixels * t.designWidth / static_cast<float>(std::max(1, t.width));
    marginY = kMarginPixels * t.designHeight / static_cast<float>(std::max(1, t.height));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Quad& q = quads[i];
    // Nothing to add: an additive quad without colour or alpha, a straight-alpha one of alpha 0 or
    // a premultiplied one fully transparent leaves every pixel as it is.
    if (batching_ && addsNothing(q, blend)) continue;
    BlendFunc b = blend;
    float blendMode = kBlendModeOwn;
    bool ownColour = false;           // a one-colour quad drawn premultiplied with the colour its blend adds
    bool joinsPremultiplied = false;  // a textured additive quad that may join a premultiplied batch
    if (multi && batching_) {
      const bool oneColour = !name && sameColour(q.bl.color, q.br.color) && sameColour(q.bl.color, q.tr.color) &&
                             sameColour(q.bl.color, q.tl.color);
      if (oneColour && (b == BlendFunc::alphaNonPremultiplied() || (b == BlendFunc::additive() && opaqueTarget))) {
        // Exact: the colour is what the blend unit would multiply out of it.
        ownColour = true;
      } else if (name && b == BlendFunc::additive() && opaqueTarget) {
        // A sparkle may also join a premultiplied batch: the shader multiplies the texel's colour
        // by its alpha (as the blend unit would) and gives it alpha 0, so the premultiplied blend
        // adds it.
        joinsPremultiplied = true;
      }
      if (ownColour) b = BlendFunc::alphaPremultiplied();
    }
    Box box{q.bl.x, q.bl.y, q.bl.x, q.bl.y};
    for (const QuadVertex* v : {&q.br, &q.tr, &q.tl}) {
      box.minX = std::min(box.minX, v->x);
      box.maxX = std::max(box.maxX, v->x);
      box.minY = std::min(box.minY, v->y);
      box.maxY = std::max(box.maxY, v->y);
    }
    // Rasterised pixels lie within the corners' box; the margin keeps snapping on the safe side.
    box.minX -= marginX;
    box.minY -= marginY;
    box.maxX += marginX;
    box.maxY += marginY;
    const float area = (box.maxX - box.minX) * (box.maxY - box.minY);
    // The latest batch of the quad's kind that nothing after it overlaps: drawing the quad there,
    // before the batches in between, gives the same pixels.
    Batch* target = nullptr;
    if (batching_) {
      for (std::size_t j = openBatches_; j-- > 0 && openBatches_ - j <= kLookBack;) {
        Batch& c = batches_[j];
        if (accepts(c, p, name, b, area)) {
          target = &c;
          break;
        }
        if (joinsPremultiplied && accepts(c, p, name, BlendFunc::alphaPremultiplied(), area, true)) {
          target = &c;
          blendMode = kBlendModeAdditive;
          break;
        }
        if (!box.overlaps(c.bounds)) continue;
        bool under = false;
        for (const Box& o : c.boxes) {
          if (box.overlaps(o)) {
            under = true;
            break;
          }
        }
        if (under) break;
      }
    }
    if (!target) {
      if (openBatches_ > 0) noteBreak(batches_[openBatches_ - 1], p, b);
      target = &openBatch(p, b, name, name == 0);
    }
    if (multi && !name) target->colourQuads = true;
    target->area += area;
    float unit = -1.f;
    if (name) {
      if (multi) {
        auto found = std::find(target->units.begin(), target->units.end(), name);
        if (found == target->units.end()) {
          target->units.push_back(name);
          found = target->units.end() - 1;
        }
        unit = static_cast<float>(found - target->units.begin());
      } else {
        unit = 0.f;
      }
    }
    if (ownColour) {
      const Color4B c = premultipliedFor(q.bl.color, blend == BlendFunc::additive());
      for (const QuadVertex* v : {&q.bl, &q.br, &q.tr, &q.tl})
        target->vertices.push_back({v->x, v->y, v->u, v->v, c, unit, kBlendModeOwn});
    } else {
      for (const QuadVertex* v : {&q.bl, &q.br, &q.tr, &q.tl})
        target->vertices.push_back({v->x, v->y, v->u, v->v, v->color, unit, blendMode});
      if (blendMode == kBlendModeAdditive) target->additive = true;
    }
    if (target->boxes.empty()) {
      target->bounds = box;
    } else {
      target->bounds.minX = std::min(target->bounds.minX, box.minX);
      target->bounds.minY = std::min(target->bounds.minY, box.minY);
      target->bounds.maxX = std::max(target->bounds.maxX, box.maxX);
      target->bounds.maxY = std::max(target->bounds.maxY, box.maxY);
    }
    target->boxes.push_back(box);
    if (!batching_) drawBatches();
  }
}

void GlRenderer::drawBatches() {
  if (openBatches_ == 0) return;
  // The vertices of every batch go up in one buffer upload; each batch then draws from its part.
  std::size_t total = 0;
  for (std::size_t j = 0; j < openBatches_; ++j) total += batches_[j].vertices.size();
  if (total > 0) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(BatchVertex)), nullptr, GL_STREAM_DRAW);
    std::size_t first = 0;
    for (std::size_t j = 0; j < openBatches_; ++j) {
      Batch& b = batches_[j];
      b.firstVertex = first;
      if (b.vertices.empty()) continue;
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(BatchVertex)),
                      static_cast<GLsizeiptr>(b.vertices.size() * sizeof(BatchVertex)), b.vertices.data());
      first += b.vertices.size();
    }
    for (std::size_t j = 0; j < openBatches_; ++j) drawOne(batches_[j]);
  }
  openBatches_ = 0;
}

void GlRenderer::drawOne(Batch& b) {
  if (b.vertices.empty() || !b.program) return;
  if (!stateValid_) {
    glEnableVertexAttribArray(ShaderProgram::kAttributePosition);
    glEnableVertexAttribArray(ShaderProgram::kAttributeColor);
    glEnableVertexAttribArray(ShaderProgram::kAttributeTexCoord);
    glEnableVertexAttribArray(kAttributeTextureUnit);
    stateValid_ = true;
  }
  // GL ES 2.0 draws indices from the start of the attribute arrays: they start at the batch's part.
  const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
  const std::size_t base = b.firstVertex * sizeof(BatchVertex);
  glVertexAttribPointer(ShaderProgram::kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(BatchVertex, x)));
  glVertexAttribPointer(ShaderProgram::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(BatchVertex, u)));
  glVertexAttribPointer(ShaderProgram::kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(base + offsetof(BatchVertex, color)));
  glVertexAttribPointer(kAttributeTextureUnit, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(BatchVertex, unit)));
  // A batch of the built-in kind draws with the smallest program that samples its textures.
  ShaderProgram* program = b.program;
  int programUnits = 0;
  if (b.program == multiTextureProgram_.get()) {
    programUnits = programUnitsFor(static_cast<int>(b.units.size()), textureUnits_);
    program = batchProgram(programUnits, b.additive, b.colourQuads);
    if (!program) {
      program = multiTextureProgram_.get();
      programUnits = textureUnits_;
    }
  }
  if (boundProgram_ != program) {
    program->use();
    boundProgram_ = program;
  }
  program->setMvp(projection_);
  if (b.program != multiTextureProgram_.get() && !b.units.empty() && b.program->getTextureLocation() >= 0)
    b.program->setUniform1i(b.program->getTextureLocation(), 0);
  for (std::size_t u = 0; u < b.units.size(); ++u) bindUnit(static_cast<int>(u), b.units[u]);
  // Units the program samples and the batch leaves unused hold no texture. A software GL compiles a
  // shader variant for every combination of textures bound to the program's samplers, and textures
  // left there by earlier batches would make a new combination of almost every batch: its memory
  // would grow with the frames drawn.
  for (int u = static_cast<int>(b.units.size()); u < programUnits; ++u) bindUnit(u, 0);
  if (boundBlend_ != b.blend) {
    // The alpha channel always composites "over": blending into a transparent render target
    // must not square the alpha of straight-alpha sources.
    glBlendFuncSeparate(b.blend.src, b.blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    boundBlend_ = b.blend;
  }
  const std::size_t quads = b.vertices.size() / kVerticesPerQuad;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  quadsThisFrame_ += quads;
  if (logBatches_) batchLog_.push_back(DrawnBatch{b.units, b.blend, quads});
  b.vertices.clear();
  b.boxes.clear();
  b.units.clear();
  b.additive = false;
  b.colourQuads = false;
}

void GlRenderer::flush() {
  if (!initialised_) return;
  if (openBatches_ > 0 && inFrame_ && batching_) ++breaks_.flushes;
  drawBatches();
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

void GlRenderer::textureLoaded(Texture* texture) {
  if (texture && texture->isReloadableFromFile()) prepareTexture(texture);
}

void GlRenderer::releaseTexture(Texture* texture) {
  const unsigned name = texture->getGlName();
  if (!name || !initialised_ || active() != this) return;
  for (std::size_t j = 0; j < openBatches_; ++j) {
    const std::vector<unsigned>& units = batches_[j].units;
    if (std::find(units.begin(), units.end(), name) != units.end()) {
      drawBatches();
      break;
    }
  }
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
  openBatches_ = 0;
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
