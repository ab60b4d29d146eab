/*
 * Turns touches fed in by the holder into a pressed look and at most one call-back per press: a
 * begin inside the hit box arms the cell, and the next end disarms it and may fire.
 */
#include "store/ToggleItem.h"

#include <new>

#include "engine/input/Touch.h"

ToggleItem::ToggleItem(int i, engine::Node* normal, engine::Node* pressedPicture, ITEM_TYPE kind)
    : index(i), type(kind), normalNode(normal), pressedNode(pressedPicture) {
  engine::Node::init();
  if (normalNode) {
    addChild(normalNode.get());
    const engine::Size s = normalNode->getContentSize();
    // The box is centred on the origin: a 100 x 50 picture gives (-40, -20, 80, 40).
    const float half = kHitShare / 2;
    hitRect = engine::Rect(-half * s.width, -half * s.height, kHitShare * s.width, kHitShare * s.height);
  }
  if (pressedNode) {
    pressedNode->setVisible(false);
    addChild(pressedNode.get());
  }
  setContentSize(hitRect.size);
}

ToggleItem* ToggleItem::create(int i, engine::Node* normal, engine::Node* pressedPicture, ITEM_TYPE kind) {
  if (!normal) return nullptr;
  auto* cell = new (std::nothrow) ToggleItem(i, normal, pressedPicture, kind);
  if (cell) cell->autorelease();
  return cell;
}

void ToggleItem::setTouchedCallback(engine::RefCounted* target, engine::SelSender selector) {
  // Either both halves are stored or neither, so a lone target or selector clears the call-back.
  touchedTarget = selector ? target : nullptr;
  touchedSelector = target ? selector : nullptr;
}

bool ToggleItem::onTouchBeganHandler(engine::Touch* touch) {
  if (!touch) return false;
  if (!hitRect.containsPoint(convertTouchToNodeSpace(touch))) return false;
  if (pressedNode) pressedNode->setVisible(true);
  pressed = true;
  return true;
}

bool ToggleItem::onTouchEndHandler(bool fire) {
  if (!pressed) return false;
  if (pressedNode) pressedNode->setVisible(false);
  pressed = false;
  if (fire && touchedTarget && touchedSelector) {
    // The call-back may drop the last other reference to the target or to this cell; both are held
    // until it returns.
    engine::RefPtr<engine::RefCounted> keepTarget(touchedTarget);
    engine::RefPtr<ToggleItem> keepSelf(this);
    engine::invokeSelector(touchedTarget, touchedSelector, static_cast<engine::RefCounted*>(this));
  }
  return true;
}
