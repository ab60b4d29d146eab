#pragma once
// The fifteen formations of the periodic formation show: each a picture of up to 72 birds laid
// out inside its frame in a 1024 x 768 design space, with the kinds in order.
namespace AnimalFormation {

constexpr int kFormationCount = 15;
constexpr int kMaxBirds = 72;
// Width and height of the design space the points are given in.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

struct Bird {
  int kind;
  float x, y;
};

struct Formation {
  bool rightOnly;  // always arrives from the right
  float minX, maxX, minY, maxY;
  int count;
  const Bird* birds;
};

// Formation `index` (clamped to 0..14).
const Formation& get(int index);

}  // namespace AnimalFormation
