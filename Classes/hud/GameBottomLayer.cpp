#include "hud/GameBottomLayer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arms/SuperWeapon.h"
#include "arms/Weapon.h"
#include "arms/WeaponFactory.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "field/FieldWorld.h"
#include "field/GameStage.h"
#include "hud/PauseLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"
#include "services/VTMath.h"
#include "store/StoreLayer.h"
#include "ui/VTExitableLayer.h"

namespace {

// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D01;
// Tag of the weapon's wait before the previous weapon comes back.
constexpr int kWeaponBackActionTag = 0x5D03;

// z-orders inside the bar: the dimming layer of the open fan covers everything but the fan and
// the cannon.
constexpr int kDimZ = 1;
constexpr int kFanZ = 2;
constexpr int kWeaponButtonZ = 1;

const engine::Color4B kDimColor(25, 25, 25, 200);

constexpr const char* kGoldDigitsPicture = "game_gold_num.png";
constexpr const char* kGoldDigitBackground = "gold_num_bg.png";
constexpr const char* kPowerBarBackground = "power_bar_bg.png";
constexpr const char* kPowerBarFill = "power_bg.png";
constexpr const char* kWeaponButtonNormal = "btn_weapon_exchange_nor.png";
constexpr const char* kWeaponButtonPressed = "btn_weapon_exchange_dow.png";
constexpr const char* kWeaponNotOwned = "weapon_not_own.png";
constexpr const char* kChangeStars = "star3.png";
// The pause panel: two buttons (back to the menu, continue), above the game's layers.
constexpr int kPausePanelButtons = 2;
constexpr const char* kPauseMenuWord = "bstr_menu.png";
constexpr const char* kPauseContinueWord = "bstr_continue.png";
constexpr int kPanelZ = 1;
// Weapon kinds with a sheet of their own ("weapon_0.plist" to "weapon_3.plist"); the super
// weapon loads its own.
constexpr int kSheetWeaponKinds = 4;
constexpr int kDigitGlyphs = 10;

std::string weaponIconFrame(int kind) {
  char name[32];
  std::snprintf(name, sizeof name, "weapon_icon_%d.png", kind);
  return name;
}

// A sprite of the named frame, or an empty sprite (with a log line) when the frame is missing,
// so a broken sheet leaves a bar that still works.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  engine::log("GameBottomLayer: missing frame %s", name);
  return engine::Sprite::create();
}

engine::Sprite* frameSprite(const std::string& name) { return frameSprite(name.c_str()); }

bool ownsWeapon(int kind) { return kind >= 0 && kind < kWeaponKinds && GameData::shareData()->weaponState[kind] > 0; }

void playButtonSound(SoundEffect effect) { SoundEngine::sharedEngine()->playEffectSound(effect); }

// The weapon of `kind` (0 to 4), autoreleased; null for another kind.
Weapon* buildWeapon(int kind) {
  Weapon* weapon = vtNewWeapon(kind);
  if (weapon) weapon->autorelease();
  return weapon;
}

}  // namespace

GameBottomLayer::GameBottomLayer() = default;
GameBottomLayer::~GameBottomLayer() = default;

void GameBottomLayer::addBullet(int kind, int level, float x, float y, float rotation, float delay) {
  if (fieldWorld) fieldWorld->addBullet(kind, level, x, y, rotation, delay);
}

void GameBottomLayer::addLight(const engine::Vec2& start, float rotation) {
  if (fieldWorld) fieldWorld->addLight(start, rotation);
}

bool GameBottomLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchPriority(0);
  setTouchEnabled(true);
  setBackKeyEnabled(true);

  if (!buildButtons(win) || !buildWeaponFan(win)) return false;
  // The game always starts with the first cannon at level 0.
  setWeapon(weaponKind, 0);
  if (!buildGoldCounter(win)) return false;
  resetGoldNums();
  return buildPowerBar(win);
}

bool GameBottomLayer::buildButtons(const engine::Size& win) {
  const float w = win.width, h = win.height;
  // Gold, pause and the two level buttons.
  struct ButtonSpec {
    const char* normal;
    const char* pressed;
    float x, y;
    engine::SelSender handler;
  };
  const ButtonSpec buttons[] = {
      {"btn_gold_nor.png", "btn_gold_dow.png", kGoldButtonX, kGoldButtonY,
       ENGINE_SEL_SENDER(GameBottomLayer::goldCallback)},
      {"btn_pause_nor.png", "btn_pause_dow.png", kPauseButtonX, kPauseButtonY,
       ENGINE_SEL_SENDER(GameBottomLayer::pauseCallback)},
      {"btn_plus_nor.png", "btn_plus_dow.png", kPlusButtonX, kPlusButtonY,
       ENGINE_SEL_SENDER(GameBottomLayer::btnPluseCallback)},
      {"btn_reduce_nor.png", "btn_reduce_dow.png", kReduceButtonX, kReduceButtonY,
       ENGINE_SEL_SENDER(GameBottomLayer::btnReduceCallback)},
  };
  engine::Menu* menu = engine::Menu::create();
  if (!menu) return false;
  menu->setPosition(engine::Vec2(0, 0));
  addChild(menu);
  for (const ButtonSpec& b : buttons) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(frameSprite(b.normal), frameSprite(b.pressed), this, b.handler);
    if (!item) return false;
    item->setPosition(engine::Vec2(b.x * w, b.y * h));
    menu->addChild(item);
  }
  return true;
}

bool GameBottomLayer::buildWeaponFan(const engine::Size& win) {
  const float w = win.width, h = win.height;
  // The weapon fan: five choice buttons waiting folded into the cannon.
  weaponMenu = engine::Menu::create();
  if (!weaponMenu) return false;
  weaponMenu->setPosition(engine::Vec2(0, 0));
  addChild(weaponMenu.get(), kFanZ);
  for (int kind = 0; kind < kWeaponKindCount; ++kind) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(frameSprite(kWeaponButtonNormal), frameSprite(kWeaponButtonPressed), this,
                                       ENGINE_SEL_SENDER(GameBottomLayer::onWeaponCallback));
    if (!item) return false;
    item->setPosition(engine::Vec2(kCannonX * w, kCannonY * h));
    weaponMenu->addChild(item, kWeaponButtonZ, kind);
    item->setVisible(false);
    item->setScale(0.f);
    engine::Sprite* icon = frameSprite(ownsWeapon(kind) ? weaponIconFrame(kind) : std::string(kWeaponNotOwned));
    const engine::Size& size = item->getContentSize();
    icon->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    item->addChild(icon, 0, kWeaponIconTag);
  }
  return true;
}

bool GameBottomLayer::buildGoldCounter(const engine::Size& win) {
  const float w = win.width, h = win.height;
  // Gold counter: seven cells on their backgrounds, units rightmost, just left of the reduce
  // button.
  int glyphW = 0, glyphH = 0;
  if (engine::Texture* digits = engine::TextureCache::instance()->addImage(kGoldDigitsPicture)) {
    glyphW = digits->getPixelsWide() / kDigitGlyphs;
    glyphH = digits->getPixelsHigh();
  } else {
    engine::log("GameBottomLayer: missing picture %s; the gold counter stays empty", kGoldDigitsPicture);
  }
  engine::Sprite* probe = frameSprite(kGoldDigitBackground);
  const float cellW = probe->getContentSize().width;
  for (int i = 0; i < kGoldDigitCount; ++i) {
    const engine::Vec2 at(kGoldUnitsX * w - static_cast<float>(i) * cellW, kGoldY * h);
    engine::Sprite* background = i == 0 ? probe : frameSprite(kGoldDigitBackground);
    background->setPosition(at);
    addChild(background);
    engine::LabelAtlas* digit = engine::LabelAtlas::create("0", kGoldDigitsPicture, glyphW, glyphH, '0');
    if (!digit) return false;
    goldDigits[i] = digit;
    digit->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    digit->setPosition(at);
    addChild(digit);
  }
  return true;
}

bool GameBottomLayer::buildPowerBar(const engine::Size& win) {
  const float w = win.width, h = win.height;
  // Power bar: fills left to right towards the free super shot.
  const engine::Vec2 powerAt(kPowerBarX * w, kPowerBarY * h);
  engine::Sprite* powerBackground = frameSprite(kPowerBarBackground);
  powerBackground->setPosition(powerAt);
  addChild(powerBackground);
  powerBar = engine::ProgressTimer::create(frameSprite(kPowerBarFill));
  if (!powerBar) return false;
  powerBar->setType(engine::ProgressTimer::Type::Bar);
  powerBar->setMidpoint(engine::Vec2(0.f, 0.5f));
  powerBar->setBarChangeRate(engine::Vec2(1.f, 0.f));
  powerBar->setPosition(powerAt);
  powerBar->setPercentage(kInitialPowerPercent);
  addChild(powerBar.get());
  return true;
}

void GameBottomLayer::onEnter() {
  engine::Layer::onEnter();
  // A bar coming on screen shows the gold as it is, without a roll from an older amount.
  goldRoll.jumpTo(static_cast<unsigned>(GameData::shareData()->money));
  showGold(goldRoll.shown());
  // Refreshes the bar at once.
  GameData::shareData()->addAListener(this);
}

void GameBottomLayer::onExit() {
  GameData::shareData()->removeAListener(this);
  engine::Layer::onExit();
}

// ---- weapon -----------------------------------------------------------------------------------

void GameBottomLayer::setWeapon(int kind, int level) {
  if (kind < 0 || kind >= kWeaponKindCount) {
    engine::log("GameBottomLayer: no weapon kind %d", kind);
    return;
  }
  if (weapon && kind == weaponKind) return;
  if (!weapon) previousWeaponKind = weaponKind = kind;
  replaceWeapon(kind, level);
}

void GameBottomLayer::replaceWeapon(int kind, int level) {
  Weapon* built = buildWeapon(kind);
  if (!built) return;
  if (weapon) {
    weapon->removeFromParentAndCleanup(true);
  }
  weapon = built;
  weapon->setWorld(this);
  previousWeaponKind = weaponKind;
  weaponKind = kind;

  const engine::Size win = engine::Director::instance()->getWinSize();
  const engine::Vec2 at(kCannonX * win.width, kCannonY * win.height);
  weapon->setLevel(level);
  weapon->setPosition(at);
  weapon->setScale(kWeaponStartScale);
  addChild(weapon.get(), kFanZ);
  weapon->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kWeaponPopTime, 1.f)));

  const engine::Size& size = weapon->getContentSize();
  weaponRect = engine::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);

  if (engine::ParticleSystem* burst = ParticleChangeWeapon::create()) {
    burst->setTexture(engine::TextureCache::instance()->addImage(kChangeStars));
    burst->setPosition(at);
    burst->setPositionType(engine::ParticleSystem::PositionType::Free);
    burst->setAutoRemoveOnFinish(true);
    addChild(burst);
  }
}

void GameBottomLayer::setOnceSuperWeapon() {
  // The fan could not be closed while the shot is loaded: close it first.
  if (weaponPanelOpen) hindWeaponBtn();

  if (superShotLoaded) {
    auto* super = dynamic_cast<SuperWeapon*>(weapon.get());
    // Still loaded and not yet released: nothing more to put in place.
    if (super && super->isChangeable()) return;
    // Released and waiting to give the cannon back: a fresh one-shot takes its place (which also
    // drops the pending return); the kind and level to come back to stay as they are.
    const int backKind = previousWeaponKind;
    replaceWeapon(Weapon::kSuperKind, 0);
    previousWeaponKind = backKind;
  } else {
    previousWeaponLevel = weapon ? weapon->getLevel() : 0;
    if (weapon && weaponKind == Weapon::kSuperKind) {
      // The super weapon itself is in hand: it comes back (rebuilt) after the free shot.
      previousWeaponKind = Weapon::kSuperKind;
    } else {
      setWeapon(Weapon::kSuperKind, 0);
    }
  }
  superShotLoaded = true;
  if (auto* super = dynamic_cast<SuperWeapon*>(weapon.get())) super->setChangeable(true);
}

void GameBottomLayer::setWeaponBackAfterPowerRelease() {
  if (!weapon) return;
  // A second request restarts the wait instead of bringing a weapon back twice.
  weapon->stopActionByTag(kWeaponBackActionTag);
  engine::Action* wait = engine::Sequence::create(
      {engine::DelayTime::create(kWeaponBackDelay),
       engine::CallFunc::create(this, ENGINE_SEL_VOID(GameBottomLayer::setWeaponBackCallback))});
  wait->setTag(kWeaponBackActionTag);
  weapon->runAction(wait);
}

void GameBottomLayer::setWeaponBackCallback() {
  superShotLoaded = false;
  // The spent super weapon is rebuilt when it is the kind to come back to.
  if (weapon && previousWeaponKind == weaponKind) {
    replaceWeapon(previousWeaponKind, previousWeaponLevel);
  } else {
    setWeapon(previousWeaponKind, previousWeaponLevel);
  }
  // A charge that filled while the shot was loaded gives the next free shot now.
  grantFullCharge();
}

void GameBottomLayer::grantFullCharge() {
  if (superShotLoaded || !GameData::shareData()->takeFullCharge()) return;
  setOnceSuperWeapon();
  if (powerBar) powerBar->setPercentage(0.f);
}

// ---- weapon fan -------------------------------------------------------------------------------

void GameBottomLayer::btnWeaponCallback() {
  playButtonSound(EFFECT_BUTTON_OUT);
  if (weaponPanelOpen) {
    hindWeaponBtn();
  } else {
    showWeaponBtn();
  }
}

void GameBottomLayer::showWeaponBtn() {
  if (weaponPanelOpen || !weaponMenu) return;
  weaponPanelMoving = true;
  if (!getChildByTag(kDimLayerTag)) {
    if (engine::ColorLayer* dim = engine::ColorLayer::create(kDimColor)) addChild(dim, kDimZ, kDimLayerTag);
  }
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float radius = kFanRadius * win.height;
  const engine::Vec2 centre(kCannonX * win.width, kCannonY * win.height);
  for (int i = 0; i < kWeaponKindCount; ++i) {
    engine::Node* button = weaponMenu->getChildByTag(i);
    if (!button) continue;
    const float d = kFanBaseTime + kFanStepTime * static_cast<float>(i);
    const float a = (kFanBaseAngle + kFanStepAngle * static_cast<float>(i)) * kVTPi / 180.f;
    const engine::Vec2 to(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    button->stopAllActions();
    button->setVisible(true);
    engine::ActionInterval* spread = engine::EaseBackOut::create(engine::Spawn::create(
        {engine::MoveTo::create(d, to), engine::RotateTo::create(d, kFanSpin), engine::ScaleTo::create(d, 1.f)}));
    if (i == kWeaponKindCount - 1) {
      button->runAction(engine::Sequence::create(
          {spread, engine::CallFunc::create(this, ENGINE_SEL_VOID(GameBottomLayer::showWeaponEndCallback))}));
    } else {
      button->runAction(spread);
    }
  }
  weaponPanelOpen = true;
}

void GameBottomLayer::hindWeaponBtn() {
  if (superShotLoaded || !weaponPanelOpen || !weaponMenu) return;
  weaponPanelMoving = true;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const engine::Vec2 centre(kCannonX * win.width, kCannonY * win.height);
  for (int i = 0; i < kWeaponKindCount; ++i) {
    engine::Node* button = weaponMenu->getChildByTag(i);
    if (!button) continue;
    const float d = kFanBaseTime + kFanStepTime * static_cast<float>(i);
    // Stops an opening still under way, so its end cannot report the fan settled.
    button->stopAllActions();
    engine::ActionInterval* fold = engine::EaseBackIn::create(engine::Spawn::create(
        {engine::MoveTo::create(d, centre), engine::RotateTo::create(d, kFanSpin), engine::ScaleTo::create(d, 0.f)}));
    if (i == kWeaponKindCount - 1) {
      button->runAction(engine::Sequence::create(
          {fold, engine::CallFunc::create(this, ENGINE_SEL_VOID(GameBottomLayer::hindWeaponEndCallback))}));
    } else {
      button->runAction(fold);
    }
  }
  weaponPanelOpen = false;
}

void GameBottomLayer::showWeaponEndCallback() { weaponPanelMoving = false; }

void GameBottomLayer::hindWeaponEndCallback() {
  weaponPanelMoving = false;
  if (weaponMenu) {
    for (int i = 0; i < kWeaponKindCount; ++i) {
      if (engine::Node* button = weaponMenu->getChildByTag(i)) button->setVisible(false);
    }
  }
  removeChildByTag(kDimLayerTag, true);
}

void GameBottomLayer::onWeaponCallback(engine::RefCounted* button) {
  // Presses while the fan is still moving are ignored.
  if (weaponPanelMoving) return;
  auto* item = dynamic_cast<engine::Node*>(button);
  if (!item) return;
  playButtonSound(EFFECT_BUTTON_IN);
  setWeapon(item->getTag(), 0);
  hindWeaponBtn();
}

// ---- buttons and panels -----------------------------------------------------------------------

void GameBottomLayer::btnPluseCallback(engine::RefCounted*) {
  if (weaponPanelOpen || !weapon) return;
  weapon->levelUp();
  playButtonSound(EFFECT_BUTTON_IN);
}

void GameBottomLayer::btnReduceCallback(engine::RefCounted*) {
  if (weaponPanelOpen || !weapon) return;
  weapon->levelDow();
  playButtonSound(EFFECT_BUTTON_IN);
}

void GameBottomLayer::goldCallback(engine::RefCounted*) {
  if (weaponPanelOpen) return;
  // One panel at a time: while another is open (or still closing) the press is ignored.
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running || running->getChildByTag(kPanelTag)) return;
  playButtonSound(EFFECT_BUTTON_IN);
  if (stage) stage->hindBar();
  // The store's end brings the bars back; a store that cannot be built must not strand them.
  if (!StoreLayer::openInRunningScene(this, ENGINE_SEL_VOID(GameBottomLayer::panelExitCallback)) && stage) {
    stage->showBar();
  }
}

void GameBottomLayer::pauseCallback(engine::RefCounted*) {
  if (weaponPanelOpen) return;
  // The pause panel: "menu" leaves for the main menu, "continue" closes it; its end brings the
  // bars back. One panel at a time: while another is open (a store, the egg game, a panel
  // still closing) the press is ignored and the bars stay where they are.
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running || running->getChildByTag(kPanelTag)) return;
  playButtonSound(EFFECT_BUTTON_IN);
  if (stage) stage->hindBar();
  auto* panel = new PauseLayer(kPausePanelButtons);
  panel->autorelease();
  panel->setBtnCallback(this, ENGINE_SEL_SENDER(GameBottomLayer::onBackToMenu), kPauseMenuWord, 0);
  panel->setBtnCallback(this, ENGINE_SEL_SENDER(GameBottomLayer::onContinue), kPauseContinueWord, 1);
  panel->setExitCallback(this, ENGINE_SEL_VOID(GameBottomLayer::panelExitCallback));
  running->addChild(panel, kPanelZ, kPanelTag);
  PlatformHandler::showFullScreenAd();
  GameData::shareData()->saveNecessaryData();
}

void GameBottomLayer::onContinue(engine::RefCounted* panel) {
  playButtonSound(EFFECT_BUTTON_IN);
  if (auto* node = dynamic_cast<engine::Node*>(panel)) quitPanel(node);
}

void GameBottomLayer::onBackToMenu(engine::RefCounted* panel) {
  playButtonSound(EFFECT_BUTTON_IN);
  if (auto* node = dynamic_cast<engine::Node*>(panel)) quitPanel(node);
  if (stage) stage->backToMenu();
}

void GameBottomLayer::panelExitCallback() {
  if (stage) stage->showBar();
}

void GameBottomLayer::quitPanel(engine::Node* node) {
  // A panel already closing is left alone, so its opener is called back once.
  auto* panel = dynamic_cast<VTExitableLayer*>(node);
  if (panel && !panel->isQuitting()) panel->onQuit();
}

void GameBottomLayer::onBackKey() {
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (running) {
    if (engine::Node* panel = running->getChildByTag(kPanelTag)) {
      // A panel that is not an exitable one (the egg game) answers Back itself.
      if (dynamic_cast<VTExitableLayer*>(panel))
        quitPanel(panel);
      else if (auto* layer = dynamic_cast<engine::Layer*>(panel))
        layer->onBackKey();
      return;
    }
  }
  pauseCallback(nullptr);
}

// ---- field touches ----------------------------------------------------------------------------

void GameBottomLayer::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  const engine::Vec2 p = touches.front()->getLocation();
  if (weaponRect.containsPoint(p)) {
    if (superShotLoaded || weaponPanelMoving) return;
    btnWeaponCallback();
    return;
  }
  if (weaponPanelMoving) return;
  if (weaponPanelOpen) {
    btnWeaponCallback();
    return;
  }
  if (!weapon) return;
  // The shot's record change may put another weapon in place while this one still runs.
  engine::RefPtr<Weapon> firing(weapon);
  firing->fire(p.x, p.y);
}

// ---- refresh ----------------------------------------------------------------------------------

void GameBottomLayer::resetGoldNums() {
  const std::uint64_t m = static_cast<unsigned>(GameData::shareData()->money);
  if (!isRunning()) {
    goldRoll.jumpTo(m);
  } else {
    goldRoll.rollTo(m);
    if (goldRoll.rolling()) schedule(ENGINE_SEL_TIMER(GameBottomLayer::rollGold));
  }
  showGold(goldRoll.shown());
}

void GameBottomLayer::rollGold(float dt) {
  if (goldRoll.advance(dt)) showGold(goldRoll.shown());
  if (!goldRoll.rolling()) unschedule(ENGINE_SEL_TIMER(GameBottomLayer::rollGold));
}

void GameBottomLayer::showGold(std::uint64_t amount) {
  std::uint64_t p = 10;
  for (int i = 0; i < kGoldDigitCount; ++i, p *= 10) {
    const std::uint64_t digit = (amount % p) * 10 / p;
    if (!goldDigits[i]) continue;
    const std::string shown = std::to_string(digit);
    if (goldDigits[i]->getString() != shown) goldDigits[i]->setString(shown);
  }
}

std::string GameBottomLayer::getGoldText() const {
  std::string text;
  for (int i = kGoldDigitCount - 1; i >= 0; --i) text += goldDigits[i] ? goldDigits[i]->getString() : "?";
  return text;
}

void GameBottomLayer::datachangeHandler() {
  GameData* record = GameData::shareData();
  if (record->changed(kChangeMoney)) resetGoldNums();
  if (record->changed(kChangeWeapons)) refreshWeaponButtons();
  if (!record->changed(kChangePower)) return;
  // The free shot waits while one is still loaded: the charge stays full until it is used. The
  // record is not written while its listeners are told: the charge is taken after this round.
  if (record->powerValue >= kFullPower && !superShotLoaded) {
    engine::RefPtr<GameBottomLayer> self(this);
    record->afterThisRound([self] { self->grantFullCharge(); });
  }
  if (powerBar) {
    powerBar->setPercentage(static_cast<float>(record->powerValue) * 100.f / static_cast<float>(kFullPower));
  }
}

void GameBottomLayer::refreshWeaponButtons() {
  for (int kind = 0; kind < kSheetWeaponKinds; ++kind) {
    if (ownsWeapon(kind)) engine::SpriteFrameCache::instance()->addSheet("weapon_" + std::to_string(kind) + ".plist");
  }
  if (weaponMenu) {
    for (int kind = 0; kind < kWeaponKindCount; ++kind) {
      auto* item = dynamic_cast<engine::MenuItem*>(weaponMenu->getChildByTag(kind));
      if (!item) continue;
      const bool owned = ownsWeapon(kind);
      item->setEnabled(owned);
      if (!owned) continue;
      if (auto* icon = dynamic_cast<engine::Sprite*>(item->getChildByTag(kWeaponIconTag))) {
        if (!icon->setDisplayFrameWithName(weaponIconFrame(kind)))
          engine::log("GameBottomLayer: missing frame %s", weaponIconFrame(kind).c_str());
      }
    }
  }
}

// ---- sliding ----------------------------------------------------------------------------------

void GameBottomLayer::moveOut() {
  const float h = engine::Director::instance()->getWinSize().height;
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackIn::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, kSlideOffset * h)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}

void GameBottomLayer::moveIn() {
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}
