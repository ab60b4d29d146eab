/*
 * Flies one cannon shot from its muzzle along a fixed heading. The constructor builds the picture
 * and derives the speed from it, then activates the shot at once or through a delayed action.
 * Until activation, stepping does nothing and the bounds test reports false, so a waiting shot is
 * not taken for one that has left.
 */
#include "field/Bullet.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "field/AnimalItem.h"
#include "services/ParticleEffects.h"
#include "services/VTMath.h"

namespace {
const char* const kTrailTexture = "stars.png";
}  // namespace

Bullet::Bullet(int kind, int level_, float x, float y, float rotation_, float delay)
    : weaponType(kind), level(level_), rotation(rotation_), posX(x), posY(y) {
  char name[64];
  std::snprintf(name, sizeof name, "bullet_%d_%d.png", kind, level);
  bulletSprite = engine::Sprite::createWithSpriteFrameName(name);
  if (!bulletSprite) {
    engine::log("Bullet: missing sprite frame %s, the bullet is drawn empty", name);
    bulletSprite = engine::Sprite::create();
  }
  addChild(bulletSprite.get());
  bulletSprite->setRotation(rotation);
  // Speed grows with the picture's width: a 130-point-wide bullet covers 50 points per step.
  speed = kReferenceSpeed * (bulletSprite->getContentSize().width / kReferenceWidth);

  if (delay > 0) {
    bulletSprite->setOpacity(0);
    bulletSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create(this, ENGINE_SEL_VOID(Bullet::activeCallback))}));
  } else {
    // Must follow the sprite's creation, because the callback dereferences it.
    activeCallback();
  }
  setPosition(x, y);
}

Bullet::~Bullet() = default;

void Bullet::activeCallback() {
  bulletSprite->setOpacity(255);
  if (ParticleBullet* trail = ParticleBullet::create()) {
    trail->setTexture(engine::TextureCache::instance()->addImage(kTrailTexture));
    trail->setPosition(0, 0);
    trail->setPositionType(engine::ParticleSystem::PositionType::Free);
    trail->setAutoRemoveOnFinish(true);
    addChild(trail);
  }
  active = true;
}

void Bullet::move() {
  if (!active) return;
  // Turns clockwise-from-up into the counter-clockwise-from-right angle that cos and sin expect:
  // rotation 0 gives 90 degrees, straight up, and rotation 90 gives 0, to the right.
  float d = (90.0f - rotation) * kVTPi / 180.0f;
  posX += speed * std::cos(d);
  posY += speed * std::sin(d);
  setPosition(posX, posY);
}

bool Bullet::isOutofScene() const {
  if (!active) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  return posX < 0 || posX > win.width || posY < 0 || posY > win.height;
}

const engine::Size& Bullet::getContentSize() const { return bulletSprite->getContentSize(); }
