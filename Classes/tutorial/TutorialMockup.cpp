/*
 * Builds a still picture of the game's screen on a layer passed in and animates the parts that the
 * tutorial explains. The build methods tag the nodes that are needed later, and the animating
 * methods find them again by tag, so building has to come first; a node that is not found is
 * skipped. Positions are given on a 1024 x 768 layout or as fractions of the window. The panel and
 * fan animations report their end by calling `done` on `target`, which lets the caller chain the
 * next step.
 */
#include "tutorial/TutorialMockup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "services/ParticleEffects.h"
#include "services/VTMath.h"
#include "services/VTTextManager.h"

namespace {

// Positions on the 1024 x 768 reference layout.
constexpr float kRefW = 1024.0f;
constexpr float kRefH = 768.0f;
constexpr float kTopRowY = 710.0f;
constexpr float kCircleX = 70.0f;
constexpr float kEggY = 550.0f;
constexpr float kCameraX = 740.0f;
constexpr float kClockX = 840.0f;
constexpr float kPropsX = 954.0f;
// The skills hang 96 units apart, starting 96 below the props button at 710.
constexpr float kSkillY[TutorialSteps::kSkillCount] = {614.0f, 518.0f, 422.0f, 326.0f, 230.0f};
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
constexpr float kCannonX = 0.5f;
constexpr float kCannonY = 0.1f;
// The exit button in the top row between the title circle's plates and the camera: no tip's
// text reaches there, and no element stands there.
constexpr float kExitX = 368.0f;
constexpr float kUpperHandY = 0.75f;
constexpr int kGoldDigits = 7;
constexpr int kDigitGlyphs = 10;
constexpr float kHalfPercent = 50.0f;
constexpr float kBadgeReference = 110.0f;
constexpr float kTitleScale = 0.8f;
// Also the bound for reading kWeaponButtonTags, so a new kind needs a tag there and a weapon_icon
// picture.
constexpr int kWeaponKinds = 5;
const engine::Color4B kDarkColour(20, 20, 20, 200);
// The elements that are not steps of their own.
constexpr int kEggButton = 1;
// These numbers share the layer's tags with the step constants of TutorialSteps. A value used
// twice would make getChildByTag() ambiguous.
constexpr int kCamera = 2;
constexpr int kClock = 3;
constexpr int kGoldButton = 10;
constexpr int kGoldCounter = 11;
constexpr int kPowerBar = 16;

// The cannon pops in from a fifth of its size with a burst of stars.
constexpr float kCannonPopScale = 0.2f;
constexpr float kCannonPopTime = 0.8f;
constexpr const char* kChangeWeaponTexture = "star3.png";

// Hand and circle.
constexpr float kHandLabelSize = 20.0f;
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

engine::Size winSize() { return engine::Director::instance()->getWinSize(); }

// Stretches each axis on its own, so the layout fills windows of other proportions. In an 800 x
// 480 window the clock's (840, 710) becomes (656.25, 443.75).
engine::Vec2 ref(float x, float y) {
  const engine::Size win = winSize();
  return engine::Vec2(x / kRefW * win.width, y / kRefH * win.height);
}

// Turns a missing text into an empty string, so the result can go straight into a label.
const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}

// A number label on a picture of ten equal digit glyphs, the first one "0".
engine::Node* digitLabel(const char* text, const char* picture) {
  // The sprite is made only to measure the picture: 200 wide gives glyphs of 20. The division
  // drops a remainder, so the width should be a multiple of ten.
  int glyphW = 0, glyphH = 0;
  if (engine::Sprite* digits = engine::Sprite::create(picture)) {
    glyphW = static_cast<int>(digits->getContentSize().width) / kDigitGlyphs;
    glyphH = static_cast<int>(digits->getContentSize().height);
  } else {
    engine::log("TutorialsLayer: missing picture %s", picture);
  }
  // The atlas starts at '0' and holds ten glyphs, so the text may contain digits only. If no label
  // can be made, an empty node takes its place and callers can still position it.
  if (engine::LabelAtlas* label = engine::LabelAtlas::create(text, picture, glyphW, glyphH, '0')) {
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
  }
  return engine::Node::create();
}

// A bar that fills from the left, at half.
engine::Node* halfBar(const char* frame) {
  engine::ProgressTimer* bar = engine::ProgressTimer::create(TutorialMockup::frameSprite(frame));
  if (!bar) return engine::Node::create();
  bar->setType(engine::ProgressTimer::Type::Bar);
  // The midpoint at x 0 pins the left edge, and the change rate of (1, 0) lets the percentage
  // alter the width while the height stays full.
  bar->setMidpoint(engine::Vec2(0.f, 0.5f));
  bar->setBarChangeRate(engine::Vec2(1.f, 0.f));
  bar->setPercentage(kHalfPercent);
  return bar;
}

// Returns the sprite already added to the layer, so that callers can hide or shrink it, or hang
// children on it.
engine::Sprite* addPicture(engine::Layer* layer, const char* frame, const engine::Vec2& at, int tag) {
  engine::Sprite* sprite = TutorialMockup::frameSprite(frame);
  sprite->setPosition(at);
  layer->addChild(sprite, TutorialMockup::kZMockup, tag);
  return sprite;
}

// The title circle with its plates, experience bar, level number and title.
void buildTitleCircle(engine::Layer* layer) {
  engine::Sprite* circle = addPicture(layer, "level_bar_bg.png", ref(kCircleX, kTopRowY), 0);
  // The parts of the circle are its children and are placed by fractions of its size, so they keep
  // their arrangement with a picture of another size.
  const float w = circle->getContentSize().width, h = circle->getContentSize().height;
  engine::Sprite* namePlate = TutorialMockup::frameSprite("level_name_bg.png");
  namePlate->setAnchorPoint(engine::Vec2(0, 0.5f));
  namePlate->setPosition(engine::Vec2(0.5f * w, 0.7f * h));
  circle->addChild(namePlate, -1);
  engine::Sprite* levelPlate = TutorialMockup::frameSprite("level_bg.png");
  levelPlate->setAnchorPoint(engine::Vec2(0, 0.5f));
  levelPlate->setPosition(engine::Vec2(0.5f * w, 0.3f * h));
  circle->addChild(levelPlate, -1);
  engine::Node* expBar = halfBar("level_bar.png");
  expBar->setAnchorPoint(engine::Vec2(0, 0.5f));
  expBar->setPosition(engine::Vec2(0.96f * w, 0.3f * h));
  circle->addChild(expBar);
  engine::Node* level = digitLabel("00", "game_level_num.png");
  level->setPosition(engine::Vec2(0.5f * w, 0.5f * h));
  // Fits the number to the circle: 110 wide gives scale 1, 55 gives 0.5. The title below uses the
  // same ratio times 0.8, so 0.4 for a circle of 55.
  level->setScale(w / kBadgeReference);
  circle->addChild(level);
  if (engine::LabelBMFont* title = engine::LabelBMFont::create(textOf("level_title_0"), "font_prop.fnt")) {
    title->setPosition(engine::Vec2(1.5f * w, 0.7f * h));
    title->setScale(kTitleScale * w / kBadgeReference);
    circle->addChild(title);
  } else {
    engine::log("TutorialsLayer: font font_prop.fnt missing");
  }
}

// Seven cells of "9" running leftwards from the node's origin.
void buildGoldCounter(engine::Layer* layer) {
  engine::Node* gold = engine::Node::create();
  gold->setPosition(ref(kGoldCounterX, kBottomRowY));
  layer->addChild(gold, TutorialMockup::kZMockup, kGoldCounter);
  const float cell = TutorialMockup::frameSprite("gold_num_bg.png")->getContentSize().width;
  for (int i = 0; i < kGoldDigits; ++i) {
    // The node's origin is the centre of the rightmost cell. With cells 40 wide, the seven stand
    // at 0, -40 and so on to -240.
    const engine::Vec2 at(-static_cast<float>(i) * cell, 0);
    engine::Sprite* back = TutorialMockup::frameSprite("gold_num_bg.png");
    back->setPosition(at);
    gold->addChild(back);
    engine::Node* nine = digitLabel("9", "game_gold_num.png");
    nine->setPosition(at);
    gold->addChild(nine);
  }
}

// Runs `action` on `node`, followed by a wait and `done` on `target` when `last`.
void runEndingWith(engine::Node* node, engine::ActionInterval* action, bool last, engine::RefCounted* target,
                   engine::SelVoid done) {
  // The caller sets `last` for one node of a group, so `done` runs once and not once per node.
  if (!last) {
    node->runAction(action);
    return;
  }
  node->runAction(engine::Sequence::create(
      {action, engine::DelayTime::create(kFanEndWait), engine::CallFunc::create(target, done)}));
}

// Each kind takes a little longer than the one before: 0.5, 0.55, 0.6, 0.65 and 0.7 seconds. The
// last button is therefore the slowest, and a callback after it finds the others at rest.
float fanSeconds(int kind) { return kFanBaseTime + kFanTimeStep * static_cast<float>(kind); }

}  // namespace

// Callers use the result at once, without a null test, so a missing frame is logged and replaced
// by an empty sprite. The rest of the screen is then still built.
engine::Sprite* TutorialMockup::frameSprite(const char* name) {
  if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) return sprite;
  engine::log("TutorialsLayer: missing frame %s", name);
  return engine::Sprite::create();
}

// Like frameSprite(), but loads a picture file of its own instead of a named sprite frame.
engine::Sprite* TutorialMockup::fileSprite(const char* file) {
  if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
  engine::log("TutorialsLayer: missing picture %s", file);
  return engine::Sprite::create();
}

// The common point for the star burst, the centre of the weapon fan and the place it folds back
// to. In an 800 x 480 window this is (400, 48).
engine::Vec2 TutorialMockup::cannonPlace() {
  const engine::Size win = winSize();
  return engine::Vec2(kCannonX * win.width, kCannonY * win.height);
}

engine::Vec2 TutorialMockup::exitPlace() { return ref(kExitX, kTopRowY); }

// Leaves the skill panel and the skill buttons in their closed state, with scale 0, for
// openSkillPanel() to unfold. They have to be tagged here, since that method reaches them by tag
// alone.
void TutorialMockup::buildBeforeCannon(engine::Layer* layer) {
  const engine::Size win = winSize();
  buildTitleCircle(layer);
  addPicture(layer, "btn_egg_nor.png", ref(kCircleX, kEggY), kEggButton);

  engine::Sprite* panel = frameSprite("prop_bg.png");
  // The anchor sits near the panel's top edge and is placed on the props button, so the panel
  // unrolls downwards as its y scale grows. A panel 500 high reaches 20 above the button and 480
  // below it.
  panel->setAnchorPoint(engine::Vec2(0.5f, kPanelAnchorY));
  panel->setPosition(ref(kPropsX, kTopRowY));
  panel->setScaleY(0);
  layer->addChild(panel, 0, kSkillPanelTag);

  addPicture(layer, "btn_camera_nor.png", ref(kCameraX, kTopRowY), kCamera);
  engine::Sprite* clock = addPicture(layer, "clock.png", ref(kClockX, kTopRowY), kClock);
  engine::Node* seconds = digitLabel("60", "time_num.png");
  seconds->setPosition(engine::Vec2(0.48f * clock->getContentSize().width, 0.48f * clock->getContentSize().height));
  clock->addChild(seconds);

  addPicture(layer, "btn_prop_nor.png", ref(kPropsX, kTopRowY), TutorialSteps::kStepProps);
  for (int i = 0; i < TutorialSteps::kSkillCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "btn_prop_%d_nor.png", i);
    // The tag is the skill's step number, the same sum that openSkillPanel() uses to find the
    // button.
    addPicture(layer, name, ref(kPropsX, kSkillY[i]), TutorialSteps::kFirstSkillStep + i)->setScale(0);
  }

  engine::Sprite* bottomBar = fileSprite("game_bottom_bar.png");
  bottomBar->setAnchorPoint(engine::Vec2(0.5f, 0));
  bottomBar->setPosition(engine::Vec2(win.width / 2, 0));
  layer->addChild(bottomBar, kZMockup);

  addPicture(layer, "btn_gold_nor.png", ref(kGoldButtonX, kGoldButtonY), kGoldButton);
  buildGoldCounter(layer);
  addPicture(layer, "btn_reduce_nor.png", ref(kLevelDownX, kBottomRowY), TutorialSteps::kStepLevelDown);
  addPicture(layer, "btn_plus_nor.png", ref(kLevelUpX, kBottomRowY), TutorialSteps::kStepLevelUp);
}

void TutorialMockup::buildAfterCannon(engine::Layer* layer) {
  const engine::Size win = winSize();
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Sprite* button = frameSprite("btn_weapon_exchange_nor.png");
    char icon[32];
    std::snprintf(icon, sizeof icon, "weapon_icon_%d.png", kind);
    engine::Sprite* picture = frameSprite(icon);
    picture->setPosition(engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    button->addChild(picture);
    // The buttons wait at the middle of the bottom edge, hidden and at scale 0. openWeaponFan()
    // makes them visible and moves them out from there.
    button->setPosition(engine::Vec2(win.width / 2, 0));
    button->setVisible(false);
    button->setScale(0);
    layer->addChild(button, kZOverlay, kWeaponButtonTags[kind]);
  }

  // Only the bar itself gets a usable tag; its background is never looked up.
  addPicture(layer, "power_bar_bg.png", ref(kPowerBarX, kBottomRowY), engine::Node::kInvalidTag);
  engine::Node* power = halfBar("power_bg.png");
  power->setPosition(ref(kPowerBarX, kBottomRowY));
  layer->addChild(power, kZMockup, kPowerBar);

  addPicture(layer, "help_birds.png", engine::Vec2(win.width / 2, win.height / 2), TutorialSteps::kStepBirdsPicture)
      ->setVisible(false);

  // A picture only: the tutorial has no pause.
  addPicture(layer, "btn_pause_nor.png", ref(kPauseX, kPauseY), engine::Node::kInvalidTag);
}

// Gathers circle, hand, plate and label under one node whose origin is the spot pointed at.
// pointHand() can then move them together and change each one by its tag.
engine::Node* TutorialMockup::buildHand(engine::Layer* layer) {
  engine::Node* handHint = engine::Node::create();
  handHint->addChild(frameSprite("circle.png"), 0, kCircleTag);
  engine::Sprite* hand = frameSprite("hand.png");
  // This point of the picture lies on the node's origin. A hand of 100 x 100 then spans x -20 to
  // 80 and y -78 to 22.
  hand->setAnchorPoint(engine::Vec2(0.2f, 0.78f));
  handHint->addChild(hand, 0, kHandTag);
  // The hand's text is often over the white bubble: a dark plate behind it keeps it readable.
  if (engine::ColorLayer* plate = engine::ColorLayer::create(kHandPlateColour, 0, 0)) {
    plate->setVisible(false);
    handHint->addChild(plate, 0, kHandPlateTag);
  }
  if (engine::LabelTTF* label = engine::LabelTTF::create("", "", kHandLabelSize)) {
    label->setHorizontalAlignment(engine::TextAlignment::Left);
    // One hand height below the origin puts the text under the hand picture, which ends at 0.78 of
    // its height.
    label->setPosition(engine::Vec2(0, -hand->getContentSize().height));
    handHint->addChild(label, 0, kHandLabelTag);
  }
  layer->addChild(handHint, kZHand);
  return handHint;
}

void TutorialMockup::buildExitMenu(engine::Layer* layer, engine::RefCounted* target, engine::SelSender selector) {
  engine::MenuItemSprite* item = engine::MenuItemSprite::create(frameSprite("teach_btn_bg_nor.png"),
                                                                frameSprite("teach_btn_bg_dow.png"), target, selector);
  engine::Menu* menu = engine::Menu::create();
  if (!item || !menu) {
    engine::log("TutorialsLayer: the exit button could not be built");
    return;
  }
  // Both the picture's name and its frame depend on the language. The string is kept in a variable
  // so that c_str() stays valid while the sprite is made.
  const std::string wordName = vtGetLocalizedString("btn_str_exit.png");
  engine::Sprite* word = frameSprite(wordName.c_str());
  word->setPosition(engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
  item->addChild(word);
  item->setPosition(exitPlace());
  // With the menu at the layer's origin, the item's position is also its position in the layer, as
  // exitPlace() expects.
  menu->setPosition(engine::Vec2(0, 0));
  menu->addChild(item);
  layer->addChild(menu, kZLifted);
}

void TutorialMockup::darken(engine::Layer* layer) {
  const engine::Size win = winSize();
  // Each call adds another sheet, so take the old one away by kDarkLayerTag before darkening
  // again, or the two add up.
  if (engine::ColorLayer* dark = engine::ColorLayer::create(kDarkColour, win.width, win.height))
    layer->addChild(dark, kZOverlay, kDarkLayerTag);
}

// Shrinks the cannon first, so that it has something to grow from; the back-out easing carries it
// a little past full size before it settles at 1. The stars burst at cannonPlace(), not at the
// node's own position, so the cannon should already stand there.
void TutorialMockup::popCannon(engine::Layer* layer, engine::Node* cannon) {
  cannon->setScale(kCannonPopScale);
  cannon->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kCannonPopTime, 1)));
  if (ParticleChangeWeapon* stars = ParticleChangeWeapon::create()) {
    stars->setTexture(engine::TextureCache::instance()->addImage(kChangeWeaponTexture));
    stars->setPositionType(engine::ParticleSystem::PositionType::Free);
    // Lets the burst leave the layer by itself when it ends, as no pointer to it is kept.
    stars->setAutoRemoveOnFinish(true);
    stars->setPosition(cannonPlace());
    layer->addChild(stars);
  }
}

// Sets the whole group up afresh: text and plate, position, pulsing circle, resting hand. It can
// be called again at any time, because it first stops the actions left from the call before.
void TutorialMockup::pointHand(engine::Node* handHint, const engine::Vec2& point, const char* text) {
  auto* label = dynamic_cast<engine::LabelTTF*>(handHint->getChildByTag(kHandLabelTag));
  if (label) label->setString(text ? text : "");
  if (engine::Node* plate = handHint->getChildByTag(kHandPlateTag)) {
    // Null and empty text both hide the plate, which would otherwise show as a bare dark patch.
    const bool shown = label && text && *text;
    plate->setVisible(shown);
    if (shown) {
      // Read after setString(), since the size follows the new text. A label of 100 x 24 gets a
      // plate of 112 x 36, whose lower left corner lies (56, 18) left of and below the label's
      // centre.
      const engine::Size size = label->getContentSize();
      plate->setContentSize(engine::Size(size.width + 2 * kHandPlatePadding, size.height + 2 * kHandPlatePadding));
      plate->setPosition(label->getPosition() -
                         engine::Vec2(size.width / 2 + kHandPlatePadding, size.height / 2 + kHandPlatePadding));
    }
  }
  handHint->setPosition(point);
  handHint->setVisible(true);
  if (engine::Node* circle = handHint->getChildByTag(kCircleTag)) {
    // The pulse repeats forever, so without this each call would add one more and they would fight
    // over the scale. The new loop starts from the small size, to which its second half returns
    // every 0.6 seconds.
    circle->stopAllActions();
    circle->setScale(kCircleSmall);
    circle->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kCircleGrowTime, 1), engine::ScaleTo::create(kCircleShrinkTime, kCircleSmall)})));
  }
  if (engine::Node* hand = handHint->getChildByTag(kHandTag)) {
    hand->stopAllActions();
    // A swipe may have been stopped midway, up to 200 to the left, so the hand is put back on the
    // point.
    hand->setPosition(engine::Vec2(0, 0));
  }
}

void TutorialMockup::swipeHand(engine::Node* handHint, const engine::Vec2& point) {
  // Has to come before the swipe starts, because pointHand() stops the hand's actions. The null
  // text hides the plate.
  pointHand(handHint, point, nullptr);
  if (engine::Node* hand = handHint->getChildByTag(kHandTag))
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(kSwipeTime, engine::Vec2(-kSwipe, 0)),
                                  engine::MoveBy::create(kSwipeBackTime, engine::Vec2(kSwipe, 0))})));
}

// Centres the hand in the wider strip beside the tip, at half the window's height. In a window 800
// wide, a tip from 100 to 500 leaves 100 on the left and 300 on the right, so x is 650. Equal
// strips choose the right one, and a tip reaching past an edge counts as no room there.
engine::Vec2 TutorialMockup::besideTip(const engine::Rect& tip) {
  const engine::Size win = winSize();
  const float leftRoom = std::max(0.f, tip.getMinX());
  const float rightRoom = std::max(0.f, win.width - tip.getMaxX());
  const float x = rightRoom >= leftRoom ? win.width - rightRoom / 2 : leftRoom / 2;
  return engine::Vec2(x, win.height / 2);
}

// `element` matters only for the two places at the element, `tip` only for the place beside it.
// The tap text appears where the hand stands free of the element; at the element and while
// dragging there is none.
void TutorialMockup::placeHand(engine::Node* hand, TutorialSteps::HandPlace place, const engine::Vec2& element,
                               const engine::Rect& tip, const char* tapText) {
  const engine::Size win = winSize();
  switch (place) {
    case TutorialSteps::HAND_BESIDE_TIP:
      pointHand(hand, besideTip(tip), tapText);
      break;
    case TutorialSteps::HAND_AT_ELEMENT:
      pointHand(hand, element, nullptr);
      break;
    case TutorialSteps::HAND_DRAG_FROM_ELEMENT:
      swipeHand(hand, element);
      break;
    case TutorialSteps::HAND_HIDDEN:
      // Hides the whole group; the next pointHand() or swipeHand() shows it again.
      hand->setVisible(false);
      break;
    case TutorialSteps::HAND_UPPER:
      pointHand(hand, engine::Vec2(0.5f * win.width, kUpperHandY * win.height), tapText);
      break;
    case TutorialSteps::HAND_CENTRE:
      pointHand(hand, engine::Vec2(win.width / 2, win.height / 2), tapText);
      break;
  }
}

// Starts three animations at once. `done` hangs on the props button and comes after 0.2 + 0.6 +
// 0.5 = 1.3 seconds. By then the panel (1 second) and the last skill (4 x 0.15 wait + 0.15 pop =
// 0.75 seconds) have finished. Keep that margin when changing the times.
void TutorialMockup::openSkillPanel(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done) {
  if (engine::Node* props = layer->getChildByTag(TutorialSteps::kStepProps))
    props->runAction(engine::Sequence::create(
        {engine::RotateBy::create(kPropsTurnTime, kPropsTurn), engine::DelayTime::create(kPropsWait1),
         engine::DelayTime::create(kPropsWait2), engine::CallFunc::create(target, done)}));
  if (engine::Node* panel = layer->getChildByTag(kSkillPanelTag))
    panel->runAction(engine::ScaleTo::create(kPanelOpenTime, 1, 1));
  for (int i = 0; i < TutorialSteps::kSkillCount; ++i) {
    if (engine::Node* skill = layer->getChildByTag(TutorialSteps::kFirstSkillStep + i))
      skill->runAction(
          engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i) * kSkillPopGap),
                                    engine::EaseBackOut::create(engine::ScaleTo::create(kSkillPopTime, 1))}));
  }
}

void TutorialMockup::openWeaponFan(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done) {
  const engine::Size win = winSize();
  // Scaled by the window's height alone and used for both axes, so the arc stays round in any
  // proportions. At a height of 480 the radius is 160.
  const float radius = kFanRadius * win.height / kRefH;
  const engine::Vec2 centre = cannonPlace();
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Node* button = weaponButton(layer, kind);
    // A button that is not found is passed over. `done` belongs to the last kind, so that button
    // must exist for the caller to hear of the end.
    if (!button) continue;
    const float d = fanSeconds(kind);
    // The kinds stand at 10, 50, 90, 130 and 170 degrees, from right to left over the cannon. In
    // an 800 x 480 window kind 2, at 90 degrees, ends at (400, 208).
    const float a = (kFanAngleStep * static_cast<float>(kind) + kFanBaseAngle) * kVTPi / 180.0f;
    const engine::Vec2 target_(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    button->setVisible(true);
    runEndingWith(button,
                  engine::EaseBackOut::create(
                      engine::Spawn::create({engine::MoveTo::create(d, target_), engine::RotateTo::create(d, kFanTurn),
                                             engine::ScaleTo::create(d, 1)})),
                  kind == kWeaponKinds - 1, target, done);
  }
}

// Runs the fan backwards into the cannon with the same times, so `done` comes after 0.7 + 0.5 =
// 1.2 seconds. The buttons end at scale 0 and are not set invisible, and openWeaponFan() can bring
// them out again from there.
void TutorialMockup::foldWeaponFan(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done) {
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    engine::Node* button = weaponButton(layer, kind);
    if (!button) continue;
    const float d = fanSeconds(kind);
    runEndingWith(button,
                  engine::EaseBackIn::create(
                      engine::Spawn::create({engine::MoveTo::create(d, cannonPlace()),
                                             engine::RotateTo::create(d, kFanTurn), engine::ScaleTo::create(d, 0)})),
                  kind == kWeaponKinds - 1, target, done);
  }
}

engine::Node* TutorialMockup::weaponButton(const engine::Layer* layer, int kind) {
  // Keeps the index inside the tag table. The result is also null when the layer has no such
  // button, so callers must test it.
  if (kind < 0 || kind >= kWeaponKinds) return nullptr;
  return layer->getChildByTag(kWeaponButtonTags[kind]);
}
