/*
 * Measures a node in window points by two routes: a walk down the shown tree that merges each
 * converted content rectangle, or a sum in the parent's space that leaves out the node's own
 * scale.
 */
#include "ui/VTDrawnBox.h"

#include <cmath>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace {

// Takes the corners in either order, as a mirrored node gives them: (5, 0) and (2, 4) make origin
// (2, 0), size 3 x 4.
engine::Rect spanning(const engine::Vec2& a, const engine::Vec2& b) {
  return engine::Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void addShown(const engine::Node* node, engine::Rect& box, bool& any) {
  if (!node->isVisible()) return;
  const engine::Size s = node->getContentSize();
  if (s.width > 0 && s.height > 0 && !dynamic_cast<const engine::Layer*>(node)) {
    const engine::Rect b = spanning(node->convertToWorldSpace(engine::Vec2(0, 0)),
                                    node->convertToWorldSpace(engine::Vec2(s.width, s.height)));
    if (b.size.width > 0 && b.size.height > 0) {
      // The first box replaces whatever the caller left in `box`, so an old value never joins the
      // union.
      box = any ? box.unionWithRect(b) : b;
      any = true;
    }
  }
  for (const engine::Node* child : node->getChildren()) addShown(child, box, any);
}

}  // namespace

bool vtDrawnBox(const engine::Node* node, engine::Rect& box) {
  bool any = false;
  if (node) addShown(node, box, any);
  return any;
}

engine::Rect vtFullSizeBox(const engine::Node* node) {
  if (!node) return engine::Rect();
  const engine::Size s = node->getContentSize();
  const engine::Vec2 at = node->getPosition(), anchor = node->getAnchorPoint();
  // Position 100, width 40 and anchor 0.5 give a left edge of 80.
  const engine::Vec2 low(at.x - anchor.x * s.width, at.y - anchor.y * s.height);
  const engine::Vec2 high(low.x + s.width, low.y + s.height);
  const engine::Node* parent = node->getParent();
  return parent ? spanning(parent->convertToWorldSpace(low), parent->convertToWorldSpace(high)) : spanning(low, high);
}
