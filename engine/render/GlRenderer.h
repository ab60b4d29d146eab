#pragma once
// The OpenGL ES 2.0 renderer: draws the quads nodes submit, in design points, onto the current
// target (the window, or a render texture's framebuffer).
//
//   GlRenderer gl;                 // a GL ES 2.0 context must be current
//   if (!gl.init()) return false;
//   Renderer::install(&gl);        // from now on nodes draw through GL
//   RenderTargetBackend::install(&gl.renderTargets());
//   ... Director::instance()->frame(dt) ...
//   Renderer::install(nullptr);    // before the context goes away
//
// Projection: the design rectangle (GlView design size, 800 x 480) is stretched onto the
// viewport, which is the GlView's viewport rectangle: the whole frame with the exact fit, the
// centred picture with ShowAll, whose spare band each frame fills with the band colour and a
// lighter edge along the picture. Quads drawn with the built-in program
// share a draw call while their blend function is the same and the batch has a texture unit for
// them (getTextureUnitCount(): one by default, setUnitsPerBatch() for more): each vertex names the
// unit its texture is bound to. A batch draws with the smallest program that covers the textures
// it really samples: one texture (or colour quads alone) is the plain texel times colour, which a
// software GL runs on its fast 8-bit path; batches of several textures, or of textures and colour
// quads, select per vertex and pay for every sampler on every pixel, so they are kept to a small
// area (setMixedBatchArea(), none by default). Quads of a node's own program batch only with the
// same texture, program and blend (such programs sample unit 0).
//
// Draw order is kept where it shows: a quad that cannot join the last batch goes back to the
// latest earlier batch of its kind (with a free unit or its texture) when no quad drawn after that
// batch overlaps it (boxes around the corners), so every pixel is the same as drawn quad by quad.
// Colour quads of one colour with straight-alpha blending, or additive blending onto the window,
// are drawn in the premultiplied batch with the colour their own blend would add (exact). A
// textured additive quad (a sparkle) onto the window may join a premultiplied batch of its
// texture: its colour times its alpha with alpha 0, which the premultiplied blend adds (at most two
// levels per channel from its own blend). Quads that change no pixel are left out. Scissor and
// target changes and flush() draw everything collected, with one upload of every batch's
// vertices. The counter of draw calls restarts at beginFrame. Textures are uploaded from their
// RGBA pixels the first time they are drawn.
//
// Ownership: the renderer owns its GL objects (buffers, the built-in programs through
// ShaderCache) and nothing it is given to draw.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class GlRenderTargets;

class GlRenderer : public Renderer {
 public:
  // Largest number of quads in one draw call (16-bit indices).
  static constexpr std::size_t kMaxQuadsPerBatch = 4096;

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL ES 2.0 context: creates the buffers and the built-in programs and sets
  // the GL defaults. False (with a log line) when a built-in program does not build.
  bool init();
  bool isInitialised() const { return initialised_; }

  // The installed renderer if it is a GL renderer, else null.
  static GlRenderer* active();

  // The framebuffer that stands for the window (0 for a real window; the headless host's FBO).
  void setDefaultFramebuffer(unsigned framebuffer) { defaultFramebuffer_ = framebuffer; }
  unsigned getDefaultFramebuffer() const { return defaultFramebuffer_; }
  // Viewport size in pixels when no GlView is attached to the director (else the view's frame).
  void setViewportSize(int width, int height);
  void setClearColor(const Color4F& c) { clearColor_ = c; }
  // The band beside a picture that keeps its proportions: deep water, edged a shade lighter.
  static constexpr Color4F kBandColour{0.035f, 0.09f, 0.15f, 1.f};
  static constexpr Color4F kBandEdgeColour{0.12f, 0.26f, 0.36f, 1.f};

  // Most textures one batch of the built-in program samples (getUnitsPerBatch()), and the most
  // the GL allows (a power of two, at most kMaxTextureUnits).
  int getTextureUnitCount() const { return unitsPerBatch_; }
  int getGlTextureUnitCount() const { return textureUnits_; }
  // Largest number of texture units a batch uses (the fragment shader's samplers).
  static constexpr int kMaxTextureUnits = 16;
  // A fragment of a batch pays for every texture its program samples (a software GL runs every
  // sampler; a GPU its selection), while a draw call costs little: batches take up to
  // kDefaultUnitsPerBatch textures unless set otherwise (rounded down to a power of two, at most
  // the GL's count).
  static constexpr int kDefaultUnitsPerBatch = 1;
  void setUnitsPerBatch(int units);
  // A batch of one texture without colour quads (or of colour quads alone) draws with the plainest
  // program, which a software GL runs on a fast 8-bit path; a batch that mixes textures, or
  // textures and colour quads, pays several times as much a pixel, so it takes quads only while
  // their boxes add up to at most this area (design points squared; default kMixedBatchArea:
  // none, as on the software GL even small mixed batches cost more than the draw calls they save).
  static constexpr float kMixedBatchArea = 0.f;
  void setMixedBatchArea(float points) { mixedBatchArea_ = points; }
  // A batch that holds sparkles (textured additive quads drawn in a premultiplied batch, see below)
  // runs their arithmetic on every one of its pixels, off the software GL's fast path. Sparkles join
  // a batch, and other quads a batch holding sparkles, only while its quads' boxes add up to at
  // most this area (design points squared; by default kAdditiveBatchArea: no limit, as the draw
  // calls a limit adds cost about what it saves); else the sparkles draw in a batch of their own
  // blend function. render_bench --sweep compares limits.
  static constexpr float kAdditiveBatchArea = 1e30f;
  void setAdditiveBatchArea(float points) { additiveBatchArea_ = points; }
  // Batching on (default) merges compatible quads as above; off sends each quad alone, with its
  // own blend function.
  void setBatchingEnabled(bool enabled) { batching_ = enabled; }
  bool isBatchingEnabled() const { return batching_; }

  void beginFrame() override;
  void endFrame() override;
  void drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                 ShaderProgram* program) override;
  void enableScissor(const Rect& designRect) override;
  void disableScissor() override;
  void flush() override;
  int getDrawCallCount() const override { return drawCalls_; }
  // Uploads a picture read from a file at once (prepareTexture).
  void textureLoaded(Texture* texture) override;
  // Why the draw calls of this frame were separate: for each new batch, what kept the quad out of
  // the batches before it (a quad joins an earlier batch of its kind when nothing drawn after
  // that batch lies under it).
  struct BatchBreaks {
    int blend = 0;    // another blend function
    int program = 0;  // another program (a node's own shader), or another texture for it
    int units = 0;    // every texture unit of the batch in use
    int full = 0;     // kMaxQuadsPerBatch quads
    int flushes = 0;  // scissor, target or custom GL drawing (flush()) in between
  };
  const BatchBreaks& getBatchBreaks() const { return breaks_; }
  // Benchmarks and tests: with the log on, every draw call of the frame (since beginFrame), in
  // order: the GL names of the textures it samples, its blend function and its quads.
  struct DrawnBatch {
    std::vector<unsigned> textures;
    BlendFunc blend;
    std::size_t quads = 0;
  };
  void setBatchLogEnabled(bool enabled) { logBatches_ = enabled; }
  const std::vector<DrawnBatch>& getBatchLog() const { return batchLog_; }
  // Quads drawn since beginFrame.
  std::size_t getQuadCount() const { return quadsThisFrame_; }
  // Texture uploads since init (a texture is uploaded once per context).
  std::size_t getTextureUploadCount() const { return texturesUploaded_; }
  // Partial uploads of textures that changed after their first upload (glyph atlases), and their rows.
  std::size_t getTextureUpdateCount() const { return textureRowUpdates_; }
  std::size_t getUpdatedRowCount() const { return updatedRows_; }

  // Projection of the current target (design points onto it).
  const Matrix4& getProjection() const { return projection_; }

  // Makes the texture's pixels resident (uploading them when needed) and returns its GL name
  // (0 for null or a texture without pixels).
  unsigned prepareTexture(const Texture* texture);
  // Forgets the cached GL state (bound program, texture, blend, buffers) so the next draw sets
  // everything again; custom GL drawing calls this.
  void invalidateStateCache();

  // After the GL context was lost and a new one is current: forgets every GL name (textures,
  // programs, buffers) without deleting, rebuilds the buffers and the built-in programs, reloads
  // every other live program from its sources, re-uploads every live texture, sets the GL
  // defaults again.
  void reloadAfterContextLoss();

  // Offscreen targets (render textures): begin redirects drawing into a new framebuffer of
  // width x height pixels whose projection maps design points (0,0)..(width,height) onto it.
  bool pushTarget(int width, int height);
  // Reads the target back (top row first, straight alpha), deletes it, restores the previous one.
  std::vector<std::uint8_t> popTarget();
  // The RenderTargetBackend that render textures use with this renderer.
  GlRenderTargets& renderTargets() { return *targets_; }

 private:
  struct Target {
    unsigned framebuffer = 0;
    unsigned colour = 0;
    int x = 0;  // where the viewport starts in the framebuffer (the window's picture in its band)
    int y = 0;
    int width = 0;
    int height = 0;
    float designWidth = 0;
    float designHeight = 0;
    bool scissor = false;
    Rect scissorRect;
  };

  // The window as a target: the default framebuffer at the view's frame and design size.
  Target windowTarget() const;
  bool createBuffers();
  void setGlDefaults();
  void applyTarget(const Target& t);
  // Clears the window: the band colour and its edge around the picture when the view has a band.
  void clearWindow(const Target& window);
  void applyScissor(const Target& t);
  // Draws every open batch in order.
  void drawBatches();
  void releaseTexture(Texture* texture);
  void bindUnit(int unit, unsigned name);
  bool buildBatchProgram();
  // The batch program of `units` samplers (0, 1, 2, ... a power of two or getTextureUnitCount()),
  // with additive quads or not, built the first time it is needed; null when it does not build.
  ShaderProgram* batchProgram(int units, bool additive, bool colourQuads);

  // A quad corner as the batch program reads it: the texture unit travels with every vertex
  // (-1: no texture, the vertex colour alone), and the blend function the quad stands for.
  struct BatchVertex {
    float x, y;
    float u, v;
    Color4B color;
    float unit;
    float blendMode;
  };

  // Design-point box around a quad's corners.
  struct Box {
    float minX, minY, maxX, maxY;
    bool overlaps(const Box& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
  };

  // One draw call being collected: program, blend, the textures of its units (GL names), its
  // vertices and the box of every quad (so a later quad can tell whether it may be drawn here,
  // before the batches that follow).
  struct Batch {
    ShaderProgram* program = nullptr;
    BlendFunc blend{1u, 0x0303u};
    std::vector<unsigned> units;
    bool untextured = false;   // a node's own program: the batch is of colour quads
    bool additive = false;     // holds textured quads of additive blending (kBlendModeAdditive)
    bool colourQuads = false;  // holds quads without texture (built-in program)
    float area = 0;            // of its quads' boxes, design points squared
    std::vector<BatchVertex> vertices;
    std::size_t firstVertex = 0;  // where its vertices start in the frame's vertex buffer
    std::vector<Box> boxes;
    Box bounds{0, 0, 0, 0};
  };

  // Whether a quad of this program, texture (GL name, 0: none) and blend may join the batch.
  // `area`: the quad's box in design points squared.
  bool accepts(const Batch& b, ShaderProgram* program, unsigned name, BlendFunc blend, float area,
               bool sparkle = false) const;
  // Opens a batch after the last one, counting why the last one could not take the quad.
  Batch& openBatch(ShaderProgram* program, BlendFunc blend, unsigned name, bool untextured);
  // Draws one batch and empties it.
  void drawOne(Batch& b);
  void noteBreak(const Batch& last, ShaderProgram* program, BlendFunc blend);

  // Batches of the frame not drawn yet, in drawing order; batches_[0, openBatches_) are in use
  // (the rest keep their storage for the next ones).
  std::vector<Batch> batches_;
  std::size_t openBatches_ = 0;
  BatchBreaks breaks_;
  std::vector<Target> targets_stack_;
  std::unique_ptr<GlRenderTargets> targets_;
  // The built-in programs, kept here so a cache reset cannot pull them from under a frame.
  RefPtr<ShaderProgram> texturedProgram_;
  RefPtr<ShaderProgram> colorProgram_;
  // The program of every quad drawn without a program of its own: several textures per batch.
  // It names the batches of that kind; each draws with the smallest of batchPrograms_ that
  // covers its textures (slots: 0, 1, 2, 4, 8, 16 samplers, each without and with additive quads,
  // without and with colour quads).
  RefPtr<ShaderProgram> multiTextureProgram_;
  RefPtr<ShaderProgram> batchPrograms_[24];
  Matrix4 projection_;
  Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
  // GL state last set (0 / null / invalid = unknown).
  ShaderProgram* boundProgram_ = nullptr;
  unsigned boundUnits_[kMaxTextureUnits] = {};
  int activeUnit_ = -1;
  BlendFunc boundBlend_{0u, 0u};
  bool stateValid_ = false;

  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned defaultFramebuffer_ = 0;
  int viewportWidth_ = 800;
  int viewportHeight_ = 480;
  int textureUnits_ = 1;
  int unitsPerBatch_ = 1;
  float mixedBatchArea_ = kMixedBatchArea;
  float additiveBatchArea_ = kAdditiveBatchArea;
  int drawCalls_ = 0;
  std::size_t quadsThisFrame_ = 0;
  std::size_t texturesUploaded_ = 0;
  std::size_t textureRowUpdates_ = 0;
  std::size_t updatedRows_ = 0;
  bool batching_ = true;
  bool logBatches_ = false;
  std::vector<DrawnBatch> batchLog_;
  bool initialised_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
