/*
 * Leads the player through a mock-up of the game's screen with a hand hint, a speech bubble and a
 * small practice field. The explained elements are found by using the step number as child tag, so
 * stepIndex picks the element, the tip and the way to advance. A touch either calls nextStep
 * directly or goes through touchHandleByIndex, which starts an animation or a practice. During a
 * practice gameLoop moves nets, lights, birds and bullets, and their hits raise stepProgress until
 * the step's goal is met. The methods share stepIndex, stepProgress, completionCountdown, busy and
 * dragging; nextStep clears progress, busy and dragging between steps.
 */
#include "tutorial/TutorialsLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldLists.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"
#include "field/GameMainLayer.h"
#include "field/Light.h"
#include "field/Net.h"
#include "field/SkillEffect.h"
#include "record/VTCodec.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"
#include "services/VTTextManager.h"
#include "tutorial/TipsLayer.h"

namespace {

// The steps: how each advances and the progress at which it ends by itself (0: never).
constexpr TutorialsLayer::Advance kAdvance[TutorialsLayer::kStepCount] = {
    TutorialsLayer::ADVANCE_TAP_ANYWHERE, TutorialsLayer::ADVANCE_TAP_ANYWHERE, TutorialsLayer::ADVANCE_TAP_ANYWHERE,
    TutorialsLayer::ADVANCE_TAP_ANYWHERE, TutorialsLayer::ADVANCE_TAP_ELEMENT,  TutorialsLayer::ADVANCE_TAP_ELEMENT,
    TutorialsLayer::ADVANCE_DRAG,         TutorialsLayer::ADVANCE_DRAG,         TutorialsLayer::ADVANCE_TAP_ELEMENT,
    TutorialsLayer::ADVANCE_TAP_ELEMENT,  TutorialsLayer::ADVANCE_TAP_ANYWHERE, TutorialsLayer::ADVANCE_TAP_ANYWHERE,
    TutorialsLayer::ADVANCE_TAP_ELEMENT,  TutorialsLayer::ADVANCE_TAP_ELEMENT,  TutorialsLayer::ADVANCE_TAP_ELEMENT,
    TutorialsLayer::ADVANCE_TAP_ELEMENT,  TutorialsLayer::ADVANCE_TAP_ANYWHERE, TutorialsLayer::ADVANCE_TAP_ANYWHERE,
};
// In steps 5 to 9 progress 1 means the practice has begun and 2 is the first success, which meets
// the goal. A goal of 0 leaves the step to a touch or to an animation's end callback.
constexpr int kGoal[TutorialsLayer::kStepCount] = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// The steps with a practice on the field.
constexpr int kStepProps = 4;
constexpr int kStepDoubleCoins = 5;
constexpr int kStepIce = 6;
constexpr int kStepFire = 7;
constexpr int kStepSuperWeapon = 8;
constexpr int kStepNetBomb = 9;
// Waves are created up to and including this step, because the practices of steps 5 to 9 need
// birds on the field.
constexpr int kStepLastWithBirds = 9;
constexpr int kStepFirstUpperHand = 10;
constexpr int kStepLevelDown = 12;
constexpr int kStepLevelUp = 13;
constexpr int kStepCannon = 14;
constexpr int kStepWeaponButton = 15;
constexpr int kStepBirdsPicture = 17;
// The skill pictures are the elements of steps 5..9.
constexpr int kFirstSkillStep = 5;
// Skill i belongs to step 5 + i, and the same i is the kind handed to addAEffect: the step 6
// picture gives 1, the step 7 picture 2.
constexpr int kSkillCount = 5;

constexpr int kWeaponKinds = 5;
constexpr int kWeaponLevels = 5;
constexpr int kSuperWeaponKind = 4;
constexpr int kStartKind = 0;
// Step 9 puts this level back before the level steps begin, so step 12 goes from 2 to 1 and step
// 13 from 1 to 2 without wrapping.
constexpr int kStartLevel = 2;
constexpr int kPracticeKind = 2;

// Mock-up positions on the 1024 x 768 reference layout.
constexpr float kRefW = 1024.0f;
constexpr float kRefH = 768.0f;
constexpr float kTopRowY = 710.0f;
constexpr float kCircleX = 70.0f;
constexpr float kEggY = 550.0f;
constexpr float kCameraX = 740.0f;
constexpr float kClockX = 840.0f;
constexpr float kPropsX = 954.0f;
// The rows are 96 apart and the first lies 96 below the top row at 710.
constexpr float kSkillY[kSkillCount] = {614.0f, 518.0f, 422.0f, 326.0f, 230.0f};
constexpr float kPanelAnchorY = 0.96f;
constexpr float kGoldButtonX = 75.0f;
constexpr float kGoldButtonY = 60.0f;
constexpr float kBottomRowY = 30.0f;
constexpr float kGoldCounterX = 332.0f;
constexpr float kLevelDownX = 392.0f;
constexpr float kLevelUpX = 632.0f;
constexpr float kPowerBarX = 780.0f;
constexpr float kPauseX = 947.0f;
constexpr float kPauseY = 50.0f;
// A fraction of the window's height, unlike the reference positions above: with a height of 768
// the cannon stands at y 76.8.
constexpr float kCannonY = 0.1f;
constexpr int kGoldDigits = 7;
constexpr int kDigitGlyphs = 10;
constexpr float kHalfPercent = 50.0f;
constexpr float kBadgeReference = 110.0f;
constexpr float kTitleScale = 0.8f;
constexpr float kExitX = 0.1f;
constexpr float kExitY = 0.8f;
constexpr float kUpperHandY = 0.75f;
constexpr float kFieldRadiusOfWidth = 0.75f;
constexpr uint8_t kDarkOpacity = 200;

// Hand and circle.
constexpr float kHandLabelSize = 20.0f;
constexpr int kHandPlateTag = 65332;
const engine::Color4B kHandPlateColour(20, 44, 132, 200);
constexpr float kHandPlatePadding = 6.0f;
constexpr float kCircleSmall = 0.5f;
constexpr float kCircleGrowTime = 0.5f;
constexpr float kCircleShrinkTime = 0.1f;
constexpr float kSwipe = 200.0f;
constexpr float kSwipeTime = 1.0f;
constexpr float kSwipeBackTime = 0.1f;

// Step animations.
constexpr float kPropsTurn = 180.0f;
constexpr float kPropsTurnTime = 0.2f;
constexpr float kPropsWait1 = 0.6f;
constexpr float kPropsWait2 = 0.5f;
constexpr float kPanelOpenTime = 1.0f;
constexpr float kSkillPopGap = 0.15f;
constexpr float kSkillPopTime = 0.15f;
constexpr float kFanBaseTime = 0.5f;
constexpr float kFanTimeStep = 0.05f;
constexpr float kFanBaseAngle = 10.0f;
constexpr float kFanAngleStep = 40.0f;
constexpr float kFanRadius = 256.0f;
constexpr float kFanTurn = 720.0f;
constexpr float kFanEndWait = 0.5f;

// Cannon.
constexpr float kCannonPopScale = 0.2f;
constexpr float kCannonPopTime = 0.8f;
constexpr float kRecoilTime = 0.1f;
constexpr float kRecoilStretch = 1.2f;
// A share of the cannon picture's height. Being above 1, it puts the charge beyond the picture's
// top edge, in front of the muzzle side.
constexpr float kChargeY = 1.117647f;
constexpr float kBeamStartY = 0.64705884f;
constexpr float kChargeFrameDelay = 0.12f;
constexpr int kChargeFrames = 12;
constexpr int kFireFrames = 4;
constexpr const char* kChangeWeaponTexture = "star3.png";

// Practice field.
constexpr float kPi = 3.1415925f;
constexpr float kNetBoxScale = 0.8f;
constexpr float kBulletBoxScale = 0.4f;
constexpr int kWaveSize = 5;
constexpr float kWaveRowStep = 0.125f;
constexpr int kWaveFirstRow = 2;
constexpr float kWaveSpeed = 4.0f;
constexpr float kWaveHeading = 180.0f;
constexpr float kNetBombGap = 0.1f;
constexpr int kNetBombCount = 20;
const engine::Vec2 kSecondCoinOffset(50, 50);
const engine::Vec2 kFloatNumOffset(40, 0);
constexpr float kFloatNumSeconds = 2.0f;
constexpr float kEffectStartDelay = 0.1f;
constexpr float kEffectFrameDelayFactor = 0.8f;

// Gives an empty string for a missing text, so callers can pass the result on directly;
// handTouchTips then hides the plate behind the label.
const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}

// Falls back to an empty sprite, since the callers position, scale and add the result without
// testing it. A missing picture shows up in the log and as a gap on the screen.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) return sprite;
  engine::log("TutorialsLayer: missing frame %s", name);
  return engine::Sprite::create();
}

// Same rule as frameSprite, for a picture file instead of a frame name.
engine::Sprite* fileSprite(const char* file) {
  if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
  engine::log("TutorialsLayer: missing picture %s", file);
  return engine::Sprite::create();
}

// A number label on a picture of ten equal digit glyphs, the first one "0".
engine::Node* digitLabel(const char* text, const char* picture) {
  int glyphW = 0, glyphH = 0;
  if (engine::Sprite* digits = engine::Sprite::create(picture)) {
    // The glyph width is a whole number of pixels, rounded down: a picture 205 wide gives glyphs
    // of 20. The picture's width should therefore be a multiple of ten, or the later digits are
    // cut out shifted.
    glyphW = static_cast<int>(digits->getContentSize().width) / kDigitGlyphs;
    glyphH = static_cast<int>(digits->getContentSize().height);
  } else {
    engine::log("TutorialsLayer: missing picture %s", picture);
  }
  if (engine::LabelAtlas* label = engine::LabelAtlas::create(text, picture, glyphW, glyphH, '0')) {
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
  }
  // An empty node stands in when no label can be made, so the caller can still place and add it.
  return engine::Node::create();
}

// A bar that fills from the left, at half.
engine::Node* halfBar(const char* frame) {
  engine::ProgressTimer* bar = engine::ProgressTimer::create(frameSprite(frame));
  if (!bar) return engine::Node::create();
  bar->setType(engine::ProgressTimer::Type::Bar);
  bar->setMidpoint(engine::Vec2(0.f, 0.5f));
  // The change rate lets the width alone follow the percentage; the height stays full.
  bar->setBarChangeRate(engine::Vec2(1.f, 0.f));
  bar->setPercentage(kHalfPercent);
  return bar;
}

}  // namespace

TutorialsLayer::Advance TutorialsLayer::advanceOf(int step) {
  // gameLoop and the step methods work with stepIndex as it is, and it is negative until the first
  // touch, so the range test has to come before the table is read.
  if (step < 0 || step >= kStepCount) return ADVANCE_TAP_ANYWHERE;
  return kAdvance[step];
}

int TutorialsLayer::goalOf(int step) {
  // 0 means "no automatic end", so gameLoop cannot leave the state before the first step by
  // itself.
  if (step < 0 || step >= kStepCount) return 0;
  return kGoal[step];
}

// ---------------------------------------------------------------------------------------------
// Building

bool TutorialsLayer::init() {
  // The build order matters: buildHand comes before handTouchTips, which uses handHint unchecked,
  // and buildMockup creates the cannon that touches and shots rely on. stepIndex is not changed
  // here; the greeting hint stays until the first touch calls nextStep.
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  // A touch claimed by touchBegan goes no further, so layers below do not react to the tutorial's
  // taps.
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setBackKeyEnabled(true);

  tipsLayer = TipsLayer::create();
  if (!tipsLayer) return false;
  tipsLayer->setPosition(engine::Vec2(0, 0));
  addChild(tipsLayer.get(), kZOverlay);

  buildHand();
  handTouchTips(engine::Vec2(win.width / 2, win.height / 2), textOf("help_tips_touch_next"));

  rangeSprite = frameSprite("skill_effect_range.png");
  rangeSprite->setVisible(false);
  addChild(rangeSprite.get(), kZLifted);

  buildMockup();

  // Handed to isOutofScene together with the window's centre to decide when a bird is dropped. A
  // window 1024 wide gives 768, which is more than the 512 from the centre to the side edges, so a
  // bird can pass the edge before it is removed.
  fieldRadius = kFieldRadiusOfWidth * win.width;
  engine::Sprite* background = fileSprite("game_bg.png");
  background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(background, kZBackground);

  srand48(static_cast<long>(vtGetMillisecond() / 1000));

  buildExitMenu();
  SoundEngine::sharedEngine()->playMapBg(0);
  return true;
}

void TutorialsLayer::buildHand() {
  handHint = engine::Node::create();
  engine::Sprite* circle = frameSprite("circle.png");
  handHint->addChild(circle, 0, kCircleTag);
  engine::Sprite* hand = frameSprite("hand.png");
  // Puts the spot 20% from the left and 78% up the hand's picture on the node's origin.
  // handTouchTips moves the whole node, so this spot is what lands on the target.
  hand->setAnchorPoint(engine::Vec2(0.2f, 0.78f));
  handHint->addChild(hand, 0, kHandTag);
  // The hand's text is often over the white bubble: a dark plate behind it keeps it readable.
  if (engine::ColorLayer* plate = engine::ColorLayer::create(kHandPlateColour, 0, 0)) {
    plate->setVisible(false);
    handHint->addChild(plate, 0, kHandPlateTag);
  }
  // Added after the plate with the same z, so that the text is drawn over it. It is created empty
  // and gets its text from handTouchTips.
  engine::LabelTTF* label = engine::LabelTTF::create("", "", kHandLabelSize);
  if (label) {
    label->setHorizontalAlignment(engine::TextAlignment::Left);
    label->setPosition(engine::Vec2(0, -hand->getContentSize().height));
    handHint->addChild(label, 0, kHandLabelTag);
  }
  addChild(handHint.get(), kZHand);
}

// The tag is what ties a picture to its step: getElement looks children up by it. Pictures that no
// step explains are given kInvalidTag.
engine::Sprite* TutorialsLayer::addFramePicture(const char* frame, const engine::Vec2& at, int z, int tag) {
  engine::Sprite* sprite = frameSprite(frame);
  sprite->setPosition(at);
  addChild(sprite, z, tag);
  return sprite;
}

// Builds the imitation controls and tags each explained one with its step number. The skill
// pictures, their panel and the weapon buttons start at scale 0 and are opened later by the steps
// that need them.
void TutorialsLayer::buildMockup() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float W = win.width, H = win.height;
  // Scales each axis on its own from the reference layout: (512, 384) becomes (1024, 768) in a
  // window of 2048 x 1536.
  auto ref = [W, H](float x, float y) { return engine::Vec2(x / kRefW * W, y / kRefH * H); };

  // Title circle with its plates, experience bar, level number and title.
  engine::Sprite* circle = addFramePicture("level_bar_bg.png", ref(kCircleX, kTopRowY), kZMockup, 0);
  // The parts of the badge are placed by shares of the circle's size, so they keep their places if
  // the picture's size changes.
  const float w = circle->getContentSize().width, h = circle->getContentSize().height;
  engine::Sprite* namePlate = frameSprite("level_name_bg.png");
  namePlate->setAnchorPoint(engine::Vec2(0, 0.5f));
  namePlate->setPosition(engine::Vec2(0.5f * w, 0.7f * h));
  circle->addChild(namePlate, -1);
  engine::Sprite* levelPlate = frameSprite("level_bg.png");
  levelPlate->setAnchorPoint(engine::Vec2(0, 0.5f));
  levelPlate->setPosition(engine::Vec2(0.5f * w, 0.3f * h));
  circle->addChild(levelPlate, -1);
  engine::Node* expBar = halfBar("level_bar.png");
  expBar->setAnchorPoint(engine::Vec2(0, 0.5f));
  expBar->setPosition(engine::Vec2(0.96f * w, 0.3f * h));
  circle->addChild(expBar);
  engine::Node* level = digitLabel("00", "game_level_num.png");
  level->setPosition(engine::Vec2(0.5f * w, 0.5f * h));
  // The digits were sized for a circle 110 wide: at that width the scale is 1, at 220 it is 2.
  level->setScale(w / kBadgeReference);
  circle->addChild(level);
  if (engine::LabelBMFont* title = engine::LabelBMFont::create(textOf("level_title_0"), "font_prop.fnt")) {
    title->setPosition(engine::Vec2(1.5f * w, 0.7f * h));
    title->setScale(kTitleScale * w / kBadgeReference);
    circle->addChild(title);
  } else {
    engine::log("TutorialsLayer: font font_prop.fnt missing");
  }

  addFramePicture("btn_egg_nor.png", ref(kCircleX, kEggY), kZMockup, 1);

  engine::Sprite* panel = frameSprite("prop_bg.png");
  // With the anchor at 0.96 of its height the panel unfolds mostly downwards from the props button
  // when step 4 scales it up.
  panel->setAnchorPoint(engine::Vec2(0.5f, kPanelAnchorY));
  panel->setPosition(ref(kPropsX, kTopRowY));
  // Folded flat until step 4; touchHandleByIndex runs the ScaleTo that opens it.
  panel->setScaleY(0);
  addChild(panel, 0, kSkillPanelTag);

  addFramePicture("btn_camera_nor.png", ref(kCameraX, kTopRowY), kZMockup, 2);
  engine::Sprite* clock = addFramePicture("clock.png", ref(kClockX, kTopRowY), kZMockup, 3);
  engine::Node* seconds = digitLabel("60", "time_num.png");
  seconds->setPosition(engine::Vec2(0.48f * clock->getContentSize().width, 0.48f * clock->getContentSize().height));
  clock->addChild(seconds);

  addFramePicture("btn_prop_nor.png", ref(kPropsX, kTopRowY), kZMockup, kStepProps);
  for (int i = 0; i < kSkillCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "btn_prop_%d_nor.png", i);
    engine::Sprite* skill = addFramePicture(name, ref(kPropsX, kSkillY[i]), kZMockup, kFirstSkillStep + i);
    // Only the scale hides the picture. It already has its place and tag, so step 4 just has to
    // scale it to 1.
    skill->setScale(0);
  }

  engine::Sprite* bottomBar = fileSprite("game_bottom_bar.png");
  bottomBar->setAnchorPoint(engine::Vec2(0.5f, 0));
  bottomBar->setPosition(engine::Vec2(W / 2, 0));
  addChild(bottomBar, kZMockup);

  addFramePicture("btn_gold_nor.png", ref(kGoldButtonX, kGoldButtonY), kZMockup, 10);

  // A bare node holds the counter. It has no size of its own, which is enough because step 11
  // advances by a tap anywhere and touchBegan does not test a rectangle for it.
  engine::Node* gold = engine::Node::create();
  gold->setPosition(ref(kGoldCounterX, kBottomRowY));
  addChild(gold, kZMockup, 11);
  // This sprite is made just to measure the cell. The cells then run leftwards from the node's
  // position: 0, -1, -2 up to -6 cell widths.
  const float cell = frameSprite("gold_num_bg.png")->getContentSize().width;
  for (int i = 0; i < kGoldDigits; ++i) {
    const engine::Vec2 at(-static_cast<float>(i) * cell, 0);
    engine::Sprite* back = frameSprite("gold_num_bg.png");
    back->setPosition(at);
    gold->addChild(back);
    engine::Node* nine = digitLabel("9", "game_gold_num.png");
    nine->setPosition(at);
    gold->addChild(nine);
  }

  addFramePicture("btn_reduce_nor.png", ref(kLevelDownX, kBottomRowY), kZMockup, kStepLevelDown);
  addFramePicture("btn_plus_nor.png", ref(kLevelUpX, kBottomRowY), kZMockup, kStepLevelUp);

  // This first call creates cannonSprite, so it has to come before the tag is set. Later calls
  // only change the sprite's frame and keep the tag.
  setWeapon(kStartKind, kStartLevel);
  cannonSprite->setTag(kStepCannon);

  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Sprite* button = frameSprite("btn_weapon_exchange_nor.png");
    char icon[32];
    std::snprintf(icon, sizeof icon, "weapon_icon_%d.png", kind);
    engine::Sprite* picture = frameSprite(icon);
    picture->setPosition(engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    button->addChild(picture);
    // The buttons wait hidden at the bottom centre; showWeaponBtn makes them visible and spreads
    // them into a fan.
    button->setPosition(engine::Vec2(W / 2, 0));
    button->setVisible(false);
    button->setScale(0);
    addChild(button, kZOverlay, kWeaponButtonTags[kind]);
  }

  addFramePicture("power_bar_bg.png", ref(kPowerBarX, kBottomRowY), kZMockup, engine::Node::kInvalidTag);
  engine::Node* power = halfBar("power_bg.png");
  power->setPosition(ref(kPowerBarX, kBottomRowY));
  addChild(power, kZMockup, 16);

  // Step 17's element. It is hidden here, shown by nextStep on entering the step and hidden again
  // on leaving it.
  engine::Sprite* birds = addFramePicture("help_birds.png", engine::Vec2(W / 2, H / 2), kZMockup, kStepBirdsPicture);
  birds->setVisible(false);

  // A picture only: the tutorial has no pause.
  addFramePicture("btn_pause_nor.png", ref(kPauseX, kPauseY), kZMockup, engine::Node::kInvalidTag);
}

void TutorialsLayer::buildExitMenu() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Sprite* normal = frameSprite("teach_btn_bg_nor.png");
  engine::Sprite* selected = frameSprite("teach_btn_bg_dow.png");
  engine::MenuItemSprite* item =
      engine::MenuItemSprite::create(normal, selected, this, ENGINE_SEL_SENDER(TutorialsLayer::onExitCallback));
  engine::Menu* menu = engine::Menu::create();
  if (!item || !menu) {
    engine::log("TutorialsLayer: the exit button could not be built");
    return;
  }
  const std::string wordName = vtGetLocalizedString("btn_str_exit.png");
  engine::Sprite* word = frameSprite(wordName.c_str());
  word->setPosition(engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
  item->addChild(word);
  // The menu sits at the origin, so this is also the button's position in the layer.
  // getExitButtonPosition computes the same point from the same constants; change both together.
  item->setPosition(engine::Vec2(kExitX * win.width, kExitY * win.height));
  menu->setPosition(engine::Vec2(0, 0));
  menu->addChild(item);
  addChild(menu, kZLifted);
}

void TutorialsLayer::onEnter() {
  engine::Layer::onEnter();
  // The practice counters count passes of gameLoop rather than seconds, so changing kLoopInterval
  // also changes the time between waves and the pause after a finished practice.
  schedule(ENGINE_SEL_TIMER(TutorialsLayer::gameLoop), kLoopInterval);
}

void TutorialsLayer::onExit() {
  unschedule(ENGINE_SEL_TIMER(TutorialsLayer::gameLoop));
  engine::Layer::onExit();
}

// Returns null for a step out of range or when no child carries the tag. Callers test the result,
// and nextStep falls back to the window's centre.
engine::Node* TutorialsLayer::getElement(int step) const {
  if (step < 0 || step >= kStepCount) return nullptr;
  return getChildByTag(step);
}

engine::Node* TutorialsLayer::getWeaponButton(int kind) const {
  if (kind < 0 || kind >= kWeaponKinds) return nullptr;
  return getChildByTag(kWeaponButtonTags[kind]);
}

engine::Vec2 TutorialsLayer::getExitButtonPosition() const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  return engine::Vec2(kExitX * win.width, kExitY * win.height);
}

// ---------------------------------------------------------------------------------------------
// Leaving

void TutorialsLayer::leave() {
  // The exit button, the closing tap and the Back key may come in the same frame: the scene
  // switch is asked for once.
  if (left) return;
  // Set before the handler runs, so a call that comes back here from within the handler returns at
  // once. touchBegan also refuses touches from now on.
  left = true;
  if (leaveHandler) {
    leaveHandler();
  } else {
    engine::log("TutorialsLayer: nowhere to go back to");
  }
}

void TutorialsLayer::onExitCallback(engine::RefCounted* /*sender*/) { leave(); }

void TutorialsLayer::onBackKey() { leave(); }

// ---------------------------------------------------------------------------------------------
// Steps

void TutorialsLayer::nextStep() {
  // The single way from one step to the next, called from touches, animation callbacks and
  // gameLoop. It resets the old step, puts its element back, then lifts the new element and sets
  // up tip and hand. completionCountdown is not reset here; that happens wherever a practice sets
  // stepProgress to 1.
  const engine::Size win = engine::Director::instance()->getWinSize();
  busy = false;
  stepProgress = 0;
  dragging = false;
  tipsLayer->setVisible(true);
  rangeSprite->setVisible(false);

  // Before the first step the index is negative and there is no old element to put back.
  if (stepIndex >= 0) {
    engine::Node* old = getElement(stepIndex);
    if (stepIndex == kStepBirdsPicture) {
      if (old) old->setVisible(false);
    } else if (old) {
      reorderChild(old, kZMockup);
    }
  }
  stepIndex += 1;

  const engine::Vec2 centre(win.width / 2, win.height / 2);
  if (stepIndex >= kClosingStep) {
    // The index is held at the closing step, so a further call ends up here again. The next touch
    // is then taken by touchBegan as the wish to leave.
    stepIndex = kClosingStep;
    engine::log("TutorialsLayer: closing state");
    tipsLayer->setVisible(false);
    handTouchTips(centre, textOf("help_tips_end"));
    return;
  }

  engine::Node* element = getElement(stepIndex);
  // The position anchors both the bubble and the hand, so it is read once for both.
  const engine::Vec2 at = element ? element->getPosition() : centre;
  if (element) reorderChild(element, kZLifted);
  // Steps 0 to 16 have a tip, which matches the 17 tips of TipsLayer. Step 17 shows a large
  // picture over its own dark layer, and the tips layer is hidden.
  if (stepIndex < kStepBirdsPicture) {
    tipsLayer->setTipString(stepIndex, at);
  } else {
    if (engine::ColorLayer* dark =
            engine::ColorLayer::create(engine::Color4B(20, 20, 20, kDarkOpacity), win.width, win.height))
      addChild(dark, kZOverlay, kDarkLayerTag);
    tipsLayer->setVisible(false);
    if (element) element->setVisible(true);
  }

  switch (advanceOf(stepIndex)) {
    // The hand stands on the element itself and needs no text, as the bubble already explains what
    // to tap.
    case ADVANCE_TAP_ELEMENT:
      handTouchTips(at, nullptr);
      break;
    case ADVANCE_DRAG:
      handDDragTips(at);
      break;
    case ADVANCE_TAP_ANYWHERE:
      if (stepIndex == kStepBirdsPicture) {
        // The picture fills this role alone; a tap anywhere still goes on.
        handHint->setVisible(false);
      } else if (stepIndex >= kStepFirstUpperHand) {
        // Reached by steps 10, 11 and 16, whose elements lie at the bottom of the window. The
        // earlier tap-anywhere steps, 0 to 3, use the centre.
        handTouchTips(engine::Vec2(0.5f * win.width, kUpperHandY * win.height), textOf("help_tips_touch_next"));
      } else {
        handTouchTips(centre, textOf("help_tips_touch_next"));
      }
      break;
  }
}

// The reaction to the first touch on a step's element, called by touchBegan while stepProgress is
// 0. Steps 12 and 13 advance at once. Steps 4, 14 and 15 set busy and advance from an animation's
// callback. Steps 5, 8 and 9 start a practice that gameLoop ends, while 6 and 7 leave the drag to
// the touch methods.
void TutorialsLayer::touchHandleByIndex(int step) {
  const engine::Size win = engine::Director::instance()->getWinSize();
  switch (step) {
    case kStepProps: {
      // Touches are refused until touchEndCallback, which comes after 0.2 + 0.6 + 0.5 = 1.3 s. The
      // panel needs 1 s and the last skill is done at 0.75 s, so both are open when step 5 begins.
      // Keep the waits longer than these if the times change.
      busy = true;
      if (engine::Node* props = getElement(kStepProps))
        props->runAction(engine::Sequence::create(
            {engine::RotateBy::create(kPropsTurnTime, kPropsTurn), engine::DelayTime::create(kPropsWait1),
             engine::DelayTime::create(kPropsWait2),
             engine::CallFunc::create(this, ENGINE_SEL_VOID(TutorialsLayer::touchEndCallback))}));
      if (engine::Node* panel = getChildByTag(kSkillPanelTag))
        panel->runAction(engine::ScaleTo::create(kPanelOpenTime, 1, 1));
      // The skills pop up one after another: picture i starts at i * 0.15 s, so the fifth runs
      // from 0.6 s to 0.75 s.
      for (int i = 0; i < kSkillCount; ++i) {
        if (engine::Node* skill = getElement(kFirstSkillStep + i))
          skill->runAction(
              engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i) * kSkillPopGap),
                                        engine::EaseBackOut::create(engine::ScaleTo::create(kSkillPopTime, 1))}));
      }
      handHint->setVisible(false);
      tipsLayer->setVisible(false);
      break;
    }
    case kStepDoubleCoins:
      // From here addFlycoin pays twice and counts the catch. The player now has to shoot a bird,
      // hence the firing hint in the centre.
      doubleCoinPractice = true;
      tipsLayer->setVisible(false);
      stepProgress = 1;
      // nextStep leaves the countdown at its last value, so it must start from 0 here, or the
      // pause after this practice would be cut short.
      completionCountdown = 0;
      handTouchTips(engine::Vec2(win.width / 2, win.height / 2), textOf("help_tips_fire"));
      break;
    case kStepIce:
      // Double pay ends with the first touch of this step rather than with step 5, so catches made
      // in between still give two coins.
      doubleCoinPractice = false;
      break;
    case kStepFire:
      break;
    case kStepSuperWeapon:
      tipsLayer->setVisible(false);
      handTouchTips(engine::Vec2(win.width / 2, win.height / 2), textOf("help_tips_fire"));
      // The practice needs the beam: its hits, counted in stepLights, are what bring this step to
      // its goal.
      setWeapon(kSuperWeaponKind, 0);
      stepProgress = 1;
      completionCountdown = 0;
      break;
    case kStepNetBomb:
      // Takes the super weapon down again and gives the level steps their starting point.
      setWeapon(kStartKind, kStartLevel);
      tipsLayer->setVisible(false);
      // The 20 nets come up 0.1 s apart, so the last has a delay of 1.9 s. gameLoop also counts
      // the moment the list is empty, which ends the step even if no bird was caught.
      addNetByCount(kNetBombCount, 0, 0);
      stepProgress = 1;
      completionCountdown = 0;
      break;
    case kStepLevelDown:
      weaponLevel -= 1;
      // Wraps round, so the level stays within 0 to 4 as the frame names need: below 0 comes 4.
      if (weaponLevel < 0) weaponLevel = kWeaponLevels - 1;
      setWeapon(weaponKind, weaponLevel);
      nextStep();
      break;
    case kStepLevelUp:
      // The opposite of the step before, wrapping from 4 to 0. Both steps call nextStep right
      // away, because the cannon's pop animation does not block the next one.
      weaponLevel += 1;
      if (weaponLevel > kWeaponLevels - 1) weaponLevel = 0;
      setWeapon(weaponKind, weaponLevel);
      nextStep();
      break;
    case kStepCannon:
      // busy keeps a second tap from starting the fan again; nextStep clears it when the last
      // button has arrived.
      busy = true;
      tipsLayer->setVisible(false);
      showWeaponBtn();
      break;
    case kStepWeaponButton:
      busy = true;
      tipsLayer->setVisible(false);
      hindWeaponBtn();
      // The new cannon appears while the buttons are still folding in; the step changes only when
      // the last one is back.
      setWeapon(kPracticeKind, 0);
      break;
    default:
      break;
  }
}

void TutorialsLayer::touchEndCallback() { nextStep(); }

void TutorialsLayer::showWeaponEndCallback() { nextStep(); }

void TutorialsLayer::hindWeaponEndCallback() {
  nextStep();
  busy = false;
}

// ---------------------------------------------------------------------------------------------
// Hints

void TutorialsLayer::handTouchTips(const engine::Vec2& point, const char* text) {
  // Moves the hint to a point and restarts its pulse. A null or empty text clears the label and
  // hides the plate, so a text from an earlier step cannot remain.
  auto* label = dynamic_cast<engine::LabelTTF*>(handHint->getChildByTag(kHandLabelTag));
  if (label) label->setString(text ? text : "");
  if (engine::Node* plate = handHint->getChildByTag(kHandPlateTag)) {
    const bool shown = label && text && *text;
    plate->setVisible(shown);
    if (shown) {
      const engine::Size size = label->getContentSize();
      // The plate is sized to the text just set: a label of 100 x 20 gets 112 x 32. It is placed
      // by its lower left corner, so half the text size plus the padding is taken off the label's
      // centre.
      plate->setContentSize(engine::Size(size.width + 2 * kHandPlatePadding, size.height + 2 * kHandPlatePadding));
      plate->setPosition(label->getPosition() -
                         engine::Vec2(size.width / 2 + kHandPlatePadding, size.height / 2 + kHandPlatePadding));
    }
  }
  handHint->setPosition(point);
  handHint->setVisible(true);
  if (engine::Node* circle = handHint->getChildByTag(kCircleTag)) {
    // The old pulse is stopped first, since the actions repeat forever and would otherwise pile up
    // with each call.
    circle->stopAllActions();
    circle->setScale(kCircleSmall);
    circle->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kCircleGrowTime, 1), engine::ScaleTo::create(kCircleShrinkTime, kCircleSmall)})));
  }
  if (engine::Node* hand = handHint->getChildByTag(kHandTag)) {
    // Ends a swipe left over from a drag step and takes the hand back to the origin, as the swipe
    // may have been cut off midway.
    hand->stopAllActions();
    hand->setPosition(engine::Vec2(0, 0));
  }
}

// Starts from the plain hint, which stops any earlier swipe, and adds a loop: 200 to the left in 1
// s, back in 0.1 s. Both moves have the same length, so the hand does not drift.
void TutorialsLayer::handDDragTips(const engine::Vec2& point) {
  handTouchTips(point, nullptr);
  if (engine::Node* hand = handHint->getChildByTag(kHandTag))
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(kSwipeTime, engine::Vec2(-kSwipe, 0)),
                                  engine::MoveBy::create(kSwipeBackTime, engine::Vec2(kSwipe, 0))})));
}

// ---------------------------------------------------------------------------------------------
// Cannon

void TutorialsLayer::setWeapon(int kind, int level) {
  // Mounts a weapon: kind 0 at level 2 takes the frame "weapon_0_2_0.png". The stored kind and
  // level decide what fire shoots next, and they change even when the frame is missing.
  const engine::Size win = engine::Director::instance()->getWinSize();
  const engine::Vec2 at(0.5f * win.width, kCannonY * win.height);
  weaponKind = kind;
  weaponLevel = level;
  char name[32];
  std::snprintf(name, sizeof name, "weapon_%d_%d_0.png", kind, level);
  if (!cannonSprite) {
    cannonSprite = frameSprite(name);
    cannonSprite->setPosition(at);
    addChild(cannonSprite.get(), kZMockup);
  } else if (!cannonSprite->setDisplayFrameWithName(name)) {
    engine::log("TutorialsLayer: missing frame %s", name);
  }
  // The picture starts small and springs to full size in 0.8 s, so the change is noticed even if
  // the new frame looks like the old one.
  cannonSprite->setScale(kCannonPopScale);
  cannonSprite->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kCannonPopTime, 1)));
  if (ParticleChangeWeapon* stars = ParticleChangeWeapon::create()) {
    stars->setTexture(engine::TextureCache::instance()->addImage(kChangeWeaponTexture));
    stars->setPositionType(engine::ParticleSystem::PositionType::Free);
    stars->setAutoRemoveOnFinish(true);
    stars->setPosition(at);
    addChild(stars);
  }
}

// Turns the cannon towards the point and shoots. touchBegan passes only points above the cannon;
// the slope alone cannot tell a point from its mirror image through the cannon, so one below left
// would aim up right.
void TutorialsLayer::fire(float x, float y) {
  const int64_t now = vtGetMillisecond();
  // The super weapon has to satisfy its own gap and the common one below. A shot that comes too
  // early is dropped without turning the cannon or moving lastFireMs.
  if (weaponKind == kSuperWeaponKind && now - lastFireMs <= kSuperShotGapMs) return;
  if (now - lastFireMs <= kShotGapMs) return;
  lastFireMs = now;

  const engine::Vec2 c = cannonSprite->getPosition();
  // A touch straight above the cannon has no slope: 90 degrees.
  float a = x == c.x ? 90.0f : std::atan((y - c.y) / (x - c.x)) * 180.0f / kPi;
  // atan gives -90 to 90 degrees; adding 180 to negative values covers the left side. A touch up
  // left at slope -1 gives -45, then 135, and a rotation of -45. Up right at slope 1 gives 45 and
  // a rotation of 45; straight up gives 0.
  if (a < 0) a += 180.0f;
  cannonSprite->setRotation(90.0f - a);

  if (weaponKind == kSuperWeaponKind) {
    SoundEngine::sharedEngine()->playEffectSound(EFFECT_POWER_UP);
    const engine::Size size = cannonSprite->getContentSize();
    engine::Sprite* charge = frameSprite("collect_power_0.png");
    charge->setPosition(engine::Vec2(0.5f * size.width, kChargeY * size.height));
    // Takes away a charge that is still there, so that there is one at most under this tag.
    cannonSprite->removeChildByTag(kChargeTag, true);
    cannonSprite->addChild(charge, 1, kChargeTag);
    VTAnimationManager* animations = VTAnimationManager::shareManager();
    engine::Animation* collect = animations->getAnimationByName("collect_power", kChargeFrames, kChargeFrameDelay);
    engine::Animation* blast = animations->getAnimationByName("weapon_fire", kFireFrames, kChargeFrameDelay);
    std::vector<engine::FiniteTimeAction*> steps;
    // A missing animation is left out, but the callback still ends the sequence, so the beam is
    // fired in any case. With both, 12 and 4 frames at 0.12 s delay it by about 1.9 s.
    if (collect) steps.push_back(engine::Animate::create(collect));
    if (blast) steps.push_back(engine::Animate::create(blast));
    steps.push_back(engine::CallFunc::create(this, ENGINE_SEL_VOID(TutorialsLayer::superWeaponFireCallback)));
    charge->runAction(engine::Sequence::create(steps));
    return;
  }
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_FIRE);
  // The recoil is relative to the current scale. Starting from 1 keeps a quick shot from
  // stretching a cannon that is already stretched.
  cannonSprite->setScale(1);
  engine::ScaleBy* recoil = engine::ScaleBy::create(kRecoilTime, 1, kRecoilStretch);
  cannonSprite->runAction(engine::Sequence::create({recoil, recoil->reverse()}));
  addBullet(weaponKind, weaponLevel, c.x, c.y, cannonSprite->getRotation(), 0);
}

// Runs at the end of the charge. The rotation is read now and not at the touch, so the beam
// follows the way the cannon points at this moment.
void TutorialsLayer::superWeaponFireCallback() {
  cannonSprite->removeChildByTag(kChargeTag, true);
  const engine::Vec2 c = cannonSprite->getPosition();
  const float h = cannonSprite->getContentSize().height;
  // The start lies at about 0.647 of the picture's height. As the position is the picture's
  // centre, half the height is taken off, leaving some 0.147 of it upwards.
  addLight(engine::Vec2(c.x, c.y + (kBeamStartY - 0.5f) * h), cannonSprite->getRotation());
}

// Spreads the weapon buttons in a half circle round the cannon, at 10, 50, 90, 130 and 170
// degrees. The radius follows the window's height, 256 at 768, so the fan keeps its proportion to
// the cannon's place.
void TutorialsLayer::showWeaponBtn() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float radius = kFanRadius * win.height / kRefH;
  handHint->setVisible(false);
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Node* button = getWeaponButton(kind);
    if (!button) continue;
    // Later kinds travel longer, from 0.5 s to 0.7 s, so the buttons arrive one after another.
    const float d = kFanBaseTime + kFanTimeStep * static_cast<float>(kind);
    const float a = (kFanAngleStep * static_cast<float>(kind) + kFanBaseAngle) * kPi / 180.0f;
    const engine::Vec2 target(0.5f * win.width + std::cos(a) * radius, kCannonY * win.height + std::sin(a) * radius);
    button->setVisible(true);
    engine::ActionInterval* open = engine::EaseBackOut::create(engine::Spawn::create(
        {engine::MoveTo::create(d, target), engine::RotateTo::create(d, kFanTurn), engine::ScaleTo::create(d, 1)}));
    // The last button takes the longest, so its callback stands for the whole fan: 0.7 s of flight
    // and 0.5 s of wait, then step 15 begins.
    if (kind == kWeaponKinds - 1) {
      button->runAction(engine::Sequence::create(
          {open, engine::DelayTime::create(kFanEndWait),
           engine::CallFunc::create(this, ENGINE_SEL_VOID(TutorialsLayer::showWeaponEndCallback))}));
    } else {
      button->runAction(open);
    }
  }
}

// The reverse of showWeaponBtn with the same times: the buttons return to the cannon and shrink to
// nothing. They stay visible as nodes, hidden by scale 0, and the last one calls
// hindWeaponEndCallback.
void TutorialsLayer::hindWeaponBtn() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  handHint->setVisible(false);
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Node* button = getWeaponButton(kind);
    if (!button) continue;
    const float d = kFanBaseTime + kFanTimeStep * static_cast<float>(kind);
    engine::ActionInterval* fold = engine::EaseBackIn::create(
        engine::Spawn::create({engine::MoveTo::create(d, engine::Vec2(0.5f * win.width, kCannonY * win.height)),
                               engine::RotateTo::create(d, kFanTurn), engine::ScaleTo::create(d, 0)}));
    if (kind == kWeaponKinds - 1) {
      button->runAction(engine::Sequence::create(
          {fold, engine::DelayTime::create(kFanEndWait),
           engine::CallFunc::create(this, ENGINE_SEL_VOID(TutorialsLayer::hindWeaponEndCallback))}));
    } else {
      button->runAction(fold);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Touches

bool TutorialsLayer::touchBegan(engine::Touch* touch) {
  // Sorts a touch by state: refused while an animation runs or after leaving, start before step 0,
  // leave in the closing state, next step where a tap anywhere is enough. What remains is tested
  // against the step's element, and a touch outside it may fire the cannon.
  if (busy || left) return false;
  if (stepIndex < 0) {
    nextStep();
    return true;
  }
  if (stepIndex >= kClosingStep) {
    onExitCallback(this);
    return true;
  }
  const Advance advance = advanceOf(stepIndex);
  if (advance == ADVANCE_TAP_ANYWHERE) {
    nextStep();
    return true;
  }
  const engine::Vec2 p = touch->getLocation();
  engine::Node* element = getElement(stepIndex);
  bool inside = false;
  if (element) {
    const engine::Vec2 at = element->getPosition();
    // The content size ignores the node's scale, and the rectangle is centred on the position,
    // edges included. An element must therefore have its anchor in the middle to be hit where it
    // is seen.
    const engine::Size size = element->getContentSize();
    inside = p.x >= at.x - size.width / 2 && p.x <= at.x + size.width / 2 && p.y >= at.y - size.height / 2 &&
             p.y <= at.y + size.height / 2;
  }
  if (inside) {
    if (advance == ADVANCE_TAP_ELEMENT) {
      // Only the first tap starts the reaction. While a practice runs, further taps on the element
      // do nothing, so it cannot be restarted halfway.
      if (stepProgress == 0) touchHandleByIndex(stepIndex);
    } else if (stepProgress == 0) {
      // First touch of a drag step: the range circle appears on the skill and follows the finger
      // from here until touchEnded drops the effect.
      touchHandleByIndex(stepIndex);
      rangeSprite->setPosition(element->getPosition());
      rangeSprite->setVisible(true);
      tipsLayer->setVisible(false);
      dragging = true;
    } else {
      // Another try after a drop that hit no bird: dragging is still set then, so moving and
      // releasing work as the first time.
      rangeSprite->setPosition(element->getPosition());
      rangeSprite->setVisible(true);
    }
  } else if (!dragging && p.y > cannonSprite->getPositionY()) {
    fire(p.x, p.y);
  }
  return true;
}

void TutorialsLayer::touchMoved(engine::Touch* touch) {
  if (dragging) rangeSprite->setPosition(touch->getLocation());
}

// Drops the skill where the finger is lifted. dragging stays set on purpose: stepAnimals clears it
// at the first frozen or burning bird and raises the progress to 2. After a miss, the next release
// drops the skill again.
void TutorialsLayer::touchEnded(engine::Touch* touch) {
  if (!dragging) return;
  // Step 6 gives kind 1 and step 7 kind 2, the same numbers as in the names of the skill pictures.
  addAEffect(stepIndex - kFirstSkillStep, touch->getLocation());
  rangeSprite->setVisible(false);
  stepProgress = 1;
  completionCountdown = 0;
  tipsLayer->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Practice field

void TutorialsLayer::addBullet(int kind, int level, float x, float y, float rotation, float delay) {
  // The bullet goes into the list that stepBullets walks; a list and a child entry have to be kept
  // together, so additions and removals go through the vtEnlist and vtSweepOut pair.
  vtEnlist(this, bulletList, new Bullet(kind, level, x, y, rotation, delay), kZBullet);
}

void TutorialsLayer::addNet(int kind, int level, float x, float y, float delay) {
  auto* net = new Net(kind, level, true, delay);
  net->setPosition(x, y);
  vtEnlist(this, netList, net, kZNet);
}

void TutorialsLayer::addLight(const engine::Vec2& point, float rotation) {
  auto* light = new Light(point.x, point.y, rotation);
  light->setPosition(point);
  vtEnlist(this, lightList, light, kZLight);
}

// The effect is given the birds present at the drop; those that join the list later come after
// this call. It is not kept in a list of its own, as the progress is read from the birds in
// stepAnimals.
void TutorialsLayer::addAEffect(int kind, const engine::Vec2& point) {
  SkillEffect* effect = SkillEffect::create(kind, static_cast<int>(point.x), static_cast<int>(point.y),
                                            kEffectStartDelay, kEffectFrameDelayFactor);
  if (!effect) return;
  addChild(effect, kZEffect);
  effect->attackMonster(animalList);
}

void TutorialsLayer::addNetByCount(int count, int kind, int level) {
  srand48(static_cast<long>(engine::Clock::timeSeconds()));
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int i = 0; i < count; ++i) {
    // A draw from 0 to 1 lands between 10% and 90% of the width and 20% and 80% of the height. A
    // draw of 0.5 in a window 1024 wide gives 409.6 + 102.4 = 512, the middle.
    const float x = AnimalItem::uniformDraw() * win.width * 0.8f + win.width * 0.1f;
    const float y = AnimalItem::uniformDraw() * win.height * 0.6f + win.height * 0.2f;
    addNet(kind, level, x, y, static_cast<float>(i) * kNetBombGap);
  }
}

// One wave is five birds sharing a heading of 180. Row i lies at (i + 2) / 8 of the height, so at
// 768 the rows are 192, 288, 384, 480 and 576, clear of the top and bottom controls.
void TutorialsLayer::createAnimalQuene() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int i = 0; i < kWaveSize; ++i) {
    auto* bird = new AnimalItem(i, 0);
    bird->autorelease();
    bird->initMoveArgs(MOVE_WAY_AXIS, win.width, kWaveRowStep * win.height * static_cast<float>(i + kWaveFirstRow),
                       kWaveSpeed);
    bird->setAngle(kWaveHeading);
    bird->setWorld(this);
    animalList.pushBack(bird);
    addChild(bird, kZBird);
  }
}

bool TutorialsLayer::checkCollision(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                                    const engine::Size& sizeB, float k) {
  // One factor serves both boxes here: 0.8 when a net is tested and 0.4 for a bullet.
  return GameMainLayer::checkCollision(pointA, sizeA, pointB, sizeB, k, k);
}

void TutorialsLayer::addCoin(int value, const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  addChild(FlyCoin::create(point, value, true), kZCoin);
  addFloatNum(value, point + kFloatNumOffset);
}

void TutorialsLayer::addFloatNum(int number, const engine::Vec2& point) {
  if (FloatNum* floating = FloatNum::create(number, kFloatNumSeconds)) {
    floating->setPosition(point);
    addChild(floating, kZCoin);
  }
}

void TutorialsLayer::addFlyEgg(const engine::Vec2& point) { addChild(FlyEgg::create(point, this), kZCoin); }

// Pays for a caught bird. In the double coin practice a second coin with its own number flies up
// 50 to the right and above. The step is tested as well, because double pay lasts until step 6 is
// touched and must not raise that step's progress.
void TutorialsLayer::addFlycoin(int value, const engine::Vec2& point) {
  addCoin(value, point);
  if (!doubleCoinPractice) return;
  addCoin(value, point + kSecondCoinOffset);
  if (stepIndex == kStepDoubleCoins) stepProgress += 1;
}

void TutorialsLayer::stepNets() {
  for (size_t i = 0; i < netList.size(); ++i) {
    Net* net = netList[i];
    if (net->isCanRemove()) {
      vtSweepOut(this, netList, i);
      continue;
    }
    // A net catches once, at the first pass after its check falls due; the flag is cleared below,
    // so birds flying in later are not caught by it.
    if (!net->checkPending) continue;
    // Birds added to the list during the loop are not tested by this net, and the second condition
    // keeps j in range should the list shrink.
    const size_t birds = animalList.size();
    for (size_t j = 0; j < birds && j < animalList.size(); ++j) {
      AnimalItem* bird = animalList[j];
      if (bird->isAnimalDead()) continue;
      if (!checkCollision(net->getPosition(), net->getContentSize(), bird->getPosition(), bird->getContentSize(),
                          kNetBoxScale))
        continue;
      bird->catchAction(true);
      addFlycoin(AnimalItem::coinValueOf(bird->getKind()), bird->getPosition());
      // Catches count only once the practice has begun. Otherwise the progress would leave 0
      // before the tap, and touchBegan would no longer start the step.
      if (stepIndex == kStepNetBomb && stepProgress > 0) stepProgress += 1;
    }
    net->checkPending = false;
  }
}

void TutorialsLayer::stepLights() {
  for (size_t i = 0; i < lightList.size(); ++i) {
    Light* light = lightList[i];
    if (light->isFinished()) {
      vtSweepOut(this, lightList, i);
      continue;
    }
    if (!light->isPending()) continue;
    const size_t birds = animalList.size();
    for (size_t j = 0; j < birds && j < animalList.size(); ++j) {
      AnimalItem* bird = animalList[j];
      // Unlike a net, the beam passes over birds of the egg kind.
      if (bird->isAnimalDead() || bird->getKind() == AnimalItem::kEggKind) continue;
      if (!light->isInLightArea(bird->getPosition())) continue;
      bird->catchAction(true);
      addFlycoin(AnimalItem::coinValueOf(bird->getKind()), bird->getPosition());
      // Same rule as for the nets: hits before the tap leave the progress at 0.
      if (stepIndex == kStepSuperWeapon && stepProgress > 0) stepProgress += 1;
    }
    light->pending = false;
  }
}

// Removes birds that are done or have left the field, moves the live ones and watches for the
// result of the skill steps. Dead birds stay in the list until isCanRemove says so, which is why
// the other loops skip them.
void TutorialsLayer::stepAnimals() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (size_t i = 0; i < animalList.size(); ++i) {
    AnimalItem* bird = animalList[i];
    if (bird->isCanRemove() || bird->isOutofScene(win.width / 2, win.height / 2, fieldRadius)) {
      vtSweepOut(this, animalList, i);
      continue;
    }
    if (bird->isAnimalDead()) continue;
    bird->move();
    // The ice step waits for a frozen bird, the fire step for a burning one. Clearing dragging
    // makes the first such bird count alone, however many the effect has hit.
    if (dragging && ((bird->frozen && stepIndex == kStepIce) || (bird->burning && stepIndex == kStepFire))) {
      stepProgress += 1;
      dragging = false;
    }
  }
}

void TutorialsLayer::stepBullets() {
  for (size_t i = 0; i < bulletList.size(); ++i) {
    Bullet* bullet = bulletList[i];
    if (bullet->isUsed() || bullet->isOutofScene()) {
      vtSweepOut(this, bulletList, i);
      continue;
    }
    if (bullet->isActive()) {
      for (size_t j = 0; j < animalList.size(); ++j) {
        AnimalItem* bird = animalList[j];
        if (bird->isAnimalDead()) continue;
        if (checkCollision(bullet->getPosition(), bullet->getContentSize(), bird->getPosition(), bird->getContentSize(),
                           kBulletBoxScale)) {
          // The net opens where the bullet is and takes kind and level from it, as the cannon may
          // have been changed while the bullet was in flight. The catch itself is left to
          // stepNets.
          addNet(bullet->weaponType, bullet->level, bullet->posX, bullet->posY, 0);
          bullet->used = true;
          // A bullet is spent on the first bird it meets; its net may still catch several.
          break;
        }
      }
    }
    if (!bullet->isUsed()) bullet->move();
  }
}

void TutorialsLayer::gameLoop(float /*dt*/) {
  // Nets are handled before bullets, so a net opened by a bullet in this pass is first looked at
  // in the next one.
  stepNets();
  // After the last net has gone this adds 1 per pass, so the progress gets from 1 to the goal of 2
  // even when no bird was caught.
  if (stepIndex == kStepNetBomb && stepProgress > 0 && netList.empty()) stepProgress += 1;
  stepLights();
  stepAnimals();
  stepBullets();
  // After a wave the counter is set to 0 and raised below, so waves follow each other every
  // kSpawnEvery + 1 passes while the step still has birds.
  if (spawnCounter > kSpawnEvery && stepIndex <= kStepLastWithBirds) {
    createAnimalQuene();
    spawnCounter = 0;
  }
  const int goal = goalOf(stepIndex);
  if (goal > 0 && stepProgress >= goal) {
    // Once the goal is met the step stays for a further kCompletionSteps passes, so that the
    // player sees the result. nextStep then puts the progress back to 0, which stops the count.
    completionCountdown += 1;
    if (completionCountdown > kCompletionSteps) nextStep();
  }
  spawnCounter += 1;
}
