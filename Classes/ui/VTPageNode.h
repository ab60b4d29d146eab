#pragma once
// One page of a scroll page row: a picture with a normal, a selected and a locked look, a hit
// rectangle of the picture's size centred on the page's origin, and a touched callback. A tap that
// ends on a selected page fires the callback; a tap on a page that is not selected selects it (the
// row then shows the other pages normal); a locked page takes no taps.
//
//   VTPageNode* page = new VTPageNode(2, "map_2.png", "map_2_sel.png", "map_2_lock.png");
//   page->autorelease();
//   page->setTouchedCallback(this, ENGINE_SEL_SENDER(Chooser::onPage));
//   row->addItem(page);
//
// The page registers for no touches: its scroll page offers them (onTouchBeganHandler /
// onTouchEndHandler). Ownership: the picture is a child, also held (RefPtr), and so are the
// frames; the callback target is not retained.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

class VTPageNode : public engine::Node {
 public:
  // Frames by name from the sprite-frame cache; the selected and locked ones may be null.
  VTPageNode(int index, const char* normalFrame, const char* selectedFrame, const char* lockedFrame);
  ~VTPageNode() override;

  void setTouchedCallback(engine::RefCounted* target, engine::SelSender selector);
  bool onTouchBeganHandler(engine::Touch* touch);
  // Ends a press: false when locked or not pressed. With fire (a tap), selects a page that is not
  // selected, or fires the callback of one that is.
  bool onTouchEndHandler(bool fire);
  void selectNode();
  void normalNode();
  void lockNode();
  void setAlpha(signed char alpha);

  int getIndex() const { return index; }
  bool isPressed() const { return pressed; }
  bool isLocked() const { return locked; }
  bool isSelected() const { return selected; }
  engine::Sprite* getPicture() const { return picture.get(); }
  const engine::Rect& getHitRect() const { return hitRect; }

 protected:
  int index = 0;
  int pageIndex = 0;
  engine::RefPtr<engine::Sprite> picture;
  engine::RefPtr<engine::SpriteFrame> normalFrame;
  engine::RefPtr<engine::SpriteFrame> selectedFrame;
  engine::RefPtr<engine::SpriteFrame> lockedFrame;
  engine::Rect hitRect;
  bool pressed = false;
  bool locked = false;
  bool selected = false;
  engine::RefCounted* touchedTarget = nullptr;  // not retained
  engine::SelSender touchedSelector = nullptr;
};
