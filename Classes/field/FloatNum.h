#pragma once
// The "x64" that rises from a catch and fades out: digits from the atlas "float_nums.png" with
// the times sign "num_x.png" to their left. It removes itself when done.
//
//   FloatNum* amount = FloatNum::create(64, 2.0f);
//   amount->setPosition(FloatNum::findFreeSpot(field, amount, catchPoint + engine::Vec2(40, 0), window));
//   field->addChild(amount, 0);
//
// Numbers that would cover one another (a net that catches a flock, the ten numbers of a task's
// reward) stand apart instead: findFreeSpot moves a new number off the ones already floating. All
// numbers rise at one speed, so numbers that start apart stay apart for their whole lives. The
// same search keeps a number clear of boxes it is given (what the HUD draws over the field) for
// as long as the number is bright.
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class FloatNum : public engine::Node {
 public:
  // How far the number rises over its life, in points.
  static constexpr float kRise = 80.0f;

  // The pop when it appears: from this scale over this one back to 1, each step in kPopTime.
  static constexpr float kPopFrom = 0.6f, kPopOver = 1.25f, kPopTime = 0.12f;
  // The time, from its start, over which a number stays clear of the boxes it is given: the first
  // half of a 2 s fade.
  static constexpr float kBrightTime = 1.0f;

  FloatNum(int number, float duration);
  static FloatNum* create(int number, float duration);

  // The box of the times sign and the digits in the number's own space, at scale 1.
  engine::Rect getOwnBox() const;
  // The box it covers in its parent at the top of its pop (kPopOver).
  engine::Rect getPopBox() const;

  // Where `incoming` (not yet a child) should stand in `parent` when it wants `wanted`: `wanted`
  // itself when its box, at the top of its pop, covers no number already floating in `parent`;
  // else the nearest spot inside `bounds`, covering none, where its box rests against one of
  // theirs, lined up above, beside or below it (a step to the left counts four times, a step up
  // twice; at equal cost higher spots first, then those to the right);
  // else the nearest such spot on a grid of half its box within kSearchRings rings of `wanted`;
  // else `wanted`.
  // A spot counts as free only when, besides, its box at the top of its pop and on its way up for
  // kBrightTime covers none of `clearOf` (boxes in window points); the spots just beside and
  // below those boxes are tried as well.
  static engine::Vec2 findFreeSpot(const engine::Node* parent, const FloatNum* incoming, const engine::Vec2& wanted,
                                   const engine::Rect& bounds, const std::vector<engine::Rect>& clearOf = {});
  static constexpr int kSearchRings = 12;

  // How far it rises in its first kBrightTime.
  float getBrightRise() const;

  // End of the rise: removes the children and the node itself.
  void floatEndCallback();

 private:
  float lifetime = 0.f;
};
