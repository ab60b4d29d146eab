/*
 * Drives a strip of cells lying in one moving container, whose horizontal offset from the window
 * centre tells the page: page i is in view at -360 i. Drags, paging actions and the snapping tick
 * all write that offset, and the busy flag keeps them apart: a finger or a paging move sets it and
 * its end clears it. init must come before addItem, which widens the drag range and rebuilds the
 * marker. Drawing, marker included, goes through the clip rectangle.
 */
#include "store/StoreItemPanel.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/ClippingNode.h"
#include "store/ToggleItem.h"

namespace {
// The marker's dots: the lit one in the colour of a chosen tab, the others in the panel's frame
// blue, both dark enough to read on the panel's cream.
constexpr engine::Color4B kLitDot(232, 120, 24, 255);
constexpr engine::Color4B kDot(96, 124, 176, 255);
}  // namespace

bool StoreItemPanel::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  container = engine::Node::create();
  if (!container) return false;
  container->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(container.get());
  // The bound is one point short of half a page. Dragged 179 points past the first or the last
  // page, the strip is still nearest to that page and controlLoop glides it back; at 180 it would
  // not.
  maxX = container->getPositionX() + kDragBound;
  minX = container->getPositionX() - kDragBound;
  touchRect = engine::Rect(win.width / 2 - kTouchLeft, win.height / 2 - kTouchBelow, kTouchW, kTouchH);
  centerPoint = engine::Vec2(win.width / 2, win.height / 2);

  // Only the background's size is needed, for the clip rectangle and the marker's place.
  if (engine::SpriteFrame* bg = engine::SpriteFrameCache::instance()->findSpriteFrame(kBackgroundFrame)) {
    backgroundW = bg->getOriginalSize().width;
    backgroundH = bg->getOriginalSize().height;
  } else {
    engine::log("StoreItemPanel: missing frame %s; clipping to %.0f points", kBackgroundFrame, kFallbackBackgroundW);
  }
  marker = engine::Node::create();
  if (!marker) return false;
  marker->setVisible(false);
  addChild(marker.get());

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
  // Each cell after the first gives the drag 360 more points to the left: three cells reach 179 +
  // 720 = 899 points left of the centre.
  if (!items.empty()) minX -= kPageWidth;
  items.pushBack(cell);
  container->addChild(cell);
  if (engine::Node* picture = cell->getNormalNode()) {
    const float w = picture->getContentSize().width * std::fabs(picture->getScaleX() * cell->getScaleX());
    if (w > widestCell) widestCell = w;
    const float h = picture->getContentSize().height * std::fabs(picture->getScaleY() * cell->getScaleY());
    if (h > tallestCell) tallestCell = h;
  }
  cell->setPosition(engine::Vec2(kPageWidth * i, kCellY * win.height));
  buildMarker();
}

// Places the marker and makes its dots anew. In a window 640 high, with a 440 high background and
// cells 180 high, the cells end at 166 and the background at 100, so the marker goes to 133.
void StoreItemPanel::buildMarker() {
  if (!marker) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  // Halfway between the cells' lower edge and the background's, on the panel below the cells,
  // and never below the clip window, which would cut it off.
  const float cellsBottom = centerPoint.y + kCellY * win.height - tallestCell / 2;
  const float panelBottom = win.height / 2 - backgroundH / 2;
  float y = (cellsBottom + panelBottom) / 2;
  const float lowest = win.height / 2 - kClipBelow + kLitDotSide / 2;
  if (y < lowest) y = lowest;
  marker->setPosition(engine::Vec2(centerPoint.x, y));
  marker->removeAllChildren(true);
  const int n = static_cast<int>(items.size());
  for (int i = 0; i < n; ++i) {
    // The tag is the page number, which markPage reads back to place and light the dot.
    if (engine::ColorLayer* dot = engine::ColorLayer::create(kDot, kDotSide, kDotSide)) marker->addChild(dot, 0, i);
  }
  marker->setVisible(n > 1);
  // No page has this number, so markPage cannot return early and lays out the new dots.
  markedPage = -1;
  markPage();
}

void StoreItemPanel::markPage() {
  const int n = static_cast<int>(items.size());
  if (!marker || !container || n == 0) return;
  // The page the strip would snap to now: the nearest one (halfway counts as the next).
  int page = static_cast<int>(std::lround((centerPoint.x - container->getPositionX()) / kPageWidth));
  if (page < 0) page = 0;
  if (page > n - 1) page = n - 1;
  if (page == markedPage) return;
  markedPage = page;
  const float first = -kDotPitch * static_cast<float>(n - 1) / 2;
  for (engine::Node* child : marker->getChildren()) {
    auto* dot = dynamic_cast<engine::ColorLayer*>(child);
    if (!dot) continue;
    const bool lit = dot->getTag() == page;
    const engine::Color4B& c = lit ? kLitDot : kDot;
    const float side = lit ? kLitDotSide : kDotSide;
    dot->setColor(engine::Color3B(c.r, c.g, c.b));
    dot->setOpacity(c.a);
    dot->setContentSize(engine::Size(side, side));
    // A dot is placed by its corner, so half its side is taken off: the first of five, when lit,
    // goes to -44 - 6 = -50.
    dot->setPosition(engine::Vec2(first + kDotPitch * static_cast<float>(dot->getTag()) - side / 2, -side / 2));
  }
}

// Pages only a free strip; unTouch, the last step of the sequence, frees it again. The test for no
// items is needed because index 0 never equals -1.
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
  // Walks a copy, so a cell's callback may change the strip's list without upsetting the loop.
  engine::RefVector<ToggleItem> cells = items;
  for (ToggleItem* cell : cells) {
    if (cell->onTouchEndHandler(cellPressed)) break;
  }
  cellPressed = false;
}

void StoreItemPanel::controlLoop(float) {
  if (!isVisible() || !container) return;
  // The marker follows the container also while a finger or a paging move holds it.
  markPage();
  // While a finger or a paging move owns the container, snapping would pull against it.
  if (busy) return;
  const int d = static_cast<int>(container->getPositionX() - centerPoint.x);
  // Whole pages travelled: at -350 the index is still 0, at -360 it is 1.
  currentIndex = std::abs(d / 10) / 36;
  const int page = static_cast<int>(kPageWidth);
  const int m = d < 0 ? -(std::abs(d) % page) : std::abs(d) % page;
  const int reach = static_cast<int>(kSnapReach);
  const int half = page / 2;
  float x = container->getPositionX();
  // m is what lies beyond a whole page, with the sign of d. At d = -100 the strip glides right,
  // back to page 0; at -355 it steps left to -365, where m is -5, and then snaps to -360.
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
  markPage();
}

engine::Rect StoreItemPanel::getClipRect() const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  // 0.9 of the background reaches past the near edge of the next page's cell (360 points on,
  // less half its width), which then peeks in at the side: the window stops where it begins.
  float width = backgroundW * kClipShare;
  // With a 700 wide background and cells 150 wide, 630 is cut to 720 - 150 = 570.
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
  // Set also when no cell is hit, so a drag can start between cells.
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
    // Cleared before the call, so the cell is told to let go without firing.
    cellPressed = false;
    itemTouchEndHandle();
  }
  float cx = container->getPositionX() + (x - lastTouchX);
  if (cx < minX) cx = minX;
  if (cx > maxX) cx = maxX;
  container->setPositionX(cx);
  // Follows the finger also beyond the bounds, so the strip moves as soon as the finger turns
  // back.
  lastTouchX = x;
  markPage();
}

void StoreItemPanel::touchEnded(engine::Touch*) {
  // Freed first, so the callback of a fired cell finds the strip free.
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
