#pragma once
// Menu items: a node that a Menu activates.
//
//   MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled,
//                                                 this, ENGINE_SEL_SENDER(Game::onPlay));
//
// activate() calls target->selector(item) when enabled. Items retain their images but not their
// target: the target is normally the panel or layer the item sits in, and owning it would make the
// panel keep itself alive through its own buttons. The target must outlive the item (or be
// replaced with setTarget before it goes); it is kept alive while its call-back runs.
// Items have anchor (0.5, 0.5) and carry children, tags and actions like any node.
#include <initializer_list>
#include <vector>

#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
 public:
  static MenuItem* create(RefCounted* target, SelSender selector);
  bool init() override;
  virtual bool initWithTarget(RefCounted* target, SelSender selector);

  virtual void activate();
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setTarget(RefCounted* target, SelSender selector);
  // The item's hit area in its parent's space: its bounding box.
  Rect rect() const { return getBoundingBox(); }

 protected:
  MenuItem();
  RefCounted* target_ = nullptr;  // not retained, see above
  SelSender selector_ = nullptr;
  bool enabled_ = true;
  bool selected_ = false;
};

// An item shown by up to three images (children of the item): the disabled image when disabled
// (if any), the selected one while selected (if any), else the normal one. The content size is
// the normal image's unless set explicitly with setContentSize().
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, RefCounted* target, SelSender selector);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, RefCounted* target, SelSender selector);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
  virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                    SelSender selector);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void setContentSize(const Size& size) override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemSprite() = default;
  void replaceImage(Node*& slot, Node* image, int z);
  void updateImagesVisibility();
  Node* normal_ = nullptr;
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
  bool explicitSize_ = false;
};

// Shows one of its sub-items; activation advances to the next sub-item, then calls back.
// The content size follows the shown sub-item. Children of the toggle other than the sub-items
// stay drawn above it.
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* create(RefCounted* target, SelSender selector, std::initializer_list<MenuItem*> items);
  static MenuItemToggle* createWithItems(RefCounted* target, SelSender selector, const std::vector<MenuItem*>& items);
  virtual bool initWithItems(RefCounted* target, SelSender selector, const std::vector<MenuItem*>& items);

  void addSubItem(MenuItem* item);
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return selectedIndex_; }
  MenuItem* getSelectedItem() const;
  const RefVector<MenuItem>& getSubItems() const { return subItems_; }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  static constexpr int kCurrentItemTag = 0x6c0c0501;

 protected:
  MenuItemToggle() = default;
  RefVector<MenuItem> subItems_;
  unsigned selectedIndex_ = 0;
  bool hasShown_ = false;
};

}  // namespace engine
