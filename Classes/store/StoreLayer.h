#pragma once
// The store: a modal panel selling weapons and props for gold and gold packs for real money,
// one tab each. Touching an article opens its item panel; the panel's buy button comes back to
// onPurchaseItem, which buys (gold through the player record, real money through the host).
// With real money off (the host's isShowExchange() answers false, asked at every use) every
// weapon is sold for gold and the gold-pack tab is left out.
//
// Opening it from any scene (the menu's store button, the in-game gold button):
//
//   StoreLayer* store = StoreLayer::openInRunningScene(this, ENGINE_SEL_VOID(Opener::onStoreClosed));
//   // null when it could not be built (logged); else it is in the running scene at z 1 with
//   // VTExitableLayer::kPanelTag, and onStoreClosed runs once when it starts closing.
//
// or by hand: StoreLayer::create(), setExitCallback(...), addChild to the running scene.
// Closing (close button, or onQuit() from an owner's Back key) saves the player record.
//
// Ownership: the running scene owns the store; the store keeps its three strips and its tab menu
// (also its children). It adds the frames of "store.plist" when built and removes them and the
// texture "store.png" when destroyed.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "record/DataChangeListener.h"
#include "store/StoreCatalogue.h"
#include "ui/VTCountRoll.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemToggle;
class Sprite;
}  // namespace engine

class StoreItemPanel;
class ToggleItem;
class ItemPanel;

class StoreLayer : public VTExitableLayer, public DataChangeListener {
 public:
  ENGINE_CREATE_FUNC(StoreLayer)
  bool init() override;
  ~StoreLayer() override;

  // Builds the store, gives it `onClose` as exit call-back and adds it to the running scene
  // (z kPanelZ, tag kPanelTag). Null, with a log line, without a running scene or when building fails.
  static StoreLayer* openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose);

  // 0 weapons, 1 props, 2 gold packs; any other value changes nothing.
  void showViewHandler(int view);
  // Tabs.
  void onBtnWeapon(engine::RefCounted* sender);
  void onBtnProp(engine::RefCounted* sender);
  void onBtnExchange(engine::RefCounted* sender);
  // Page the visible strip (the arrows are hidden: paging is by dragging).
  void onArrowLeft(engine::RefCounted* sender);
  void onArrowRight(engine::RefCounted* sender);
  // A touched cell (a ToggleItem): opens its item panel.
  void onItem(engine::RefCounted* cell);
  // The item panel's buy button (an ItemPanel): buys the article, then dataChange().
  void onPurchaseItem(engine::RefCounted* panel);
  // Close button: saves and closes.
  void onClose(engine::RefCounted* sender);
  // Saves the record (once), then closes like any panel.
  void onQuit() override;

  // --- read access (openers, tests) ---
  StoreItemPanel* getStrip(int view) const;
  engine::Menu* getTabMenu() const { return tabMenu.get(); }
  engine::MenuItemToggle* getTab(int view) const;
  engine::Sprite* getBackground() const { return background; }
  // The item panel on top that is not closing, or null.
  ItemPanel* getItemPanel() const;

  static constexpr int kTabTagBase = 10456;  // + view
  static constexpr int kTabWordZ = 10;
  static constexpr int kItemPanelZ = 100;
  static constexpr int kItemPanelTag = 0x5E21;
  static constexpr int kBackgroundTag = 0x5E22;
  static constexpr int kButtonMenuTag = 0x5E23;
  static constexpr int kArrowLeftTag = 1, kArrowRightTag = 2, kCloseTag = 3;
  static constexpr float kPriceReferenceW = 214.f;  // cell labels are scaled by iw / 214
  // A cell's price, its currency sign and the owned mark that takes their place.
  static constexpr int kCellPriceTag = 0x5E31, kCellSignTag = 0x5E32, kCellOwnedTag = 0x5E33;

  // The player's gold and which weapons are owned, kept up to date while the store is shown.
  // The gold rolls to a new amount as the bottom bar's counter does (VTCountRoll); a store that
  // opens shows the gold as it is.
  void datachangeHandler() override;
  void onEnter() override;
  void onExit() override;
  engine::LabelBMFont* getGoldLabel() const { return goldLabel; }
  bool isGoldRolling() const { return goldRoll.rolling(); }

 protected:
  // Out of line: the members point to classes only declared here.
  StoreLayer();
  void buildCells(StoreItemPanel* strip, ITEM_TYPE type, int count, bool realMoney);
  ToggleItem* buildCell(ITEM_TYPE type, int index, bool realMoney);
  void buildButtons();
  void buildTabs(bool realMoney);
  void buildGold();
  // One frame of the gold's roll; unscheduled when it has arrived.
  void rollGold(float dt);
  void showGold();

  // The store's frames and texture, for the store's life (first, so it goes last).
  VTSheetUse sheetUse{"store.plist", {"store.png"}};
  engine::RefPtr<StoreItemPanel> weaponStrip;
  engine::RefPtr<StoreItemPanel> propStrip;
  engine::RefPtr<StoreItemPanel> moneyStrip;
  engine::RefPtr<engine::Menu> tabMenu;
  engine::Sprite* background = nullptr;      // a child
  engine::LabelBMFont* goldLabel = nullptr;  // a child of the background
  VTCountRoll goldRoll;                      // the amount goldLabel shows
  bool saved = false;
  bool listening = false;
};
