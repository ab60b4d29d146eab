#pragma once
// A cannon shot in flight. It waits out its start delay invisible, then flies straight from the
// muzzle at a constant speed; the field loop tests it against the birds once per step and, on a
// hit, opens a Net at its position and marks it `used`. It never removes itself: the field
// removes it when it is used or has left the window.
//
// Ownership: created with `new` by the field layer and handed to reference counting; the field
// keeps it in its bullet list. The bullet keeps one extra reference to `bulletSprite` (a RefPtr).
//
//   Bullet* b = new Bullet(0, 2, 400, 60, 15, 0);   // kind, level, x, y, rotation, delay
//   b->autorelease();
//   field->addChild(b, 4);
//
// `rotation` is the scene graph's clockwise degrees from straight up.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class Bullet : public engine::Node {
 public:
  // Points per step of a bullet whose picture is kReferenceWidth wide.
  static constexpr float kReferenceSpeed = 25.0f;
  static constexpr float kReferenceWidth = 65.0f;

  Bullet(int kind, int level, float x, float y, float rotation, float delay);
  ~Bullet() override;

  // One game-loop step: nothing until active.
  void move();
  // True once active and outside the window; the window's edges count as inside.
  bool isOutofScene() const;
  // End of the start delay: shows the picture, starts the trail, activates.
  void activeCallback();
  // The bullet picture's content size.
  const engine::Size& getContentSize() const override;

  bool isUsed() const { return used; }
  bool isActive() const { return active; }

  bool used = false;
  int weaponType;
  int level;
  bool active = false;
  engine::RefPtr<engine::Sprite> bulletSprite;
  float rotation;
  float speed = 0;
  float posX, posY;
};
