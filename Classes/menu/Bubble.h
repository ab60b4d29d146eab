#pragma once
// One glass bubble of the menu's Chinese title: a node around a sprite that the player may drag
// on an elastic string; let go (or pulled too far) it springs home with back-out easing.
//
//   Bubble* b = Bubble::createWithSprite(engine::Sprite::createWithSpriteFrameName("title_bubble.png"));
//   b->setPosition(engine::Vec2(360, 317));   // the first position is its home
//   layer->addChild(b);
//
// Touch: targeted at priority -128 while in the running scene, every touch claimed but none
// swallowed, so the menu behind still sees it. A grab inside the home rectangle starts a
// per-frame follow (bubbleUpdate) that closes in on the finger; once it has caught up, touch
// moves drag the bubble directly. More than elasticRange - 160 (190) points from home, or a
// drag point about 277 points away, ends the grab and sends it home in 0.5 s.
//
// Ownership: the parent owns the bubble; the bubble owns its sprite as a child.
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class Bubble : public engine::Node, public engine::TargetedTouchDelegate {
 public:
  // Null when `sprite` is null.
  static Bubble* createWithSprite(engine::Sprite* sprite);

  // The first call (while the home is still (0, 0)) fixes the home and the touch rectangle.
  void setPosition(const engine::Vec2& point) override;
  using engine::Node::setPosition;

  void drag(const engine::Vec2& point);
  void returnBornPosition();
  void bubbleUpdate(float dt);
  void returnEndCallback();

  void onEnter() override;
  void onExit() override;
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  // --- read access (tests) ---
  engine::Sprite* getSprite() const { return sprite; }
  const engine::Vec2& getBornPosition() const { return bornPosition; }
  const engine::Rect& getTouchRect() const { return touchRect; }
  float getBubbleSize() const { return bubbleSize; }
  int getState() const { return state; }
  bool isGrabbed() const { return grabbed; }
  bool isReturning() const { return returning; }

  static constexpr float kElasticRange = 350.f;
  static constexpr float kElasticSlack = 160.f;
  static constexpr int kTouchPriority = -128;
  static constexpr float kReturnTime = 0.5f;
  static constexpr int kReturnActionTag = 0xB0B1;
  // States.
  static constexpr int kFollowing = -1;
  static constexpr int kCreated = 1;
  static constexpr int kGrabbed = 2;
  static constexpr int kDirect = 3;
  static constexpr int kReturningHome = 4;

 protected:
  Bubble() = default;
  bool initWithSprite(engine::Sprite* sprite);
  void startFollowing();

  float elasticRange = kElasticRange;
  engine::Sprite* sprite = nullptr;  // a child: the node's children keep it
  float bubbleSize = 0;
  engine::Vec2 bornPosition;
  engine::Rect touchRect;
  engine::Vec2 touchTarget;
  engine::Vec2 lastTouch;
  float moveDistance = 0;
  int state = 0;
  bool grabbed = false;
  bool returning = false;
  bool bornSet = false;
};
