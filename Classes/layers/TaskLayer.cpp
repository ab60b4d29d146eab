/*
 * Slides the task layer out to the left and back, keeps the small head flag and adds golden eggs
 * straight to the shared GameData record.
 */
#include "layers/TaskLayer.h"

#include "data/GameData.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"

namespace {
// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D03;
}  // namespace

TaskLayer* TaskLayer::create() {
  auto* layer = new TaskLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  // The pool now holds the only reference, so a caller that wants to keep the layer must retain it
  // or add it to a parent.
  layer->autorelease();
  return layer;
}

bool TaskLayer::init() { return engine::Layer::init(); }

void TaskLayer::addAnEgg() { GameData::shareData()->eggCount += 1; }

void TaskLayer::setSmallHeadVisible(bool visible) { smallHeadVisible = visible; }

void TaskLayer::moveOut() {
  const float w = engine::Director::instance()->getWinSize().width;
  stopActionByTag(kSlideActionTag);
  // A window 960 wide gives x = -384, whatever the position at which an earlier slide was stopped.
  auto* slide = engine::EaseBackIn::create(engine::MoveTo::create(kSlideTime, engine::Vec2(kSlideOffset * w, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}

void TaskLayer::moveIn() {
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}
