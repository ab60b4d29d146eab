/*
 * Builds the main menu screen, animates it in and out, and turns its buttons into panels or scene
 * switches. init puts the bar below the window and the title and bar buttons at scale 0, and
 * showBanner then moves and grows them into view, so the parts must exist before it runs. Most
 * panel buttons go through openPanel, which hides this banner, hangs the panel on the running
 * scene and registers showBanner as the panel's exit call-back. The veil `dim` darkens the menu
 * meanwhile. Apart from that, timers step the birds in movingBirds, restart their flights and drop
 * ripples on the water, while touches add ripples of their own.
 */
#include "menu/MenuLayer.h"

#include <algorithm>
#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/AnimalItem.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "menu/Bubble.h"
#include "panels/AboutUsLayer.h"
#include "panels/AchieveListLayer.h"
#include "panels/MoreGamesLayer.h"
#include "panels/QuitLayer.h"
#include "panels/RateLayer.h"
#include "panels/SettingLayer.h"
#include "panels/ShareLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/PgeRippleSprite.h"
#include "services/SoundEngine.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"
#include "store/StoreLayer.h"
#include "ui/PromptLayer.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace {

constexpr const char* kOwner = "MenuLayer";
constexpr const char* kBackground = "menu_bg.png";
constexpr const char* kBarFrame = "menu_bottom_bar.png";
constexpr const char* kBubbleFrame = "title_bubble.png";
constexpr const char* kPopFrame = "title_pop.png";
constexpr const char* kStarFrame = "title_star.png";
constexpr const char* kTitleFrame = "title_en.png";

// Fractions of the window's width and height. In a window 1024 wide, kEdgeX puts a button's centre
// 82 from the side.
constexpr float kEdgeX = 0.080078125f;
constexpr float kStartY = 0.40364584f;
constexpr float kBannerTime = 0.3f;
constexpr float kItemGrowTime = 0.4f;
constexpr float kBarHideTime = 0.2f;
constexpr int kBirdKind = 0;

// `localised` concerns the two button pictures alone: when set, their names pass through
// vtGetLocalizedString. A `word` picture is looked up by language whatever the flag says, and null
// means the button has no caption.
struct ButtonLook {
  const char* normal;
  const char* pressed;
  const char* word;
  bool localised;
  engine::SelSender action;
};

// A row's index is the button's identity: isButtonShown switches on it, buildBottomBar places rows
// 0 and 1 by it, and getButton finds the item by kButtonTagBase plus it. Moving a row means
// changing those places too. A row left out would be zero-filled, and buildBottomBar would then
// make a std::string from a null name.
const ButtonLook kButtons[MenuLayer::kButtonCount] = {
    {"btn_start_nor.png", "btn_start_dow.png", nullptr, true, ENGINE_SEL_SENDER(MenuLayer::startGameCallback)},
    {"btn_store_nor.png", "btn_store_dow.png", nullptr, false, ENGINE_SEL_SENDER(MenuLayer::storeCallback)},
    {"btn_help_nor.png", "btn_help_dow.png", "menu_str_help.png", false, ENGINE_SEL_SENDER(MenuLayer::aidCallback)},
    {"btn_achieve_nor.png", "btn_achieve_dow.png", "menu_str_achievement.png", false,
     ENGINE_SEL_SENDER(MenuLayer::achieveCallback)},
    {"btn_setting_nor.png", "btn_setting_dow.png", "menu_str_settings.png", false,
     ENGINE_SEL_SENDER(MenuLayer::settingCallback)},
    {"btn_moregame_nor.png", "btn_moregame_dow.png", "menu_str_more.png", false,
     ENGINE_SEL_SENDER(MenuLayer::moregameCallback)},
    {"btn_share_nor.png", "btn_share_dow.png", "menu_str_share.png", false,
     ENGINE_SEL_SENDER(MenuLayer::shareCallback)},
    {"btn_leader_nor.png", "btn_leader_dow.png", "menu_str_leaderboard.png", false,
     ENGINE_SEL_SENDER(MenuLayer::leaderboardCallback)},
    {"btn_about_nor.png", "btn_about_dow.png", "menu_str_about.png", false,
     ENGINE_SEL_SENDER(MenuLayer::aboutUsCallback)},
    {"btn_switch_nor.png", "btn_switch_dow.png", "menu_str_switch.png", false,
     ENGINE_SEL_SENDER(MenuLayer::switchUserCallback)},
};

// The cases are row numbers of kButtons. Rows 0 to 4 fall to the default and are shown on all
// platforms; the others depend on what the platform offers.
bool isButtonShown(int index) {
  switch (index) {
    case 5:
      return PlatformHandler::isShowMoreGame();
    case 6:
      return PlatformHandler::isShowShare();
    case 7:
      return PlatformHandler::isShowLeaderboard();
    case 8:
      return PlatformHandler::isShowAboutUs();
    case 9:
      return PlatformHandler::isShowSwitchUser();
    default:
      return true;
  }
}

// x and y are fractions of the window, starX and starY fractions of the bubble's own picture. The
// scale is not applied when the bubble is built: showBanner multiplies it by titleScale as the
// size to grow to.
struct BubbleSpec {
  float x, y, scale, starX, starY;
  const char* word;
};
const BubbleSpec kBubbles[4] = {{0.45f, 0.66f, 0.95f, 0.35f, 0.25f, "str_yu.png"},
                                {0.27f, 0.58f, 0.75f, 0.2f, 0.65f, "str_bu.png"},
                                {0.63f, 0.58f, 0.8f, 0.35f, 0.75f, "str_ren.png"},
                                {0.75f, 0.6f, 0.7f, 0.8f, 0.6f, "str_sheng.png"}};
// Here x and y are fractions of the title picture, not of the window, because these bubbles are
// the title's children. Their scale is relative to the title for the same reason.
struct TitleBubbleSpec {
  float scale, x, y, starX, starY;
};
const TitleBubbleSpec kTitleBubbles[4] = {{0.8f, 0.16f, 0.35f, 0.2f, 0.65f},
                                          {0.95f, 0.45f, 0.45f, 0.35f, 0.25f},
                                          {0.65f, 0.65f, 0.3f, 0.35f, 0.75f},
                                          {0.7f, 0.83f, 0.37f, 0.8f, 0.6f}};

// The highlight and the twinkling star every title bubble carries.
void decorateBubble(engine::Sprite* bubble, int i, float starX, float starY) {
  const engine::Size s = bubble->getContentSize();
  if (engine::Sprite* pop = vtFrameSprite(kPopFrame, kOwner)) {
    pop->setPosition(engine::Vec2(0.4f * s.width, 0.8f * s.height));
    bubble->addChild(pop);
  }
  engine::Sprite* star = vtFrameSprite(kStarFrame, kOwner);
  if (!star) return;
  star->setPosition(engine::Vec2(starX * s.width, starY * s.height));
  bubble->addChild(star);
  // The star shrinks to a hundredth and grows a hundredfold, so each round ends at the size it
  // began with (0.01 * 100 = 1); changing one factor alone would make the star drift in size. The
  // index varies the pace so that the four stars do not twinkle together: a round lasts 0.5 + 1 +
  // 1 = 2.5 s for bubble 0 and 0.8 + 1.6 + 1.6 = 4 s for bubble 3.
  const float t = 1.f + 0.2f * static_cast<float>(i);
  star->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::DelayTime::create(0.5f + 0.1f * static_cast<float>(i)),
                                engine::ScaleBy::create(t, 0.01f), engine::ScaleBy::create(t, 100.f)})));
}

}  // namespace

MenuLayer::MenuLayer() = default;
MenuLayer::~MenuLayer() = default;

bool MenuLayer::init() {
  if (!engine::Layer::init()) return false;
  buildBackground();
  createAnimals();
  buildTitle();
  buildBottomBar();
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The veil starts fully transparent. It has to be made before showBanner, which fades it to 0,
  // and dimBehindPanel later fades it to kDimOpacity.
  if (engine::ColorLayer* veil = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0), win.width, win.height)) {
    dim = veil;
    addChild(veil, kDimZOrder);
  }
  showBanner();
  if (PlatformHandler::isShowWallAd()) buildFreeGold();
  PlatformHandler::loadFullScreenAd();
  SoundEngine::sharedEngine()->playBackgroundSound(BGM_MENU);
  scheduleOnce(ENGINE_SEL_TIMER(MenuLayer::continueLogOn), kLogOnDelay);
  schedule(ENGINE_SEL_TIMER(MenuLayer::rippleTimer), 3.f);
  // Twenty bird steps a second. The 18 s timer below starts all the flights afresh, so its period
  // must stay longer than the latest start delay in createAnimals, 6 s.
  schedule(ENGINE_SEL_TIMER(MenuLayer::animalTimer), 0.05f);
  schedule(ENGINE_SEL_TIMER(MenuLayer::animationTimer), 18.f);
  // Touches come one at a time, and touchBegan decides whether this layer claims one. It does so
  // just when the touch made a ripple, so a touch that made none is left to others.
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setBackKeyEnabled(true);
  return true;
}

// Both kinds of background go to z-order -1, below the birds at 0. If the water cannot be made,
// the still picture takes its place and the ripple code finds no water to work on.
void MenuLayer::buildBackground() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (PlatformHandler::isShowWave()) {
    if (PgeRippleSprite* water = PgeRippleSprite::rippleSpriteWithFile(kBackground)) {
      background = water;
      addChild(water, -1);
      return;
    }
    engine::log("MenuLayer: no ripple water, the still picture instead");
  }
  engine::Sprite* still = engine::Sprite::create(kBackground);
  if (!still) {
    engine::log("MenuLayer: missing picture %s", kBackground);
    return;
  }
  still->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  background = still;
  addChild(still, -1);
}

// Null when the background is the still picture or is missing, which is how rippleTimer and
// addRippleAt know there is nothing to ripple.
PgeRippleSprite* MenuLayer::getRippleBackground() const { return dynamic_cast<PgeRippleSprite*>(background); }

void MenuLayer::buildTitle() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The title's sizes are meant for a window 480 high. At a height of 768 the scale is 1.6, so the
  // first Chinese bubble grows to 0.95 * 1.6 = 1.52.
  titleScale = win.height / 480.f;
  if (vtIsChineseLanguage()) {
    for (int i = 0; i < 4; ++i) {
      const BubbleSpec& b = kBubbles[i];
      engine::Sprite* glass = vtFrameSprite(kBubbleFrame, kOwner);
      Bubble* bubble = Bubble::createWithSprite(glass);
      // createWithSprite gives null for a null sprite, so this also covers a missing glass
      // picture, and `glass` can be used below without a check of its own.
      if (!bubble) continue;
      if (engine::Sprite* word = vtFrameSprite(b.word, kOwner)) bubble->addChild(word, -1);
      decorateBubble(glass, i, b.starX, b.starY);
      // A bubble takes its first position as its home and springs back to it after a drag, so this
      // must be the final place and not a starting point for an animation.
      bubble->setPosition(engine::Vec2(b.x * win.width, b.y * win.height));
      bubble->setScale(0);
      // showBanner and hideBanner find the bubbles by these tags. With the picture title none of
      // them exists, and the look-up just skips them.
      addChild(bubble, 1, kBubbleTagBase + i);
    }
    return;
  }
  // A loose picture of the package.
  engine::Sprite* title = engine::Sprite::create(kTitleFrame);
  if (!title) {
    engine::log("MenuLayer: missing picture %s", kTitleFrame);
    return;
  }
  title->setPosition(engine::Vec2(0.5f * win.width, 0.65f * win.height));
  title->setScale(0);
  addChild(title, 1, kTitleTag);
  const engine::Size t = title->getContentSize();
  for (int i = 0; i < 4; ++i) {
    const TitleBubbleSpec& b = kTitleBubbles[i];
    engine::Sprite* glass = vtFrameSprite(kBubbleFrame, kOwner);
    if (!glass) continue;
    // This scale can be set at once: the glass hangs on the title, which is itself at scale 0, so
    // it stays unseen until the title grows.
    glass->setScale(b.scale);
    glass->setPosition(engine::Vec2(b.x * t.width, b.y * t.height));
    decorateBubble(glass, i, b.starX, b.starY);
    title->addChild(glass);
  }
}

void MenuLayer::buildBottomBar() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  bottomBar = vtFrameOrStandIn(kBarFrame, engine::Size(win.width, 60), kOwner);
  if (!bottomBar) return;
  // With the middle of its top edge at y = 0 the bar lies wholly below the window. showBanner
  // raises that edge to the bar's own height, which brings the whole bar into view.
  bottomBar->setAnchorPoint(engine::Vec2(0.5f, 1.f));
  bottomBar->setPosition(engine::Vec2(0.5f * win.width, 0));
  addChild(bottomBar.get(), 2);
  const float barH = bottomBar->getContentSize().height;

  mainMenu = engine::Menu::create();
  if (!mainMenu) return;
  // The shown buttons are counted before any is placed, because the spacing of the row depends on
  // their number.
  bool shown[kButtonCount];
  int n = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    shown[i] = isButtonShown(i);
    if (shown[i]) ++n;
  }
  int rank = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    if (!shown[i]) continue;
    const ButtonLook& look = kButtons[i];
    const std::string normal = look.localised ? vtGetLocalizedString(look.normal) : look.normal;
    const std::string pressed = look.localised ? vtGetLocalizedString(look.pressed) : look.pressed;
    engine::MenuItemSprite* item = vtPictureItem(normal, pressed, engine::Size(80, 80), this, look.action, kOwner);
    // A button whose pictures are missing still uses up its rank, so the others keep their places
    // and a gap is left.
    if (!item) {
      ++rank;
      continue;
    }
    // Start stands alone in the middle and the store button at the left edge; the rest fill the
    // row from the right. Both still count in n and rank.
    if (i == 0) {
      item->setPosition(engine::Vec2(0.5f * win.width, kStartY * win.height));
    } else if (i == 1) {
      item->setPosition(engine::Vec2(kEdgeX * win.width, 2 * barH));
    } else {
      // The last shown button sits kEdgeX from the right edge and the others follow to its left, W
      // / n apart. With W = 1024 and all 10 shown, the step is 102.4: rank 9 lands at 942 and rank
      // 2 at 942 - 7 * 102.4 = 225.2. With only the first five shown, the step is 204.8 and rank 2
      // lands at 532.4.
      const float x =
          win.width - kEdgeX * win.width - static_cast<float>(n - 1 - rank) * win.width / static_cast<float>(n);
      item->setPosition(engine::Vec2(x, 2 * barH));
    }
    if (look.word) {
      if (engine::Sprite* word = vtFrameSprite(vtGetLocalizedString(look.word), kOwner)) {
        // Anchored by its top edge at the item's bottom, so the caption hangs below the button. As
        // a child of the item it grows and shrinks with it.
        word->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        word->setPosition(engine::Vec2(item->getContentSize().width / 2, 0));
        word->setScale(0.8f);
        item->addChild(word);
      }
    }
    item->setScale(0);
    mainMenu->addChild(item, 0, kButtonTagBase + i);
    ++rank;
  }
  // The menu is lowered by the bar's height, which the item positions above must allow for: a row
  // button at 2 * barH appears at barH on the screen, level with the top edge of the raised bar.
  // The start button too ends up barH lower than kStartY alone suggests.
  mainMenu->setPosition(engine::Vec2(0, -barH));
  addChild(mainMenu.get(), 3);
}

// This button has a menu of its own and keeps its full size. showBanner and hideBanner walk
// mainMenu's children, so they leave it alone and it stays visible while the banner is hidden.
void MenuLayer::buildFreeGold() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  freeGoldMenu = engine::Menu::create();
  if (!freeGoldMenu) return;
  freeGoldMenu->setPosition(engine::Vec2(0, 0));
  engine::MenuItemSprite* gold = vtPictureItem("free_gold_nor.png", "free_gold_dow.png", engine::Size(80, 80), this,
                                               ENGINE_SEL_SENDER(MenuLayer::rateCallback), kOwner);
  if (gold) {
    gold->setPosition(engine::Vec2(0.12f * win.width, 0.3f * win.height));
    if (engine::Sprite* word = vtFrameSprite(vtGetLocalizedString("str_rate_award.png"), kOwner)) {
      const engine::Size s = gold->getContentSize();
      word->setPosition(engine::Vec2(s.width / 2, s.height / 4));
      gold->addChild(word);
    }
    // A jump with no offset comes down where it began, so the loop never moves the button away:
    // three hops of height 10 in 0.9 s, then a second of rest.
    gold->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::JumpBy::create(0.9f, engine::Vec2(0, 0), 10.f, 3), engine::DelayTime::create(1.f)})));
    freeGoldMenu->addChild(gold);
  }
  addChild(freeGoldMenu, 3);
}

// Null when the menu was not built, when the platform hides this button or when its pictures were
// missing, so callers must check.
engine::MenuItem* MenuLayer::getButton(int index) const {
  if (!mainMenu) return nullptr;
  return dynamic_cast<engine::MenuItem*>(mainMenu->getChildByTag(kButtonTagBase + index));
}

// ---- banner -----------------------------------------------------------------------------------

void MenuLayer::showBanner() {
  // Besides init, a closing panel calls this through its exit call-back. The bar rises during the
  // first 0.3 s; the buttons and the title wait for that and then grow for 0.4 s, so all is in
  // place after 0.7 s.
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (dim) {
    // A fade to kDimOpacity may still be running if the panel was closed quickly. Left alone, it
    // would pull the opacity against the new fade.
    dim->stopAllActions();
    dim->runAction(engine::FadeTo::create(kBannerTime, 0));
  }
  if (bottomBar) {
    bottomBar->runAction(
        engine::MoveTo::create(kBannerTime, engine::Vec2(0.5f * win.width, bottomBar->getContentSize().height)));
  }
  // ScaleTo aims at an absolute scale, so the growth ends at the right size whatever size the node
  // has when it starts. The back-out easing overshoots a little before it settles.
  auto grow = [](engine::Node* node, float scale) {
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBannerTime),
                                  engine::EaseBackOut::create(engine::ScaleTo::create(kItemGrowTime, scale))}));
  };
  if (mainMenu) {
    for (engine::Node* item : mainMenu->getChildren()) grow(item, 1.f);
  }
  for (int i = 0; i < 4; ++i) {
    if (engine::Node* bubble = getChildByTag(kBubbleTagBase + i)) grow(bubble, kBubbles[i].scale * titleScale);
  }
  if (engine::Node* title = getChildByTag(kTitleTag)) grow(title, titleScale);
}

void MenuLayer::hideBanner() {
  // The reverse order of showBanner: the buttons shrink first, for 0.3 s, and then the title
  // shrinks while the bar sinks. The nodes are kept at scale 0 rather than removed, so showBanner
  // can grow the same ones again.
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (mainMenu) {
    for (engine::Node* item : mainMenu->getChildren()) {
      item->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(kBannerTime, 0)));
    }
  }
  auto shrink = [](engine::Node* node) {
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBannerTime), engine::EaseBackIn::create(engine::ScaleTo::create(kBannerTime, 0))}));
  };
  for (int i = 0; i < 4; ++i) {
    if (engine::Node* bubble = getChildByTag(kBubbleTagBase + i)) shrink(bubble);
  }
  if (engine::Node* title = getChildByTag(kTitleTag)) shrink(title);
  if (bottomBar) {
    bottomBar->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBannerTime),
                                  engine::MoveTo::create(kBarHideTime, engine::Vec2(0.5f * win.width, 0))}));
  }
}

// ---- buttons ----------------------------------------------------------------------------------

void MenuLayer::route(Route r) {
  // The menu does not switch scenes itself; whoever set routeHandler does. Without a handler the
  // press is logged and the menu stays.
  if (routeHandler) {
    routeHandler(r);
  } else {
    engine::log("menu: no scene switch for this button");
  }
}

void MenuLayer::startGameCallback(engine::RefCounted*) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  GameData* record = GameData::shareData();
  // While the record asks for the tutorial, the start button leads there and the map index is left
  // as it was. The route is taken first, so the handler still sees the record as it was before
  // takeTutorialTurn.
  if (record->needTutorial) {
    route(Route::Tutorial);
    record->takeTutorialTurn();
    return;
  }
  // Set before the route, so that the handler already finds the start map in the record.
  record->setMapIndex(kStartMapIndex);
  route(Route::Game);
}

void MenuLayer::aidCallback(engine::RefCounted*) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  route(Route::Help);
}

// The panel is made by the caller, before any of this runs, and may be null. `overBanner` leaves
// the title, buttons and bar in view behind the panel; showBanner is the exit call-back even then,
// because it also fades the veil out again.
void MenuLayer::openPanel(VTExitableLayer* panel, bool overBanner) {
  if (!overBanner) hideBanner();
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  if (!panel || !scene) {
    engine::log("menu: the panel could not be opened");
    if (!overBanner) showBanner();
    return;
  }
  panel->setExitCallback(this, ENGINE_SEL_VOID(MenuLayer::showBanner));
  // The panel becomes a child of the scene, not of this layer, and the scene keeps it alive.
  // onBackKey relies on the tag to learn that a panel is open.
  scene->addChild(panel, kPanelZOrder, VTExitableLayer::kPanelTag);
  dimBehindPanel();
}

void MenuLayer::dimBehindPanel() {
  if (!dim) return;
  dim->stopAllActions();
  dim->runAction(engine::FadeTo::create(kBannerTime, kDimOpacity));
}

void MenuLayer::openStore() { openPanel(StoreLayer::create()); }

void MenuLayer::openAchievements() { openPanel(AchieveListLayer::create()); }

void MenuLayer::openLeaderBoard() { openPanel(LeaderBoardLayer::create()); }

void MenuLayer::storeCallback(engine::RefCounted*) { openStore(); }

void MenuLayer::achieveCallback(engine::RefCounted*) { openAchievements(); }

void MenuLayer::leaderboardCallback(engine::RefCounted*) { openLeaderBoard(); }

void MenuLayer::settingCallback(engine::RefCounted*) { openPanel(SettingLayer::create()); }

void MenuLayer::shareCallback(engine::RefCounted*) { openPanel(ShareLayer::create()); }

void MenuLayer::moregameCallback(engine::RefCounted*) { openPanel(MoreGamesLayer::create()); }

void MenuLayer::rateCallback(engine::RefCounted*) { openPanel(RateLayer::create()); }

// The one panel that opens over the banner instead of hiding it first.
void MenuLayer::aboutUsCallback(engine::RefCounted*) { openPanel(AboutUsLayer::create(), true); }

void MenuLayer::switchUserCallback(engine::RefCounted*) {}

void MenuLayer::gameCenterCallback(engine::RefCounted*) {
  PlatformHandler::showLeaderboard(static_cast<int>(static_cast<unsigned>(GameData::shareData()->money)));
}

void MenuLayer::onBackKey() {
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  if (!scene) return;
  // With a panel open the key belongs to it: onQuit closes that panel and no quit question
  // appears. The quit panel below carries the same tag, so a second press of the key dismisses it
  // rather than opening another.
  if (engine::Node* open = scene->getChildByTag(VTExitableLayer::kPanelTag)) {
    if (auto* panel = dynamic_cast<VTExitableLayer*>(open)) panel->onQuit();
    return;
  }
  hideBanner();
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  QuitLayer* quit = QuitLayer::create();
  if (!quit) {
    showBanner();
    return;
  }
  quit->setExitCallback(this, ENGINE_SEL_VOID(MenuLayer::showBanner));
  scene->addChild(quit, kQuitZOrder, VTExitableLayer::kPanelTag);
  dimBehindPanel();
}

// ---- log-on bonus -----------------------------------------------------------------------------

void MenuLayer::continueLogOn(float) {
  GameData* record = GameData::shareData();
  const int days = record->getContinousLogOn();
  // No prompt when the record counts no days in a row, nor when the player already holds more than
  // kQuietBonusGold.
  if (days == 0) return;
  if (static_cast<unsigned>(record->money) > kQuietBonusGold) return;
  const std::string text =
      vtFormatInts(VTTextManager::shareManager()->getStringByName("continue_log_info"), {std::min(days, 5) * 100});
  // The text is passed as a pointer into the local string, which lives until this call has
  // returned.
  PromptLayer::showPrompt(text.c_str(), PROMPT_TOUCH, 0.2f);
}

// ---- birds ------------------------------------------------------------------------------------

void MenuLayer::createAnimals() {
  // Runs at init and again on each animationTimer. The first run makes the birds and gives them
  // their paths; later runs find them by tag, reset them and just start them again. Speeds are
  // multiplied by u so that a flight takes about as long in any width: 45 becomes 90 in a window
  // 2048 wide.
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float W = win.width, H = win.height, u = W / 1024.f;
  // A bird does not fly until its delay has passed and moveCallback has put it into movingBirds,
  // the list that animalTimer steps.
  auto start = [this](AnimalItem* bird, float delay) {
    bird->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFuncN::create(this, ENGINE_SEL_NODE(MenuLayer::moveCallback))}));
  };
  auto existing = [this](int tag) -> AnimalItem* {
    auto* bird = dynamic_cast<AnimalItem*>(getChildByTag(tag));
    if (bird) bird->resetSpeedActions();
    return bird;
  };
  // autorelease gives up the reference that `new` made, so from addChild on the layer owns the
  // bird. The tag is what lets the next round find it.
  auto make = [this](int tag) {
    auto* bird = new AnimalItem(kBirdKind, 0);
    bird->autorelease();
    addChild(bird, 0, tag);
    return bird;
  };
  // Three flocks follow each other: five birds starting at 0 to 2.4 s, five at 2 to 4.4 s and
  // three at 5 to 6 s. Their tag ranges begin 16 apart, so a flock of more than 16 would run into
  // the tags of the next. The paths begin and end outside the window, so birds do not pop up or
  // vanish in view.
  for (int i = 0; i < 5; ++i) {
    AnimalItem* bird = existing(65312 + i);
    if (!bird) {
      bird = make(65312 + i);
      _birdBezierConfig path;
      path.startPoint = engine::Vec2(-0.2f * W, 0.1f * H);
      path.controlPoint1 = engine::Vec2(0.3f * W, 1.2f * H);
      path.controlPoint2 = engine::Vec2(0.7f * W, 0.2f * H);
      path.endPoint = engine::Vec2(1.2f * W, 0.5f * H);
      bird->initMoveArgs(MOVE_WAY_BEZIER, -0.1f * W, 0.1f * H, _birdSpeedRange{45 * u, 15 * u, 3});
      bird->setBirdBezierArgs(path);
    }
    start(bird, 0.6f * static_cast<float>(i));
  }
  for (int j = 0; j < 5; ++j) {
    AnimalItem* bird = existing(65328 + j);
    if (!bird) {
      bird = make(65328 + j);
      _birdQuadPath path{engine::Vec2(-0.2f * W, 0.5f * H), engine::Vec2(1.2f * W, 0.5f * H),
                         engine::Vec2(0.5f * W, 1.5f * H)};
      bird->initMoveArgs(MOVE_WAY_BEZIER, 1.2f * W, 0.5f * H, _birdSpeedRange{40 * u, 15 * u, 2.5f});
      bird->setBezierArgs(path);
    }
    start(bird, 2 + 0.6f * static_cast<float>(j));
  }
  const engine::Vec2 controls[3][2] = {{engine::Vec2(0.25f * W, 0.7f * H), engine::Vec2(0.75f * W, -0.2f * H)},
                                       {engine::Vec2(0.2f * W, 0.7f * H), engine::Vec2(0.8f * W, -0.3f * H)},
                                       {engine::Vec2(0.3f * W, -0.3f * H), engine::Vec2(0.7f * W, 1.2f * H)}};
  // Each bird of this flock has its own pair of control points, so the three paths differ. They
  // are given a plain speed of 0 and take a program of two speed ranges instead.
  for (int j = 0; j < 3; ++j) {
    AnimalItem* bird = existing(65344 + j);
    if (!bird) {
      bird = make(65344 + j);
      _birdBezierConfig path;
      path.startPoint = engine::Vec2(-0.05f * W, 0.5f * H);
      path.controlPoint1 = controls[j][0];
      path.controlPoint2 = controls[j][1];
      path.endPoint = engine::Vec2(1.2f * W, 0.5f * H);
      bird->initMoveArgs(MOVE_WAY_BEZIER, 1.2f * W, 0.5f * H, 0.f);
      bird->setBirdBezierArgs(path);
      bird->setSpeedProgram({_birdSpeedRange{40 * u, 15 * u, 2}, _birdSpeedRange{15 * u, 30 * u, 2}});
    }
    start(bird, 5 + 0.5f * static_cast<float>(j));
  }
}

void MenuLayer::moveCallback(engine::Node* node) {
  // The list holds a counted reference to the bird. It is emptied before each round, so a bird
  // enters it once a round.
  if (auto* bird = dynamic_cast<AnimalItem*>(node)) movingBirds.emplace_back(bird);
}

void MenuLayer::animalTimer(float) {
  // A copy: a bird's step may not change the list, but the list must not move under the walk.
  const std::vector<engine::RefPtr<AnimalItem>> birds = movingBirds;
  // The copy holds references too, so no bird can be freed during the walk.
  for (const auto& bird : birds) bird->move();
}

void MenuLayer::animationTimer(float) {
  // The list must be emptied before the birds are started again. Otherwise moveCallback would add
  // each one a second time, and it would then take two steps on every tick.
  movingBirds.clear();
  createAnimals();
}

// ---- ripples ----------------------------------------------------------------------------------

void MenuLayer::rippleTimer(float) {
  if (!PlatformHandler::isShowWave()) return;
  PgeRippleSprite* water = getRippleBackground();
  if (!water) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  water->addRipple(engine::Vec2(0.5f * win.width, 0.3f * win.height), RIPPLE_TYPE_WATER, kRippleStrength);
}

// Returns whether a ripple was made, which touchBegan uses as its claim on the touch. A ripple is
// refused until more than kRippleGapMs has passed since the last one made here, so a fast drag
// does not flood the water; a gap of exactly that length is still too short.
bool MenuLayer::addRippleAt(const engine::Vec2& worldPoint) {
  if (!PlatformHandler::isShowWave()) return false;
  PgeRippleSprite* water = getRippleBackground();
  if (!water) return false;
  const int64_t now = vtGetMillisecond();
  if (now - lastRippleTime <= kRippleGapMs) return false;
  water->addRipple(water->convertToNodeSpace(worldPoint), RIPPLE_TYPE_WATER, kRippleStrength);
  // Noted just for ripples that were made. If refused touches counted as well, a steady drag would
  // keep pushing the next ripple away.
  lastRippleTime = now;
  return true;
}

bool MenuLayer::touchBegan(engine::Touch* touch) { return addRippleAt(touch->getLocation()); }

// The result is dropped because the claim was settled in touchBegan; a move that comes too early
// simply adds no ripple.
void MenuLayer::touchMoved(engine::Touch* touch) { addRippleAt(touch->getLocation()); }
