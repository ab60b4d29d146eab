/*
 * Draws a chosen part of a sprite's picture as quads of its own. The setters only store values;
 * draw() computes the shape each time, as a rectangle from getBarRect() or a fan from
 * getRadialPolygon(). Both work in normalised picture coordinates, and one vertex helper in draw()
 * then turns each point into a world position, a texture coordinate and a colour. Positions use
 * the timer's transform, while the sprite supplies the texture, picture rectangle, texture
 * coordinates, blend function and part of the tint.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/sprites/Sprite.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where the ray from m in direction d (unit) leaves the unit square.
Vec2 exitPoint(const Vec2& m, const Vec2& d) {
  // t ends as the distance to the nearest side the ray heads for. A component within 1e-7 of zero
  // is skipped to avoid dividing by it. From (0.5, 0.5) towards (1, 0), t is 0.5 and the exit is
  // (1, 0.5).
  float t = 1e30f;
  if (d.x > 1e-7f) t = std::min(t, (1.f - m.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, (0.f - m.x) / d.x);
  if (d.y > 1e-7f) t = std::min(t, (1.f - m.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, (0.f - m.y) / d.y);
  if (t > 1e29f || t < 0.f) t = 0.f;
  Vec2 p(m.x + d.x * t, m.y + d.y * t);
  p.x = std::min(1.f, std::max(0.f, p.x));
  p.y = std::min(1.f, std::max(0.f, p.y));
  return p;
}

// Clockwise angle from straight up of the direction m -> p, in [0, 2 pi).
float clockwiseAngle(const Vec2& m, const Vec2& p) {
  // Passing x before y measures from straight up and clockwise: a point to the right gives pi / 2,
  // one to the left gives -pi / 2, which becomes 3 pi / 2.
  float a = std::atan2(p.x - m.x, p.y - m.y);
  if (a < 0.f) a += 2.f * kPi;
  return a;
}

}  // namespace

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* t = new (std::nothrow) ProgressTimer();
  if (t && t->initWithSprite(sprite)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!sprite || !Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite == sprite_) return;
  // The new sprite is retained before the old one is released, so it stays alive even if the old
  // one held the last other reference to it.
  if (sprite) sprite->retain();
  if (sprite_) sprite_->release();
  sprite_ = sprite;
  setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
  if (!(percentage >= 0.f)) percentage = 0.f;  // also NaN
  if (percentage > 100.f) percentage = 100.f;
  percentage_ = percentage;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  midpoint_ = Vec2(std::min(1.f, std::max(0.f, midpoint.x)), std::min(1.f, std::max(0.f, midpoint.y)));
}

Rect ProgressTimer::getBarRect() const {
  const float a = percentage_ / 100.f;
  if (a <= 0.f) return Rect();
  // Midpoint (0, 0.5), rate (1, 0) and 30 % give hx = 0.15 and hy = 0.5. x then spans -0.15 to
  // 0.15, and the shift below moves it to 0 to 0.3 without changing its width.
  const float hx = ((1.f - barChangeRate_.x) + a * barChangeRate_.x) * 0.5f;
  const float hy = ((1.f - barChangeRate_.y) + a * barChangeRate_.y) * 0.5f;
  float minX = midpoint_.x - hx, maxX = midpoint_.x + hx;
  float minY = midpoint_.y - hy, maxY = midpoint_.y + hy;
  if (minX < 0.f) {
    maxX -= minX;
    minX = 0.f;
  }
  if (maxX > 1.f) {
    minX -= maxX - 1.f;
    maxX = 1.f;
  }
  if (minY < 0.f) {
    maxY -= minY;
    minY = 0.f;
  }
  if (maxY > 1.f) {
    minY -= maxY - 1.f;
    maxY = 1.f;
  }
  // A negative rate can make the extent larger than 1; the second shift then pushes the minimum
  // below 0, and this cuts the result to the full picture.
  minX = std::max(0.f, minX);
  minY = std::max(0.f, minY);
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

std::vector<Vec2> ProgressTimer::getRadialPolygon() const {
  std::vector<Vec2> poly;
  const float a = percentage_ / 100.f;
  if (a <= 0.f) return poly;
  const Vec2 m = midpoint_;
  const float sweep = a * 2.f * kPi;
  const float dir = reverse_ ? -1.f : 1.f;
  poly.push_back(m);
  poly.push_back(exitPoint(m, Vec2(0.f, 1.f)));
  // Corners in sweep order (clockwise from the top right, or anticlockwise from the top left).
  std::vector<std::pair<float, Vec2>> corners;
  for (const Vec2& c : {Vec2(1.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f), Vec2(0.f, 1.f)}) {
    // A corner that coincides with the midpoint has no direction, hence no angle to sort by.
    if (c == m) continue;
    float ang = clockwiseAngle(m, c);
    // Mirrors the angle for the anticlockwise sweep; 0 stays 0 instead of becoming a full turn.
    if (reverse_) ang = ang > 0.f ? 2.f * kPi - ang : 0.f;
    corners.emplace_back(ang, c);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  // Both limits are strict because the start and end points are added separately. From the centre
  // at 50 %, the corners at 45 and 135 degrees qualify, giving (0.5, 0.5), (0.5, 1), (1, 1), (1,
  // 0), (0.5, 0).
  for (const auto& c : corners)
    if (c.first > 0.f && c.first < sweep) poly.push_back(c.second);
  if (a >= 1.f) {
    // A full turn reuses the start point, so rounding in sin and cos cannot leave a sliver open.
    poly.push_back(poly[1]);
  } else {
    const Vec2 d(std::sin(sweep) * dir, std::cos(sweep));
    poly.push_back(exitPoint(m, d));
  }
  return poly;
}

void ProgressTimer::draw() {
  if (!sprite_ || percentage_ <= 0.f) return;
  Texture* texture = sprite_->getTexture();
  // The sprite's picture in its own space, with the texture coordinates at its four corners.
  const Rect local = sprite_->getLocalQuadRect();
  if (local.size.width <= 0.f || local.size.height <= 0.f) return;
  const Quad sq = sprite_->getWorldQuad();
  const AffineTransform m = getNodeToWorldTransform();

  // Texture coordinates at normalised picture point (s, t), bilinear over the sprite's corners so
  // rotated frames stay right.
  auto uvAt = [&](float s, float t) {
    const float u = (sq.bl.u * (1 - s) + sq.br.u * s) * (1 - t) + (sq.tl.u * (1 - s) + sq.tr.u * s) * t;
    const float v = (sq.bl.v * (1 - s) + sq.br.v * s) * (1 - t) + (sq.tl.v * (1 - s) + sq.tr.v * s) * t;
    return Vec2(u, v);
  };
  const std::uint8_t opacity =
      static_cast<std::uint8_t>(getDisplayedOpacity() * static_cast<unsigned>(sprite_->getOpacity()) / 255u);
  const Color3B& tc = getColor();
  const Color3B& sc = sprite_->getColor();
  auto channel = [opacity](std::uint8_t a, std::uint8_t b) {
    // Colour is multiplied by opacity as well as by the other tint (premultiplied alpha): 200 with
    // 255 at opacity 128 gives 100.
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255u * opacity / 255u);
  };
  const Color4B color(channel(tc.r, sc.r), channel(tc.g, sc.g), channel(tc.b, sc.b), opacity);
  auto vertex = [&](const Vec2& n) {
    const Vec2 p = m.apply(Vec2(local.origin.x + n.x * local.size.width, local.origin.y + n.y * local.size.height));
    const Vec2 uv = uvAt(n.x, n.y);
    return QuadVertex{p.x, p.y, uv.x, uv.y, color};
  };

  std::vector<Quad> quads;
  if (type_ == Type::Bar) {
    const Rect r = getBarRect();
    if (r.size.width <= 0.f || r.size.height <= 0.f) return;
    Quad q;
    q.bl = vertex(Vec2(r.getMinX(), r.getMinY()));
    q.br = vertex(Vec2(r.getMaxX(), r.getMinY()));
    q.tr = vertex(Vec2(r.getMaxX(), r.getMaxY()));
    q.tl = vertex(Vec2(r.getMinX(), r.getMaxY()));
    quads.push_back(q);
  } else {
    const std::vector<Vec2> poly = getRadialPolygon();
    // A fan around the midpoint: each triangle is a quad whose last two corners coincide.
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
      Quad q;
      q.bl = vertex(poly[0]);
      // Swapping the two outer points when reversed keeps the triangles winding the same way in
      // both directions.
      q.br = vertex(reverse_ ? poly[i + 1] : poly[i]);
      q.tr = vertex(reverse_ ? poly[i] : poly[i + 1]);
      q.tl = q.tr;
      quads.push_back(q);
    }
  }
  if (!quads.empty())
    Renderer::current().drawQuads(texture, quads.data(), quads.size(), sprite_->getBlendFunc(), getShaderProgram());
}

}  // namespace engine
