#include "field/GameMainLayer.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldLists.h"
#include "field/FloatNum.h"
#include "field/FlyCoin.h"
#include "field/FlyEgg.h"
#include "field/Light.h"
#include "field/Net.h"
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

// Nets thrown by addNetByCount: 0.1 s apart, inside the middle 80 % x 60 % of the window.
constexpr float kNetBurstInterval = 0.1f;

// Arguments of the skill effects the field drops.
constexpr float kEffectStartDelay = 0.1f;
constexpr float kEffectFrameDelayFactor = 0.8f;
// Coins of one catch are staggered by (20, 50) px; the number floats 40 px to the right.
const engine::Vec2 kCoinStagger(20, 50);
const engine::Vec2 kFloatNumOffset(40, 0);
constexpr float kFloatNumSeconds = 2.0f;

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
  bottomBar->setAnchorPoint(engine::Vec2(0.5f, 0));
  bottomBar->setPosition(win.width / 2, 0);
  addChild(bottomBar.get(), kZBottomBar);

  fieldRadius = win.width * kFieldRadiusOfWidth;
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
  if (!queueShowMode && loopCount > kStepsBeforeShow) readyForQueneShow();
  stepNets();
  stepLights();
  stepAnimals();
  stepBullets();
  if (queueShowMode) {
    if (animalCount <= 0) createAnimalQuene();
  } else {
    animalCountControl();
  }
}

void GameMainLayer::stepNets() {
  for (size_t i = 0; i < netList.size(); ++i) {
    Net* net = netList[i];
    if (net->isCanRemove()) {
      vtSweepOut(this, netList, i);
      continue;
    }
    if (!net->checkPending) continue;
    const size_t birds = animalList.size();
    for (size_t j = 0; j < birds && j < animalList.size(); ++j) {
      AnimalItem* bird = animalList[j];
      if (bird->isAnimalDead()) continue;
      if (checkCollision(net->getPosition(), net->getContentSize(), bird->getPosition(), bird->getContentSize(),
                         kNetBoxScale, kNetBoxScale))
        bird->catchByNet(net->power);
    }
    net->checkPending = false;
  }
}

void GameMainLayer::stepLights() {
  for (size_t i = 0; i < lightList.size(); ++i) {
    Light* light = lightList[i];
    if (light->finished) {
      vtSweepOut(this, lightList, i);
      continue;
    }
    if (!light->pending) continue;
    for (size_t j = 0; j < animalList.size(); ++j) {
      AnimalItem* bird = animalList[j];
      if (bird->isAnimalDead() || bird->kind == AnimalItem::kEggKind) continue;
      if (light->isInLightArea(bird->getPosition())) bird->catchAction(false);
    }
    light->pending = false;
  }
}

void GameMainLayer::stepAnimals() {
  for (size_t i = 0; i < animalList.size(); ++i) {
    AnimalItem* bird = animalList[i];
    if (!bird->isAnimalDead()) {
      bird->move();
      if (bird->hasEntered == 0 && !isOutsideField(bird)) bird->hasEntered = 1;
    }
    if (bird->isCanRemove() || (isOutsideField(bird) && (bird->hasEntered == 1 || queueShowMode))) {
      vtSweepOut(this, animalList, i);
      animalCount -= 1;
    }
  }
}

void GameMainLayer::stepBullets() {
  for (size_t i = 0; i < bulletList.size(); ++i) {
    Bullet* bullet = bulletList[i];
    if (bullet->used || bullet->isOutofScene()) {
      vtSweepOut(this, bulletList, i);
      continue;
    }
    if (bullet->active) {
      for (size_t j = 0; j < animalList.size(); ++j) {
        AnimalItem* bird = animalList[j];
        if (bird->isAnimalDead()) continue;
        if (checkCollision(bullet->getPosition(), bullet->getContentSize(), bird->getPosition(), bird->getContentSize(),
                           kBulletBoxScale, kBirdUnderBulletBoxScale)) {
          addNet(bullet->weaponType, bullet->level, bullet->posX, bullet->posY, 0);
          bullet->used = true;
          break;
        }
      }
    }
    if (!bullet->used) bullet->move();
  }
}

bool GameMainLayer::checkCollision(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                                   const engine::Size& sizeB, float scaleA, float scaleB) {
  const int wA = static_cast<int>(scaleA * sizeA.width);
  const int xA = static_cast<int>(pointA.x - static_cast<float>(wA / 2));
  const int wB = static_cast<int>(scaleB * sizeB.width);
  const int xB = static_cast<int>(pointB.x - static_cast<float>(wB / 2));
  if (xA >= xB + wB || xB >= xA + wA) return false;
  const int hA = static_cast<int>(scaleA * sizeA.height);
  const int yA = static_cast<int>(pointA.y - static_cast<float>(hA / 2));
  const int hB = static_cast<int>(scaleB * sizeB.height);
  const int yB = static_cast<int>(pointB.y - static_cast<float>(hB / 2));
  return yA < yB + hB && yB < yA + hA;
}

// ---------------------------------------------------------------------------------------------
// Add operations

void GameMainLayer::addBullet(int kind, int level, float x, float y, float rotation, float delay) {
  vtEnlist(this, bulletList, new Bullet(kind, level, x, y, rotation, delay), kZBullet);
}

void GameMainLayer::addNet(int kind, int level, float x, float y, float delay) {
  auto* net = new Net(kind, level, true, delay);
  net->setPosition(x, y);
  vtEnlist(this, netList, net, kZNet);
}

void GameMainLayer::addLight(const engine::Vec2& point, float rotation) {
  auto* light = new Light(point.x, point.y, rotation);
  light->setPosition(point);
  vtEnlist(this, lightList, light, kZLight);
}

void GameMainLayer::addFlycoin(int value, const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  const int multiplier = GameData::shareData()->coinMultiplier;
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
  floating->setPosition(point);
  addChild(floating, kZFloatNum);
}

void GameMainLayer::addFlyEgg(const engine::Vec2& point) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CATCH);
  auto* egg = new FlyEgg(point, this);
  egg->autorelease();
  addChild(egg, kZFlyEgg);
}

void GameMainLayer::addAEffect(int kind, const engine::Vec2& point) {
  auto* effect = new SkillEffect(kind, static_cast<int>(point.x), static_cast<int>(point.y), kEffectStartDelay,
                                 kEffectFrameDelayFactor);
  effect->autorelease();
  addChild(effect, kZSkillEffect);
  effect->attackMonster(animalList);
}

void GameMainLayer::addNetByCount(int count, int kind, int level) {
  srand48(static_cast<long>(engine::Clock::timeSeconds()));
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int i = 0; i < count; ++i) {
    float x = AnimalItem::uniformDraw() * win.width * 0.8f + win.width * 0.1f;
    float y = AnimalItem::uniformDraw() * win.height * 0.6f + win.height * 0.2f;
    addNet(kind, level, x, y, static_cast<float>(i) * kNetBurstInterval);
  }
}

void GameMainLayer::creditCatch(int kind) {
  if (kind < 0 || kind >= kCatchKinds) return;
  GameData* record = GameData::shareData();
  record->countCatch(kind);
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
  bottomBar->runAction(engine::EaseBackIn::create(
      engine::MoveTo::create(kBarMoveSeconds, engine::Vec2(win.width / 2, -win.height * kBarHiddenHeightFraction))));
}

void GameMainLayer::showBottomBar() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  bottomBar->runAction(
      engine::EaseBackIn::create(engine::MoveTo::create(kBarMoveSeconds, engine::Vec2(win.width / 2, 0))));
}
