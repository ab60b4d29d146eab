#pragma once
// A three-state picture button (normal, pressed, disabled) driven by touch calls from the
// container that owns it: the button does not register for touches itself.
//
//   VTButton* ok = VTButton::create(normal, pressed, nullptr, this, ENGINE_SEL_SENDER(Panel::onOk));
//   panel->addChild(ok);
//   // in the container's touch handlers:
//   bool Panel::touchBegan(Touch* t) { return ok->onTouchBegan(t); }
//   void Panel::touchEnded(Touch* t) { ok->onTouchEnded(t); }
//
// Exactly one picture shows: the disabled one while disabled (if there is one), the pressed one
// while pressed (if there is one), else the normal one. The touch area is the normal picture's
// size centred on the button's position.
//
// Ownership: the three sprites are children of the button and also retained by it. The target
// is not retained (it is normally the container, which owns the button); it is kept alive while
// its call-back runs.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

class VTButton : public engine::Node {
 public:
  // Builds the button (initWithSprites, setCallback). A null normal sprite is a programming
  // error: it is reported by an assertion and the button stays empty.
  VTButton(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled, engine::RefCounted* target,
           engine::SelSender selector);
  // The same, handed to reference counting; null when the normal sprite is missing.
  static VTButton* create(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled,
                          engine::RefCounted* target, engine::SelSender selector);
  ~VTButton() override;

  // Stores the sprites as children (the last two hidden at first). False without a normal sprite.
  bool initWithSprites(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled);
  void setCallback(engine::RefCounted* target, engine::SelSender selector);
  void setDisable(bool disable);
  bool isDisabled() const { return disabled; }
  bool isPressed() const { return pressed; }
  // Shows each given frame on its existing sprite; a null frame leaves that sprite as it is.
  void resetBtnSpriteFrame(engine::SpriteFrame* normalFrame, engine::SpriteFrame* selectedFrame,
                           engine::SpriteFrame* disabledFrame);

  // Touch calls forwarded by the container.
  // False while disabled; else pressed = the touch lies in the touch area, and that is returned.
  bool onTouchBegan(engine::Touch* touch);
  // A pressed button dragged out of its area is released (no call-back).
  void onTouchMoved(engine::Touch* touch);
  // Releases a pressed button; inside the area the call-back runs and true is returned.
  bool onTouchEnded(engine::Touch* touch);
  void onTouchCancelled(engine::Touch* touch);

  engine::Sprite* getNormalSprite() const { return normalSprite.get(); }
  engine::Sprite* getSelectedSprite() const { return selectedSprite.get(); }
  engine::Sprite* getDisabledSprite() const { return disabledSprite.get(); }
  const engine::Rect& getTouchRect() const { return touchRect; }

 protected:
  // Makes exactly one picture visible (see above).
  void btnStateHandler();
  // Runs the call-back with the button as sender.
  void activeHandler();
  bool containsTouch(engine::Touch* touch) const;

  engine::RefPtr<engine::Sprite> normalSprite;
  engine::RefPtr<engine::Sprite> selectedSprite;  // optional
  engine::RefPtr<engine::Sprite> disabledSprite;  // optional
  engine::Rect touchRect;                         // button space, centred on its position
  engine::RefCounted* target = nullptr;           // not retained
  engine::SelSender selector = nullptr;
  bool disabled = false;
  bool pressed = false;
};
