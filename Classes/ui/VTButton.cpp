/*
 * Draws a button from up to three stacked sprites and turns forwarded touches into a selector
 * call. The pressed and disabled flags are the state; btnStateHandler derives the visible sprite
 * from them and has to run after a change to either. A press starts in onTouchBegan, is dropped by
 * onTouchMoved when the finger leaves the touch area, and ends in onTouchEnded, which calls
 * activeHandler if the finger is still inside.
 */
#include "ui/VTButton.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

VTButton::VTButton(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabledPicture,
                   engine::RefCounted* callbackTarget, engine::SelSender callbackSelector) {
  initWithSprites(normal, selected, disabledPicture);
  setCallback(callbackTarget, callbackSelector);
}

VTButton* VTButton::create(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabledPicture,
                           engine::RefCounted* callbackTarget, engine::SelSender callbackSelector) {
  auto* button = new (std::nothrow) VTButton(normal, selected, disabledPicture, callbackTarget, callbackSelector);
  if (!button) return nullptr;
  // A constructor returns no result, so an empty normalSprite is the sign that initWithSprites
  // refused.
  if (!button->normalSprite) {
    delete button;
    return nullptr;
  }
  button->autorelease();
  return button;
}

VTButton::~VTButton() = default;

bool VTButton::initWithSprites(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabledPicture) {
  ENGINE_ASSERT(normal != nullptr, "VTButton needs a normal sprite");
  // A button that already has its sprites is refused too, so children are not added twice.
  if (!normal || normalSprite) return false;
  Node::init();
  normalSprite = normal;
  normalSprite->setPosition(engine::Vec2(0, 0));
  addChild(normalSprite.get());
  if (selected) {
    selectedSprite = selected;
    selectedSprite->setPosition(engine::Vec2(0, 0));
    selectedSprite->setVisible(false);
    addChild(selectedSprite.get());
  }
  if (disabledPicture) {
    disabledSprite = disabledPicture;
    disabledSprite->setPosition(engine::Vec2(0, 0));
    disabledSprite->setVisible(false);
    addChild(disabledSprite.get());
  }
  const engine::Size size = normalSprite->getContentSize();
  // Centred on the origin to match the anchor-relative point in containsTouch: a 100 by 40 picture
  // covers x -50 to 50 and y -20 to 20.
  touchRect = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
  btnStateHandler();
  return true;
}

void VTButton::setCallback(engine::RefCounted* callbackTarget, engine::SelSender callbackSelector) {
  target = callbackTarget;
  selector = callbackSelector;
}

void VTButton::setDisable(bool disable) {
  disabled = disable;
  btnStateHandler();
}

void VTButton::resetBtnSpriteFrame(engine::SpriteFrame* normalFrame, engine::SpriteFrame* selectedFrame,
                                   engine::SpriteFrame* disabledFrame) {
  if (normalSprite && normalFrame) normalSprite->setDisplayFrame(normalFrame);
  if (selectedSprite && selectedFrame) selectedSprite->setDisplayFrame(selectedFrame);
  if (disabledSprite && disabledFrame) disabledSprite->setDisplayFrame(disabledFrame);
}

bool VTButton::containsTouch(engine::Touch* touch) const {
  return touch && touchRect.containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool VTButton::onTouchBegan(engine::Touch* touch) {
  if (disabled) return false;
  pressed = containsTouch(touch);
  if (pressed) btnStateHandler();
  return pressed;
}

void VTButton::onTouchMoved(engine::Touch* touch) {
  // Once released here, sliding back in does not press the button again; that takes a new touch.
  if (disabled || !pressed || containsTouch(touch)) return;
  pressed = false;
  btnStateHandler();
}

bool VTButton::onTouchEnded(engine::Touch* touch) {
  if (disabled || !pressed) return false;
  // The state is reset and redrawn before the call-back, so the handler sees a released button and
  // its own changes are not overwritten.
  pressed = false;
  btnStateHandler();
  if (!containsTouch(touch)) return false;
  activeHandler();
  return true;
}

void VTButton::onTouchCancelled(engine::Touch*) {
  if (disabled) return;
  pressed = false;
  btnStateHandler();
}

void VTButton::btnStateHandler() {
  if (!normalSprite) return;
  engine::Sprite* shown = normalSprite.get();
  // Disabled without a picture for it falls through to the normal sprite, even if pressed is still
  // set.
  if (disabled && disabledSprite) {
    shown = disabledSprite.get();
  } else if (!disabled && pressed && selectedSprite) {
    shown = selectedSprite.get();
  }
  normalSprite->setVisible(normalSprite == shown);
  if (selectedSprite) selectedSprite->setVisible(selectedSprite == shown);
  if (disabledSprite) disabledSprite->setVisible(disabledSprite == shown);
}

void VTButton::activeHandler() {
  if (!target || !selector) return;
  // The handler may remove the button or release the target; these references hold both until the
  // call returns.
  engine::RefPtr<engine::RefCounted> keepTarget(target);
  engine::RefPtr<VTButton> keepSelf(this);
  engine::invokeSelector(target, selector, static_cast<engine::RefCounted*>(this));
}
