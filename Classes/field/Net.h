#pragma once
// The net a bullet bursts into. It opens (after an optional delay) with a short scale-up, is
// tested once against every bird on the next field-loop step (`checkPending`), fades and then
// reports `isCanRemove`; the field removes it.
//
// Ownership: created with `new` by the field layer and handed to reference counting; the field
// keeps it in its net list and places it. The net keeps one extra reference to `netSprite` (a RefPtr).
//
//   Net* net = new Net(0, 3, true, 0.2f);   // kind, level, catches, delay
//   net->autorelease();
//   net->setPosition(x, y);
//   field->addChild(net, 3);
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class Net : public engine::Node {
 public:
  static constexpr int kKindCount = 5;
  static constexpr int kLevelCount = 5;

  // Net power of a weapon kind at a level: factor[kind] x base[kind][level]
  // (0 for kinds or levels outside the tables).
  static float powerOf(int kind, int level);

  Net(int kind, int level, bool catches, float delay);
  ~Net() override;

  // Opens the net: sound, scale-up, burst.
  void activeCallback();
  // The net is open: test it on the next loop step.
  void animCallback();
  // Faded out: the field may remove it.
  void fadeOutCallback();
  bool isCanRemove() const { return canRemove; }
  float getPower() const { return power; }
  // The net picture's content size.
  const engine::Size& getContentSize() const override;

  bool checkPending = false;
  float power = 0;
  bool activated = false;
  int weaponType;
  int level;
  bool canRemove = false;
  engine::RefPtr<engine::Sprite> netSprite;
  bool catches;
};
