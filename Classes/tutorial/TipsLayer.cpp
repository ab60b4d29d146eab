/*
 * Lays a dim sheet over the window and a speech bubble beside the element being explained. init()
 * builds a chain in which the bubble carries the body and the body carries the label, and records
 * the body's size, from which every later offset is derived. setTipString() looks up the side for
 * the step, mirrors the pictures and then passes the result through reachOf(), fittingScale() and
 * slideInside(), in that order. init() must have succeeded first, because the later methods use
 * the children without testing them.
 */
#include "tutorial/TipsLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "services/VTTextManager.h"

namespace {

constexpr const char* kBodyFrame = "tip_bg_0.png";
constexpr const char* kBubbleFrame = "tip_bg_1.png";
const engine::Color4B kDimColour(20, 20, 20, 160);
const engine::Color3B kTextColour(20, 44, 132);

// One row per step, in step order. A row left out at the end would still compile and read {0, 0},
// right and above.
constexpr TipsLayer::Placement kPlacements[TipsLayer::kTipCount] = {
    {0, 1}, {0, 1},                                  // 0, 1: right and below
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},  // 2 .. 7: left and below
    {1, 0}, {1, 0},                                  // 8, 9: left and above
    {0, 0}, {0, 0}, {0, 0},                          // 10 .. 12: right and above
    {1, 0},                                          // 13: left and above
    {0, 0}, {0, 0},                                  // 14, 15: right and above
    {1, 0},                                          // 16: left and above
};

// A missing frame yields an empty sprite, so the overlay still comes up and the log names the
// picture.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) return sprite;
  engine::log("TipsLayer: missing frame %s", name);
  return engine::Sprite::create();
}

}  // namespace

TipsLayer::Placement TipsLayer::placementOf(int index) {
  if (index < 0 || index >= kTipCount) return kPlacements[0];
  return kPlacements[index];
}

bool TipsLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  dimLayer = engine::ColorLayer::create(kDimColour, win.width, win.height);
  if (!dimLayer) return false;
  addChild(dimLayer.get());

  tipBubble = frameSprite(kBubbleFrame);
  tipBody = frameSprite(kBodyFrame);
  tipLabel = engine::LabelTTF::create("", "", kFontSize);
  if (!tipBubble || !tipBody || !tipLabel) return false;
  addChild(tipBubble.get());
  tipBubble->setVisible(false);
  // As a child of the bubble, the body follows its position, scale and visibility. setTipString()
  // therefore only has to move and scale the bubble.
  tipBubble->addChild(tipBody.get());
  tipLabel->setHorizontalAlignment(engine::TextAlignment::Left);
  tipLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  tipLabel->setColor(kTextColour);
  tipBody->addChild(tipLabel.get());

  tipSize = tipBody->getContentSize();
  tipLabel->setPosition(engine::Vec2(tipSize.width / 2, tipSize.height / 2));
  // The text grows with the picture: a body 328 wide gives scale 1, one 656 wide gives 2.
  tipLabel->setScale(tipSize.width / kLabelReferenceWidth);
  return true;
}

void TipsLayer::setTipString(int index, const engine::Vec2& point) {
  if (index < 0 || index >= kTipCount) {
    engine::log("TipsLayer: no tip for step %d", index);
    return;
  }
  // The offsets are given for a 339 x 244 body. With a body 678 wide, sx is 2 and the gap of 30
  // becomes 60.
  const float sx = tipSize.width / kBodyWidth;
  const float sy = tipSize.height / kBodyHeight;
  tipBubble->setVisible(true);

  char key[32];
  std::snprintf(key, sizeof key, "help_label_%d", index);
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  tipLabel->setString(text ? text : "");

  const Placement place = placementOf(index);
  engine::Vec2 bodyAt;
  engine::Vec2 bubbleAt;
  // For a point at x 70 and sx 1, the mirrored bubble starts at 100 with its body centred 325 into
  // it. On the other side it ends at 40, and the body's centre lies 10 left of the bubble's left
  // edge.
  if (place.ax == 0) {
    tipBubble->setFlipX(true);
    tipBody->setFlipX(true);
    bodyAt.x = kBodyXMirrored * sx;
    bubbleAt.x = point.x + kGap * sx;
  } else {
    tipBubble->setFlipX(false);
    tipBody->setFlipX(false);
    bodyAt.x = kBodyXPlain * sx;
    bubbleAt.x = point.x - kGap * sx;
  }
  if (place.ay == 0) {
    bodyAt.y = kBodyYAbove * sy;
    bubbleAt.y = point.y + kGap * sy;
    tipBubble->setFlipY(true);
  } else {
    bodyAt.y = kBodyYBelow * sy;
    bubbleAt.y = point.y - kGap * sy;
    tipBubble->setFlipY(false);
  }
  tipBody->setPosition(bodyAt);
  // The anchor is the bubble corner nearest the element, so scaling leaves that corner, and the
  // gap, where they are.
  tipBubble->setAnchorPoint(engine::Vec2(static_cast<float>(place.ax), static_cast<float>(place.ay)));
  const Reach reach = reachOf(place, bodyAt);
  const float scale = fittingScale(reach, bubbleAt);
  tipBubble->setScale(scale);
  tipBubble->setPosition(bubbleAt + slideInside(reach, scale, bubbleAt));
}

// Takes the anchor corner as origin; ox and oy are the bubble's left and bottom edges. With ax 1,
// a bubble 300 wide and a body 339 wide at x -10, the body spans -479.5 to -140.5, so left is
// 479.5 and right is 0.
TipsLayer::Reach TipsLayer::reachOf(const Placement& place, const engine::Vec2& bodyAt) const {
  const engine::Size bubble = tipBubble->getContentSize();
  const float ox = -static_cast<float>(place.ax) * bubble.width;
  const float oy = -static_cast<float>(place.ay) * bubble.height;
  return {-std::min(ox, ox + bodyAt.x - tipSize.width / 2),
          std::max(ox + bubble.width, ox + bodyAt.x + tipSize.width / 2),
          -std::min(oy, oy + bodyAt.y - tipSize.height / 2),
          std::max(oy + bubble.height, oy + bodyAt.y + tipSize.height / 2)};
}

// The tightest side decides. A reach of 500 with 450 of room gives 0.9; with 400 of room it would
// give 0.8, which is raised to 0.85 and leaves 25 for slideInside().
float TipsLayer::fittingScale(const Reach& reach, const engine::Vec2& corner) const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (corner.x < 0 || corner.x > win.width || corner.y < 0 || corner.y > win.height) return 1.f;
  float scale = 1.f;
  auto fit = [&scale](float r, float room) {
    if (r > room && r > 0) scale = std::min(scale, room / r);
  };
  fit(reach.left, corner.x);
  fit(reach.right, win.width - corner.x);
  fit(reach.below, corner.y);
  fit(reach.above, win.height - corner.y);
  return std::max(scale, kSmallestScale);
}

engine::Vec2 TipsLayer::slideInside(const Reach& reach, float scale, const engine::Vec2& corner) {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (corner.x < 0 || corner.x > win.width || corner.y < 0 || corner.y > win.height) return engine::Vec2(0, 0);
  // Out on one side only: a bubble wider than the window keeps its corner.
  auto slide = [](float low, float high, float size) {
    // Moves no further than the free room opposite: low -25 and high 790 in a window of 800 give
    // 10, not 25.
    if (low < 0 && high <= size) return std::min(-low, size - high);
    if (high > size && low >= 0) return -std::min(high - size, low);
    return 0.f;
  };
  return engine::Vec2(slide(corner.x - reach.left * scale, corner.x + reach.right * scale, win.width),
                      slide(corner.y - reach.below * scale, corner.y + reach.above * scale, win.height));
}

// The body sticks out of the bubble, so both boxes are joined. The body's corners go through world
// space to pick up the bubble's scale and position.
engine::Rect TipsLayer::getTipBox() const {
  engine::Rect box = tipBubble->getBoundingBox();
  const engine::Vec2 low =
      tipBubble->convertToWorldSpace(tipBody->getPosition() - engine::Vec2(tipSize.width / 2, tipSize.height / 2));
  const engine::Vec2 high =
      tipBubble->convertToWorldSpace(tipBody->getPosition() + engine::Vec2(tipSize.width / 2, tipSize.height / 2));
  const engine::Vec2 a = convertToNodeSpace(low), b = convertToNodeSpace(high);
  return box.unionWithRect(
      engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
}

void TipsLayer::setLayerColorVisible(bool visible) { dimLayer->setVisible(visible); }
