#pragma once
// A 4 x 4 matrix in GL's column-major layout, for projections and the model-view-projection
// uniform. m[col * 4 + row].
//
//   Matrix4 mvp = Matrix4::ortho(0, 800, 0, 480) * Matrix4::fromAffine(node->getNodeToWorldTransform());
//   glUniformMatrix4fv(loc, 1, GL_FALSE, mvp.m);
#include "engine/base/Types.h"

namespace engine {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 identity() { return {}; }
  // Maps x in [left, right] and y in [bottom, top] onto clip space [-1, 1]; z is passed through.
  static Matrix4 ortho(float left, float right, float bottom, float top) {
    Matrix4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -1.0f;
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    return r;
  }
  // The 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty) as a 4 x 4 matrix.
  static Matrix4 fromAffine(const AffineTransform& t) {
    Matrix4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
  }

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    }
    return r;
  }
  // Transforms the point (x, y, 0, 1) and returns its x, y (no perspective divide needed for 2D).
  Vec2 transformPoint(float x, float y) const { return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]}; }
};

}  // namespace engine
