#pragma once
// Interval actions: each interpolates a property of its target over a duration. Start values
// are captured when the action starts (at runAction, or when a sequence reaches it).
//
//   node->runAction(MoveBy::create(1.2f, Vec2(0, 200)));
//   node->runAction(RotateTo::create(0.3f, -45.f));
#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool initWithDuration(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* reverse() const override;

 protected:
  MoveBy() = default;
  Vec2 delta_;
  Vec2 start_;
  Vec2 final_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  bool initWithDuration(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  // Absolute moves have no reverse (null).
  MoveBy* reverse() const override;

 protected:
  MoveTo() = default;
  Vec2 end_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool initWithDuration(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo() = default;
  float startX_ = 1.f, startY_ = 1.f;
  float endX_ = 1.f, endY_ = 1.f;
  float deltaX_ = 0.f, deltaY_ = 0.f;
  float finalX_ = 1.f, finalY_ = 1.f;
};

// Multiplies the start scale by the factors; reverse = ScaleBy(1/sx, 1/sy).
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* reverse() const override;

 protected:
  ScaleBy() = default;
};

// Turns to an angle: the start is brought into (-360, 360), then the shorter way is taken
// (one correction of 360 when the difference exceeds 180 degrees).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  bool initWithDuration(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateTo() = default;
  float dst_ = 0.f;
  float start_ = 0.f;
  float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  bool initWithDuration(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* reverse() const override;

 protected:
  RotateBy() = default;
  float angle_ = 0.f;
  float start_ = 0.f;
};

// Moves by delta while hopping: y gains height * 4 f (1 - f), f = fraction of t * jumps.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
  bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* reverse() const override;

 protected:
  JumpBy() = default;
  Vec2 start_;
  Vec2 delta_;
  float height_ = 0.f;
  int jumps_ = 1;
};

class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
  void startWithTarget(Node* target) override;
  JumpBy* reverse() const override;  // null

 protected:
  JumpTo() = default;
  Vec2 end_;
};

struct BezierConfig {
  Vec2 endPosition;
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
};

// A cubic curve from the start through the two control points to the end, all relative to the
// start position.
class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  bool initWithDuration(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierBy* reverse() const override;

 protected:
  BezierBy() = default;
  BezierConfig config_;
  Vec2 start_;
};

// As BezierBy with absolute points.
class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  BezierBy* reverse() const override;  // null

 protected:
  BezierTo() = default;
  BezierConfig absolute_;
};

// Opacity from 0 to 255, whatever the opacity was before; reverse = FadeOut.
class FadeIn : public ActionInterval {
 public:
  static FadeIn* create(float duration);
  void update(float t) override;
  ActionInterval* reverse() const override;

 protected:
  FadeIn() = default;
};

// Opacity from 255 to 0; reverse = FadeIn.
class FadeOut : public ActionInterval {
 public:
  static FadeOut* create(float duration);
  void update(float t) override;
  ActionInterval* reverse() const override;

 protected:
  FadeOut() = default;
};

// Opacity from the current value to the given one.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo() = default;
  uint8_t from_ = 255;
  uint8_t to_ = 255;
};

// Colour from the current value to the given one.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  bool initWithDuration(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintTo() = default;
  Color3B from_;
  Color3B to_;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float t) override;
  DelayTime* reverse() const override;

 protected:
  DelayTime() = default;
};

}  // namespace engine
