#pragma once
// One egg of the golden-egg game: a wobbling shell hiding 50, 100, 150 or 200 gold (drawn at
// initialisation from the game's 48-bit generator, each amount equally likely). Cracking plays
// the shell's animation, shows the gold and "x<amount>", then calls the stored handler with
// the egg.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class GoldenEgg : public engine::Node {
 public:
  ENGINE_CREATE_FUNC(GoldenEgg)
  bool init() override;
  ~GoldenEgg() override;

  void eggAction();
  void sharkAction();
  void jumpAction();
  void stopAct();
  // The touch lies in the central third of the egg (its own space, anchor-relative).
  bool onTouchBegan(engine::Touch* touch);
  bool hitsPoint(const engine::Vec2& worldPoint) const;
  void doEggFlashAction(engine::RefCounted* target, engine::SelSender handler);
  void flashEndCallback();

  bool isSelectable() const { return selectable; }
  int getGoldAmount() const { return goldAmount; }
  engine::Sprite* getShellSprite() const { return shellSprite.get(); }
  engine::Sprite* getGoldSprite() const { return goldSprite.get(); }
  const engine::Rect& getHitRect() const { return hitRect; }

  static constexpr int kCrackFrames = 10;
  static constexpr float kCrackFrameTime = 0.15f;

 protected:
  GoldenEgg() = default;

  bool selectable = true;
  int goldAmount = 50;
  engine::RefPtr<engine::Sprite> shellSprite;
  engine::RefPtr<engine::Sprite> goldSprite;
  engine::RefCounted* flashTarget = nullptr;
  engine::SelSender flashHandler = nullptr;
  engine::Rect hitRect;
};
