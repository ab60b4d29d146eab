#pragma once
// The modal detail panel of one store article: its icon, name, description and price, and a buy
// button that calls back into the store. It listens to the player record while it is shown: a
// weapon already owned greys the buy button out ("purchased"), and a prop's count jumps each
// time it rises. A purchase never closes it; its close button and the Back key do.
//
//   ItemPanel* panel = ItemPanel::createWithContent(ITEM_TYPE_PROP, 2, "prop_huoyan.png", name, info, "100",
//                                                   store, ENGINE_SEL_SENDER(StoreLayer::onPurchaseItem), false);
//   panel->setPosition(winW * 0.5f, winH * 0.3f);   // the background is centred on the panel's origin
//   store->addChild(panel, 10);
//
// Ownership: the parent owns the panel; the panel keeps its buy button and count label (also
// children of its pictures). The buy target is not retained (it is the store, the panel's
// parent). While the panel is in the running scene the record keeps a reference to it.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "record/DataChangeListener.h"
#include "store/StoreCatalogue.h"
#include "ui/VTExitableLayer.h"

namespace engine {
class LabelBMFont;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class ItemPanel : public VTExitableLayer, public DataChangeListener {
 public:
  static ItemPanel* createWithContent(ITEM_TYPE type, int index, const char* icon, const char* name, const char* info,
                                      const char* price, engine::RefCounted* target, engine::SelSender selector,
                                      bool money);
  virtual bool initWithContent(ITEM_TYPE type, int index, const char* icon, const char* name, const char* info,
                               const char* price, engine::RefCounted* target, engine::SelSender selector, bool money);

  // Buy button: the store's purchase call-back with this panel. Close button: the panel closes.
  void onBuyCallback(engine::RefCounted* sender);
  void onCloseCallback(engine::RefCounted* sender);
  // Weapon: the buy button is off once it is owned. Prop: a higher count is shown with a jump.
  void datachangeHandler() override;

  void onEnter() override;
  void onExit() override;

  // --- read access (the store, tests) ---
  ITEM_TYPE getType() const { return type; }
  int getIndex() const { return index; }
  engine::MenuItemSprite* getBuyItem() const { return buyItem.get(); }
  engine::LabelBMFont* getCountLabel() const { return countLabel.get(); }
  int getShownCount() const { return shownCount; }
  engine::Sprite* getBackground() const { return background; }

  static constexpr float kReferenceWidth = 463.f;  // labels are scaled by W / 463
  static constexpr float kJumpHeight = 20.f;
  static constexpr float kJumpTime = 0.3f;
  static constexpr int kJumpActionTag = 0x5E11;
  static constexpr int kBackgroundTag = 0x5E12;

 protected:
  ItemPanel() = default;

  engine::RefPtr<engine::MenuItemSprite> buyItem;
  engine::RefPtr<engine::LabelBMFont> countLabel;
  int shownCount = 0;
  int index = 0;
  ITEM_TYPE type = ITEM_TYPE_WEAPON;
  engine::RefCounted* buyTarget = nullptr;  // not retained
  engine::SelSender buySelector = nullptr;
  engine::Sprite* background = nullptr;  // a child
  bool listening = false;
};
