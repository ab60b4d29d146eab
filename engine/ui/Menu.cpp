/*
 * Turns one touch at a time into selection and activation of child items. touchBegan claims the
 * touch and sets tracking_ and selectedItem_; the later touch methods do nothing unless tracking_
 * is set. While tracking_ is true, selectedItem_ may still be null, because the finger can slide
 * off every item. The item pointer is not retained, so the move, end and cancel handlers first
 * check it against the children. Leaving the scene in mid-touch also drops the selection.
 */
#include "engine/ui/Menu.h"

#include <new>

#include "engine/input/Touch.h"

namespace engine {

Menu::Menu() {
  touchMode_ = TouchMode::OneByOne;
  touchPriority_ = kDefaultPriority;
  swallowsTouches_ = true;
}

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  Menu* m = new (std::nothrow) Menu();
  if (m && m->initWithArray(items)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  touchMode_ = TouchMode::OneByOne;
  swallowsTouches_ = true;
  touchEnabled_ = true;
  setPosition(Vec2::ZERO);
  int z = 0;
  for (MenuItem* item : items) {
    if (item) addChild(item, z);
    // z counts null entries too: {a, null, b} gives a z 0 and b z 2.
    ++z;
  }
  selectedItem_ = nullptr;
  tracking_ = false;
  return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  // Starting at -padding cancels the one gap too many that the loop adds. Widths 40 and 60 with
  // padding 10 give -10 + 50 + 70 = 110, so x starts at -55 and the centres land at -35 and 25.
  float width = -padding;
  for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
  float x = -width / 2.f;
  for (Node* child : children_) {
    const float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(Vec2(x + w / 2.f, 0.f));
    x += w + padding;
  }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  float height = -padding;
  for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
  // Starts at the top edge and works down, so the first child ends up highest.
  float y = height / 2.f;
  for (Node* child : children_) {
    const float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(Vec2(0.f, y - h / 2.f));
    y -= h + padding;
  }
}

void Menu::onExit() {
  if (tracking_) {
    if (selectedItem_) selectedItem_->unselected();
    tracking_ = false;
    selectedItem_ = nullptr;
  }
  Layer::onExit();
}

bool Menu::isVisibleWithAncestors() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
  for (Node* child : children_) {
    MenuItem* item = dynamic_cast<MenuItem*>(child);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    const Vec2 local = item->convertTouchToNodeSpace(touch);
    const Size& s = item->getContentSize();
    if (Rect(0.f, 0.f, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
  if (tracking_ || !enabled_ || !isVisibleWithAncestors()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selectedItem_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::forgetRemovedItem() {
  // The tracked item may have been removed from the menu by someone else meanwhile.
  if (selectedItem_ && !children_.contains(selectedItem_)) selectedItem_ = nullptr;
}

void Menu::touchMoved(Touch* touch) {
  if (!tracking_) return;
  forgetRemovedItem();
  MenuItem* item = itemForTouch(touch);
  if (item == selectedItem_) return;
  if (selectedItem_) selectedItem_->unselected();
  // May become null when the finger leaves all items; tracking_ stays true, so sliding back onto
  // an item selects it again.
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch) {
  (void)touch;
  if (!tracking_) return;
  // The tracking state is cleared before the call-back runs, so a call-back that takes the menu
  // off the scene finds nothing left for onExit() to unselect.
  tracking_ = false;
  forgetRemovedItem();
  MenuItem* item = selectedItem_;
  selectedItem_ = nullptr;
  if (item) {
    RefPtr<MenuItem> keep(item);  // the call-back may remove the item or the menu
    RefPtr<Menu> self(this);
    item->unselected();
    item->activate();
  }
}

void Menu::touchCancelled(Touch* touch) {
  (void)touch;
  if (!tracking_) return;
  tracking_ = false;
  forgetRemovedItem();
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = nullptr;
}

}  // namespace engine
