#pragma once
// Shows part of a sprite's picture according to a percentage: a bar that grows from a midpoint,
// or a radial sector swept clockwise from 12 o'clock.
//
//   ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("exp_bar.png"));
//   bar->setType(ProgressTimer::Type::Bar);
//   bar->setMidpoint({0, 0.5f});          // grows from the left edge...
//   bar->setBarChangeRate({1, 0});        // ...horizontally only
//   bar->setPercentage(30);               // shows x in [0, 0.3] of the picture, full height
//   bar->runAction(ProgressTo::create(1.0f, 100));
//
// Geometry, in normalised picture coordinates ([0, 1]^2, origin bottom left):
// - Bar: with a = percentage / 100 and rate r, the visible rectangle is centred on the midpoint with
//   half-extent ((1 - r.x) + a r.x, (1 - r.y) + a r.y) / 2, shifted to lie inside [0, 1]^2.
// - Radial: the sector around the midpoint from straight up, clockwise through a x 360 degrees,
//   clipped to the picture; 0 % draws nothing, 100 % the whole picture. Drawn as a fan of quads.
// Content size = the sprite's; anchor (0.5, 0.5). The timer's colour and opacity tint the sprite's.
// Ownership: the timer retains its sprite; the sprite is not a child and never draws by itself.
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };

  // Null when sprite is null.
  static ProgressTimer* create(Sprite* sprite);
  virtual bool initWithSprite(Sprite* sprite);

  Sprite* getSprite() const { return sprite_; }
  void setSprite(Sprite* sprite);

  Type getType() const { return type_; }
  void setType(Type type) { type_ = type; }
  // Clamped to [0, 100]; NaN counts as 0.
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }
  // Bar: the point the bar grows from; radial: the centre of the sweep. Default (0.5, 0.5).
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return midpoint_; }
  // Bar: how much each axis grows with the percentage (0 = always full). Default (1, 1).
  void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  // Radial: sweep anticlockwise instead.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }

  // The visible part in normalised picture coordinates: the bar's rectangle (empty at 0 %), and the
  // radial polygon (the midpoint first, then the boundary points in sweep order; empty at 0 %).
  Rect getBarRect() const;
  std::vector<Vec2> getRadialPolygon() const;

  void draw() override;

 protected:
  ProgressTimer();
  ~ProgressTimer() override;

  Sprite* sprite_ = nullptr;  // retained
  Type type_ = Type::Radial;
  float percentage_ = 0.f;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1.f, 1.f};
  bool reverse_ = false;
};

}  // namespace engine
