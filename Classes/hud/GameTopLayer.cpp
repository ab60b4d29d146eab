/*
 * Builds the bar's nodes once in init, then drives them from three sources: record changes
 * arriving in datachangeHandler, a one-second timer, and button callbacks. Most visible changes
 * are action sequences that end in a callback to the next step, so flags such as expFilling,
 * titleShown and propBusy carry the state between steps. A level-up or a slide into view leads to
 * showTitleBg, which replays the title and restarts the experience fill. Actions are tagged so
 * that a new animation can stop the one it replaces without touching others on the same node. The
 * builders must succeed before moveIn runs, because the title methods use their nodes unchecked.
 */
#include "hud/GameTopLayer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "field/GameStage.h"
#include "hud/SkillButton.h"
#include "panels/ShowPrtScreenLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"

namespace {

// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D02;
// Tags of the panel's and the badge's own animations, so a new one replaces the old.
constexpr int kPanelActionTag = 0x5D05;
constexpr int kCircleActionTag = 0x5D06;

// Layout, as fractions of the window (points of the 1024 x 768 reference layout).
constexpr float kCameraX = 0.8203125f;
// 954 / 1024. The props button and the skill panel share this x, so the panel hangs from the
// button.
constexpr float kPropX = 0.931640625f;
// 710 / 768, measured from the bottom of the window, as y grows upwards.
constexpr float kButtonRowY = 0.9244792f;
constexpr float kCircleX = 0.06f;
constexpr float kCircleY = 0.9114583f;
constexpr float kClockX = 726.f / 1024.f;
constexpr float kFoldedCircleX = 0.068359375f;
constexpr float kFoldedCircleY = 0.3255208f;
constexpr float kFoldedCircleScale = 0.7f;
constexpr float kPanelAnchorY = 0.96f;
// Button spacings that fit in the height of the panel background. It is more than the five buttons
// need, which leaves a margin at both ends.
constexpr float kPanelSteps = 5.7f;
// Badge width at which the level number is drawn at scale 1; a badge of 55 halves it.
constexpr float kBadgeScaleBase = 110.f;
constexpr float kTitleScale = 0.8f;

constexpr int kMenuZ = 1;
// The panel lies behind its skill buttons (-1), and both lie behind the badge (default 0) and the
// menu (1), so the buttons seem to come out from under the props button.
constexpr int kPanelZ = -2;
constexpr int kSkillButtonZ = -1;
constexpr int kClockZ = 2;
constexpr int kDigitGlyphs = 10;
constexpr int kTitleLevelsPerRank = 8;

constexpr float kTitleGrowDelay = 0.4f;
constexpr float kTitleGrowTime = 0.7f;
constexpr float kTitleFadeTime = 0.7f;
constexpr float kExpStepInterval = 0.01f;
// Shorter than kCircleWait, so the title backgrounds have shrunk to nothing before the badge
// starts to fly.
constexpr float kFoldShrinkTime = 0.7f;
constexpr float kCircleWait = 0.8f;
constexpr float kCircleFlyTime = 0.7f;
constexpr float kBannerWait = 1.0f;
constexpr float kPanelOpenTime = 0.6f;
constexpr float kPanelCloseTime = 1.0f;
constexpr float kTimerInterval = 1.0f;

constexpr const char* kCountFont = "font_prop.fnt";
constexpr const char* kLevelDigits = "game_level_num.png";
constexpr const char* kTimerDigits = "time_num.png";

// Logs a missing frame and falls back to an empty sprite, because callers set anchors, positions
// and children on the result without a null check. A missing picture therefore doesn't make init
// fail.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  engine::log("GameTopLayer: missing frame %s", name);
  return engine::Sprite::create();
}

// A number label over a picture of ten digit glyphs side by side.
engine::LabelAtlas* digitLabel(const char* text, const char* picture) {
  int glyphW = 0, glyphH = 0;
  if (engine::Texture* digits = engine::TextureCache::instance()->addImage(picture)) {
    // The ten glyphs must be equally wide: a picture 200 pixels wide gives glyphs of 20.
    glyphW = digits->getPixelsWide() / kDigitGlyphs;
    glyphH = digits->getPixelsHigh();
  } else {
    engine::log("GameTopLayer: missing picture %s", picture);
  }
  // '0' is the character of the first glyph, so the picture must hold the digits in the order 0 to
  // 9. Callers check the result for null and fail init.
  return engine::LabelAtlas::create(text, picture, glyphW, glyphH, '0');
}

// Pads to at least two digits but doesn't cut longer numbers: 7 gives "07" and 123 gives "123".
// The buffer has room for any 32-bit int with its sign.
std::string twoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Turns a null text into an empty one, so the result can go straight to a label or to
// formatWithInt.
const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}

}  // namespace

// Defaulted here, where the node classes held by the RefPtr members are complete; the header only
// forward declares them.
GameTopLayer::GameTopLayer() = default;
GameTopLayer::~GameTopLayer() = default;

float GameTopLayer::expNeeded(int level) { return GameData::expNeeded(level); }

std::string GameTopLayer::formatWithInt(const char* format, int value) { return vtFormatInts(format, {value}); }

bool GameTopLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float H = win.height;
  if (!buildButtons(win)) return false;
  // The panel gets the props button's own position, from which its background and buttons are laid
  // out downwards.
  buildSkillPanel(engine::Vec2(kPropX * win.width, kButtonRowY * H));
  if (!buildLevelBadge(win) || !buildClock(win)) return false;

  // The bar starts above the screen and slides down into view, showing its title.
  setPosition(engine::Vec2(0, kSlideOffset * H));
  // Must come after all builders: it also calls showTitleBg, which uses the title, the experience
  // bar and both backgrounds without null checks.
  moveIn();

  // The timer keeps ticking for as long as the layer runs; actTimer itself ignores ticks while the
  // timer gold is off.
  schedule(ENGINE_SEL_TIMER(GameTopLayer::actTimer), kTimerInterval);
  return true;
}

bool GameTopLayer::buildButtons(const engine::Size& win) {
  const float W = win.width, H = win.height;
  // Camera and props buttons.
  engine::MenuItemSprite* camera =
      engine::MenuItemSprite::create(frameSprite("btn_camera_nor.png"), frameSprite("btn_camera_dow.png"), this,
                                     ENGINE_SEL_SENDER(GameTopLayer::cameraCallback));
  engine::MenuItemSprite* props =
      engine::MenuItemSprite::create(frameSprite("btn_prop_nor.png"), frameSprite("btn_prop_dow.png"), this,
                                     ENGINE_SEL_SENDER(GameTopLayer::propCallback));
  topMenu = engine::Menu::create();
  // Checked before anything is attached, so a failure leaves the layer without a half-built menu.
  if (!camera || !props || !topMenu) return false;
  // With the menu at the origin, the item positions below are plain layer coordinates.
  topMenu->setPosition(engine::Vec2(0, 0));
  camera->setPosition(engine::Vec2(kCameraX * W, kButtonRowY * H));
  props->setPosition(engine::Vec2(kPropX * W, kButtonRowY * H));
  topMenu->addChild(camera, 0, kCameraTag);
  topMenu->addChild(props, 0, kPropTag);
  addChild(topMenu.get(), kMenuZ);
  return true;
}

void GameTopLayer::buildSkillPanel(const engine::Vec2& propAt) {
  // The skill panel, closed: its background folded to no height, the buttons at scale 0.
  engine::Sprite* panel = frameSprite("prop_bg.png");
  // The anchor is also the fixed point of the vertical scaling, so the background unrolls
  // downwards from just above the props button's centre.
  panel->setAnchorPoint(engine::Vec2(0.5f, kPanelAnchorY));
  panel->setPosition(propAt);
  panel->setScaleY(0.f);
  addChild(panel, kPanelZ, kPanelTag);
  // A background 570 high gives a step of 100. The buttons then sit 100 to 500 below the props
  // button, and the lower edge lies about 547 below it.
  const float step = panel->getContentSize().height / kPanelSteps;
  for (int kind = 0; kind < SkillButton::kKindCount; ++kind) {
    auto* button = new SkillButton(kind);
    // Gives the reference from new to the autorelease pool, so no release is needed here; the
    // button then lives on through skillButtons and the node tree.
    button->autorelease();
    button->setStartCallback(this, ENGINE_SEL_SENDER(GameTopLayer::propStartCallback));
    button->setEndCallback(this, ENGINE_SEL_SENDER(GameTopLayer::propEndCallback));
    // Buttons are stored in order of kind, which is also their order from top to bottom; the
    // staggered opening and closing in propCallback rely on it.
    skillButtons.pushBack(button);
    button->setScale(0.f);
    button->setPosition(engine::Vec2(propAt.x, propAt.y - static_cast<float>(kind + 1) * step));
    addChild(button, kSkillButtonZ);
  }
}

// Everything built here is a child of titleCircle and placed in fractions of its size, so moving,
// scaling or hiding the badge takes the title, bar and number along.
bool GameTopLayer::buildLevelBadge(const engine::Size& win) {
  const float W = win.width, H = win.height;
  // The level badge and its title, experience bar and number.
  titleCircle = frameSprite("level_bar_bg.png");
  titleCircle->setPosition(engine::Vec2(kCircleX * W, kCircleY * H));
  addChild(titleCircle.get());
  const engine::Size badge = titleCircle->getContentSize();
  const float w = badge.width, h = badge.height;

  levelNameBg = frameSprite("level_name_bg.png");
  // Anchored at its left edge, so scaling x from 0 to 1 makes it grow rightwards out of the badge.
  // The z order of -1 keeps the starting edge hidden behind the badge.
  levelNameBg->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  levelNameBg->setPosition(engine::Vec2(0.5f * w, 0.7f * h));
  titleCircle->addChild(levelNameBg.get(), -1);

  levelBg = frameSprite("level_bg.png");
  levelBg->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  levelBg->setPosition(engine::Vec2(0.5f * w, 0.3f * h));
  titleCircle->addChild(levelBg.get(), -1);

  expBar = engine::ProgressTimer::create(frameSprite("level_bar.png"));
  if (!expBar) return false;
  expBar->setType(engine::ProgressTimer::Type::Bar);
  // A midpoint at the left edge and a change rate in x alone make the bar fill from left to right
  // at full height.
  expBar->setMidpoint(engine::Vec2(0.f, 0.5f));
  expBar->setBarChangeRate(engine::Vec2(1.f, 0.f));
  expBar->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  expBar->setPosition(engine::Vec2(0.96f * w, 0.3f * h));
  titleCircle->addChild(expBar.get());

  levelLabel = digitLabel(twoDigits(GameData::shareData()->level).c_str(), kLevelDigits);
  if (!levelLabel) return false;
  levelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  levelLabel->setPosition(engine::Vec2(0.5f * w, 0.5f * h));
  levelLabel->setScale(w / kBadgeScaleBase);
  titleCircle->addChild(levelLabel.get());

  titleLabel = engine::LabelBMFont::create("", kCountFont);
  if (!titleLabel) return false;
  titleLabel->setPosition(engine::Vec2(1.5f * w, 0.7f * h));
  titleLabel->setScale(kTitleScale * w / kBadgeScaleBase);
  titleCircle->addChild(titleLabel.get());
  return true;
}

// The clock has no member of its own and is found again by kClockTag. The seconds label is its
// child, so hiding the clock hides both.
bool GameTopLayer::buildClock(const engine::Size& win) {
  const float W = win.width, H = win.height;
  // The clock of the timer gold.
  engine::Sprite* clock = frameSprite("clock.png");
  clock->setPosition(engine::Vec2(kClockX * W, kButtonRowY * H));
  addChild(clock, kClockZ, kClockTag);
  timerLabel = digitLabel(twoDigits(kTimerStart).c_str(), kTimerDigits);
  if (!timerLabel) return false;
  timerLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Size clockSize = clock->getContentSize();
  timerLabel->setPosition(engine::Vec2(0.48f * clockSize.width, 0.48f * clockSize.height));
  clock->addChild(timerLabel.get());
  return true;
}

void GameTopLayer::setStage(GameStage* s) {
  stage = s;
  // The buttons are created in init, so a stage set earlier would reach the bar but not them.
  for (SkillButton* button : skillButtons) button->setStage(s);
}

void GameTopLayer::onEnter() {
  engine::Layer::onEnter();
  // The scene shows the host's banner when it is built; the bar takes its place once it is on
  // screen (the first time only: a later entry must not hide a banner the title folded away for).
  if (!bannerHidden) {
    bannerHidden = true;
    PlatformHandler::setAdBannerVisible(false);
  }
  // Refreshes the bar at once.
  GameData* record = GameData::shareData();
  // Paired with removeAListener in onExit, so the record doesn't keep calling a bar that has left
  // the screen.
  record->addAListener(this);
  // A record that comes with a full bar levels up as the bar appears.
  if (static_cast<float>(record->exp) >= expNeeded(record->level)) record->dataChange();
}

void GameTopLayer::onExit() {
  GameData::shareData()->removeAListener(this);
  // A double-gold skill still running when the game is left would never reach its end (its
  // sweep goes with the button): the multiplier must not outlive this game.
  for (SkillButton* button : skillButtons) {
    // Calls the end handler directly, as if the button had run out, which puts the multiplier back
    // to 1. Kind 0 is the only skill whose end has something to undo.
    if (button->getKind() == 0 && button->isCooling()) propEndCallback(button);
  }
  engine::Layer::onExit();
}

engine::MenuItem* GameTopLayer::getPropButton() const {
  return topMenu ? dynamic_cast<engine::MenuItem*>(topMenu->getChildByTag(kPropTag)) : nullptr;
}

// ---- level and experience ---------------------------------------------------------------------

void GameTopLayer::showLevel(int level) {
  if (levelLabel) levelLabel->setString(twoDigits(level));
}

void GameTopLayer::datachangeHandler() {
  GameData* record = GameData::shareData();
  if (record->changed(kChangeMoney)) {
    // Turning the timer gold off only pauses the countdown: with 35 seconds left it goes on from
    // 35 once the money drops below the limit again.
    timerActive = record->money.getValue() < static_cast<unsigned>(kTimerGoldBelow);
    if (engine::Node* clock = getChildByTag(kClockTag)) clock->setVisible(timerActive);
  }
  // The record settles the level-up; the bar celebrates it.
  if (record->changed(kChangeLevelGained)) celebrateLevelUp(record->level);

  const float need = expNeeded(record->level);
  if (expBar) {
    // While the fill animation runs it owns the bar, so a record change shows the animated
    // percentage instead of making the bar jump. Otherwise the true share is shown: 350 of 700
    // gives 50.
    expBar->setPercentage(expFilling ? static_cast<float>(expFillPercent)
                                     : static_cast<float>(record->exp) / need * 100.f);
  }
  if (record->changed(kChangeLevel)) {
    char key[32];
    // Integer division gives eight levels one title: levels 8 to 15 use level_title_1, and level
    // 17 uses level_title_2.
    std::snprintf(key, sizeof key, "level_title_%d", record->level / kTitleLevelsPerRank);
    if (titleLabel) titleLabel->setString(textOf(key));
    showLevel(record->level);
  }

  // titleShown is cleared as the countdown starts, so later record changes don't restart it. The
  // 60 s thus run from the first record change after the title was shown with adState set.
  if (record->adState && titleShown) {
    titleShown = false;
    stopActionByTag(kTitleFoldActionTag);
    engine::Action* fold =
        engine::Sequence::create({engine::DelayTime::create(kTitleStay),
                                  engine::CallFunc::create(this, ENGINE_SEL_VOID(GameTopLayer::hideTitleBg)),
                                  engine::DelayTime::create(kBannerWait),
                                  engine::CallFunc::create(this, ENGINE_SEL_VOID(GameTopLayer::showAdBanner))});
    fold->setTag(kTitleFoldActionTag);
    runAction(fold);
  }
}

void GameTopLayer::celebrateLevelUp(int level) {
  moveBackTitleCircle();
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_LEVEL_UP);
  const std::string text = formatWithInt(textOf("level_up_info"), level);
  if (PromptLayer* prompt = PromptLayer::showPrompt(text.c_str(), PROMPT_TIMED, 0)) {
    prompt->addTitle(vtGetLocalizedString("titile_levelup.png").c_str());
  }
  if (stage) stage->addNetByCount(kLevelUpNets);
}

// Replays the title from nothing: both backgrounds wait 0.4 s and grow for 0.7 s, and then
// showTitle fades the text in and starts the fill. Only the name background's sequence carries
// that callback, so showTitle runs once per replay.
void GameTopLayer::showTitleBg() {
  titleLabel->setVisible(true);
  expBar->setVisible(true);
  titleLabel->setOpacity(0);
  // Drops an unfinished growth or the shrinking begun by hideTitleBg, along with a showTitle call
  // still pending from an earlier replay.
  levelNameBg->stopAllActions();
  levelNameBg->setScaleX(0.f);
  levelNameBg->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kTitleGrowDelay), engine::ScaleTo::create(kTitleGrowTime, 1.f, 1.f),
       engine::CallFuncN::create(this, ENGINE_SEL_NODE(GameTopLayer::showTitle))}));
  levelBg->stopAllActions();
  levelBg->setScaleX(0.f);
  levelBg->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kTitleGrowDelay), engine::ScaleTo::create(kTitleGrowTime, 1.f, 1.f)}));
  // A fill still running from an earlier replay would otherwise go on while the backgrounds are
  // growing.
  unschedule(ENGINE_SEL_TIMER(GameTopLayer::increaseExp));
  expFillPercent = 0;
  expBar->setPercentage(0.f);
  // Set now rather than at the first fill step, so record changes during the 1.1 s of growing
  // leave the bar at 0.
  expFilling = true;
  titleShown = true;
}

void GameTopLayer::showTitle(engine::Node* /*sender*/) {
  // Fades in from the opacity of 0 that showTitleBg set.
  titleLabel->runAction(engine::FadeIn::create(kTitleFadeTime));
  schedule(ENGINE_SEL_TIMER(GameTopLayer::increaseExp), kExpStepInterval);
}

void GameTopLayer::increaseExp(float /*dt*/) {
  GameData* record = GameData::shareData();
  // Worked out anew at each step, so experience won during the fill is still caught up with.
  const float ratio = static_cast<float>(record->exp) / expNeeded(record->level);
  expFillPercent += 1;
  expBar->setPercentage(static_cast<float>(expFillPercent));
  // Stops at the first whole percent that reaches the share: 0.505 stops at 51, and the next
  // record change sets the exact 50.5. The limit of 100 ends the fill even when the experience
  // exceeds what the level needs.
  if (static_cast<float>(expFillPercent) / 100.f >= ratio || expFillPercent >= 100) {
    expFilling = false;
    unschedule(ENGINE_SEL_TIMER(GameTopLayer::increaseExp));
  }
}

// ---- title folding and the advert banner ------------------------------------------------------

void GameTopLayer::hideTitleBg() {
  // Checked again because a minute passes between the start of the countdown and this call.
  if (!GameData::shareData()->adState) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  titleLabel->setVisible(false);
  expBar->setVisible(false);
  // Also cancels a showTitle call still waiting in the growth sequence, which would start the
  // title's fade and the fill during the folding.
  levelNameBg->stopAllActions();
  levelNameBg->runAction(engine::ScaleTo::create(kFoldShrinkTime, 0.f, 1.f));
  levelBg->stopAllActions();
  levelBg->runAction(engine::ScaleTo::create(kFoldShrinkTime, 0.f, 1.f));
  // Ends a flight back that is still under way, so two moves don't pull the badge in different
  // directions.
  titleCircle->stopActionByTag(kCircleActionTag);
  // The badge leaves after 0.8 s and is hidden at 1.5 s. The banner, due 1 s after this method is
  // called, therefore appears while the badge is still flying.
  engine::Action* fold = engine::Sequence::create(
      {engine::DelayTime::create(kCircleWait),
       engine::Spawn::create({engine::MoveTo::create(kCircleFlyTime, engine::Vec2(kFoldedCircleX * win.width,
                                                                                  kFoldedCircleY * win.height)),
                              engine::ScaleTo::create(kCircleFlyTime, kFoldedCircleScale)}),
       engine::CallFunc::create(this, ENGINE_SEL_VOID(GameTopLayer::setTitleCircleHide))});
  fold->setTag(kCircleActionTag);
  titleCircle->runAction(fold);
}

void GameTopLayer::setTitleCircleHide() {
  titleCircle->setVisible(false);
  // The stage's small head takes over from the hidden badge; setTitleCircleVisible swaps them
  // back.
  if (stage) stage->setSmallHeadVisible(true);
  titleShown = false;
}

void GameTopLayer::showAdBanner() { PlatformHandler::setAdBannerVisible(true); }

// Undoes the folding: hides the banner, shows the badge at once, and flies it home before
// showTitleBg replays the title. If the badge is already at home at full size, the flight changes
// nothing visible and the title replays after 1.5 s.
void GameTopLayer::moveBackTitleCircle() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  PlatformHandler::setAdBannerVisible(false);
  setTitleCircleVisible();
  titleCircle->stopActionByTag(kCircleActionTag);
  engine::Action* back = engine::Sequence::create(
      {engine::DelayTime::create(kCircleWait),
       engine::Spawn::create(
           {engine::MoveTo::create(kCircleFlyTime, engine::Vec2(kCircleX * win.width, kCircleY * win.height)),
            engine::ScaleTo::create(kCircleFlyTime, 1.f)}),
       engine::CallFunc::create(this, ENGINE_SEL_VOID(GameTopLayer::showTitleBg))});
  back->setTag(kCircleActionTag);
  titleCircle->runAction(back);
}

// Leaves titleShown alone; showTitleBg sets it when the badge has landed.
void GameTopLayer::setTitleCircleVisible() {
  titleCircle->setVisible(true);
  if (stage) stage->setSmallHeadVisible(false);
}

// ---- timer gold -------------------------------------------------------------------------------

void GameTopLayer::actTimer(float /*dt*/) {
  if (!timerActive) return;
  // Counts active ticks only. The 60th brings the count to 0, pays the coin and resets in the same
  // call, so "00" gives way to "60" at once.
  timerSeconds -= 1;
  if (timerLabel) timerLabel->setString(twoDigits(timerSeconds));
  if (timerSeconds <= 0) {
    engine::Node* clock = getChildByTag(kClockTag);
    // The coin starts from the clock's position. Without a stage no coin is paid, but the
    // countdown still restarts.
    if (clock && stage) stage->addFlyCoin(kTimerCoinValue, clock->getPosition());
    resetTimer();
  }
}

void GameTopLayer::resetTimer() {
  timerSeconds = kTimerStart;
  if (timerLabel) timerLabel->setString(twoDigits(timerSeconds));
}

// ---- props button and the skill panel ---------------------------------------------------------

void GameTopLayer::propCallback(engine::RefCounted* sender) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  // The click sound comes first, so it plays even for a press that is ignored.
  if (propBusy) return;
  propBusy = true;
  if (auto* button = dynamic_cast<engine::Node*>(sender)) {
    // The button stays busy for 0.2 + 0.6 = 0.8 s, just longer than the 5 x 0.15 = 0.75 s the
    // skill buttons take to open or close. movingPropBtnCallback then clears the flag.
    button->runAction(engine::Sequence::create(
        {engine::RotateBy::create(kPropTurnTime, 180.f), engine::DelayTime::create(kPropBusyWait),
         engine::CallFuncN::create(this, ENGINE_SEL_NODE(GameTopLayer::movingPropBtnCallback))}));
  } else {
    // Without a node there is no action to clear the flag later, and the props button would stay
    // blocked.
    propBusy = false;
  }

  engine::Node* panel = getChildByTag(kPanelTag);
  // Closing the background takes 1 s, longer than the busy time, so a quick reopening can meet it
  // halfway; two scale actions would then fight over the same node.
  if (panel) panel->stopActionByTag(kPanelActionTag);
  const int last = static_cast<int>(skillButtons.size()) - 1;
  if (!propPanelOpen) {
    propPanelOpen = true;
    if (panel) {
      engine::Action* open = engine::ScaleTo::create(kPanelOpenTime, 1.f, 1.f);
      open->setTag(kPanelActionTag);
      panel->runAction(open);
    }
    // Opens from the top down: button i waits i x 0.15 s, so the fifth starts at 0.6 s.
    for (int i = 0; i <= last; ++i) {
      SkillButton* button = skillButtons[static_cast<std::size_t>(i)];
      button->stopActionByTag(kPanelActionTag);
      engine::Action* drop =
          engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i) * kButtonStep),
                                    engine::EaseBackOut::create(engine::ScaleTo::create(kButtonStep, 1.f))});
      drop->setTag(kPanelActionTag);
      button->runAction(drop);
    }
  } else {
    propPanelOpen = false;
    if (panel) {
      engine::Action* close = engine::ScaleTo::create(kPanelCloseTime, 1.f, 0.f);
      close->setTag(kPanelActionTag);
      panel->runAction(close);
    }
    // Closes from the bottom up: of five buttons the last starts at once and the first after 0.6
    // s. The slower background is still folding when the last of them is gone.
    for (int i = 0; i <= last; ++i) {
      SkillButton* button = skillButtons[static_cast<std::size_t>(i)];
      button->stopActionByTag(kPanelActionTag);
      engine::Action* fold =
          engine::Sequence::create({engine::DelayTime::create(static_cast<float>(last - i) * kButtonStep),
                                    engine::EaseBackIn::create(engine::ScaleTo::create(kButtonStep, 0.f))});
      fold->setTag(kPanelActionTag);
      button->runAction(fold);
    }
  }
}

void GameTopLayer::movingPropBtnCallback(engine::Node* /*sender*/) { propBusy = false; }

// ---- skills -----------------------------------------------------------------------------------

void GameTopLayer::propStartCallback(engine::RefCounted* sender) {
  auto* button = dynamic_cast<SkillButton*>(sender);
  // A sender that isn't a SkillButton is ignored, and so is a null one.
  if (!button) return;
  switch (button->getKind()) {
    case 0:  // double gold; written without announcing a change
      GameData::shareData()->setCoinMultiplier(2);
      break;
    case 3:
      if (stage) stage->setOnceSuperWeapon();
      break;
    case 4:
      if (stage) stage->addNetByCount(kNetBurstNets);
      break;
    default:  // ice and fire act where the player releases them
      break;
  }
}

// Restores the normal multiplier when double gold ends. It is also called from onExit for a skill
// cut short, so it must work without the button's own sweep finishing.
void GameTopLayer::propEndCallback(engine::RefCounted* sender) {
  auto* button = dynamic_cast<SkillButton*>(sender);
  if (button && button->getKind() == 0) GameData::shareData()->setCoinMultiplier(1);
}

// ---- camera -----------------------------------------------------------------------------------

void GameTopLayer::cameraCallback(engine::RefCounted* /*sender*/) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  // One screenshot view at a time (it, or another panel, holds the tag while open).
  if (!running || running->getChildByTag(kScreenshotTag)) return;
  ShowPrtScreenLayer* shot = ShowPrtScreenLayer::create();
  if (!shot) return;
  // The handlers keep a reference to the bar, so it stays valid for as long as the screenshot view
  // holds them. They read stage when called, so a stage changed or cleared meanwhile is respected.
  engine::RefPtr<GameTopLayer> self(this);
  shot->setBarHandlers(
      [self] {
        if (self->stage) self->stage->hindBar();
      },
      [self] {
        if (self->stage) self->stage->showBar();
      });
  // The tag set here is the one tested above, which blocks a second view until this one is
  // removed.
  running->addChild(shot, 1, kScreenshotTag);
}

// ---- sliding ----------------------------------------------------------------------------------

void GameTopLayer::moveOut() {
  if (propPanelOpen) {
    // The panel closes even while the props button is still turning from opening it: otherwise
    // its lower buttons would stay on screen, and touchable, under the slid-away bar.
    propBusy = false;
    // With the busy flag cleared and the panel open, this call takes the closing branch, just like
    // a press of the button.
    propCallback(getPropButton());
  }
  const float h = engine::Director::instance()->getWinSize().height;
  // Stops only the slide. The countdown to the banner runs on this same layer under its own tag
  // and must go on.
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackIn::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, kSlideOffset * h)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}

// Moves from wherever the bar is now, so it can take over from an unfinished moveOut. The title
// replay starts together with the slide, and its backgrounds begin to grow at 0.4 s, shortly
// before the bar settles at 0.5 s.
void GameTopLayer::moveIn() {
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
  showTitleBg();
}
