/*
 * Turns a start point and an angle into a straight line, shows a beam picture along it, and tells
 * callers which points lie near it. The constructor does all the setup: line coefficients, sound,
 * animation, then a fade whose last step sets `finished`. The hit test reads only the coefficients
 * and the window size, so it does not depend on how far the picture has played.
 */
#include "field/Light.h"

#include <cmath>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"
#include "services/VTMath.h"

namespace {
// The beam plays "light" (5 frames at 0.15 s) and fades over 1.0 s.
constexpr int kLightFrames = 5;
constexpr float kLightFrameDelay = 0.15f;
constexpr float kFadeSeconds = 1.0f;
}  // namespace

Light::Light(float x, float y, float rotation_) : startX(x), startY(y), rotation(rotation_) {
  // Rotation runs clockwise from up, so the slope is the tangent of 90 minus it: 45 degrees gives
  // slope 1.
  lineA = static_cast<float>(std::tan((90.0f - rotation) / 180.0f * kVTPi));
  lineB = -1;
  // Makes the start point satisfy the equation: slope 1 through (400, 50) gives c = -350.
  lineC = startY - startX * lineA;

  SoundEngine::sharedEngine()->playEffectSound(EFFECT_LASER);
  engine::Sprite* beam = engine::Sprite::createWithSpriteFrameName("light_0.png");
  if (!beam) {
    engine::log("Light: missing sprite frame light_0.png, the beam is drawn empty");
    beam = engine::Sprite::create();
  }
  // Anchored at its bottom centre, the picture turns about the start point.
  beam->setAnchorPoint(engine::Vec2(0.5f, 0));
  beam->setRotation(rotation);
  addChild(beam);
  engine::Animation* anim =
      VTAnimationManager::shareManager()->getAnimationByName("light", kLightFrames, kLightFrameDelay);
  beam->runAction(
      engine::Sequence::create({engine::Animate::create(anim), engine::FadeOut::create(kFadeSeconds),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(Light::effectEndCallback))}));
}

bool Light::isInLightArea(const engine::Vec2& p) const {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (!(p.x > 0 && p.x < win.width && p.y > 0 && p.y < win.height)) return false;
  // In double: for a nearly vertical beam a is about 1.3e7 and the terms cancel.
  const double a = lineA, b = lineB, c = lineC;
  const double e = a * p.x + b * p.y + c;
  // Perpendicular distance to the endless line, so points behind the start count too. In an 800
  // wide window the limit is 100.
  const double distance = std::sqrt(e * e / (a * a + b * b));
  return distance <= win.width * kHalfWidthOfWindow;
}

void Light::effectEndCallback() { finished = true; }
