/*
 * Implements the items a Menu drives through selected(), unselected() and activate(). The base
 * item holds the flags and makes the call-back; the two derived kinds call the base method and
 * then bring their children in line with the new state. A sprite item keeps its images as children
 * and shows one by visibility. A toggle keeps its choices in subItems_ and has only the current
 * one as a child, found by tag. Both take their content size from what they show, which in turn
 * sets the area a Menu tests touches against.
 */
#include "engine/ui/MenuItem.h"

#include <new>

#include "engine/base/Log.h"

namespace engine {

// ---- item -------------------------------------------------------------------------------------

MenuItem::MenuItem() { anchorPoint_ = Vec2(0.5f, 0.5f); }

MenuItem* MenuItem::create(RefCounted* target, SelSender selector) {
  MenuItem* m = new (std::nothrow) MenuItem();
  if (m && m->initWithTarget(target, selector)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool MenuItem::init() { return initWithTarget(nullptr, nullptr); }

bool MenuItem::initWithTarget(RefCounted* target, SelSender selector) {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  target_ = target;
  selector_ = selector;
  enabled_ = true;
  selected_ = false;
  return true;
}

void MenuItem::setTarget(RefCounted* target, SelSender selector) {
  target_ = target;
  selector_ = selector;
}

void MenuItem::activate() {
  if (!enabled_) return;
  // The call-back may remove the item's panel (the target) from the scene: both stay alive until
  // it returns.
  RefPtr<RefCounted> keepTarget(target_);
  RefPtr<MenuItem> keepSelf(this);
  // A null target or selector makes activation a silent no-op, which is how items created without
  // a call-back work.
  if (keepTarget && selector_) invokeSelector(keepTarget.get(), selector_, static_cast<RefCounted*>(this));
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- sprite item ------------------------------------------------------------------------------

namespace {
// The images share one z because visibility, not drawing order, decides which one is seen.
constexpr int kNormalZ = 0;
constexpr int kSelectedZ = 0;
constexpr int kDisabledZ = 0;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, RefCounted* target, SelSender selector) {
  return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                       SelSender selector) {
  MenuItemSprite* m = new (std::nothrow) MenuItemSprite();
  if (m && m->initWithNormalSprite(normal, selected, disabled, target, selector)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
  return create(normal, selected, disabled, nullptr, nullptr);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                          SelSender selector) {
  if (!MenuItem::initWithTarget(target, selector)) return false;
  // A missing normal image is only logged: the item is still created, but takes no size from an
  // image.
  if (!normal) log("MenuItemSprite: no normal image");
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
  // Setting the same image again must stop here, or the code below would add it and then remove it
  // as the old one.
  if (slot == image) return;
  if (image) {
    if (image->getParent()) image->removeFromParentAndCleanup(true);
    addChild(image, z);
    // With anchor and position both zero, the image's bottom left corner sits on the item's, so an
    // unscaled image fills a content box of its own size.
    image->setAnchorPoint(Vec2::ZERO);
    image->setPosition(Vec2::ZERO);
  }
  if (slot) removeChild(slot, true);
  slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image, kNormalZ);
  // Calls the Node version on purpose: the override in this class would set explicitSize_, and
  // later normal images could then no longer change the size.
  if (normal_ && !explicitSize_) Node::setContentSize(normal_->getContentSize());
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(selectedImage_, image, kSelectedZ);
  updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  replaceImage(disabled_, image, kDisabledZ);
  updateImagesVisibility();
}

void MenuItemSprite::setContentSize(const Size& size) {
  explicitSize_ = true;
  Node::setContentSize(size);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_;
  // A disabled item without a disabled image falls back to the normal one, even while selected_ is
  // true, since the selected image also requires enabled_.
  if (!enabled_ && disabled_) {
    shown = disabled_;
  } else if (enabled_ && selected_ && selectedImage_) {
    shown = selectedImage_;
  }
  for (Node* n : {normal_, selectedImage_, disabled_})
    if (n) n->setVisible(n == shown);
}

// ---- toggle -----------------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(RefCounted* target, SelSender selector, std::initializer_list<MenuItem*> items) {
  return createWithItems(target, selector, std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::createWithItems(RefCounted* target, SelSender selector,
                                                const std::vector<MenuItem*>& items) {
  MenuItemToggle* m = new (std::nothrow) MenuItemToggle();
  if (m && m->initWithItems(target, selector, items)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool MenuItemToggle::initWithItems(RefCounted* target, SelSender selector, const std::vector<MenuItem*>& items) {
  if (!MenuItem::initWithTarget(target, selector)) return false;
  // Null entries are dropped, so indices count only real items: in {a, null, b}, b has index 1.
  for (MenuItem* item : items)
    if (item) subItems_.pushBack(item);
  selectedIndex_ = 0;
  // Cleared so that the call below does not take index 0 as already shown.
  hasShown_ = false;
  if (!subItems_.empty()) setSelectedIndex(0);
  return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
  if (!item) return;
  subItems_.pushBack(item);
  // A size of 1 means the toggle was empty until now, so nothing was on show yet.
  if (subItems_.size() == 1) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= subItems_.size()) {
    log("MenuItemToggle: index %u out of range", index);
    return;
  }
  if (hasShown_ && index == selectedIndex_ && getChildByTag(kCurrentItemTag)) return;
  // Removed without cleanup, because the item remains in subItems_ and is added again when the
  // index comes back to it.
  if (Node* current = getChildByTag(kCurrentItemTag)) removeChild(current, false);
  selectedIndex_ = index;
  hasShown_ = true;
  MenuItem* item = subItems_.at(index);
  // Below every other child of the toggle, so its own decorations stay on top.
  addChild(item, -1000000, kCurrentItemTag);
  const Size& s = item->getContentSize();
  Node::setContentSize(s);
  // Sub-items are anchored at their centre by default, so half the size places them exactly over
  // the toggle's content box.
  item->setPosition(Vec2(s.width / 2.f, s.height / 2.f));
}

MenuItem* MenuItemToggle::getSelectedItem() const { return subItems_.at(selectedIndex_); }

void MenuItemToggle::activate() {
  if (!enabled_) return;
  // Advances before the call-back, so the target reads the new index; with three items, index 2
  // gives (2 + 1) % 3 = 0. Menu unselects the toggle before activating it, which matters here:
  // unselected() reaches only the current sub-item, and after the advance that would be the next
  // one.
  if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden sub-items are updated as well, so whichever is shown next already has the right state.
  for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
