/*
 * Builds the field's scenery, drives its loop and turns requests from weapons, birds and the HUD
 * into child nodes. Each gameLoop step lets the FieldLoop move and test the objects; the loop
 * reports back through the FieldRules overrides here, which decide what a hit does and when a bird
 * has left. Spawning follows in the same step and depends on animalCount and queueShowMode. The
 * field circle computed in init serves the leave test, so init must have run before the first
 * step.
 */
#include "field/GameMainLayer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldLoop.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"
#include "field/Light.h"
#include "field/Net.h"
#include "field/NetBurst.h"
#include "field/SkillEffect.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"

namespace {

constexpr const char* kMapBackgrounds[GameMainLayer::kMapCount] = {"game_bg.png", "game_bg.png", "game_bg.png"};
const char* const kBottomBarPicture = "game_bottom_bar.png";
const char* const kWaterParticles = "dot.plist";

// Bottom-bar moves: 0.5 s with back-in easing, out to a quarter of the height below the window.
constexpr float kBarMoveSeconds = 0.5f;
constexpr float kBarHiddenHeightFraction = 0.25f;

// Box scales of the hit tests.
constexpr float kNetBoxScale = 0.85f;
constexpr float kBulletBoxScale = 0.9f;
constexpr float kBirdUnderBulletBoxScale = 0.45f;

// The field circle's radius is three quarters of the window width.
constexpr float kFieldRadiusOfWidth = 3 * 0.25f;

// Arguments of the skill effects the field drops.
constexpr float kEffectStartDelay = 0.1f;
constexpr float kEffectFrameDelayFactor = 0.8f;
// Coins of one catch are staggered by (20, 50) px; the number floats 40 px to the right.
const engine::Vec2 kCoinStagger(20, 50);
const engine::Vec2 kFloatNumOffset(40, 0);
constexpr float kFloatNumSeconds = 2.0f;

// Falls back to an empty sprite, so callers can place and add the result without a null check.
engine::Sprite* spriteFromFile(const char* file) {
  engine::Sprite* s = engine::Sprite::create(file);
  if (!s) {
    engine::log("GameMainLayer: missing picture %s, drawn empty", file);
    s = engine::Sprite::create();
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Water

WaterLayer* WaterLayer::create() {
  // Until autorelease the layer belongs to this function alone, which is why a failed init deletes
  // it directly.
  auto* layer = new WaterLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool WaterLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (engine::ParticleSystemQuad* water = engine::ParticleSystemQuad::create(kWaterParticles)) {
    water->setPosition(win.width / 2, 0);
    addChild(water);
  } else {
    // A missing particle file costs only the water: init still succeeds and the layer stays empty.
    engine::log("WaterLayer: particle file %s could not be loaded, no water", kWaterParticles);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Building and lifecycle

const char* GameMainLayer::mapBackgroundTexture(int mapIndex) {
  if (mapIndex < 0 || mapIndex >= kMapCount) return nullptr;
  return kMapBackgrounds[mapIndex];
}

GameMainLayer* GameMainLayer::create() {
  auto* layer = new GameMainLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool GameMainLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  bottomBar = spriteFromFile(kBottomBarPicture);
  // With the anchor at the bottom middle, y is the height of the picture's lower edge. The slide
  // targets in hindBottomBar and showBottomBar count on this.
  bottomBar->setAnchorPoint(engine::Vec2(0.5f, 0));
  bottomBar->setPosition(win.width / 2, 0);
  addChild(bottomBar.get(), kZBottomBar);

  fieldRadius = win.width * kFieldRadiusOfWidth;
  // The angle, in radians, of the circle's arc above the window's top edge, seen from the window's
  // centre. For 800 x 600 the radius is 600, so acos(600 / 1200) is 60 degrees and the arc 120
  // degrees, about 2.09. The height must not exceed twice the radius, or acos has no result.
  minCrossArc = 2 * std::acos(win.height / (2 * fieldRadius));

  // The background of the map (the game scene removes its texture when it goes).
  const int map = GameData::shareData()->mapIndex;
  const char* backgroundPicture = mapBackgroundTexture(map);
  if (!backgroundPicture) {
    engine::log("GameMainLayer: map %d has no background, using map 0's", map);
    backgroundPicture = mapBackgroundTexture(0);
  }
  engine::Sprite* background = spriteFromFile(backgroundPicture);
  background->setPosition(win.width / 2, win.height / 2);
  addChild(background, kZBackground);

  if (WaterLayer* water = WaterLayer::create()) addChild(water, kZBackground);

  // The seed changes once a second, so two fields built within the same second start the same
  // drand48 sequence.
  srand48(static_cast<long>(vtGetMillisecond() / 1000));
  SoundEngine::sharedEngine()->playMapBg(GameData::shareData()->mapIndex);
  return true;
}

GameMainLayer::~GameMainLayer() = default;

void GameMainLayer::onEnter() {
  engine::Layer::onEnter();
  schedule(ENGINE_SEL_TIMER(GameMainLayer::gameLoop), kLoopInterval);
}

void GameMainLayer::onExit() {
  unschedule(ENGINE_SEL_TIMER(GameMainLayer::gameLoop));
  engine::Layer::onExit();
}

// ---------------------------------------------------------------------------------------------
// The loop

bool GameMainLayer::isOutsideField(const AnimalItem* bird) const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  return bird->isOutofScene(win.width / 2, win.height / 2, fieldRadius);
}

void GameMainLayer::gameLoop(float) {
  loopCount += 1;
  // At 0.05 s a step, 8000 steps are about 400 s of normal spawning before a show is prepared.
  if (!queueShowMode && loopCount > kStepsBeforeShow) readyForQueneShow();
  // Steps the objects before spawning, so that the code below sees a count already lowered by the
  // birds removed in this step.
  loop.step();
  if (queueShowMode) {
    // A formation waits until the last counted bird is gone, so it starts on an empty field.
    if (animalCount <= 0) createAnimalQuene();
  } else {
    animalCountControl();
  }
}

FieldRules::BoxScales GameMainLayer::boxScales() const {
  return {kNetBoxScale, kNetBoxScale, kBulletBoxScale, kBirdUnderBulletBoxScale};
}

void GameMainLayer::netHits(Net& net, AnimalItem& bird) { bird.catchByNet(net.power); }

void GameMainLayer::beamHits(Light& /*light*/, AnimalItem& bird) { bird.catchAction(false); }

void GameMainLayer::birdMoved(AnimalItem& bird) {
  if (bird.hasEntered == 0 && !isOutsideField(&bird)) bird.hasEntered = 1;
}

bool GameMainLayer::birdHasLeft(const AnimalItem& bird) const {
  // Without the hasEntered test, a bird that starts outside the circle would count as gone before
  // it could fly in.
  return isOutsideField(&bird) && (bird.hasEntered == 1 || queueShowMode);
}

// Undoes the count made by addAnimal. That count is made before the bird joins animalList, so
// animalCount can be larger than the list while a delay runs.
void GameMainLayer::birdRemoved() { animalCount -= 1; }

bool GameMainLayer::checkCollision(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                                   const engine::Size& sizeB, float scaleA, float scaleB) {
  return vtBoxesHit(pointA, sizeA, pointB, sizeB, scaleA, scaleB);
}

// ---------------------------------------------------------------------------------------------
// Add operations

void GameMainLayer::addBullet(int kind, int level, float x, float y, float rotation, float delay) {
  loop.addBullet(kind, level, x, y, rotation, delay, kZBullet);
}

void GameMainLayer::addNet(int kind, int level, float x, float y, float delay) {
  loop.addNet(kind, level, x, y, delay, kZNet);
}

void GameMainLayer::addLight(const engine::Vec2& point, float rotation) { loop.addLight(point, rotation, kZLight); }

void GameMainLayer::addFlycoin(int value, const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  const int multiplier = GameData::shareData()->coinMultiplier;
  // Each coin carries the full value and credits it on its own arrival, so the number shown is the
  // sum. With multiplier 3, value 10 and point (100, 100), coins start at (100, 100), (120, 150)
  // and (140, 200), and the number 30 asks for (140, 100).
  for (int i = 0; i < multiplier; ++i) {
    auto* coin = new FlyCoin(point + kCoinStagger * static_cast<float>(i), value, false);
    coin->autorelease();
    addChild(coin, kZFlyCoin);
  }
  addFloatNum(multiplier * value, point + kFloatNumOffset);
}

void GameMainLayer::addFloatNum(int number, const engine::Vec2& point) {
  auto* floating = new FloatNum(number, kFloatNumSeconds);
  floating->autorelease();
  // Off the numbers already rising and the HUD over the field, so that each one can be read.
  const engine::Size win = engine::Director::instance()->getWinSize();
  // Stays empty without an owner; then only the other numbers and the window bounds limit the
  // spot.
  std::vector<engine::Rect> covered;
  if (owner) owner->coveredBoxes(covered);
  // A number that has to move goes somewhere in the window above the bottom bar's picture.
  float above = 0.f;
  // A bar that has slid below the window has a negative top edge, which fmax turns into 0. With a
  // bar top at 60 in a window 768 high, the bounds run from 60 up to 768.
  if (bottomBar && bottomBar->isVisible()) above = std::fmax(0.f, bottomBar->getBoundingBox().getMaxY());
  floating->setPosition(
      FloatNum::findFreeSpot(this, floating, point, engine::Rect(0, above, win.width, win.height - above), covered));
  // Added only after the search, because findFreeSpot expects a number that is not yet a child and
  // would otherwise find it in its own way.
  addChild(floating, kZFloatNum);
}

void GameMainLayer::addFlyEgg(const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  // The egg gets this field as its world, so its arrival can reach countEgg and, from there, the
  // owner.
  auto* egg = new FlyEgg(point, this);
  egg->autorelease();
  addChild(egg, kZFlyEgg);
}

void GameMainLayer::addAEffect(int kind, const engine::Vec2& point) {
  // The casts cut off the fraction: a point at 100.7 becomes 100.
  auto* effect = new SkillEffect(kind, static_cast<int>(point.x), static_cast<int>(point.y), kEffectStartDelay,
                                 kEffectFrameDelayFactor);
  effect->autorelease();
  addChild(effect, kZSkillEffect);
  // Works on the bird list as it is now; a bird still waiting out its addAnimal delay is not in
  // it.
  effect->attackMonster(animalList);
}

void GameMainLayer::addNetByCount(int count, int kind, int level) { vtAddNetBurst(this, count, kind, level); }

void GameMainLayer::creditCatch(int kind) {
  // A kind outside the table is neither counted nor saved.
  if (kind < 0 || kind >= kCatchKinds) return;
  GameData* record = GameData::shareData();
  record->countCatch(kind);
  // Comes after countCatch so that the save includes the new catch.
  record->dataChange();
}

void GameMainLayer::countEgg() {
  if (owner) owner->countEgg();
}

void GameMainLayer::hideBars() {
  if (owner) owner->hideBars();
}

void GameMainLayer::showBars() {
  if (owner) owner->showBars();
}

void GameMainLayer::hindBottomBar() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  // In a window 768 high the lower edge ends at -192, so the picture is fully out of sight only if
  // it is no taller than a quarter of the window. Back-in easing first moves it slightly the
  // opposite way.
  bottomBar->runAction(engine::EaseBackIn::create(
      engine::MoveTo::create(kBarMoveSeconds, engine::Vec2(win.width / 2, -win.height * kBarHiddenHeightFraction))));
}

void GameMainLayer::showBottomBar() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The target is absolute, so the bar returns to the window's bottom edge from wherever it
  // stands.
  bottomBar->runAction(
      engine::EaseBackIn::create(engine::MoveTo::create(kBarMoveSeconds, engine::Vec2(win.width / 2, 0))));
}
