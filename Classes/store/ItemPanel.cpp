/*
 * Builds a pop-up panel for one item from pictures and labels and reports a press of its buy
 * button to a target and selector given by the caller. The parts are children of one background
 * picture, placed as fractions of its size, so the layout follows that picture. The panel itself
 * takes no money and changes no record: the receiver of the buy call does what is needed, and the
 * result comes back through the shared game record. For that it listens to the record between
 * onEnter and onExit, updating a prop's count or the buy button of a weapon.
 */
#include "store/ItemPanel.h"

#include <new>
#include <string>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTPanelParts.h"
#include "ui/VTTextFit.h"

namespace {

constexpr const char* kOwner = "ItemPanel";
constexpr const char* kBackgroundFrame = "item_info_bg.png";
constexpr const char* kBannerFrame = "banner_item.png";
constexpr const char* kNameFont = "font_prop.fnt";
constexpr const char* kInfoFont = "font_prop_info.fnt";
constexpr const char* kMoneySign = "sign_money.png";
constexpr const char* kGoldSign = "sign_gold.png";
constexpr const char* kCloseNormal = "btn_itemClose_nor.png";
constexpr const char* kClosePressed = "btn_itemClose_dow.png";
constexpr const char* kBuyNormal = "btn_purchase_nor.png";
constexpr const char* kBuyPressed = "btn_purchase_dow.png";
constexpr const char* kBuyDone = "sp_purchase_done.png";
constexpr const char* kBuyWord = "bstr_purchase.png";
constexpr const char* kDoneWord = "str_purchase_done.png";

// Layout, fractions of the background's size.
constexpr float kBannerX = 0.5f, kBannerY = 0.75f;
constexpr float kNameX = 0.5f, kNameY = 0.8f;
constexpr float kInfoX = 0.45f, kInfoY = 0.66f;
constexpr float kPriceX = 0.53f, kPriceY = 0.4f;
constexpr float kSignX = 0.45f, kSignY = 0.41f;
constexpr float kIconX = 0.28f, kIconY = 0.47f;
constexpr float kCloseX = 0.97f, kCloseY = 0.95f;
constexpr float kBuyX = 0.5f, kBuyY = 0.2f;
// Room for the texts: the name on the banner, the info between its corner and the panel's
// right border in two lines above the price, the price beside its sign.
constexpr float kNameWidth = 0.62f;
// The info starts at 0.45 of the width, so it may reach 0.95; the price starts at 0.53 and may
// reach 0.93. Raising a start or a width must keep the sum below 1, or the text leaves the
// background.
constexpr float kInfoWidth = 0.5f;
constexpr int kInfoLines = 3;
// Measured down from kInfoY: 0.66 - 0.24 = 0.42, just over the price's top at 0.40. On a
// background 280 high the info ends at 117.6 and the price begins at 112.
constexpr float kInfoHeight = 0.24f;  // down to just above the price
constexpr float kPriceWidth = 0.4f;

const engine::Size kFallbackBackground(463, 280);
const engine::Size kFallbackButton(170, 56);
const engine::Size kFallbackSmall(42, 42);

// A null text becomes an empty one, so callers may pass on optional strings unchecked; they still
// have to test the returned label.
engine::LabelBMFont* label(const char* text, const char* font) {
  return engine::LabelBMFont::create(text ? text : "", font);
}

// A button picture with a word picture centred on it.
engine::Sprite* wordedPicture(const char* picture, const char* word) {
  engine::Sprite* sprite = vtFrameOrStandIn(picture, kFallbackButton, kOwner);
  if (!sprite || !word) return sprite;
  // The word is part of the picture, so its file depends on the language: "bstr_purchase.png"
  // becomes "bstr_purchase_en.png" unless the device is Chinese.
  const std::string name = vtGetLocalizedString(word);
  if (engine::Sprite* w = vtFrameSprite(name.c_str(), kOwner)) {
    const engine::Size s = sprite->getContentSize();
    w->setPosition(engine::Vec2(s.width / 2, s.height / 2));
    sprite->addChild(w);
  }
  return sprite;
}

}  // namespace

// The returned panel is autoreleased, so the caller must add it to a parent or retain it. If any
// step of the initialisation fails, the half-built panel is deleted and the result is null.
ItemPanel* ItemPanel::createWithContent(ITEM_TYPE type, int index, const char* icon, const char* name, const char* info,
                                        const char* price, engine::RefCounted* target, engine::SelSender selector,
                                        bool money) {
  auto* panel = new (std::nothrow) ItemPanel();
  if (panel && panel->initWithContent(type, index, icon, name, info, price, target, selector, money)) {
    panel->autorelease();
    return panel;
  }
  delete panel;
  return nullptr;
}

// The background comes first because every later position and text scale is computed from its
// size. Only a failed base initialisation, background or menu makes this return false; any other
// part that cannot be made is left out and the rest is still shown.
bool ItemPanel::initWithContent(ITEM_TYPE kind, int i, const char* icon, const char* name, const char* info,
                                const char* price, engine::RefCounted* target, engine::SelSender selector, bool money) {
  if (!VTExitableLayer::init()) return false;
  // The panel grows from the centre of its picture, which sits on the panel's origin.
  setAnchorPoint(engine::Vec2(0, 0));
  index = i;
  type = kind;
  // Target and selector are kept as a pair: if either is null both are stored as null, and a press
  // of the buy button then does nothing.
  buyTarget = selector ? target : nullptr;
  buySelector = target ? selector : nullptr;

  background = vtFrameOrStandIn(kBackgroundFrame, kFallbackBackground, kOwner);
  if (!background) return false;
  addChild(background, 0, kBackgroundTag);
  const engine::Size bg = background->getContentSize();
  const float W = bg.width, H = bg.height;
  const float textScale = W / kReferenceWidth;

  if (engine::Sprite* banner = vtFrameSprite(kBannerFrame, kOwner)) {
    banner->setPosition(engine::Vec2(W * kBannerX, H * kBannerY));
    background->addChild(banner);
  }
  if (engine::LabelBMFont* n = label(name, kNameFont)) {
    n->setPosition(engine::Vec2(W * kNameX, H * kNameY));
    n->setScale(textScale);
    vtFitText(n, W * kNameWidth, 1);
    background->addChild(n);
  }
  const struct {
    const char* text;
    float x, y, width, height;
    int lines;
  } texts[] = {{info, kInfoX, kInfoY, kInfoWidth, kInfoHeight, kInfoLines},
               {price, kPriceX, kPriceY, kPriceWidth, 0.f, 1}};
  for (const auto& t : texts) {
    engine::LabelBMFont* l = label(t.text, kInfoFont);
    if (!l) continue;
    // Anchored at its top left corner, so longer text grows right and down from the given point
    // and the top line stays put.
    l->setAnchorPoint(engine::Vec2(0, 1));
    l->setPosition(engine::Vec2(W * t.x, H * t.y));
    l->setScale(textScale);
    vtFitText(l, W * t.width, t.lines, kMinType, H * t.height);
    background->addChild(l);
  }
  // The flag only picks the currency picture; the price text is shown exactly as the caller wrote
  // it.
  if (engine::Sprite* sign = vtFrameSprite(money ? kMoneySign : kGoldSign, kOwner)) {
    sign->setAnchorPoint(engine::Vec2(0, 1));
    sign->setPosition(engine::Vec2(W * kSignX, H * kSignY));
    background->addChild(sign);
  }
  engine::Sprite* iconSprite = vtFrameOrStandIn(icon, kFallbackSmall, kOwner);
  if (iconSprite) {
    iconSprite->setPosition(engine::Vec2(W * kIconX, H * kIconY));
    background->addChild(iconSprite);
  }

  countLabel = label("", kNameFont);
  if (countLabel) {
    // Only props have a count, and the index must be 0 to 4 before it may address skillCount. For
    // anything else the label stays empty. shownCount remembers the number on display for
    // datachangeHandler to compare with.
    if (type == ITEM_TYPE_PROP && index >= 0 && index < kSkillKinds) {
      shownCount = GameData::shareData()->skillCount[index];
      countLabel->setString(std::to_string(shownCount));
      countLabel->setScale(textScale);
    }
    // The bottom right corner of the number sits on that of the icon, so going from 9 to 10 widens
    // it to the left, over the icon.
    countLabel->setAnchorPoint(engine::Vec2(1, 0));
    if (iconSprite) {
      countLabel->setPosition(engine::Vec2(iconSprite->getContentSize().width, 0));
      iconSprite->addChild(countLabel.get());
    }
  }

  engine::MenuItemSprite* close = vtPictureItem(kCloseNormal, kClosePressed, kFallbackSmall, this,
                                                ENGINE_SEL_SENDER(ItemPanel::onCloseCallback), kOwner);
  // The third picture, with the "done" word, is for the disabled state, which datachangeHandler
  // switches on once the weapon's state is above 0.
  buyItem = engine::MenuItemSprite::create(wordedPicture(kBuyNormal, kBuyWord), wordedPicture(kBuyPressed, kBuyWord),
                                           wordedPicture(kBuyDone, kDoneWord), this,
                                           ENGINE_SEL_SENDER(ItemPanel::onBuyCallback));
  engine::Menu* menu = engine::Menu::create();
  if (!menu) return false;
  if (buyItem) {
    buyItem->setPosition(engine::Vec2(W * kBuyX, H * kBuyY));
    menu->addChild(buyItem.get());
  }
  if (close) {
    close->setPosition(engine::Vec2(W * kCloseX, H * kCloseY));
    menu->addChild(close);
  }
  // With the menu on the background's origin, the button positions above count as background
  // coordinates, like those of the other parts.
  menu->setPosition(engine::Vec2(0, 0));
  background->addChild(menu);
  popIn(1.0f);
  return true;
}

void ItemPanel::onEnter() {
  VTExitableLayer::onEnter();
  // The flag keeps registration and removal in pairs, so the panel is never registered twice and
  // the record does not call it after it has left the scene.
  if (!listening) {
    listening = true;
    GameData::shareData()->addAListener(this);
  }
}

void ItemPanel::onExit() {
  if (listening) {
    listening = false;
    GameData::shareData()->removeAListener(this);
  }
  VTExitableLayer::onExit();
}

void ItemPanel::datachangeHandler() {
  GameData* record = GameData::shareData();
  // The record tells which group of values changed; a weapon panel ignores changes of skills and a
  // prop panel those of weapons.
  if (!record->changed(type == ITEM_TYPE_WEAPON ? kChangeWeapons : kChangeSkills)) return;
  if (type == ITEM_TYPE_WEAPON) {
    if (buyItem && index >= 0 && index < kWeaponKinds) buyItem->setEnabled(record->weaponState[index] <= 0);
    return;
  }
  if (type != ITEM_TYPE_PROP || index < 0 || index >= kSkillKinds) return;
  const int n = record->skillCount[index];
  // Only a rise is animated: going from 3 to 4 writes the new number and makes it hop once.
  if (n > shownCount && countLabel) {
    countLabel->setString(std::to_string(n));
    // A second purchase can arrive while the label is still in the air. The jump ends at the
    // position read below, so without returning to the resting height 0 first, a label caught at
    // height 12 would stay there.
    countLabel->setPositionY(0);
    countLabel->stopAllActions();
    engine::Action* jump = engine::JumpTo::create(kJumpTime, countLabel->getPosition(), kJumpHeight, 1);
    jump->setTag(kJumpActionTag);
    countLabel->runAction(jump);
  }
  shownCount = n;
}

void ItemPanel::onBuyCallback(engine::RefCounted*) {
  if (!buyTarget || !buySelector) return;
  // The called selector may remove this panel or release the target. Both references last until
  // the function returns, so neither object is destroyed in the middle of the call.
  engine::RefPtr<engine::RefCounted> keepTarget(buyTarget);
  engine::RefPtr<ItemPanel> keepSelf(this);
  engine::invokeSelector(buyTarget, buySelector, static_cast<engine::RefCounted*>(this));
}

void ItemPanel::onCloseCallback(engine::RefCounted*) {
  // A further tap while the panel is already leaving must not play the sound or start the exit
  // again.
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}
