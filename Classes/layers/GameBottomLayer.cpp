/*
 * Slides the bottom bar out of view and back, and keeps the flag that says a one-shot super weapon
 * is loaded. The slides and the delayed clearing of the flag all run as actions on the layer
 * itself.
 */
#include "layers/GameBottomLayer.h"

#include "engine/actions/Easing.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"

namespace {
// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D01;
}  // namespace

GameBottomLayer* GameBottomLayer::create() {
  auto* layer = new GameBottomLayer();
  if (!layer->init()) {
    // Not yet in the autorelease pool at this point, so a layer that failed to start is deleted
    // directly.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool GameBottomLayer::init() { return engine::Layer::init(); }

void GameBottomLayer::setOnceSuperWeapon() { superShotLoaded = true; }

void GameBottomLayer::setWeaponBackAfterPowerRelease() {
  runAction(engine::Sequence::create({engine::DelayTime::create(kWeaponBackDelay),
                                      engine::CallFunc::create(this, ENGINE_SEL_VOID(GameBottomLayer::setWeaponBackCallback))}));
}

void GameBottomLayer::setWeaponBackCallback() { superShotLoaded = false; }

void GameBottomLayer::moveOut() {
  const float h = engine::Director::instance()->getWinSize().height;
  stopActionByTag(kSlideActionTag);
  // The target is absolute, so it does not depend on where an interrupted slide stopped: a window
  // 640 high gives y = -160.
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
