/*
 * Draws a node's subtree with the renderer's scissor switched on. Every visit of a visible node
 * with clipping enabled works out the rectangle afresh and runs the plain Node visit inside a
 * ScissorScope, whose destructor switches the scissor off again.
 */
#include "engine/ui/ClippingNode.h"

#include <new>

#include "engine/render/Renderer.h"

namespace engine {

ScissorScope::ScissorScope(const Rect& designRect) { Renderer::current().enableScissor(designRect); }

ScissorScope::~ScissorScope() { Renderer::current().disableScissor(); }

ClippingNode* ClippingNode::create() { return create(Rect()); }

ClippingNode* ClippingNode::create(const Rect& clippingRect) {
  auto* n = new (std::nothrow) ClippingNode();
  if (n && n->init()) {
    n->clippingRect_ = clippingRect;
    n->autorelease();
    return n;
  }
  delete n;
  return nullptr;
}

Rect ClippingNode::getEffectiveClippingRect() const {
  if (!clipToContent_) return clippingRect_;
  const Vec2 origin = convertToWorldSpace(Vec2());
  return Rect(origin.x, origin.y, getContentSize().width, getContentSize().height);
}

void ClippingNode::visit() {
  if (!isVisible()) return;
  if (!clippingEnabled_) {
    Node::visit();
    return;
  }
  // Queued quads from outside must not be clipped: the renderer flushes when the scissor changes.
  ScissorScope clip(getEffectiveClippingRect());
  // clip has to be a named local: it lives until visit() returns, so the whole subtree is drawn
  // before the scissor goes off.
  Node::visit();
}

}  // namespace engine
