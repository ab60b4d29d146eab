#pragma once
// One touchable article cell of the store: a normal picture, shown always, and an optional
// pressed picture shown only while the cell is pressed, both centred on the cell's origin. The
// cell answers touches in the middle 80 % of the normal picture and reports that box's size as
// its content size. The strip that holds it (StoreItemPanel) feeds it the touches.
//
//   ToggleItem* cell = ToggleItem::create(i, Sprite::createWithSpriteFrameName("item_bg.png"),
//                                         Sprite::createWithSpriteFrameName("item_bg_dow.png"), ITEM_TYPE_PROP);
//   cell->setTouchedCallback(store, ENGINE_SEL_SENDER(StoreLayer::onItem));   // called with the cell
//
// Ownership: the cell retains both pictures (they are also its children); the callback's target
// is not retained.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "store/StoreCatalogue.h"

namespace engine {
class Touch;
}

class ToggleItem : public engine::Node {
 public:
  ToggleItem(int index, engine::Node* normal, engine::Node* pressed, ITEM_TYPE type);
  // The cell autoreleased, or null without a normal picture.
  static ToggleItem* create(int index, engine::Node* normal, engine::Node* pressed, ITEM_TYPE type);

  void setTouchedCallback(engine::RefCounted* target, engine::SelSender selector);

  // True (and pressed) when the touch falls in the hit rectangle.
  bool onTouchBeganHandler(engine::Touch* touch);
  // False when not pressed; else releases the cell, calls the callback when `fire`, and answers true.
  bool onTouchEndHandler(bool fire);

  int getIndex() const { return index; }
  ITEM_TYPE getType() const { return type; }
  bool isPressed() const { return pressed; }
  const engine::Rect& getHitRect() const { return hitRect; }
  engine::Node* getNormalNode() const { return normalNode.get(); }
  engine::Node* getPressedNode() const { return pressedNode.get(); }

  // Share of the normal picture that answers touches, centred.
  static constexpr float kHitShare = 0.8f;

 private:
  int index = 0;
  ITEM_TYPE type = ITEM_TYPE_WEAPON;
  engine::RefPtr<engine::Node> normalNode;
  engine::RefPtr<engine::Node> pressedNode;
  engine::Rect hitRect;
  bool pressed = false;
  engine::RefCounted* touchedTarget = nullptr;  // not retained
  engine::SelSender touchedSelector = nullptr;
};
