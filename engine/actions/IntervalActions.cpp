/*
 * Timed changes of a node's position, scale, rotation, opacity and color. An action is configured
 * once by its init method, captures the node's current values in startWithTarget where it needs
 * them, and computes each frame in update from those values and t. Since nothing builds on the
 * previous frame, dropped frames cause no error and a restart begins from wherever the node then
 * is. MoveTo, JumpTo and BezierTo reuse the relative versions by turning their absolute goal into
 * an offset at start.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Interpolates in float and clamps, because an overshooting ease can pass t outside 0 to 1. From 0
// to 255, t = 0.5 gives 127.5, rounded to 128, and t = 1.1 gives 280.5, held at 255 rather than
// wrapping round.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  // Written as a negation so that a NaN also ends up as 0.
  if (!(v > 0.f)) return 0;
  if (v >= 255.f) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

}  // namespace

// ---- move -------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  MoveBy* a = new (std::nothrow) MoveBy();
  if (a && a->initWithDuration(duration, delta)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
  ActionInterval::initWithDuration(duration);
  delta_ = delta;
  return true;
}

// Capturing the position here rather than at creation lets a move inside a sequence continue from
// where the earlier members left the node.
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  final_ = start_ + delta_;
}

void MoveBy::update(float t) {
  // At exactly 1 the stored end is used, because start plus delta can miss an absolute goal by a
  // rounding error. Values beyond 1 still follow the line, which keeps an ease's overshoot.
  if (target_) target_->setPosition(t == 1.f ? final_ : start_ + delta_ * t);
}

// Undoes the offset from wherever the node is when the reverse starts, not from the original start
// position.
MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  MoveTo* a = new (std::nothrow) MoveTo();
  if (a && a->initWithDuration(duration, position)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  end_ = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  // Must come first, since it captures start_. The delta_ and final_ it leaves are replaced right
  // after by values based on end_.
  MoveBy::startWithTarget(target);
  delta_ = end_ - start_;
  final_ = end_;
}

// An absolute move does not know in advance where it will start, so there is no offset to undo. A
// sequence or spawn that contains one therefore has no reverse either.
MoveBy* MoveTo::reverse() const { return nullptr; }

// ---- scale ------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  ScaleTo* a = new (std::nothrow) ScaleTo();
  if (a && a->initWithDuration(duration, sx, sy)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
  ActionInterval::initWithDuration(duration);
  endX_ = sx;
  endY_ = sy;
  return true;
}

// Keeps both a delta for the frames in between and a separate final value, which ScaleBy replaces
// with its own.
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
  finalX_ = endX_;
  finalY_ = endY_;
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.f) {  // land exactly on the end values
    target_->setScaleX(finalX_);
    target_->setScaleY(finalY_);
    return;
  }
  target_->setScaleX(startX_ + deltaX_ * t);
  target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  ScaleBy* a = new (std::nothrow) ScaleBy();
  if (a && a->initWithDuration(duration, sx, sy)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

void ScaleBy::startWithTarget(Node* target) {
  // The base call captures startX_ and startY_, which the lines below need, but treats the factors
  // as absolute scales, so its deltas and finals are overwritten. From scale 2 with factor 1.5 the
  // delta is 1 and the final scale 3.
  ScaleTo::startWithTarget(target);
  // endX_/endY_ hold the factors here.
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
  finalX_ = startX_ * endX_;
  finalY_ = startY_ * endY_;
}

// The inverse factors cancel the scaling: a factor of 2 is undone by 0.5.
ScaleBy* ScaleBy::reverse() const { return ScaleBy::create(duration_, 1.f / endX_, 1.f / endY_); }

// ---- rotate -----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  RotateTo* a = new (std::nothrow) RotateTo();
  if (a && a->initWithDuration(duration, degrees)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool RotateTo::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  dst_ = degrees;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The start is brought into (-360, 360); then one correction picks the shorter way. A target
  // beyond ±180 of it ("rotate to 720") thus turns one full turn at most.
  start_ = std::fmod(target->getRotation(), 360.f);
  diff_ = dst_ - start_;
  // From 350 to 10 degrees the difference is -340, corrected to 20, so the node turns on through
  // 360 and ends at 370, which looks the same as 10.
  if (diff_ > 180.f) diff_ -= 360.f;
  if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  RotateBy* a = new (std::nothrow) RotateBy();
  if (a && a->initWithDuration(duration, degrees)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool RotateBy::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  angle_ = degrees;
  return true;
}

// The start is kept as it is, without the reduction RotateTo makes, and angle_ is never shortened:
// 720 degrees really is two full turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + angle_ * t);
}

RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -angle_); }

// ---- jump -------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  JumpBy* a = new (std::nothrow) JumpBy();
  if (a && a->initWithDuration(duration, delta, height, jumps)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
  ActionInterval::initWithDuration(duration);
  delta_ = delta;
  height_ = height;
  // With zero jumps the phase would stay at 0 and the node would never leave the straight line, so
  // at least one is made.
  jumps_ = jumps > 0 ? jumps : 1;
  return true;
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

// Adds a parabola to straight motion. phase counts jumps and f is the place within the current
// one; 4f(1 - f) is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives f = 0.5 and
// the full height. At t = 1, f is 0 again, so the node lands exactly on the line.
void JumpBy::update(float t) {
  if (!target_) return;
  const double phase = static_cast<double>(t) * jumps_;
  const double f = phase - std::floor(phase);
  const float hop = static_cast<float>(height_ * 4.0 * f * (1.0 - f));
  target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + delta_.y * t + hop));
}

// Only the offset is negated; the hops still go in the same vertical direction on the way back.
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  JumpTo* a = new (std::nothrow) JumpTo();
  if (a && a->initWithDuration(duration, position, height, jumps)) {
    // The init call has stored the position in delta_ as if it were an offset, and every start
    // overwrites that, so the goal is kept separately.
    a->end_ = position;
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // Needs start_ from the base call above. Recomputing it at each start makes a repeated jump aim
  // at the same point from wherever the node is.
  delta_ = end_ - start_;
}

JumpBy* JumpTo::reverse() const { return nullptr; }

// ---- bezier -----------------------------------------------------------------------------------

static float bezierAt(float a, float b, float c, float d, float t) {
  // Cubic curve with weights that add up to 1: at t = 0 only a counts, at t = 1 only d, while b
  // and c pull the path without being touched.
  const float u = 1.f - t;
  return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  BezierBy* a = new (std::nothrow) BezierBy();
  if (a && a->initWithDuration(duration, config)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
  ActionInterval::initWithDuration(duration);
  config_ = config;
  return true;
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void BezierBy::update(float t) {
  if (!target_) return;
  // The first point is 0 because the configuration holds offsets from the start; start_ is added
  // once at the end.
  const float x = bezierAt(0.f, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
  const float y = bezierAt(0.f, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
  target_->setPosition(start_ + Vec2(x, y));
}

// Describes the same curve as seen from its end, so the control points swap places. For control
// points (20, 50) and (80, 50) and end (100, 0), the reverse has (-20, 50), (-80, 50) and (-100,
// 0).
BezierBy* BezierBy::reverse() const {
  BezierConfig r;
  r.endPosition = -config_.endPosition;
  r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
  r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
  return BezierBy::create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  BezierTo* a = new (std::nothrow) BezierTo();
  if (a && a->initWithDuration(duration, config)) {
    // Kept apart from config_, which every start overwrites with offsets; without this copy a
    // second run would subtract a start position twice.
    a->absolute_ = config;
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
  // Has to run before the subtractions, as it sets start_.
  BezierBy::startWithTarget(target);
  config_.endPosition = absolute_.endPosition - start_;
  config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
  config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
}

BezierBy* BezierTo::reverse() const { return nullptr; }

// ---- fades and tint ---------------------------------------------------------------------------

FadeIn* FadeIn::create(float duration) {
  FadeIn* a = new (std::nothrow) FadeIn();
  a->initWithDuration(duration);
  a->autorelease();
  return a;
}

// Always fades from 0, whatever the node's opacity was, so a node that is already visible drops to
// transparent on the first update. FadeTo is the one that begins at the current value.
void FadeIn::update(float t) {
  if (target_) target_->setOpacity(lerpByte(0, 255, t));
}

ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
  FadeOut* a = new (std::nothrow) FadeOut();
  a->initWithDuration(duration);
  a->autorelease();
  return a;
}

// Likewise begins at full opacity: a half-transparent node jumps to 255 before it fades.
void FadeOut::update(float t) {
  if (target_) target_->setOpacity(lerpByte(255, 0, t));
}

ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  FadeTo* a = new (std::nothrow) FadeTo();
  if (a && a->initWithDuration(duration, opacity)) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  to_ = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Captured at start, so the fade continues smoothly from the node's present opacity.
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  TintTo* a = new (std::nothrow) TintTo();
  if (a && a->initWithDuration(duration, Color3B(r, g, b))) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
  ActionInterval::initWithDuration(duration);
  to_ = color;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

// The channels move independently, each with its own rounding and clamping; one going from 200 to
// 100 stands at 175 when t is 0.25.
void TintTo::update(float t) {
  if (target_)
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

DelayTime* DelayTime::create(float duration) {
  DelayTime* a = new (std::nothrow) DelayTime();
  a->initWithDuration(duration);
  a->autorelease();
  return a;
}

// Leaves the node alone: the effect of a delay lies in its duration alone, which pushes back the
// end times of the members after it in a sequence.
void DelayTime::update(float t) { (void)t; }

// A pause is its own reverse, which lets a sequence with delays be reversed with its timing
// intact.
DelayTime* DelayTime::reverse() const { return DelayTime::create(duration_); }

}  // namespace engine
