#pragma once
// The "x64" that rises from a catch and fades out: digits from the atlas "float_nums.png" with
// the times sign "num_x.png" to their left. It removes itself when done.
//
//   FloatNum* amount = FloatNum::create(64, 2.0f);
//   amount->setPosition(catchPoint + engine::Vec2(40, 0));
//   field->addChild(amount, 0);
#include "engine/scene/Node.h"

class FloatNum : public engine::Node {
 public:
  // How far the number rises over its life, in points.
  static constexpr float kRise = 80.0f;

  FloatNum(int number, float duration);
  static FloatNum* create(int number, float duration);

  // End of the rise: removes the children and the node itself.
  void floatEndCallback();
};
