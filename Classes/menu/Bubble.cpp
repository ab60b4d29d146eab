/*
 * Runs a node that follows the finger within an elastic range and springs back to its first
 * position. A touch inside the home rectangle starts a timer that closes the gap step by step;
 * once the gap is small the timer stops and touch moves place the node directly. Letting go or
 * pulling too far starts the one return action, and no new grab is accepted until its end
 * call-back has run. The state and the grabbed and returning flags are shared by the touch
 * handlers, the timer and the return.
 */
#include "menu/Bubble.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

namespace {
// The picture's glass covers 320 of its 466 pixels.
constexpr float kGlassShare = 320.f / 466.f;
}  // namespace

Bubble* Bubble::createWithSprite(engine::Sprite* sprite) {
  if (!sprite) return nullptr;
  auto* bubble = new Bubble();
  if (!bubble->initWithSprite(sprite)) {
    delete bubble;
    return nullptr;
  }
  bubble->autorelease();
  return bubble;
}

bool Bubble::initWithSprite(engine::Sprite* picture) {
  if (!engine::Node::init()) return false;
  sprite = picture;
  addChild(picture);
  // The glass is centred on the node's position, and so is its touch rectangle.
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Taken from the unscaled picture: one 466 wide gives a touch square of 320.
  bubbleSize = picture->getContentSize().width * kGlassShare;
  state = kCreated;
  // Stops itself on its first run (nothing to follow yet).
  schedule(ENGINE_SEL_TIMER(Bubble::bubbleUpdate), 1.f / 60.f);
  return true;
}

// Only the first position sets the home and the rectangle; later calls just move the node, and the
// rectangle stays at the home.
void Bubble::setPosition(const engine::Vec2& point) {
  if (!bornSet && bornPosition.x == 0 && bornPosition.y == 0) {
    bornSet = true;
    bornPosition = point;
    touchTarget = point;
    const engine::Vec2 anchor = getAnchorPoint();
    touchRect = engine::Rect(point.x - bubbleSize * anchor.x, point.y - bubbleSize * anchor.y, bubbleSize, bubbleSize);
  }
  engine::Node::setPosition(point);
}

void Bubble::onEnter() {
  engine::Node::onEnter();
  engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void Bubble::onExit() {
  engine::Director::instance()->getTouchDispatcher()->removeDelegate(static_cast<engine::TargetedTouchDelegate*>(this));
  engine::Node::onExit();
}

void Bubble::startFollowing() {
  schedule(ENGINE_SEL_TIMER(Bubble::bubbleUpdate));
  grabbed = true;
  state = kGrabbed;
}

// Claims touches outside the rectangle too, so that a finger sliding in later can still start the
// grab in touchMoved.
bool Bubble::touchBegan(engine::Touch* touch) {
  const engine::Vec2 p = touch->getLocation();
  lastTouch = touchTarget = p;
  if (touchRect.containsPoint(p) && !grabbed && !returning) startFollowing();
  return true;
}

void Bubble::touchMoved(engine::Touch* touch) {
  const engine::Vec2 p = touch->getLocation();
  touchTarget = p;
  moveDistance = p.getDistance(lastTouch);
  lastTouch = p;
  if (touchRect.containsPoint(p) && !grabbed && !returning) {
    startFollowing();
    return;
  }
  if (!grabbed) return;
  if (bornPosition.getDistance(p) > elasticRange - kElasticSlack && !returning) {
    state = kReturningHome;
    returnBornPosition();
  } else if (state == kDirect) {
    drag(p);
  }
}

void Bubble::touchEnded(engine::Touch*) {
  // This state also makes a follow timer that is still running stop on its next run.
  state = kReturningHome;
  returnBornPosition();
  grabbed = false;
}

void Bubble::touchCancelled(engine::Touch* touch) { touchEnded(touch); }

void Bubble::bubbleUpdate(float) {
  const engine::Vec2 position = getPosition();
  // The finger's distance is shortened by 190/350 before comparing: with the bubble at home and
  // the finger 140 away, the lag is 140 * 190 / 350 = 76.
  const float lag = touchTarget.getDistance(bornPosition) * (elasticRange - kElasticSlack) / elasticRange -
                    position.getDistance(bornPosition);
  const float step = moveDistance > 50 ? 60.f : moveDistance + 10;
  if (state == kReturningHome || lag + kElasticSlack > elasticRange) {
    // A grab's first run is exempt, so it passes through kFollowing before it can become kDirect.
    unschedule(ENGINE_SEL_TIMER(Bubble::bubbleUpdate));
  } else if (lag < 10 && state != kGrabbed) {
    state = kDirect;
    unschedule(ENGINE_SEL_TIMER(Bubble::bubbleUpdate));
  } else {
    state = kFollowing;
    // A finger exactly on the bubble leaves no direction to move in.
    if (lag == 0) return;
    drag(position + (touchTarget - position) * (step / lag));
  }
}

void Bubble::drag(const engine::Vec2& point) {
  const float k = elasticRange / (elasticRange + kElasticSlack);
  // With k = 350/510, a point 270 away gives about 345 and is taken; one 280 away gives about 352
  // and sends the bubble home.
  if (k * point.getDistance(bornPosition) + kElasticSlack > elasticRange) {
    state = kReturningHome;
    returnBornPosition();
    return;
  }
  engine::Node::setPosition(point);
}

void Bubble::returnBornPosition() {
  // A pull too far followed by the release asks twice; the second call must not restart the move.
  if (returning) return;
  grabbed = false;
  returning = true;
  stopActionByTag(kReturnActionTag);
  engine::Action* home =
      engine::Sequence::create({engine::EaseBackOut::create(engine::MoveTo::create(kReturnTime, bornPosition)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(Bubble::returnEndCallback))});
  home->setTag(kReturnActionTag);
  runAction(home);
}

// Opens the bubble to grabs again; the state stays kReturningHome until the next grab.
void Bubble::returnEndCallback() {
  returning = false;
  grabbed = false;
}
