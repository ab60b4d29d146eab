/*
 * Implements a tree of retained nodes whose lifecycle, timers and actions follow their place in
 * it. Entering, leaving and cleanup start at a node and pass down to its children; these walks use
 * a copy of the child list, since handlers may change it. Actions and timers live in the
 * director's action manager and scheduler, which are told to hold them paused while the node is
 * not running. Transforms are computed on demand from position, anchor, scale and rotation, and
 * world conversions climb the parent_ chain. That pointer is not retained, so it is cleared when a
 * child is detached or its parent destroyed.
 */
#include "engine/scene/Node.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Global arrival counter: taken on addChild and reorderChild so equal z keeps arrival order.
uint64_t g_nextArrival = 1;
}  // namespace

Node::Node() = default;

Node::~Node() {
  // A child may outlive this node through another reference, so its back pointer must not be left
  // dangling. No onExit or cleanup is sent from here.
  for (Node* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (userObject_) userObject_->release();
}

Node* Node::create() {
  Node* n = new Node();
  if (n->init()) {
    // The pool takes over the creation reference, so a caller that needs the node after the pool
    // drains must retain it or add it to a parent.
    n->autorelease();
    return n;
  }
  delete n;
  return nullptr;
}

bool Node::init() { return true; }

// ---- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

// The shorter overloads lead to the three-argument one, so overriding that catches them too. A
// null child is passed along to be logged there.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) {
    log("Node::addChild: null child ignored");
    return;
  }
  if (child->parent_) {
    log("Node::addChild: the child already has a parent; ignored");
    return;
  }
  if (child == this) {
    log("Node::addChild: a node cannot be its own child; ignored");
    return;
  }
  child->tag_ = tag;
  insertChild(child, zOrder);
  child->parent_ = this;
  // Comes last, so the child's onEnter already sees its parent, its tag and its place in the list.
  if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
  child->zOrder_ = zOrder;
  child->orderOfArrival_ = g_nextArrival++;
  // Children are sorted by (z, arrival); the new arrival is the largest, so it goes after
  // every child with z <= zOrder.
  const auto& items = children_.data();
  // With no larger z the child is appended. Adding z 0 to children with z 0, 0, 2 stops at index 2
  // and gives 0, 0, 0, 2.
  std::size_t pos = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->zOrder_ > zOrder) {
      pos = i;
      break;
    }
  }
  children_.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
  RefPtr<Node> keep(child);  // alive through onExit and cleanup
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  // The index is looked up only now because onExit or cleanup may have shifted the list or already
  // removed the child.
  const long idx = children_.getIndex(child);
  if (idx >= 0) children_.erase(static_cast<std::size_t>(idx));
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  const long idx = children_.getIndex(child);
  if (idx < 0) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (child) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // Detach from a copy: onExit handlers may touch the list.
  RefVector<Node> copy = children_;
  for (Node* child : copy) {
    // An earlier child's handler may have removed this one or moved it to another parent; the copy
    // only keeps it alive.
    if (child->parent_ != this) continue;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
  }
  // Children added by those handlers stay.
  for (Node* child : copy) {
    if (child->parent_ == nullptr) children_.eraseObject(child);
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child) return;
  const long idx = children_.getIndex(child);
  if (idx < 0) return;
  // Erasing drops the list's reference, which may be the last one. The child stays running
  // throughout: no onExit or onEnter is sent.
  RefPtr<Node> keep(child);
  children_.erase(static_cast<std::size_t>(idx));
  insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder) {
  if (parent_) {
    // Goes through the parent so its list stays sorted. Without a parent the value is just stored,
    // and addChild(child) uses it later.
    parent_->reorderChild(this, zOrder);
  } else {
    zOrder_ = zOrder;
  }
}

// ---- transform -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
  const Size& s = getContentSize();
  return Vec2(anchorPoint_.x * s.width, anchorPoint_.y * s.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

void Node::setContentSize(const Size& size) { contentSize_ = size; }

const Size& Node::getContentSize() const { return contentSize_; }

void Node::setRotation(float degrees) { rotation_ = degrees; }

// Uses the virtual axis setters, so a subclass overriding those also sees uniform scaling.
void Node::setScale(float scale) {
  setScaleX(scale);
  setScaleY(scale);
}

void Node::setScaleX(float sx) { scaleX_ = sx; }

void Node::setScaleY(float sy) { scaleY_ = sy; }

void Node::setVisible(bool visible) { visible_ = visible; }

// ---- colour --------------------------------------------------------------------------------

void Node::setColor(const Color3B& color) { color_ = color; }

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
  const uint8_t own = getOpacity();
  if (parent_ && parent_->isCascadeOpacityEnabled()) {
    const unsigned p = parent_->getDisplayedOpacity();
    // Adding 127 rounds to the nearest value: 128 under a parent at 127 gives 16383 / 255 = 64,
    // where plain truncation would give 63. The parent's value is itself computed recursively, up
    // to the first ancestor with cascading off.
    return static_cast<uint8_t>((own * p + 127u) / 255u);
  }
  return own;
}

void Node::setUserObject(RefCounted* object) {
  // Retaining first keeps the object alive when the same one is set again.
  if (object) object->retain();
  if (userObject_) userObject_->release();
  userObject_ = object;
}

// ---- lifecycle -----------------------------------------------------------------------------

void Node::onEnter() {
  Director::instance()->getScheduler()->resumeTarget(this);
  Director::instance()->getActionManager()->resumeTarget(this);
  // Set before the children enter, so a child added by one of their handlers enters through
  // addChild. The running test below keeps a child that was removed and added again from entering
  // twice.
  running_ = true;
  RefVector<Node> copy = children_;
  for (Node* child : copy)
    if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
  Director::instance()->getScheduler()->pauseTarget(this);
  Director::instance()->getActionManager()->pauseTarget(this);
  // Cleared before the children exit, so a child added to this node by their handlers is not
  // entered.
  running_ = false;
  RefVector<Node> copy = children_;
  for (Node* child : copy)
    if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
  RefPtr<Node> keep(this);  // the action manager or scheduler may hold the last reference
  stopAllActions();
  unscheduleAllSelectors();
  RefVector<Node> copy = children_;
  // Reaches children whether or not they are running, and leaves them attached.
  for (Node* child : copy) child->cleanup();
}

// ---- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) {
    log("Node::runAction: null action ignored");
    return nullptr;
  }
  // The last argument asks for the action to start paused; onEnter resumes it. The timer calls
  // below pass the same flag.
  Director::instance()->getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Director::instance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::instance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::instance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
  return Director::instance()->getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::instance()->getActionManager()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- timers --------------------------------------------------------------------------------

void Node::schedule(SelTimer selector) { schedule(selector, 0.f, Scheduler::kRepeatForever, 0.f); }

void Node::schedule(SelTimer selector, float interval) { schedule(selector, interval, Scheduler::kRepeatForever, 0.f); }

// The shorter overloads end here. With repeat 2 the selector fires three times.
void Node::schedule(SelTimer selector, float interval, unsigned repeat, float delay) {
  Director::instance()->getScheduler()->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SelTimer selector, float delay) {
  Director::instance()->getScheduler()->scheduleOnce(selector, this, delay, !running_);
}

void Node::unschedule(SelTimer selector) { Director::instance()->getScheduler()->unschedule(selector, this); }

bool Node::isScheduled(SelTimer selector) const {
  return Director::instance()->getScheduler()->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() { Director::instance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate(int priority) {
  Director::instance()->getScheduler()->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() { Director::instance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float dt) { (void)dt; }

// ---- conversions ---------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
  const Vec2 anchor = getAnchorPointInPoints();
  // parent = position (+ anchor when the anchor is ignored for position) + R·S·(p − anchor)
  const AffineTransform rs =
      AffineTransform::makeScale(scaleX_, scaleY_).concat(AffineTransform::makeRotationDegreesClockwise(rotation_));
  Vec2 offset = position_;
  if (ignoreAnchor_) offset += anchor;
  // Moves the origin so that the anchor stays fixed under scale and rotation. For size 200 x 100,
  // anchor (0.5, 0.5), position (300, 200) and scale 2, shifted is (-200, -100): the origin lands
  // at (100, 100) and the anchor at (300, 200). With the anchor ignored, offset is (400, 250) and
  // the origin lands at (200, 150).
  const Vec2 shifted = rs.applyToVector(-anchor);
  AffineTransform t = rs;
  t.tx = offset.x + shifted.x;
  t.ty = offset.y + shifted.y;
  return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // concat applies the left transform first, so the walk must go from the node outwards, parent by
  // parent.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  // The point (0, 0) therefore gives the anchor's place in the world.
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // The anchor is subtracted after the inverse transform, as it is measured in node space.
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  // A null touch gives (0, 0), which looks the same as a touch at the local origin.
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
  const Size& s = getContentSize();
  // The box is in the parent's coordinates and ignores children. Rotation can enlarge it: a 100 x
  // 100 node turned 45 degrees gives a box about 141 wide.
  return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, s.width, s.height));
}

// ---- drawing -------------------------------------------------------------------------------

void Node::visit() {
  if (!visible_) return;
  // Keeps the node alive if drawing it or a child drops the last other reference.
  RefPtr<Node> keep(this);
  RefVector<Node> copy = children_;
  // Both loops share this index and rely on the list being sorted by z: with -1, 0, 3, the first
  // child is visited before draw() and the other two after. A child removed during the walk is
  // still visited this time, because the copy holds it.
  std::size_t i = 0;
  for (; i < copy.size() && copy[i]->zOrder_ < 0; ++i) copy[i]->visit();
  draw();
  for (; i < copy.size(); ++i) copy[i]->visit();
}

void Node::draw() {}

std::string Node::getDescription() const {
  char buf[96];
  // Two 11-character numbers and a 20-digit count make 66 characters, so the text fits the buffer.
  std::snprintf(buf, sizeof buf, "<Node tag=%d z=%d children=%zu>", tag_, zOrder_, children_.size());
  return buf;
}

}  // namespace engine
