/*
 * Builds the store screen and carries a purchase from the tap to the player record. The background
 * holds the title, the gold count, the buttons and the tabs; three strips of cells lie over it and
 * one is shown at a time. A tapped cell opens a detail panel filled from the catalogue, and the
 * panel's buy button leads to onPurchaseItem, which spends gold through the record or hands the
 * purchase to the host. While the layer is entered it listens to the record, and the change flags
 * decide whether the gold count or the owned marks are redrawn. The record is saved when the layer
 * quits.
 */
#include "store/StoreLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"
#include "store/ItemPanel.h"
#include "store/StoreItemPanel.h"
#include "store/ToggleItem.h"
#include "ui/VTPanelParts.h"
#include "ui/VTTextFit.h"

namespace {

constexpr const char* kOwner = "StoreLayer";
constexpr const char* kBackgroundFrame = "store_bg.png";
constexpr const char* kTitleWord = "label_store.png";
constexpr const char* kCellNormal = "item_bg.png";
constexpr const char* kCellPressed = "item_bg_dow.png";
constexpr const char* kMoneySign = "sign_money.png";
constexpr const char* kGoldSign = "sign_gold.png";
constexpr const char* kNameFont = "font_prop.fnt";
constexpr const char* kPriceFont = "store_price.fnt";
constexpr const char* kTabNormal = "btn_item_nor.png";
constexpr const char* kTabSelected = "btn_item_dow.png";
// The order is the view number, shared with the handlers in buildTabs, getStrip, getTab and
// showViewHandler: 0 weapons, 1 props, 2 gold packs.
constexpr const char* kTabWords[] = {"bstr_weapon.png", "bstr_prop.png", "bstr_money.png"};

// Layout: fractions of the background's size, cell points as fractions of the cell picture.
constexpr float kTitleX = 0.5f, kTitleY = 0.92f;
constexpr float kIconY = 0.02f;
constexpr float kNameY = 0.34f;
constexpr float kNameFitShare = 0.92f;  // widest name, of the cell picture's width
// Offsets from the cell's origin, so negative shares go left or down: with a 150 x 180 picture the
// sign is 30 points to the left and the price row 63 points down.
constexpr float kSignX = -0.2f, kPriceX = -0.1f, kPriceRowY = -0.35f;
// The arrows lie outside the background: at -56 and 756 when it is 700 wide.
constexpr float kArrowLeftX = -0.08f, kArrowRightX = 1.08f, kArrowY = 0.5f;
constexpr float kCloseX = 0.92f, kCloseY = 0.85f;
constexpr float kTabsX = 0.5f, kTabsY = 0.745f;
// Gives 60 points in a window 1024 wide and 30 in one 512 wide.
constexpr float kTabGap = 60.f / 1024.f;  // of the window width
constexpr float kItemPanelX = 0.5f, kItemPanelY = 0.3f;
// The player's gold, in the top left corner of the store.
constexpr float kGoldSignX = 0.09f, kGoldX = 0.125f, kGoldY = 0.915f;
constexpr const char* kOwnedKey = "store_owned";

// The same size as the fallback in StoreItemPanel, which derives its clip window and marker from
// it when this frame is missing. Change both together.
const engine::Size kFallbackBackground(700, 440);
const engine::Size kFallbackCell(150, 180);
const engine::Size kFallbackButton(56, 56);
const engine::Size kFallbackTab(132, 46);

// Never returns null: onItem puts the result straight into a std::string, which must not be built
// from a null pointer.
const char* text(const char* key) {
  const char* t = VTTextManager::shareManager()->getStringByName(key);
  return t ? t : "";
}

void buttonSound(SoundEffect effect) { SoundEngine::sharedEngine()->playEffectSound(effect); }

}  // namespace

StoreLayer::StoreLayer() = default;

StoreLayer* StoreLayer::openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose) {
  // Nothing is built without a scene to show it in.
  if (!engine::Director::instance()->getRunningScene()) {
    engine::log("%s: no running scene to open it in", kOwner);
    return nullptr;
  }
  // create() is evaluated before the call, so the layer is built, strips and all, by the time the
  // base class receives it.
  return static_cast<StoreLayer*>(VTExitableLayer::openInRunningScene(create(), target, onClose, kOwner));
}

StoreLayer::~StoreLayer() = default;

// The order matters. The background comes first because the buttons, tabs and gold count are
// placed by its size and added to it, and the view is chosen once strips and tabs exist. A missing
// background or strip fails the whole layer; a missing title word does not.
bool StoreLayer::init() {
  if (!VTExitableLayer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  background = vtFrameOrStandIn(kBackgroundFrame, kFallbackBackground, kOwner);
  if (!background) return false;
  background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(background, 0, kBackgroundTag);
  const engine::Size bg = background->getContentSize();

  const std::string title = vtGetLocalizedString(kTitleWord);
  if (engine::Sprite* word = vtFrameSprite(title.c_str(), kOwner)) {
    word->setPosition(engine::Vec2(bg.width * kTitleX, bg.height * kTitleY));
    background->addChild(word);
  }

  // One answer of the host for the whole build: cells and tabs agree.
  const bool realMoney = PlatformHandler::isShowExchange();
  // Pairs each strip member with its article type and count, so that one loop builds all three.
  const struct {
    engine::RefPtr<StoreItemPanel>* strip;
    ITEM_TYPE type;
    int count;
  } strips[] = {{&weaponStrip, ITEM_TYPE_WEAPON, kStoreWeaponCount},
                {&propStrip, ITEM_TYPE_PROP, kStorePropCount},
                {&moneyStrip, ITEM_TYPE_MONEY, kStoreGoldPackCount}};
  for (const auto& s : strips) {
    StoreItemPanel* strip = StoreItemPanel::create();
    if (!strip) return false;
    *s.strip = strip;
    strip->setVisible(false);
    // Added to the layer and not to the background, because the strip works out its container's
    // place and its clip rectangle from the window.
    addChild(strip);
    buildCells(strip, s.type, s.count, realMoney);
  }
  buildButtons();
  buildTabs(realMoney);
  buildGold();
  showViewHandler(0);
  popIn(1.0f);
  return true;
}

void StoreLayer::buildCells(StoreItemPanel* strip, ITEM_TYPE type, int count, bool realMoney) {
  for (int i = 0; i < count; ++i) {
    // A cell that cannot be built is left out and the later ones move up a page. That does not mix
    // up the articles, since onItem goes by the index stored in the cell and not by its page.
    if (ToggleItem* cell = buildCell(type, i, realMoney)) strip->addItem(cell);
  }
}

// The index must be valid for the type, as the catalogue is read without a check here; buildCells
// passes 0 to count - 1. Only the cell picture and the cell itself are essential: an icon, sign or
// label that cannot be made is left out.
ToggleItem* StoreLayer::buildCell(ITEM_TYPE type, int i, bool realMoney) {
  engine::Sprite* normal = vtFrameOrStandIn(kCellNormal, kFallbackCell, kOwner);
  if (!normal) return nullptr;
  engine::Sprite* pressed = vtFrameOrStandIn(kCellPressed, kFallbackCell, kOwner);
  ToggleItem* cell = ToggleItem::create(i, normal, pressed, type);
  if (!cell) return nullptr;
  cell->setTouchedCallback(this, ENGINE_SEL_SENDER(StoreLayer::onItem));
  const engine::Size item = normal->getContentSize();
  const float iw = item.width, ih = item.height;

  const char* icon = "";
  const char* nameKey = "";
  std::string price;
  bool money = false;
  switch (type) {
    case ITEM_TYPE_WEAPON:
      icon = kStoreWeapons[i].icon;
      nameKey = kStoreWeapons[i].nameKey;
      price = storeWeaponPriceText(i, realMoney);
      money = storeWeaponPaidWithMoney(i, realMoney);
      break;
    case ITEM_TYPE_PROP:
      icon = kStoreProps[i].icon;
      nameKey = kStoreProps[i].nameKey;
      price = std::to_string(kStoreProps[i].goldPrice);
      break;
    case ITEM_TYPE_MONEY:
      icon = kStoreGoldPacks[i].icon;
      nameKey = kStoreGoldPacks[i].nameKey;
      price = kStoreGoldPacks[i].priceText;
      money = true;
      break;
  }
  if (engine::Sprite* iconSprite = vtFrameSprite(icon, kOwner)) {
    iconSprite->setPosition(engine::Vec2(0, ih * kIconY));
    cell->addChild(iconSprite);
  }
  // Text grows with the cell picture; at a width of kPriceReferenceW it keeps its own size.
  const float textScale = iw / kPriceReferenceW;
  if (engine::LabelBMFont* name = engine::LabelBMFont::create(text(nameKey), kNameFont)) {
    name->setPosition(engine::Vec2(0, ih * kNameY));
    // A long name is made smaller so that it stays on the cell picture.
    const float width = name->getContentSize().width;
    // The smaller of two scales wins. On a 150 wide picture a name may take 138 points, so one 200
    // wide gets at most 0.69. A label without width takes the plain scale, which avoids a division
    // by zero.
    const float fit = width > 0 ? kNameFitShare * iw / width : textScale;
    name->setScale(fit < textScale ? fit : textScale);
    cell->addChild(name);
  }
  if (engine::Sprite* sign = vtFrameSprite(money ? kMoneySign : kGoldSign, kOwner)) {
    sign->setPosition(engine::Vec2(iw * kSignX, ih * kPriceRowY));
    // The tags on the sign, the price and the owned label are how datachangeHandler finds them
    // again.
    cell->addChild(sign, 0, kCellSignTag);
  }
  if (engine::LabelBMFont* label = engine::LabelBMFont::create(price, kPriceFont)) {
    // Anchored at its left edge, so a longer price grows to the right and not over the sign.
    label->setAnchorPoint(engine::Vec2(0, 0.55f));
    label->setPosition(engine::Vec2(iw * kPriceX, ih * kPriceRowY));
    label->setScale(textScale);
    cell->addChild(label, 0, kCellPriceTag);
  }
  // An owned weapon says so where its price stood (datachangeHandler keeps it so).
  if (engine::LabelBMFont* owned = engine::LabelBMFont::create(text(kOwnedKey), kPriceFont)) {
    owned->setPosition(engine::Vec2(0, ih * kPriceRowY));
    owned->setScale(textScale);
    vtFitText(owned, kNameFitShare * iw, 1);
    // Hidden at first, with price and sign showing; the two states exclude each other on a cell.
    owned->setVisible(false);
    cell->addChild(owned, 0, kCellOwnedTag);
  }
  return cell;
}

void StoreLayer::buildGold() {
  const engine::Size bg = background->getContentSize();
  if (engine::Sprite* sign = vtFrameSprite(kGoldSign, kOwner)) {
    sign->setPosition(engine::Vec2(bg.width * kGoldSignX, bg.height * kGoldY));
    background->addChild(sign);
  }
  // Only a placeholder figure: onEnter puts the record's amount in its place.
  goldLabel = engine::LabelBMFont::create("0", kPriceFont);
  if (goldLabel) {
    goldLabel->setAnchorPoint(engine::Vec2(0, 0.55f));
    goldLabel->setPosition(engine::Vec2(bg.width * kGoldX, bg.height * kGoldY));
    background->addChild(goldLabel);
  }
}

void StoreLayer::onEnter() {
  VTExitableLayer::onEnter();
  // On entry the amount is shown at once; only changes that arrive while the store is open roll.
  goldRoll.jumpTo(static_cast<unsigned>(GameData::shareData()->money));
  showGold();
  // The flag pairs this with onExit, so the layer is neither registered twice nor removed without
  // having been added.
  if (!listening) {
    listening = true;
    GameData::shareData()->addAListener(this);
  }
}

void StoreLayer::onExit() {
  if (listening) {
    listening = false;
    GameData::shareData()->removeAListener(this);
  }
  VTExitableLayer::onExit();
}

// Reacts to the record's change flags. A money change sets a new goal for the rolling count, and a
// weapon change swaps price and sign for the owned mark on the weapon cells.
void StoreLayer::datachangeHandler() {
  GameData* record = GameData::shareData();
  if (record->changed(kChangeMoney)) {
    goldRoll.rollTo(static_cast<unsigned>(record->money));
    if (goldRoll.rolling()) schedule(ENGINE_SEL_TIMER(StoreLayer::rollGold));
    // Needed also when nothing rolls, since rollGold is not scheduled then and would not refresh
    // the label.
    showGold();
  }
  if (!weaponStrip || !record->changed(kChangeWeapons)) return;
  for (ToggleItem* cell : weaponStrip->getItems()) {
    const int i = cell->getIndex();
    // The range is tested before the record's array is read.
    const bool owned = i >= 0 && i < kStoreWeaponCount && record->weaponState[i] > 0;
    engine::Node* ownedMark = cell->getChildByTag(kCellOwnedTag);
    // Without an owned mark the price and sign stay, so the price row is not left blank.
    if (!ownedMark) continue;
    ownedMark->setVisible(owned);
    if (engine::Node* price = cell->getChildByTag(kCellPriceTag)) price->setVisible(!owned);
    if (engine::Node* sign = cell->getChildByTag(kCellSignTag)) sign->setVisible(!owned);
  }
}

// Runs only while the count is rolling: it rewrites the label when the shown figure has moved and
// unschedules itself at the end. The next money change schedules it again.
void StoreLayer::rollGold(float dt) {
  if (goldRoll.advance(dt)) showGold();
  if (!goldRoll.rolling()) unschedule(ENGINE_SEL_TIMER(StoreLayer::rollGold));
}

void StoreLayer::showGold() {
  // Takes the rolling figure and not the record's, so the label can trail the true amount for a
  // moment.
  if (goldLabel) goldLabel->setString(std::to_string(goldRoll.shown()));
}

void StoreLayer::buildButtons() {
  const engine::Size bg = background->getContentSize();
  engine::Menu* menu = engine::Menu::create();
  if (!menu) return;
  const struct {
    const char* normal;
    const char* pressed;
    float x, y;
    engine::SelSender handler;
    int tag;
    bool visible;
  } buttons[] = {
      {"arrow_left_nor.png", "arrow_left_dow.png", kArrowLeftX, kArrowY, ENGINE_SEL_SENDER(StoreLayer::onArrowLeft),
       kArrowLeftTag, false},
      {"arrow_right_nor.png", "arrow_right_dow.png", kArrowRightX, kArrowY, ENGINE_SEL_SENDER(StoreLayer::onArrowRight),
       kArrowRightTag, false},
      {"btn_close_nor.png", "btn_close_dow.png", kCloseX, kCloseY, ENGINE_SEL_SENDER(StoreLayer::onClose), kCloseTag,
       true},
  };
  for (const auto& b : buttons) {
    engine::MenuItemSprite* item = vtPictureItem(b.normal, b.pressed, kFallbackButton, this, b.handler, kOwner);
    // A button that cannot be made is skipped and the others are still built.
    if (!item) continue;
    item->setPosition(engine::Vec2(bg.width * b.x, bg.height * b.y));
    item->setVisible(b.visible);
    menu->addChild(item, 0, b.tag);
  }
  // With the menu at the background's corner, item positions are background points: on 700 x 440
  // the close button sits at (644, 374).
  menu->setPosition(engine::Vec2(0, 0));
  background->addChild(menu, 1, kButtonMenuTag);
}

void StoreLayer::buildTabs(bool realMoney) {
  const engine::Size win = engine::Director::instance()->getWinSize();
  const engine::Size bg = background->getContentSize();
  tabMenu = engine::Menu::create();
  if (!tabMenu) return;
  const engine::SelSender handlers[] = {ENGINE_SEL_SENDER(StoreLayer::onBtnWeapon),
                                        ENGINE_SEL_SENDER(StoreLayer::onBtnProp),
                                        ENGINE_SEL_SENDER(StoreLayer::onBtnExchange)};
  // The third tab, for gold packs, is offered only with real money on. Its strip is built either
  // way, but without the tab no tap leads to it.
  const int tabs = realMoney ? 3 : 2;
  for (int k = 0; k < tabs; ++k) {
    engine::MenuItemSprite* off = vtPictureItem(kTabNormal, kTabNormal, kFallbackTab, nullptr, nullptr, kOwner);
    engine::MenuItemSprite* on = vtPictureItem(kTabSelected, kTabSelected, kFallbackTab, nullptr, nullptr, kOwner);
    if (!off || !on) continue;
    engine::MenuItemToggle* tab = engine::MenuItemToggle::create(this, handlers[k], {off, on});
    if (!tab) continue;
    // State 0, the item called off, marks the chosen tab and state 1 the others. showViewHandler
    // uses the same coding, so swapping the two items here would invert the look of the tabs.
    tab->setSelectedIndex(k == 0 ? 0 : 1);
    const std::string wordName = vtGetLocalizedString(kTabWords[k]);
    if (engine::Sprite* word = vtFrameSprite(wordName.c_str(), kOwner)) {
      const engine::Size s = tab->getContentSize();
      word->setPosition(engine::Vec2(s.width / 2, s.height / 2));
      // The word hangs on the toggle itself and not on one of its two pictures, so a single sprite
      // serves both states.
      tab->addChild(word, kTabWordZ);
    }
    tabMenu->addChild(tab, 0, kTabTagBase + k);
  }
  // Comes after the loop because it spreads out the items already in the menu, be they two or
  // three.
  tabMenu->alignItemsHorizontallyWithPadding(win.width * kTabGap);
  tabMenu->setPosition(engine::Vec2(bg.width * kTabsX, bg.height * kTabsY));
  background->addChild(tabMenu.get(), 1);
}

// Null for a number outside 0 to 2, and for a strip that init has not built yet.
StoreItemPanel* StoreLayer::getStrip(int view) const {
  switch (view) {
    case 0:
      return weaponStrip.get();
    case 1:
      return propStrip.get();
    case 2:
      return moneyStrip.get();
    default:
      return nullptr;
  }
}

// Null when the tab was not built, so callers must test the result.
engine::MenuItemToggle* StoreLayer::getTab(int view) const {
  if (!tabMenu || view < 0 || view > 2) return nullptr;
  return dynamic_cast<engine::MenuItemToggle*>(tabMenu->getChildByTag(kTabTagBase + view));
}

ItemPanel* StoreLayer::getItemPanel() const {
  // The last one added is on top; one that is closing no longer counts.
  const auto& children = getChildren();
  // The index is tested before it is lowered, which lets an unsigned count down to 0: three
  // children are visited as 2, 1, 0, and an empty list not at all.
  for (std::size_t i = children.size(); i-- > 0;) {
    auto* panel = dynamic_cast<ItemPanel*>(children[i]);
    if (panel && !panel->isQuitting()) return panel;
  }
  return nullptr;
}

// Shows one strip and hides the other two. All three tabs are set outright, whatever state a tap
// left them in. A number out of range leaves the view as it was.
void StoreLayer::showViewHandler(int view) {
  if (view < 0 || view > 2) return;
  for (int v = 0; v < 3; ++v) {
    if (StoreItemPanel* strip = getStrip(v)) strip->setVisible(v == view);
    // The gold-pack tab is missing with real money off.
    if (engine::MenuItemToggle* tab = getTab(v)) tab->setSelectedIndex(v == view ? 0 : 1);
  }
}

// Like the other two tab handlers, does nothing once the layer is quitting, not even play the
// sound.
void StoreLayer::onBtnWeapon(engine::RefCounted*) {
  if (quitting) return;
  buttonSound(EFFECT_BUTTON_IN);
  showViewHandler(0);
}

void StoreLayer::onBtnProp(engine::RefCounted*) {
  if (quitting) return;
  buttonSound(EFFECT_BUTTON_IN);
  showViewHandler(1);
}

void StoreLayer::onBtnExchange(engine::RefCounted*) {
  if (quitting) return;
  buttonSound(EFFECT_BUTTON_IN);
  showViewHandler(2);
}

// Passes the call to all three strips. A hidden strip ignores it, so only the one in view moves,
// and that one also stays put while busy or at its first page.
void StoreLayer::onArrowLeft(engine::RefCounted*) {
  buttonSound(EFFECT_BUTTON_IN);
  for (int v = 0; v < 3; ++v) {
    if (StoreItemPanel* strip = getStrip(v)) strip->moveLeft();
  }
}

void StoreLayer::onArrowRight(engine::RefCounted*) {
  buttonSound(EFFECT_BUTTON_IN);
  for (int v = 0; v < 3; ++v) {
    if (StoreItemPanel* strip = getStrip(v)) strip->moveRight();
  }
}

// Fills the panel from the catalogue by the cell's type and index, not from what the cell
// displays.
void StoreLayer::onItem(engine::RefCounted* sender) {
  if (quitting) return;
  auto* cell = dynamic_cast<ToggleItem*>(sender);
  if (!cell) return;
  buttonSound(EFFECT_BUTTON_IN);
  const int i = cell->getIndex();
  const ITEM_TYPE type = cell->getType();
  const char* icon = "";
  std::string name, info, price;
  bool money = false;
  if (type == ITEM_TYPE_WEAPON && i >= 0 && i < kStoreWeaponCount) {
    // The host is asked anew, so the panel goes by its answer at the time of the tap.
    const bool realMoney = PlatformHandler::isShowExchange();
    icon = kStoreWeapons[i].icon;
    name = text(kStoreWeapons[i].nameKey);
    info = text(kStoreWeapons[i].infoKey);
    price = storeWeaponPriceText(i, realMoney);
    money = storeWeaponPaidWithMoney(i, realMoney);
  } else if (type == ITEM_TYPE_PROP && i >= 0 && i < kStorePropCount) {
    icon = kStoreProps[i].icon;
    name = text(kStoreProps[i].nameKey);
    info = text(kStoreProps[i].infoKey);
    price = vtFormatInts("%i", {kStoreProps[i].goldPrice});
  } else if (type == ITEM_TYPE_MONEY && i >= 0 && i < kStoreGoldPackCount) {
    icon = kStoreGoldPacks[i].icon;
    name = text(kStoreGoldPacks[i].nameKey);
    // The table's text is data: only its integer conversion is filled.
    info = vtFormatInts(text(kStoreGoldPacks[i].infoKey), {kStoreGoldPacks[i].gold});
    price = kStoreGoldPacks[i].priceText;
    money = true;
  }
  // The text pointers belong to local strings and are valid only until this function returns.
  ItemPanel* panel = ItemPanel::createWithContent(type, i, icon, name.c_str(), info.c_str(), price.c_str(), this,
                                                  ENGINE_SEL_SENDER(StoreLayer::onPurchaseItem), money);
  if (!panel) {
    engine::log("StoreLayer: the item panel could not be built");
    return;
  }
  const engine::Size win = engine::Director::instance()->getWinSize();
  panel->setPosition(engine::Vec2(win.width * kItemPanelX, win.height * kItemPanelY));
  addChild(panel, kItemPanelZ, kItemPanelTag);
}

// Called by the panel's buy button with the panel as sender. The index is checked for each type
// before the catalogue or the record is read, and the price comes from the catalogue, not from the
// panel's text.
void StoreLayer::onPurchaseItem(engine::RefCounted* sender) {
  auto* panel = dynamic_cast<ItemPanel*>(sender);
  if (!panel) return;
  buttonSound(EFFECT_BUTTON_IN);
  const int i = panel->getIndex();
  GameData* record = GameData::shareData();
  switch (panel->getType()) {
    case ITEM_TYPE_WEAPON:
      if (i < 0 || i >= kStoreWeaponCount) break;
      if (storeWeaponPaidWithMoney(i, PlatformHandler::isShowExchange())) {
        // Weapons go to the host under their own index, 0 to 4; gold packs use 5 to 8, so the two
        // cannot be confused.
        PlatformHandler::buyItem(i);
      } else if (record->weaponState[i] > 0) {
        // Owned already: its buy button is off; a stray call must not take the gold twice.
        engine::log("StoreLayer: weapon %d is owned already", i);
      } else if (record->buyWeapon(i, kStoreWeapons[i].goldPrice)) {
        // Loaded only after the gold purchase succeeded. The last weapon has no sheet, hence the
        // test.
        if (kStoreWeapons[i].sheet) engine::SpriteFrameCache::instance()->addSheet(kStoreWeapons[i].sheet);
      }
      break;
    case ITEM_TYPE_PROP:
      if (i < 0 || i >= kStorePropCount) break;
      record->buySkill(i, kStoreProps[i].goldPrice);
      break;
    case ITEM_TYPE_MONEY:
      if (i < 0 || i >= kStoreGoldPackCount) break;
      PlatformHandler::buyItem(kStoreGoldPacks[i].hostItem);
      break;
  }
  // Reached from every branch, also after a refused purchase; datachangeHandler then redraws only
  // what the change flags name.
  record->dataChange();
}

void StoreLayer::onClose(engine::RefCounted*) {
  // onQuit makes the same test, but it is needed here to keep the sound from playing again.
  if (quitting) return;
  buttonSound(EFFECT_BUTTON_OUT);
  onQuit();
}

// Saves before the base class starts to close the layer. The saved flag is set first, so a
// repeated call does not write the record a second time.
void StoreLayer::onQuit() {
  if (quitting) return;
  if (!saved) {
    saved = true;
    GameData::shareData()->saveNecessaryData();
  }
  VTExitableLayer::onQuit();
}
