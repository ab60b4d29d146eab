#include "store/StoreItemPanel.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/ClippingNode.h"
#include "store/ToggleItem.h"

bool StoreItemPanel::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  container = engine::Node::create();
  if (!container) return false;
  container->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(container.get());
  maxX = container->getPositionX() + kDragBound;
  minX = container->getPositionX() - kDragBound;
  touchRect = engine::Rect(win.width / 2 - kTouchLeft, win.height / 2 - kTouchBelow, kTouchW, kTouchH);
  centerPoint = engine::Vec2(win.width / 2, win.height / 2);

  // Only the background's size is needed, for the clip rectangle.
  if (engine::SpriteFrame* bg = engine::SpriteFrameCache::instance()->findSpriteFrame(kBackgroundFrame)) {
    backgroundW = bg->getOriginalSize().width;
  } else {
    engine::log("StoreItemPanel: missing frame %s; clipping to %.0f points", kBackgroundFrame, kFallbackBackgroundW);
  }

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(-128);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  schedule(ENGINE_SEL_TIMER(StoreItemPanel::controlLoop), kLoopInterval);
  return true;
}

void StoreItemPanel::addItem(ToggleItem* cell) {
  if (!cell || !container) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float i = static_cast<float>(items.size());
  if (!items.empty()) minX -= kPageWidth;
  items.pushBack(cell);
  container->addChild(cell);
  if (engine::Node* picture = cell->getNormalNode()) {
    const float w = picture->getContentSize().width * std::fabs(picture->getScaleX() * cell->getScaleX());
    if (w > widestCell) widestCell = w;
  }
  cell->setPosition(engine::Vec2(kPageWidth * i, kCellY * win.height));
}

void StoreItemPanel::moveRight() {
  if (!isVisible() || busy || items.empty() || !container) return;
  if (currentIndex == static_cast<int>(items.size()) - 1) return;
  busy = true;
  engine::Action* page =
      engine::Sequence::create({engine::MoveBy::create(kPageTime, engine::Vec2(-kPageWidth, 0)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(StoreItemPanel::unTouch))});
  page->setTag(kPageActionTag);
  container->runAction(page);
}

void StoreItemPanel::moveLeft() {
  if (!isVisible() || busy || currentIndex == 0 || !container) return;
  busy = true;
  engine::Action* page =
      engine::Sequence::create({engine::MoveBy::create(kPageTime, engine::Vec2(kPageWidth, 0)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(StoreItemPanel::unTouch))});
  page->setTag(kPageActionTag);
  container->runAction(page);
}

void StoreItemPanel::unTouch() { busy = false; }

void StoreItemPanel::itemTouchEndHandle() {
  engine::RefVector<ToggleItem> cells = items;
  for (ToggleItem* cell : cells) {
    if (cell->onTouchEndHandler(cellPressed)) break;
  }
  cellPressed = false;
}

void StoreItemPanel::controlLoop(float) {
  if (!isVisible() || busy || !container) return;
  const int d = static_cast<int>(container->getPositionX() - centerPoint.x);
  currentIndex = std::abs(d / 10) / 36;
  const int page = static_cast<int>(kPageWidth);
  const int m = d < 0 ? -(std::abs(d) % page) : std::abs(d) % page;
  const int reach = static_cast<int>(kSnapReach);
  const int half = page / 2;
  float x = container->getPositionX();
  if (m >= -reach && m <= reach) {
    x -= static_cast<float>(m);
  } else if (m > reach && m < half) {
    x -= kGlideStep;
  } else if (m < -reach && m > -half) {
    x += kGlideStep;
  } else if (m <= -half) {
    x -= kGlideStep;
  }
  container->setPosition(engine::Vec2(x, centerPoint.y));
}

engine::Rect StoreItemPanel::getClipRect() const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  // 0.9 of the background reaches past the near edge of the next page's cell (360 points on,
  // less half its width), which then peeks in at the side: the window stops where it begins.
  float width = backgroundW * kClipShare;
  const float betweenNeighbours = 2.f * (kPageWidth - widestCell / 2.f);
  if (widestCell > 0.f && betweenNeighbours < width) width = betweenNeighbours;
  return engine::Rect(win.width * 0.5f - width / 2, win.height * 0.5f - kClipBelow, width, kClipH);
}

void StoreItemPanel::visit() {
  if (!isVisible()) return;
  engine::ScissorScope clip(getClipRect());
  engine::Layer::visit();
}

bool StoreItemPanel::touchBegan(engine::Touch* touch) {
  if (!touch || !isVisible() || cellPressed || busy) return false;
  const engine::Vec2 p = touch->getLocation();
  if (!touchRect.containsPoint(p)) return false;
  busy = true;
  engine::RefVector<ToggleItem> cells = items;
  for (ToggleItem* cell : cells) {
    if (cell->onTouchBeganHandler(touch)) {
      cellPressed = true;
      break;
    }
  }
  startTouchX = p.x;
  lastTouchX = p.x;
  return true;
}

void StoreItemPanel::touchMoved(engine::Touch* touch) {
  if (!touch || !container) return;
  const float x = touch->getLocation().x;
  if (cellPressed && std::fabs(x - startTouchX) >= kDragThreshold) {
    cellPressed = false;
    itemTouchEndHandle();
  }
  float cx = container->getPositionX() + (x - lastTouchX);
  if (cx < minX) cx = minX;
  if (cx > maxX) cx = maxX;
  container->setPositionX(cx);
  lastTouchX = x;
}

void StoreItemPanel::touchEnded(engine::Touch*) {
  busy = false;
  if (cellPressed) itemTouchEndHandle();
}

void StoreItemPanel::touchCancelled(engine::Touch*) {
  // A cancelled touch fires nothing, but must not leave the strip held.
  busy = false;
  if (cellPressed) {
    cellPressed = false;
    itemTouchEndHandle();
  }
}
