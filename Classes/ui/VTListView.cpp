/*
 * Scrolls by moving a single content node; the rows under it keep their places. A drag goes
 * through moveByDis(), and a release leaves a speed that update() wears down in moveLoop(). When
 * the glide stops, reposition() picks a rest position and a timer runs repositionLoop() to apply
 * it. A new touch cancels both by zeroing the speed and the settle distance.
 */
#include "ui/VTListView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/input/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ClippingNode.h"

namespace {
const engine::Color4B kWaitColor(60, 60, 60, 100);
constexpr const char* kWaitFont = "Arial";
}  // namespace

VTListView* VTListView::createListView(const engine::Size& size, float itemHeight, float topOffset) {
  auto* list = new (std::nothrow) VTListView();
  if (list && list->initListView(size, itemHeight, topOffset)) {
    list->autorelease();
    return list;
  }
  delete list;
  return nullptr;
}

bool VTListView::initListView(const engine::Size& size, float height, float offset) {
  if (!engine::Node::init()) return false;
  viewRect = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
  itemHeight = height;
  topOffset = offset;

  content = engine::Node::create();
  if (!content) return false;
  // At this height, with no top offset, the first row's top edge meets the top of the view.
  content->setPosition(engine::Vec2(0, size.height / 2));
  addChild(content.get(), kContentZ);

  waitLayer = engine::ColorLayer::create(kWaitColor, size.width, size.height);
  waitLabel = engine::LabelTTF::create("", kWaitFont, kWaitFontSize);
  if (!waitLayer || !waitLabel) return false;
  waitLabel->setPosition(engine::Vec2(size.width / 2, size.height / 2));
  waitLayer->addChild(waitLabel.get());
  waitLayer->setPosition(engine::Vec2(-size.width / 2, -size.height / 2));
  waitLayer->setVisible(false);
  addChild(waitLayer.get(), kWaitZ);
  return true;
}

void VTListView::addItem(engine::Node* row) {
  if (!row || !content) return;
  const float n = static_cast<float>(rows.size());
  row->setAnchorPoint(engine::Vec2(0.5f, 1.f));
  row->setPosition(engine::Vec2(0, topOffset - n * itemHeight));
  content->addChild(row);
  rows.pushBack(row);
  // Measured once, here, and used by visitRowsInView() to decide how far down to look. A row
  // should have its final size before it is added, or it may be skipped while part of it still
  // shows.
  const float h = row->getBoundingBox().size.height;
  if (h > tallestRow) tallestRow = h;
}

void VTListView::showWaitLayer(const char* text) {
  if (waitLabel) waitLabel->setString(text ? text : "");
  if (waitLayer) waitLayer->setVisible(true);
}

void VTListView::hindWaitLayer() {
  if (waitLayer) waitLayer->setVisible(false);
}

float VTListView::totalHeight() const { return static_cast<float>(rows.size()) * itemHeight; }

// For a view 330 high, 1000 of rows gives 0 to 1000, which is 165 beyond the rest range of 165 to
// 835 at either end. A short list of 200 gives -65 to 265.
void VTListView::clampRange(float* low, float* high) const {
  const float total = totalHeight();
  const float h = viewRect.size.height;
  if (total > h) {
    *low = 0.f;
    *high = total;
  } else {
    *low = total / 2 - h / 2;
    *high = total / 2 + h / 2;
  }
}

void VTListView::moveByDis(float dy, bool clamp) {
  if (dy == 0.f || !content) return;
  float y = content->getPositionY() + dy;
  if (clamp) {
    float low = 0.f, high = 0.f;
    clampRange(&low, &high);
    if (y < low) y = low;
    if (y > high) y = high;
  }
  content->setPositionY(y);
}

// Speed is in points per frame and ignores the elapsed time. Starting from 40 it becomes 38, then
// 36.1, and falls below 1 on the 72nd frame unless an end of the range stops it first.
void VTListView::moveLoop(float) {
  if (speed == 0.f || !content) return;
  speed *= kFriction;
  float low = 0.f, high = 0.f;
  clampRange(&low, &high);
  low += topOffset;
  high += topOffset;
  const float y = content->getPositionY();
  if (y < low || y > high || (speed > -1.f && speed < 1.f)) {
    // Zeroing the speed also makes the moveByDis() below a no-op, so the content stays where
    // reposition() measured it.
    speed = 0.f;
    reposition();
  }
  moveByDis(speed, false);
}

// Rest means no gap at either end: with 1000 of rows in a view of 330 and no offset, y stays
// between 165 (first row at the top) and 835 (last row at the bottom). A list no taller than the
// view always returns to the top.
void VTListView::reposition() {
  if (!content) return;
  const float y = content->getPositionY();
  const float total = totalHeight();
  const float h = viewRect.size.height;
  if (total > h) {
    if (y < topOffset + h / 2) {
      settleTarget = topOffset + h / 2;
      settleStep = kSettleStep;
    } else if (y > topOffset + total - h / 2) {
      settleTarget = topOffset + total - h / 2;
      settleStep = -kSettleStep;
    } else {
      settleTarget = y;
      settleStep = 0.f;
    }
  } else {
    settleTarget = topOffset + h / 2;
    settleStep = settleTarget > y ? kSettleStep : (settleTarget < y ? -kSettleStep : 0.f);
  }
  settleDistance = settleTarget - y;
  schedule(ENGINE_SEL_TIMER(VTListView::repositionLoop), kRepositionInterval);
}

void VTListView::repositionLoop(float) {
  // The tick after the jump lands here and stops the timer. So does the next tick after a touch
  // zeroed the distance, which leaves the content under the finger.
  if (settleDistance == 0.f) {
    unschedule(ENGINE_SEL_TIMER(VTListView::repositionLoop));
    return;
  }
  // The step always points the way of the distance, so the settling ends in one tick.
  settleDistance = 0.f;
  if (content) content->setPositionY(settleTarget);
}

void VTListView::onEnter() {
  engine::Node::onEnter();
  if (!touchRegistered) {
    engine::TouchDispatcher::instance()->addTargetedDelegate(this, kTouchPriority, false);
    touchRegistered = true;
  }
  scheduleUpdate();
}

void VTListView::onExit() {
  if (touchRegistered) {
    engine::TouchDispatcher::instance()->removeDelegate(static_cast<engine::TargetedTouchDelegate*>(this));
    touchRegistered = false;
  }
  unscheduleUpdate();
  // Once the delegate is removed no touch end arrives to finish the drag, so it is dropped here.
  dragging = false;
  engine::Node::onExit();
}

void VTListView::update(float dt) { moveLoop(dt); }

engine::Rect VTListView::getClipRectInWindow() const {
  const engine::Vec2 origin = convertToWorldSpace(viewRect.origin);
  return engine::Rect(origin.x, origin.y, viewRect.size.width, viewRect.size.height);
}

void VTListView::visit() {
  if (!isVisible()) return;
  engine::RefPtr<VTListView> keep(this);
  engine::ScissorScope clip(getClipRectInWindow());
  draw();
  // Iterates over a copy, so a child added or removed during drawing does not upset the loop.
  engine::RefVector<engine::Node> children = getChildren();
  for (engine::Node* child : children) {
    if (child != content.get()) {
      child->visit();
    } else if (content->isVisible()) {
      // The content node's own visit() is bypassed: only nodes added through addItem() are drawn,
      // not ones attached to it directly.
      lastVisitedRows = visitRowsInView();
    }
  }
}

int VTListView::visitRowsInView() {
  // Row i hangs from y + top offset - i * item height (list coordinates) and reaches at most the
  // tallest row's height below that, so only a few indices can overlap the view.
  const std::size_t n = rows.size();
  if (n == 0 || itemHeight <= 0.f) return 0;
  const float top = content->getPositionY() + topOffset;
  const float viewLow = viewRect.getMinY();
  const float viewHigh = viewRect.getMaxY();
  // Example: rows 100 high, view -165 to 165, top at 415. First is 2 and last is 7; the box test
  // below then drops rows 6 and 7, leaving 2 to 5.
  const float firstF = std::floor((top - viewHigh) / itemHeight);
  const float lastF = std::ceil((top - viewLow + tallestRow) / itemHeight);
  // Must come before the casts, since converting a negative float to an unsigned type is
  // undefined.
  if (lastF < 0.f || firstF >= static_cast<float>(n)) return 0;
  const std::size_t first = firstF < 0.f ? 0 : static_cast<std::size_t>(firstF);
  const std::size_t last = std::min(n - 1, static_cast<std::size_t>(lastF));
  int visited = 0;
  for (std::size_t i = first; i <= last; ++i) {
    engine::RefPtr<engine::Node> row(rows[i]);
    const engine::Rect box = row->getBoundingBox();
    const float y = content->getPositionY();
    if (y + box.getMaxY() <= viewLow || y + box.getMinY() >= viewHigh) continue;
    row->visit();
    ++visited;
  }
  return visited;
}

bool VTListView::touchBegan(engine::Touch* touch) {
  if (!touch || !isVisible()) return false;
  const engine::Vec2 p = convertTouchToNodeSpace(touch);
  if (!viewRect.containsPoint(p)) return false;
  speed = 0.f;
  settleDistance = 0.f;
  lastPoint = p;
  dragging = true;
  return true;
}

void VTListView::touchMoved(engine::Touch* touch) {
  if (!dragging || !touch) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touch);
  // Leaving the view counts as a release: the drag ends with the speed of this last step, and
  // later moves of the same touch are ignored.
  if (!viewRect.containsPoint(p)) {
    releaseAt(p);
    return;
  }
  moveByDis(p.y - lastPoint.y, true);
  lastPoint = p;
}

void VTListView::touchEnded(engine::Touch* touch) {
  if (!dragging || !touch) return;
  releaseAt(convertTouchToNodeSpace(touch));
}

void VTListView::touchCancelled(engine::Touch* touch) { touchEnded(touch); }

// lastPoint already holds the latest move, so a finger lifted where it last moved gives speed 0
// and settles at once; otherwise moveLoop() settles the list later.
void VTListView::releaseAt(const engine::Vec2& p) {
  speed = p.y - lastPoint.y;
  if (speed > kMaxUpSpeed) speed = kMaxUpSpeed;
  if (speed == 0.f) reposition();
  dragging = false;
}
