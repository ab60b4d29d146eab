/*
 * Builds a pop-in panel that shows each achievement as a picture row with two texts, marked
 * unlocked or locked from the saved record. init makes the background, the hidden list and the
 * close button, then scales the whole layer up from nothing; showCallback reveals the list when
 * that ends. Closing runs from onCloseCallback to onQuit, which hides the list before the base
 * class takes over. Once the quitting flag is set, the list stays hidden and further closes are
 * ignored.
 */
#include "panels/AchieveListLayer.h"

#include <cstdio>
#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTListView.h"
#include "ui/VTPanelParts.h"

namespace {

constexpr const char* kOwner = "AchieveListLayer";
constexpr const char* kBackgroundFrame = "achieve_bg.png";
constexpr const char* kTitleWord = "str_titleachieve.png";
constexpr const char* kRowActive = "achieve_item_bg_act.png";
constexpr const char* kRowLocked = "achieve_item_bg_dis.png";
constexpr const char* kFont = "font_achievement.fnt";
constexpr const char* kTitlePrefix = "achieve_";
constexpr const char* kInfoPrefix = "achieve_info_";

// Layout, fractions of the background's size.
constexpr float kTitleX = 0.5f, kTitleY = 0.93f;
const struct {
  int frame;
  float x, y;
} kStars[] = {{0, 0.16f, 0.955f}, {0, 0.84f, 0.955f}, {1, 0.22f, 0.94f}, {1, 0.78f, 0.94f}};
constexpr float kListW = 0.9f, kListH = 0.75f, kListX = 0.5f, kListY = 0.44f;
constexpr float kRowSpacing = 1.2f;  // item height: 1.2 x the row picture's height
constexpr float kCloseX = 0.91f, kCloseY = 0.88f;
// Row labels, in a 512 x 102 reference row.
constexpr float kRefW = 512.f, kRefH = 102.f;
constexpr float kRowTitleX = 80.f, kRowTitleY = 60.f, kRowTitleScale = 1.2f;
constexpr float kRowInfoRight = 40.f, kRowInfoY = 25.f, kRowInfoScale = 0.8f;
constexpr float kPopTime = 0.5f;

const engine::Size kFallbackBackground(640, 440);
const engine::Size kFallbackRow(512, 102);
const engine::Size kFallbackButton(46, 46);

// Joins prefix and index, so (kInfoPrefix, 7) gives achieve_info_7. The buffer holds 31 characters
// plus the terminator; snprintf would cut a longer key short instead of overrunning it.
std::string keyOf(const char* prefix, int i) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%d", prefix, i);
  return key;
}

// A missing text becomes an empty string, so the labels are never created from null.
const char* text(const std::string& key) {
  const char* t = VTTextManager::shareManager()->getStringByName(key.c_str());
  return t ? t : "";
}

}  // namespace

AchieveListLayer::AchieveListLayer() = default;

AchieveListLayer* AchieveListLayer::openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose) {
  // Nothing is built without a scene to show it in.
  if (!engine::Director::instance()->getRunningScene()) {
    engine::log("%s: no running scene to open it in", kOwner);
    return nullptr;
  }
  return static_cast<AchieveListLayer*>(VTExitableLayer::openInRunningScene(create(), target, onClose, kOwner));
}

AchieveListLayer::~AchieveListLayer() = default;

bool AchieveListLayer::init() {
  if (!VTExitableLayer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  background = vtFrameOrStandIn(kBackgroundFrame, kFallbackBackground, kOwner);
  if (!background) return false;
  background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(background);
  const engine::Size bg = background->getContentSize();

  const std::string title = vtGetLocalizedString(kTitleWord);
  if (engine::Sprite* word = vtFrameSprite(title.c_str(), kOwner)) {
    word->setPosition(engine::Vec2(bg.width * kTitleX, bg.height * kTitleY));
    background->addChild(word);
  }
  for (const auto& star : kStars) {
    char name[16];
    std::snprintf(name, sizeof name, "star%i.png", star.frame);
    if (engine::Sprite* sprite = vtFrameSprite(name, kOwner)) {
      sprite->setPosition(engine::Vec2(bg.width * star.x, bg.height * star.y));
      background->addChild(sprite);
    }
  }

  float rowH = kFallbackRow.height;
  if (engine::SpriteFrame* row = engine::SpriteFrameCache::instance()->findSpriteFrame(kRowActive)) {
    // Both kinds of row share one item height, taken from the active picture: at 102 high it is
    // 1.2 x 102 = 122.4, which leaves 20.4 between rows.
    rowH = row->getOriginalSize().height;
  }
  list = VTListView::createListView(engine::Size(bg.width * kListW, bg.height * kListH), kRowSpacing * rowH, 0);
  if (!list) return false;
  list->setVisible(false);
  list->setPosition(engine::Vec2(bg.width * kListX, bg.height * kListY));
  background->addChild(list.get());
  GameData* record = GameData::shareData();
  for (int i = 0; i < kAchievementCount; ++i) {
    // A row that can't be built is skipped, so an item's place in the list matches its achievement
    // index only while none before it failed.
    if (engine::Node* row = buildRow(i, record->achievementDone[i] != 0)) list->addItem(row);
  }

  engine::MenuItemSprite* close = vtPictureItem("btn_close_nor.png", "btn_close_dow.png", kFallbackButton, this,
                                                ENGINE_SEL_SENDER(AchieveListLayer::onCloseCallback), kOwner);
  if (engine::Menu* menu = engine::Menu::create()) {
    if (close) {
      close->setPosition(engine::Vec2(bg.width * kCloseX, bg.height * kCloseY));
      menu->addChild(close);
    }
    menu->setPosition(engine::Vec2(0, 0));
    background->addChild(menu);
  }

  // The pop-in, then the list (its scissor needs an unscaled panel).
  stopActionByTag(kPopActionTag);
  setScale(0.0f);
  // EaseBackOut carries the scale a little past 1 before settling there. showCallback comes after
  // it in the sequence, so the list appears only at the final scale.
  engine::Action* grow =
      engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(kPopTime, 1.0f)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(AchieveListLayer::showCallback))});
  grow->setTag(kPopActionTag);
  runAction(grow);
  return true;
}

// Positions and text scales are given for a 512 x 102 row and stretched to the real picture: on
// one of 1024 x 204 the title's left edge goes to 1024 x 80 / 512 = 160, its middle to 204 x 60 /
// 102 = 120, and its scale to 1.2 x 2 = 2.4. Returns null when there is no picture; a missing
// label is just left out.
engine::Node* AchieveListLayer::buildRow(int i, bool unlocked) {
  engine::Sprite* row = vtFrameOrStandIn(unlocked ? kRowActive : kRowLocked, kFallbackRow, kOwner);
  if (!row) return nullptr;
  const engine::Size s = row->getContentSize();
  const float w = s.width, h = s.height;
  engine::LabelBMFont* title = engine::LabelBMFont::create(text(keyOf(kTitlePrefix, i)), kFont);
  engine::LabelBMFont* info = engine::LabelBMFont::create(text(keyOf(kInfoPrefix, i)), kFont);
  if (title) {
    title->setAnchorPoint(engine::Vec2(0, 0.5f));
    title->setPosition(engine::Vec2(w * kRowTitleX / kRefW, h * kRowTitleY / kRefH));
    title->setScale(kRowTitleScale * w / kRefW);
    row->addChild(title, kLabelZ, kTitleLabelTag);
  }
  if (info) {
    // Anchored on its right edge, the description ends 40 reference units before the row's right
    // side whatever its length, and grows to the left.
    info->setAnchorPoint(engine::Vec2(1, 0.5f));
    info->setPosition(engine::Vec2(w - w * kRowInfoRight / kRefW, h * kRowInfoY / kRefH));
    info->setScale(kRowInfoScale * w / kRefW);
    row->addChild(info, kLabelZ, kInfoLabelTag);
  }
  // Locked rows keep the colour their labels were created with. The index counts from 0, so the
  // black texts belong to the second achievement.
  if (unlocked) {
    const engine::Color3B tint =
        i == kBlackTextAchievement ? engine::Color3B(0, 0, 0) : engine::Color3B(kUnlockedR, kUnlockedG, kUnlockedB);
    if (title) title->setColor(tint);
    if (info) info->setColor(tint);
  }
  return row;
}

void AchieveListLayer::showCallback() {
  // If the panel is closed during the half-second pop-in and the sequence still reaches its end,
  // the quitting check keeps the list from reappearing on the shrinking panel.
  if (list && !quitting) list->setVisible(true);
}

void AchieveListLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}

void AchieveListLayer::onQuit() {
  if (quitting) return;
  // The list is clipped by scissor: it must not be drawn while the panel shrinks.
  if (list) list->setVisible(false);
  VTExitableLayer::onQuit();
}
