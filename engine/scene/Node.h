#pragma once
// The scene-graph node: a transform, children ordered by z, colour/opacity, actions and timers.
//
//   Node* n = Node::create();
//   n->setPosition(100, 50);
//   parent->addChild(n, 1, kTagMarker);       // parent keeps a reference
//   n->runAction(MoveBy::create(1.f, Vec2(0, 80)));
//   n->schedule(ENGINE_SEL_TIMER(MyNode::tick), 0.05f);
//
// Ownership: a parent retains its children; removing a child releases it. The action manager
// retains every node that has actions, the scheduler every node that has timers.
//
// Lifecycle (the order matters to listeners and timers):
// - onEnter() runs when the node becomes part of the running scene: when its scene becomes the
//   running scene, or inside addChild() when the parent is already running. Base onEnter resumes
//   the node's actions and timers, marks it running, then calls onEnter on the children in order.
// - onExit() runs when it stops being part of the running scene: inside removeChild() (before any
//   cleanup) or when its scene is replaced or pushed over. Base onExit pauses actions and timers,
//   clears the running mark, then calls onExit on the children.
// - cleanup() (removal with cleanup = true, or a replaced scene) stops every action and removes
//   every timer, including the per-frame update, of the node and all its descendants. Without
//   cleanup they stay paused and resume where they were if the node is added again.
// - Actions run and timers scheduled on a node that is not running are held paused until it enters.
// - Hidden nodes are not drawn, but their actions and timers keep running.
// - Stopping the actions or timers of a node that nothing else owns destroys it at once (outside
//   the action manager's and scheduler's own steps, which keep their target alive); retain such
//   a node before calling stopAllActions() on it if you mean to go on using it.
//
// Geometry: the anchor point is normalised (0..1) in the content size. The position is where
// the anchor lies in the parent, unless ignoreAnchorPointForPosition is set (layers, scenes,
// menus): then the position is where the local origin lies, while scale and rotation still
// act about the anchor (a window-sized layer scales about the window centre).
// Rotation is in degrees, positive = clockwise on screen.
#include <cstdint>
#include <string>

#include "engine/base/Callbacks.h"
#include "engine/base/RefCounted.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Touch;
class ShaderProgram;

class Node : public RefCounted {
 public:
  // The tag of a node nobody tagged.
  static constexpr int kInvalidTag = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // ---- children -----------------------------------------------------------------------------
  // Children are kept ordered by (z, arrival); arrival is taken on add and on reorderChild, so
  // equal z draws in the order added and a reordered child comes last among its new equals.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int zOrder);
  virtual void addChild(Node* child, int zOrder, int tag);
  // First child in order with the tag, or null.
  Node* getChildByTag(int tag) const;
  const RefVector<Node>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Removing a node that is not a child does nothing.
  virtual void removeChild(Node* child, bool cleanup = true);
  // Removes exactly one child: the first with the tag.
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }
  void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int zOrder);

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getZOrder() const { return zOrder_; }
  // Reorders in the parent when there is one.
  virtual void setZOrder(int zOrder);
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // ---- transform ----------------------------------------------------------------------------
  // Actions and the engine always call the virtual setPosition(const Vec2&). A subclass that
  // overrides it (or setScale(float)) writes `using Node::setPosition;` to keep the (x, y) form.
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  // The anchor in content points: anchor * content size.
  Vec2 getAnchorPointInPoints() const;
  virtual void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  virtual void setContentSize(const Size& size);
  void setContentSize(float w, float h) { setContentSize(Size(w, h)); }
  virtual const Size& getContentSize() const;

  virtual void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  virtual void setScale(float scale);
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  // scaleX when both axes are equal; otherwise scaleX as well (check the axes yourself).
  float getScale() const { return scaleX_; }
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  // ---- colour and opacity -------------------------------------------------------------------
  // Every node carries a colour and an opacity (a fade may target a plain node). The displayed
  // opacity is the node's own, multiplied by its parent's displayed opacity when the parent has
  // the opacity cascade on (off by default). Colour does not cascade.
  virtual void setColor(const Color3B& color);
  virtual const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const { return color_; }
  virtual void setOpacity(uint8_t opacity);
  virtual uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  // ---- lifecycle ----------------------------------------------------------------------------
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  virtual void cleanup();

  // ---- actions ------------------------------------------------------------------------------
  // Starts the action now (start values are captured here); it is first stepped on the next
  // tick, or when the node enters if it is not running. Returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // ---- timers -------------------------------------------------------------------------------
  // interval 0 = every tick (the argument is then dt, else the interval); repeat = number of
  // fires after the first (kRepeatForever = without end); delay = time before the first fire.
  // Scheduling a selector that is already scheduled updates it instead of adding a second timer.
  void schedule(SelTimer selector);
  void schedule(SelTimer selector, float interval);
  void schedule(SelTimer selector, float interval, unsigned repeat, float delay);
  void scheduleOnce(SelTimer selector, float delay);
  void unschedule(SelTimer selector);
  bool isScheduled(SelTimer selector) const;
  void unscheduleAllSelectors();
  void unscheduleAll() { unscheduleAllSelectors(); }
  // Per-frame update(dt), run before interval timers, lower priority first.
  void scheduleUpdate(int priority = 0);
  void scheduleUpdateWithPriority(int priority) { scheduleUpdate(priority); }
  void unscheduleUpdate();
  virtual void update(float dt);

  // ---- conversions --------------------------------------------------------------------------
  // *AR variants measure node-space points from the anchor instead of the local origin.
  // A zero scale on the node or an ancestor makes node-space results non-finite.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
  // The content rectangle (0, 0, w, h) under getNodeToParentTransform(), axis-aligned.
  Rect getBoundingBox() const;
  Rect boundingBox() const { return getBoundingBox(); }

  // ---- drawing ------------------------------------------------------------------------------
  // visit(): nothing when hidden; else children with z < 0, then draw(), then the others.
  // draw() of a plain node draws nothing; drawing nodes submit world-space quads to
  // Renderer::current() (getNodeToWorldTransform() maps their local points).
  virtual void visit();
  virtual void draw();
  void setShaderProgram(ShaderProgram* program) { shaderProgram_ = program; }
  ShaderProgram* getShaderProgram() const { return shaderProgram_; }

  // Free-form pointer for the owner's use; the node never reads or frees it.
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  // A reference-counted companion object, retained by the node.
  void setUserObject(RefCounted* object);
  RefCounted* getUserObject() const { return userObject_; }

  // A short description for logs.
  std::string getDescription() const;

 protected:
  Node();
  void setParent(Node* parent) { parent_ = parent; }
  // Inserts a retained child at its (z, arrival) place.
  void insertChild(Node* child, int zOrder);
  void detachChild(Node* child, bool cleanup);

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float rotation_ = 0.f;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  bool visible_ = true;
  bool ignoreAnchor_ = false;
  int tag_ = kInvalidTag;
  int zOrder_ = 0;
  uint64_t orderOfArrival_ = 0;
  Color3B color_;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  bool running_ = false;
  Node* parent_ = nullptr;
  RefVector<Node> children_;
  ShaderProgram* shaderProgram_ = nullptr;
  void* userData_ = nullptr;
  RefCounted* userObject_ = nullptr;
};

}  // namespace engine
