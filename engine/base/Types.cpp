/*
 * Implements the geometry and colour maths behind the value types. Rectangles are compared through
 * their min and max edges, so those results follow from origin plus size. Colours go from bytes to
 * floats by dividing by 255 and come back clamped and rounded. Transforms are built, chained and
 * inverted as six floats, and boxes are mapped through them corner by corner.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Vec2 Vec2::ZERO(0.f, 0.f);
const Size Size::ZERO(0.f, 0.f);
const Rect Rect::ZERO(0.f, 0.f, 0.f, 0.f);
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& o) const { return (*this - o).length(); }

void Vec2::normalize() {
  const float len = length();
  // A length of zero, infinity or NaN leaves the vector unchanged, so dividing never turns it into
  // NaN here.
  if (len > 0.f && std::isfinite(len)) {
    x /= len;
    y /= len;
  }
}

Vec2 Vec2::getNormalized() const {
  Vec2 v(*this);
  v.normalize();
  return v;
}

bool Vec2::fuzzyEquals(const Vec2& o, float tolerance) const {
  return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
}

bool Rect::containsPoint(const Vec2& p) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  // A rectangle with a negative width or height contains no point, since its min edge lies beyond
  // its max edge.
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
  // Tests for a gap on either axis. Spans 0..10 and 10..20 have none, because 10 < 10 is false, so
  // they count as meeting.
  return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() || o.getMaxY() < getMinY());
}

// An empty rectangle still counts as a point: Rect::ZERO joined with (10, 10, 5, 5) gives (0, 0,
// 15, 15).
Rect Rect::unionWithRect(const Rect& o) const {
  const float minX = std::min(getMinX(), o.getMinX());
  const float minY = std::min(getMinY(), o.getMinY());
  const float maxX = std::max(getMaxX(), o.getMaxX());
  const float maxY = std::max(getMaxY(), o.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

Color4F::Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

Color4F::Color4F(const Color3B& c, float a_) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}

static uint8_t toByte(float v) {
  // Written as a negated test because each comparison with NaN is false; a plain v <= 0 would let
  // NaN through to the rounding.
  if (!(v > 0.f)) return 0;  // also NaN
  if (v >= 1.f) return 255;
  // Rounds to nearest, so 0.5 becomes 127.5 and then 128.
  return static_cast<uint8_t>(std::lround(v * 255.f));
}

Color4B Color4F::toColor4B() const { return Color4B(toByte(r), toByte(g), toByte(b), toByte(a)); }

// At 90 degrees the sine is 1 and the cosine about 0, so (1, 0) maps to about (0, -1), pointing
// down.
AffineTransform AffineTransform::makeRotationDegreesClockwise(float degrees) {
  const double rad = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const float cs = static_cast<float>(std::cos(rad));
  const float sn = static_cast<float>(std::sin(rad));
  // Clockwise with y up: (0, 1) -> (sin, cos).
  return AffineTransform(cs, -sn, sn, cs, 0.f, 0.f);
}

// All four corners are needed because rotation or skew can make any of them the extreme one. The
// result is therefore often larger than the rotated shape itself.
Rect AffineTransform::applyToRect(const Rect& r) const {
  const Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
  const Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
  const Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
  const Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
  const float minX = std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
  const float maxX = std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
  const float minY = std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y));
  const float maxY = std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y));
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Order matters. Scaling by 2 and then moving by 10 takes x = 3 to 16, while moving first and then
// scaling takes it to 26.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return AffineTransform(a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
                         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty);
}

AffineTransform AffineTransform::invert() const {
  // No test for a zero determinant on purpose: the division then yields inf/NaN entries.
  const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
  const double inv = 1.0 / det;
  // The translation is carried back through the inverted linear part. For a scale of 2 with tx =
  // 10, the inverse has a = 0.5 and tx = -5, so 16 returns to 3.
  return AffineTransform(static_cast<float>(inv * d), static_cast<float>(-inv * b), static_cast<float>(-inv * c),
                         static_cast<float>(inv * a),
                         static_cast<float>(inv * (static_cast<double>(c) * ty - static_cast<double>(d) * tx)),
                         static_cast<float>(inv * (static_cast<double>(b) * tx - static_cast<double>(a) * ty)));
}

// The comparison is exact: a rotation by 360 degrees leaves a tiny sine and is not reported as
// identity.
bool AffineTransform::isIdentity() const { return *this == AffineTransform(); }

}  // namespace engine
