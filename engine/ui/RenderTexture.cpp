/*
 * Keeps one picture in two forms: a byte buffer in memory and a texture built from it on demand.
 * begin() turns the renderer to an offscreen target, end() reads the bytes back into the buffer
 * and marks the texture stale, and the next getTexture(), which draw() also goes through, rebuilds
 * it. saveToFile() works from the buffer alone, so it needs no texture and sees a new capture only
 * after end().
 */
#include "engine/ui/RenderTexture.h"

#include <cstdio>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// At this limit the buffer takes 8192 * 8192 * 4 = 268435456 bytes.
constexpr int kMaxSide = 8192;
bool g_failSaves = false;

bool isPlainFileName(const std::string& name) {
  // The name is appended to the writable folder, so a separator or ".." could lead out of it:
  // "shots/a.png" is refused. A NUL inside would cut the path short once it is passed as a C
  // string.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos;
}
}  // namespace

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
  // Destroyed in mid-capture: the backend's capture is still closed, and the bytes it returns are
  // dropped.
  if (capturing_) RenderTargetBackend::current().end();
  if (texture_) texture_->release();
}

RenderTexture* RenderTexture::create(int width, int height) {
  auto* r = new (std::nothrow) RenderTexture();
  if (r && r->initWithWidthAndHeight(width, height)) {
    r->autorelease();
    return r;
  }
  delete r;
  return nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log("RenderTexture: refusing a %d x %d picture", width, height);
    return false;
  }
  if (!Node::init()) return false;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0u);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  return true;
}

void RenderTexture::begin() {
  if (capturing_) return;
  // Quads batched so far belong to the previous target, so they are drawn before the switch.
  Renderer::current().flush();
  if (!RenderTargetBackend::current().begin(width_, height_))
    log("RenderTexture: no offscreen target of %d x %d; the picture stays blank", width_, height_);
  // Set even when the backend refused, so the matching end() still runs and checks what comes
  // back.
  capturing_ = true;
}

void RenderTexture::end() {
  if (!capturing_) return;
  // Quads still batched belong to the picture and must be drawn before the target is closed.
  Renderer::current().flush();
  std::vector<std::uint8_t> captured = RenderTargetBackend::current().end();
  capturing_ = false;
  // Image::writePng and Texture::createWithData get only a pointer and the two sides, so the
  // buffer must hold exactly this many bytes: 1536000 for 800 x 480.
  const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u;
  if (captured.size() == expected) {
    pixels_ = std::move(captured);
  } else {
    log("RenderTexture: the capture gave %zu bytes instead of %zu; keeping a blank picture", captured.size(), expected);
    pixels_.assign(expected, 0u);
  }
  textureStale_ = true;
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
  if (format != ImageFormat::PNG) {
    log("RenderTexture: only PNG pictures are written; \"%s\" not saved", fileName.c_str());
    return false;
  }
  if (!isPlainFileName(fileName)) {
    log("RenderTexture: \"%s\" is not a plain file name; not saved", fileName.c_str());
    return false;
  }
  if (g_failSaves) {
    log("RenderTexture: saving \"%s\" failed (forced by a test)", fileName.c_str());
    return false;
  }
  const std::string path = FileUtils::instance()->getWritablePath() + fileName;
  // Written beside the final name and renamed over it, so a reader (the host) never sees a
  // half-written picture and a failed write leaves the previous picture in place.
  const std::string partial = path + ".part";
  if (!Image::writePng(partial, pixels_.data(), width_, height_)) {
    log("RenderTexture: cannot write \"%s\"", path.c_str());
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    log("RenderTexture: cannot put \"%s\" in place", path.c_str());
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

Texture* RenderTexture::getTexture() {
  if (textureStale_) {
    // Cleared before the attempt, so a failed creation is not retried on every draw; null is
    // returned until the next end().
    textureStale_ = false;
    if (texture_) texture_->release();
    texture_ = Texture::createWithData(pixels_.data(), width_, height_);
    if (texture_) texture_->retain();
  }
  return texture_;
}

void RenderTexture::draw() {
  // Drawing the picture into itself would read what is being written.
  if (capturing_) return;
  Texture* t = getTexture();
  if (!t) return;
  const AffineTransform m = getNodeToWorldTransform();
  const std::uint8_t opacity = getDisplayedOpacity();
  const Color3B& c = getColor();
  // The tint is scaled by the opacity for the premultiplied blend: a channel of 200 at opacity 128
  // becomes 200 * 128 / 255 = 100.
  const Color4B color(static_cast<std::uint8_t>(c.r * opacity / 255), static_cast<std::uint8_t>(c.g * opacity / 255),
                      static_cast<std::uint8_t>(c.b * opacity / 255), opacity);
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  auto vertex = [&](float x, float y, float u, float v) {
    const Vec2 p = m.apply(Vec2(x, y));
    return QuadVertex{p.x, p.y, u, v, color};
  };
  Quad q;
  // Rows are stored top first, so the bottom corners take v = 1 and the top ones v = 0.
  q.bl = vertex(0.f, 0.f, 0.f, 1.f);
  q.br = vertex(w, 0.f, 1.f, 1.f);
  q.tr = vertex(w, h, 1.f, 0.f);
  q.tl = vertex(0.f, h, 0.f, 0.f);
  Renderer::current().drawQuads(t, &q, 1, BlendFunc::alphaPremultiplied(), getShaderProgram());
}

// The flag is shared by every RenderTexture and stays set until cleared.
void RenderTexture::setSaveFailureForTesting(bool fail) { g_failSaves = fail; }

}  // namespace engine
