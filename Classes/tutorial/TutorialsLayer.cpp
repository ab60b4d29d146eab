/*
 * Runs the tutorial on screen by joining the script's decisions to the mock-up pictures and a
 * small live practice field. A touch is reduced to two facts, on the element and above the cannon,
 * and the script's answer picks the action: next step, element use, drag, shot or leaving. The
 * timer drives the other path: the field loop reports catches, net and bird movements through the
 * rule callbacks, these raise the script's progress, and its tick then asks for new birds or the
 * next step. Both paths meet in nextStep, the one place that advances the script and rearranges
 * the pictures.
 */
#include "tutorial/TutorialsLayer.h"

#include <cstdlib>

#include "arms/WeaponFactory.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"
#include "field/NetBurst.h"
#include "field/SkillEffect.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

namespace {

constexpr int kStartKind = 0;
constexpr int kStartLevel = 2;
// Has to match the button tapped in the weapon button step: tag 15 stands at index 2 of
// kWeaponButtonTags, so that button is the one of kind 2.
constexpr int kPracticeKind = 2;
constexpr int kSuperWeaponKind = Weapon::kSuperKind;
constexpr float kFieldRadiusOfWidth = 0.75f;

// Practice field: boxes of 0.4 (bullets) and 0.8 (nets) for both sides; waves of five birds, one
// a row from a quarter of the height up, flying left at 4 points a loop step.
constexpr float kNetBoxScale = 0.8f;
constexpr float kBulletBoxScale = 0.4f;
constexpr int kWaveSize = 5;
// Rows 2 to 6 times 0.125 give 0.25 to 0.75 of the height: in a window 768 high the birds fly at
// 192, 288, 384, 480 and 576.
constexpr float kWaveRowStep = 0.125f;
constexpr int kWaveFirstRow = 2;
constexpr float kWaveSpeed = 4.0f;
constexpr float kWaveHeading = 180.0f;
constexpr int kNetBombCount = 20;
const engine::Vec2 kSecondCoinOffset(50, 50);
const engine::Vec2 kFloatNumOffset(40, 0);
constexpr float kFloatNumSeconds = 2.0f;
constexpr float kEffectStartDelay = 0.1f;
constexpr float kEffectFrameDelayFactor = 0.8f;

// A missing text becomes an empty string, so callers never pass null on to the hand's label.
const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}

engine::Vec2 windowCentre() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  return engine::Vec2(win.width / 2, win.height / 2);
}

}  // namespace

bool TutorialsLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setBackKeyEnabled(true);

  tipsLayer = TipsLayer::create();
  if (!tipsLayer) return false;
  tipsLayer->setPosition(engine::Vec2(0, 0));
  addChild(tipsLayer.get(), TutorialMockup::kZOverlay);

  // The hand must exist before the first handTouchTips, which moves it and writes its label.
  handHint = TutorialMockup::buildHand(this);
  handTouchTips(windowCentre(), textOf("help_tips_touch_next"));

  rangeSprite = TutorialMockup::frameSprite("skill_effect_range.png");
  rangeSprite->setVisible(false);
  addChild(rangeSprite.get(), TutorialMockup::kZLifted);

  TutorialMockup::buildBeforeCannon(this);
  setWeapon(kStartKind, kStartLevel);
  TutorialMockup::buildAfterCannon(this);

  fieldRadius = kFieldRadiusOfWidth * win.width;
  engine::Sprite* background = TutorialMockup::fileSprite("game_bg.png");
  background->setPosition(windowCentre());
  addChild(background, TutorialMockup::kZBackground);

  // The seed is the time in whole seconds, so layers built within the same second start the
  // drand48 sequence alike.
  srand48(static_cast<long>(vtGetMillisecond() / 1000));

  TutorialMockup::buildExitMenu(this, this, ENGINE_SEL_SENDER(TutorialsLayer::onExitCallback));
  SoundEngine::sharedEngine()->playMapBg(0);
  return true;
}

void TutorialsLayer::onEnter() {
  engine::Layer::onEnter();
  // The field runs only while the layer is on stage; onExit takes the timer off again, so entering
  // a second time does not depend on an old one.
  schedule(ENGINE_SEL_TIMER(TutorialsLayer::gameLoop), kLoopInterval);
}

void TutorialsLayer::onExit() {
  unschedule(ENGINE_SEL_TIMER(TutorialsLayer::gameLoop));
  engine::Layer::onExit();
}

void TutorialsLayer::leave() {
  // The exit button, the closing tap and the Back key may come in the same frame: the scene
  // switch is asked for once.
  if (left) return;
  // Set before the handler runs, because the handler may replace the scene; a further call then
  // returns at once, and touchBegan claims no more touches.
  left = true;
  if (leaveHandler) {
    leaveHandler();
  } else {
    engine::log("TutorialsLayer: nowhere to go back to");
  }
}

void TutorialsLayer::onExitCallback(engine::RefCounted* /*sender*/) { leave(); }

void TutorialsLayer::onBackKey() { leave(); }

void TutorialsLayer::nextStep() {
  // Read before advance, since the old element still has to be put back. On the first call it is
  // -1, for which getElement gives null.
  const int previous = script.getStep();
  script.advance();
  tipsLayer->setVisible(true);
  rangeSprite->setVisible(false);
  if (engine::Node* old = getElement(previous)) {
    if (previous == kStepBirdsPicture) {
      old->setVisible(false);
    } else {
      // Puts the element back under the dim overlay, from z 7 to z 5; left lifted, it would stay
      // bright beside the next one.
      reorderChild(old, TutorialMockup::kZMockup);
    }
  }

  const int step = script.getStep();
  if (step >= kClosingStep) {
    engine::log("TutorialsLayer: closing state");
    tipsLayer->setVisible(false);
    // No element is lifted in this state, and the script answers the next claimed touch with
    // TOUCH_LEAVE.
    handTouchTips(windowCentre(), textOf("help_tips_end"));
    return;
  }

  engine::Node* element = getElement(step);
  // Without an element, the tip and the hand fall back to the window's centre.
  const engine::Vec2 at = element ? element->getPosition() : windowCentre();
  if (element) reorderChild(element, TutorialMockup::kZLifted);
  if (step < kStepBirdsPicture) {
    tipsLayer->setTipString(step, at);
  } else {
    TutorialMockup::darken(this);
    tipsLayer->setVisible(false);
    if (element) element->setVisible(true);
  }

  // Comes after setTipString because a hand that stands beside the tip is placed from the box of
  // the tip just set.
  TutorialMockup::placeHand(handHint.get(), handOf(step), at, tipsLayer->getTipBox(), textOf("help_tips_touch_next"));
}

void TutorialsLayer::touchHandleByIndex(int step) {
  // Goes first so that the script is already busy or practising when the pictures and the field
  // change. The steps that open or fold something advance from the end callback, the level steps
  // advance at once, and the practice steps wait for the field.
  script.elementUsed();
  switch (step) {
    case kStepProps:
      TutorialMockup::openSkillPanel(this, this, ENGINE_SEL_VOID(TutorialsLayer::touchEndCallback));
      handHint->setVisible(false);
      tipsLayer->setVisible(false);
      break;
    case kStepDoubleCoins:
      tipsLayer->setVisible(false);
      handTouchTips(windowCentre(), textOf("help_tips_fire"));
      break;
    case kStepSuperWeapon:
      tipsLayer->setVisible(false);
      handTouchTips(windowCentre(), textOf("help_tips_fire"));
      setWeapon(kSuperWeaponKind, 0);
      break;
    case kStepNetBomb:
      // The step before left the super weapon in place; this brings the ordinary cannon back.
      setWeapon(kStartKind, kStartLevel);
      tipsLayer->setVisible(false);
      // The practice has begun in elementUsed, so from now on a catch or a loop step that finds
      // the net list empty completes the step.
      addNetByCount(kNetBombCount, 0, 0);
      break;
    case kStepLevelDown:
    case kStepLevelUp:
      // The level is worked out from the cannon's present one, and setWeapon keeps the same weapon
      // object because the kind does not change.
      setWeapon(getWeaponKind(),
                step == kStepLevelUp ? Weapon::levelAbove(getWeaponLevel()) : Weapon::levelBelow(getWeaponLevel()));
      nextStep();
      break;
    case kStepCannon:
      tipsLayer->setVisible(false);
      handHint->setVisible(false);
      TutorialMockup::openWeaponFan(this, this, ENGINE_SEL_VOID(TutorialsLayer::showWeaponEndCallback));
      break;
    case kStepWeaponButton:
      tipsLayer->setVisible(false);
      handHint->setVisible(false);
      TutorialMockup::foldWeaponFan(this, this, ENGINE_SEL_VOID(TutorialsLayer::hindWeaponEndCallback));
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
  script.setBusy(false);
}

void TutorialsLayer::handTouchTips(const engine::Vec2& point, const char* text) {
  TutorialMockup::pointHand(handHint.get(), point, text);
}

void TutorialsLayer::handDDragTips(const engine::Vec2& point) { TutorialMockup::swipeHand(handHint.get(), point); }

void TutorialsLayer::setWeapon(int kind, int level) {
  const engine::Vec2 at = TutorialMockup::cannonPlace();
  // A new weapon is built only for another kind; for the same kind just the level changes. If none
  // can be built, the old cannon stays as it was.
  if (!weapon || weapon->getWeaponType() != kind) {
    Weapon* built = vtNewWeapon(kind);
    if (!built) {
      engine::log("TutorialsLayer: no weapon kind %d", kind);
      return;
    }
    built->autorelease();
    built->setWorld(this);
    built->setPractice(true);
    built->setPosition(at);
    int z = TutorialMockup::kZMockup;
    if (weapon) {
      // The time of the last shot and the z-order are read before the old weapon goes: the first
      // keeps a change of weapon from shortening the firing gap, the second keeps a lifted cannon
      // above the overlay.
      built->setLastFireMs(weapon->getLastFireMs());
      z = weapon->getZOrder();
      weapon->removeFromParentAndCleanup(true);
    }
    weapon = built;
    // The tag makes whichever weapon is current the element of the cannon step, so getElement
    // finds it after a change too.
    addChild(weapon.get(), z, kStepCannon);
  }
  weapon->showLevel(level);
  TutorialMockup::popCannon(this, weapon.get());
}

void TutorialsLayer::fire(float x, float y) {
  if (weapon->isTooSoon(vtGetMillisecond())) return;
  weapon->fire(x, y);
}

bool TutorialsLayer::touchBegan(engine::Touch* touch) {
  if (left) return false;
  const engine::Vec2 p = touch->getLocation();
  // The element's box: its content size centred on its position (scale and rotation aside).
  engine::Node* element = getElement(script.getStep());
  bool inside = false;
  if (element) {
    const engine::Size size = element->getContentSize();
    // An element of 80 by 60 at (400, 100) gets its corner at (360, 70) and so takes touches up to
    // (440, 130).
    const engine::Vec2 corner = element->getPosition() - engine::Vec2(size.width / 2, size.height / 2);
    inside = engine::Rect(corner.x, corner.y, size.width, size.height).containsPoint(p);
  }
  // Returning false lets a touch during an animation pass to others, while each other answer
  // claims it, even when nothing happens, so that its moves and its end arrive here as well.
  switch (script.touchBegan(inside, p.y > weapon->getPositionY())) {
    case TutorialScript::TOUCH_NOT_CLAIMED:
      return false;
    case TutorialScript::TOUCH_NEXT_STEP:
      nextStep();
      break;
    case TutorialScript::TOUCH_LEAVE:
      onExitCallback(this);
      break;
    case TutorialScript::TOUCH_USE_ELEMENT:
      touchHandleByIndex(script.getStep());
      break;
    case TutorialScript::TOUCH_START_DRAG:
      touchHandleByIndex(script.getStep());
      tipsLayer->setVisible(false);
      script.dragStarted();
      [[fallthrough]];
    case TutorialScript::TOUCH_SHOW_RANGE:
      // The element cannot be null here: both answers that lead to this line require a touch
      // inside its box.
      rangeSprite->setPosition(element->getPosition());
      rangeSprite->setVisible(true);
      break;
    case TutorialScript::TOUCH_FIRE:
      fire(p.x, p.y);
      break;
    case TutorialScript::TOUCH_NOTHING:
      break;
  }
  return true;
}

void TutorialsLayer::touchMoved(engine::Touch* touch) {
  if (script.isDragging()) rangeSprite->setPosition(touch->getLocation());
}

void TutorialsLayer::touchEnded(engine::Touch* touch) {
  if (!script.isDragging()) return;
  // The effect kind is the skill's index: step 6 gives 1 and step 7 gives 2. The effect strikes
  // the birds first, then dropped sets the progress to 1, and a struck bird seen moving in a later
  // loop step brings it to 2. If none was struck, the drag is still on and the next touch that
  // ends drops the skill again.
  addAEffect(script.getStep() - kFirstSkillStep, touch->getLocation());
  rangeSprite->setVisible(false);
  script.dropped();
  tipsLayer->setVisible(false);
}

void TutorialsLayer::addBullet(int kind, int level, float x, float y, float rotation, float delay) {
  loop.addBullet(kind, level, x, y, rotation, delay, kZBullet);
}

void TutorialsLayer::addNet(int kind, int level, float x, float y, float delay) {
  loop.addNet(kind, level, x, y, delay, kZNet);
}

void TutorialsLayer::addLight(const engine::Vec2& point, float rotation) { loop.addLight(point, rotation, kZLight); }

void TutorialsLayer::addAEffect(int kind, const engine::Vec2& point) {
  SkillEffect* effect = SkillEffect::create(kind, static_cast<int>(point.x), static_cast<int>(point.y),
                                            kEffectStartDelay, kEffectFrameDelayFactor);
  if (!effect) return;
  addChild(effect, kZEffect);
  // The birds are struck once, at the drop; those that arrive in a later wave are not in the list
  // yet.
  effect->attackMonster(animalList);
}

void TutorialsLayer::addNetByCount(int count, int kind, int level) { vtAddNetBurst(this, count, kind, level); }

void TutorialsLayer::createAnimalQuene() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int i = 0; i < kWaveSize; ++i) {
    auto* bird = new AnimalItem(i, 0);
    bird->autorelease();
    // Each wave has one bird of each kind 0 to 4, the kind also choosing the row, and all start at
    // the right edge.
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
  return vtBoxesHit(pointA, sizeA, pointB, sizeB, k, k);
}

void TutorialsLayer::addCoin(int value, const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  addChild(FlyCoin::create(point, value, true), kZCoin);
  addFloatNum(value, point + kFloatNumOffset);
}

void TutorialsLayer::addFloatNum(int number, const engine::Vec2& point) {
  if (FloatNum* floating = FloatNum::create(number, kFloatNumSeconds)) {
    const engine::Size win = engine::Director::instance()->getWinSize();
    floating->setPosition(FloatNum::findFreeSpot(this, floating, point, engine::Rect(0, 0, win.width, win.height)));
    addChild(floating, kZCoin);
  }
}

void TutorialsLayer::addFlyEgg(const engine::Vec2& point) { addChild(FlyEgg::create(point, this), kZCoin); }

void TutorialsLayer::addFlycoin(int value, const engine::Vec2& point) {
  addCoin(value, point);
  // The double coins stay on from the use of their element until the ice skill is used, so catches
  // in between pay twice too; the script counts them only in its own step.
  if (!script.isDoubleCoinPractice()) return;
  addCoin(value, point + kSecondCoinOffset);
  script.coinsDoubled();
}

FieldRules::BoxScales TutorialsLayer::boxScales() const {
  return {kNetBoxScale, kNetBoxScale, kBulletBoxScale, kBulletBoxScale};
}

// Shared by nets and beams: the bird is caught without any chance being rolled, and its kind sets
// the coin value. The coins go through addFlycoin, so a catch by either can complete the
// double-coin step.
void TutorialsLayer::catchForPractice(AnimalItem& bird) {
  bird.catchAction(true);
  addFlycoin(AnimalItem::coinValueOf(bird.getKind()), bird.getPosition());
}

void TutorialsLayer::netHits(Net& /*net*/, AnimalItem& bird) {
  // A single catch may report twice, here and through coinsDoubled, but each report counts only in
  // its own step, so the progress rises once.
  catchForPractice(bird);
  script.birdCaughtByNet();
}

void TutorialsLayer::beamHits(Light& /*light*/, AnimalItem& bird) {
  catchForPractice(bird);
  script.birdCaughtByBeam();
}

void TutorialsLayer::netsStepped() { script.netsStepped(netList.empty()); }

void TutorialsLayer::birdMoved(AnimalItem& bird) { script.birdMoved(bird.frozen, bird.burning); }

bool TutorialsLayer::birdHasLeft(const AnimalItem& bird) const {
  const engine::Vec2 centre = windowCentre();
  // In a window of 1024 by 768 the limit is 768 points from the centre. A new bird starts at most
  // about 547 away, so it is inside the field when it appears.
  return bird.isOutofScene(centre.x, centre.y, fieldRadius);
}

void TutorialsLayer::gameLoop(float /*dt*/) {
  // The field moves first so that this step's catches are already counted when tick compares the
  // progress with the goal. New birds join afterwards and first move in the next loop step.
  loop.step();
  const TutorialScript::Tick tick = script.tick();
  if (tick.spawnWave) createAnimalQuene();
  if (tick.stepDone) nextStep();
}
