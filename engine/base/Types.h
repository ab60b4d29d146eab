#pragma once
// Geometry and colour value types. Coordinates are design points, origin bottom-left, y up.
// Angles given to nodes are degrees, positive = clockwise on screen.
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const;
  float getLength() const { return length(); }
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const;
  float getDistance(const Vec2& o) const { return distance(o); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Scales this vector to length 1; a zero vector stays zero.
  void normalize();
  Vec2 getNormalized() const;
  // Equal within a tolerance on each coordinate.
  bool fuzzyEquals(const Vec2& o, float tolerance) const;

  static const Vec2 ZERO;
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
  float width = 0.f;
  float height = 0.f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }

  static const Size ZERO;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidY() const { return origin.y + size.height * 0.5f; }

  // Inclusive of all four edges; false when either coordinate is NaN or infinite.
  bool containsPoint(const Vec2& p) const;
  // True when the rectangles overlap or touch.
  bool intersectsRect(const Rect& o) const;
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& o) const;
  bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
  bool operator==(const Rect& o) const { return equals(o); }
  bool operator!=(const Rect& o) const { return !equals(o); }

  static const Rect ZERO;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B GRAY;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE;
  static const Color4B BLACK;
};

struct Color4F {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color4F(const Color4B& c);
  explicit Color4F(const Color3B& c, float a_ = 1.f);
  constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }
  // Each channel clamped to [0, 1] and rounded to 0..255.
  Color4B toColor4B() const;
};

// 2D affine transform:  x' = a·x + c·y + tx,  y' = b·x + d·y + ty.
struct AffineTransform {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
  float tx = 0.f, ty = 0.f;

  constexpr AffineTransform() = default;
  constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

  static constexpr AffineTransform identity() { return {}; }
  static constexpr AffineTransform makeTranslation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
  static constexpr AffineTransform makeScale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
  // Clockwise on screen by the given degrees.
  static AffineTransform makeRotationDegreesClockwise(float degrees);

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies the linear part only (no translation).
  Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The axis-aligned box around the four transformed corners of r.
  Rect applyToRect(const Rect& r) const;
  // This transform followed by `then`: result.apply(p) == then.apply(this->apply(p)).
  AffineTransform concat(const AffineTransform& then) const;
  // The inverse. A singular transform yields non-finite entries (never a crash), so points
  // mapped through it are non-finite and no rectangle contains them.
  AffineTransform invert() const;
  bool isIdentity() const;
  bool operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
};

// Free-function spellings of the same helpers.
inline Vec2 applyAffine(const AffineTransform& t, const Vec2& p) { return t.apply(p); }
inline AffineTransform concatAffine(const AffineTransform& first, const AffineTransform& then) {
  return first.concat(then);
}
inline AffineTransform invertAffine(const AffineTransform& t) { return t.invert(); }

}  // namespace engine
