/*
 * Swaps one picture between frames as the page's selected and locked flags change, and turns
 * offered touches into a selection or a callback. A press is taken in onTouchBeganHandler() and
 * consumed in onTouchEndHandler(), which does nothing unless a press came first. The flags change
 * even when the matching frame is missing; the picture then keeps the frame it had.
 */
#include "ui/VTPageNode.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {
engine::SpriteFrame* frameNamed(const char* name) {
  return name ? engine::SpriteFrameCache::instance()->getSpriteFrame(name) : nullptr;
}
}  // namespace

VTPageNode::VTPageNode(int pageNumber, const char* normal, const char* selectedName, const char* lockedName)
    : index(pageNumber), pageIndex(pageNumber) {
  engine::Node::init();
  normalFrame = frameNamed(normal);
  selectedFrame = frameNamed(selectedName);
  lockedFrame = frameNamed(lockedName);
  if (normalFrame) {
    picture = engine::Sprite::createWithSpriteFrame(normalFrame.get());
  } else {
    engine::log("VTPageNode: missing frame %s", normal ? normal : "(null)");
    picture = engine::Sprite::create();
  }
  if (picture) {
    addChild(picture.get());
    const engine::Size s = picture->getContentSize();
    // A 200 x 100 picture gives a rectangle from (-100, -50) to (100, 50).
    hitRect = engine::Rect(-s.width / 2, -s.height / 2, s.width, s.height);
  }
  normalNode();
}

VTPageNode::~VTPageNode() = default;

void VTPageNode::setTouchedCallback(engine::RefCounted* target, engine::SelSender selector) {
  // Target and selector are stored together or both cleared, so half a callback is never kept.
  touchedTarget = selector ? target : nullptr;
  touchedSelector = target ? selector : nullptr;
}

// Clears the lock as well as the selection; a caller that wants the page to stay locked must call
// lockNode() afterwards.
void VTPageNode::normalNode() {
  selected = false;
  locked = false;
  if (picture && normalFrame) picture->setDisplayFrame(normalFrame.get());
}

void VTPageNode::selectNode() {
  selected = true;
  if (picture && selectedFrame) picture->setDisplayFrame(selectedFrame.get());
}

void VTPageNode::lockNode() {
  locked = true;
  if (picture && lockedFrame) picture->setDisplayFrame(lockedFrame.get());
}

bool VTPageNode::onTouchBeganHandler(engine::Touch* touch) {
  if (locked || !touch) return false;
  if (!hitRect.containsPoint(convertTouchToNodeSpace(touch))) return false;
  pressed = true;
  return true;
}

bool VTPageNode::onTouchEndHandler(bool fire) {
  if (locked || !pressed) return false;
  pressed = false;
  if (fire && !selected) {
    selectNode();  // a tap on a page that is not selected selects it; the next tap fires it
  } else if (fire) {
    if (touchedTarget && touchedSelector) {
      // The callback may drop the last reference to its target or to this page, so both are held
      // until it returns.
      engine::RefPtr<engine::RefCounted> keep(touchedTarget);
      engine::RefPtr<VTPageNode> keepSelf(this);
      engine::invokeSelector(touchedTarget, touchedSelector, static_cast<engine::RefCounted*>(this));
    }
  }
  return true;
}

void VTPageNode::setAlpha(signed char alpha) {
  // The cast maps negative values to the upper half of the opacity range: -1 becomes 255, fully
  // opaque.
  for (engine::Node* child : getChildren()) child->setOpacity(static_cast<std::uint8_t>(alpha));
}
