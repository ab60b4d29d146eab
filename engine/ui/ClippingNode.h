#pragma once
// Scissor clipping: a node whose children are drawn only inside a rectangle of the window, in
// design points. The renderer's scissor is switched on around the children's visit and off
// after it; clipping does not nest (an inner clipping node replaces the outer rectangle and
// switches clipping off when it is done).
//
//   ClippingNode* strip = ClippingNode::create(Rect(winW * 0.5f - w * 0.45f, winH * 0.5f - 210, w * 0.9f, 330));
//   strip->addChild(items);
//
//   void MyList::visit() {                        // or inside a node's own visit()
//     ScissorScope clip(viewRectInWindow);
//     Node::visit();
//   }
//
// With setClipToContent(true) the rectangle follows the node instead: its content box's origin
// converted to the window, with the unscaled content size.
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

// Switches the renderer's scissor on for its lifetime (design points).
class ScissorScope {
 public:
  explicit ScissorScope(const Rect& designRect);
  ~ScissorScope();
  ScissorScope(const ScissorScope&) = delete;
  ScissorScope& operator=(const ScissorScope&) = delete;
};

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(const Rect& clippingRect);

  void setClippingRect(const Rect& designRect) { clippingRect_ = designRect; }
  const Rect& getClippingRect() const { return clippingRect_; }
  void setClipToContent(bool on) { clipToContent_ = on; }
  bool isClipToContent() const { return clipToContent_; }
  // Off: draws like a plain node.
  void setClippingEnabled(bool on) { clippingEnabled_ = on; }
  bool isClippingEnabled() const { return clippingEnabled_; }

  // The rectangle used for the next visit, in design points.
  Rect getEffectiveClippingRect() const;

  void visit() override;

 protected:
  ClippingNode() = default;
  Rect clippingRect_;
  bool clipToContent_ = false;
  bool clippingEnabled_ = true;
};

}  // namespace engine
