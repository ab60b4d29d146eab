#include "engine/particles/ParticleSystemQuad.h"

#include <cmath>
#include <new>

#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  auto* p = new (std::nothrow) ParticleSystemQuad();
  if (p && p->initWithFile(plistFile)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
  auto* p = new (std::nothrow) ParticleSystemQuad();
  if (p && p->initWithTotalParticles(numberOfParticles)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

void ParticleSystemQuad::setTexture(Texture* texture) {
  // A picture file that also sits whole on a loaded page (a frame of its file name, untrimmed)
  // is drawn from the page, so the particles share the draw calls of what lies around them.
  if (texture && !texture->getPath().empty()) {
    const std::string& path = texture->getPath();
    const std::size_t slash = path.find_last_of('/');
    const SpriteFrame* frame =
        SpriteFrameCache::instance()->findSpriteFrame(slash == std::string::npos ? path : path.substr(slash + 1));
    if (frame && frame->getTexture() && frame->getTexture() != texture && !frame->isRotated() &&
        frame->getRect().size.width == frame->getOriginalSize().width &&
        frame->getRect().size.height == frame->getOriginalSize().height &&
        frame->getRect().size.width == static_cast<float>(texture->getPixelsWide()) &&
        frame->getRect().size.height == static_cast<float>(texture->getPixelsHigh())) {
      setTextureWithRect(frame->getTexture(), frame->getRect());
      return;
    }
  }
  ParticleSystem::setTexture(texture);
  u0_ = 0.f;
  v0_ = 0.f;
  u1_ = 1.f;
  v1_ = 1.f;
}

void ParticleSystemQuad::setTextureWithRect(Texture* texture, const Rect& rectInPixels) {
  ParticleSystem::setTexture(texture);
  u0_ = 0.f;
  v0_ = 0.f;
  u1_ = 1.f;
  v1_ = 1.f;
  // Without a texture, or with one that has no size, the full 0..1 range set above stays and
  // nothing is divided by zero.
  if (!texture) return;
  const float tw = static_cast<float>(texture->getPixelsWide());
  const float th = static_cast<float>(texture->getPixelsHigh());
  if (tw <= 0.f || th <= 0.f) return;
  // Pixels become fractions of the texture: x from 16 to 32 in a texture 64 pixels wide gives u
  // from 0.25 to 0.5.
  u0_ = rectInPixels.getMinX() / tw;
  u1_ = rectInPixels.getMaxX() / tw;
  v0_ = rectInPixels.getMinY() / th;
  v1_ = rectInPixels.getMaxY() / th;
}

void ParticleSystemQuad::draw() {
  // Cleared before the early return, so getLastQuads() is empty after a draw without particles.
  quads_.clear();
  if (particleCount_ <= 0) return;
  // Where stored particle positions go in the world, and the emitter's own scale and turn for sizes.
  AffineTransform place = AffineTransform::identity();
  // A relative system without a parent keeps the identity, just as a free one does.
  if (positionType_ == PositionType::Relative && getParent())
    place = getParent()->getNodeToWorldTransform();
  else if (positionType_ == PositionType::Grouped)
    place = getNodeToWorldTransform();
  const AffineTransform shape = getNodeToWorldTransform();
  const float nodeOpacity = static_cast<float>(getDisplayedOpacity()) / 255.f;
  quads_.reserve(static_cast<std::size_t>(particleCount_));
  for (int i = 0; i < particleCount_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    const Vec2 centre = place.apply(p.origin + p.pos);
    const float half = p.size * 0.5f;
    // Spin is clockwise on screen.
    const float r = -p.rotation * 3.14159265358979f / 180.f;
    const float cr = std::cos(r), sr = std::sin(r);
    auto corner = [&](float x, float y, float u, float v) {
      // For a rotation of 90, cr is 0 and sr is -1, so the corner (h, h) lands on (h, -h): top
      // right turns to bottom right.
      const Vec2 local(x * cr - y * sr, x * sr + y * cr);
      const Vec2 off = shape.applyToVector(local);
      Color4F c = p.color;
      c.a *= nodeOpacity;
      return QuadVertex{centre.x + off.x, centre.y + off.y, u, v, c.toColor4B()};
    };
    Quad q;
    // The bottom corners take v1_ and the top ones v0_, so the smallest y of the texture rectangle
    // shows at the top of an unrotated quad.
    q.bl = corner(-half, -half, u0_, v1_);
    q.br = corner(half, -half, u1_, v1_);
    q.tr = corner(half, half, u1_, v0_);
    q.tl = corner(-half, half, u0_, v0_);
    quads_.push_back(q);
  }
  Renderer::current().drawQuads(texture_, quads_.data(), quads_.size(), blendFunc_, getShaderProgram());
}

}  // namespace engine
