#pragma once
// A container of menu items that takes touches: targeted, priority kDefaultPriority (-128),
// swallowing. Default position (0, 0).
//
//   Menu* menu = Menu::create({play, quit});
//   menu->alignItemsHorizontallyWithPadding(10);
//   layer->addChild(menu);
//
// A touch-began is claimed only when the menu and all its ancestors are visible, the menu is
// not already tracking a touch, and the touch hits a visible, enabled item: the touch converted
// into the item's node space lies in (0, 0, width, height) (so scale and rotation count; scale 0
// never hits). The first item in child order wins. An unclaimed touch falls through to handlers
// behind the menu. Moved: the item under the finger becomes selected; ended: the selected item
// is unselected and activated; cancelled: unselected, not activated.
// Subclasses register at another priority with setTouchPriority() or by overriding
// registerWithTouchDispatcher().
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Menu : public Layer {
 public:
  static constexpr int kDefaultPriority = -128;

  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool init() override;
  virtual bool initWithArray(const std::vector<MenuItem*>& items);

  // Items in a row centred on the menu's origin, neighbours' edges `padding` apart (widths
  // times scaleX), y = 0. Items added later keep the position they are given.
  void alignItemsHorizontallyWithPadding(float padding);
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
  // Items in a column centred on the origin, edges `padding` apart.
  void alignItemsVerticallyWithPadding(float padding);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The item being tracked (selected) or null.
  MenuItem* getSelectedItem() const { return selectedItem_; }

  void onExit() override;
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

  static constexpr float kDefaultPadding = 5.f;

 protected:
  Menu();
  // The visible, enabled item under the touch, or null.
  virtual MenuItem* itemForTouch(Touch* touch);
  bool isVisibleWithAncestors() const;
  void forgetRemovedItem();

  bool enabled_ = true;
  bool tracking_ = false;
  MenuItem* selectedItem_ = nullptr;
};

}  // namespace engine
