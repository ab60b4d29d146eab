#include "layers/GameTopLayer.h"

#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"

namespace {
// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D02;
}  // namespace

GameTopLayer* GameTopLayer::create() {
  auto* layer = new GameTopLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool GameTopLayer::init() {
  if (!engine::Layer::init()) return false;
  // The bar starts above the screen and slides down into view.
  const float h = engine::Director::instance()->getWinSize().height;
  setPosition(engine::Vec2(0, kSlideOffset * h));
  moveIn();
  return true;
}

void GameTopLayer::moveOut() {
  const float h = engine::Director::instance()->getWinSize().height;
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackIn::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, kSlideOffset * h)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}

void GameTopLayer::moveIn() {
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}
