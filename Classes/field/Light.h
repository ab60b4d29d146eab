#pragma once
// The super weapon's light beam: a line from the start point along the cannon's rotation. The
// field tests it once, on the first loop step after it was added, and every bird within 100 px
// of the line (inside the window, except the egg bird) is caught; then it plays, fades and
// reports `finished`, and the field removes it.
//
// Ownership: created with `new` by the field layer and handed to reference counting; the field
// keeps it in its light list and places it at the start point. The picture is a plain child.
//
//   Light* beam = new Light(400, 50, 0);   // start x, y, rotation (clockwise from up)
//   beam->autorelease();
//   beam->setPosition(400, 50);
//   field->addChild(beam, 4);
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class Light : public engine::Node {
 public:
  // Half width of the beam as a fraction of the window width (100 px of 800).
  static constexpr float kHalfWidthOfWindow = 0.125f;

  Light(float x, float y, float rotation);

  // True when p lies strictly inside the window and within the beam's half width of its line.
  bool isInLightArea(const engine::Vec2& p) const;
  // End of the fade-out.
  void effectEndCallback();

  bool isPending() const { return pending; }
  bool isFinished() const { return finished; }

  bool pending = true;
  bool finished = false;
  float startX, startY;
  float rotation;
  // The beam line a x + b y + c = 0.
  float lineA, lineB, lineC;
};
