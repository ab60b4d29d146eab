/*
 * Runs a net from opening to removal through chained actions that only raise flags. The
 * constructor picks the picture and power, then activeCallback() starts at once or after the
 * delay. The delay runs on the node itself and the opening and fade on the sprite; the owner polls
 * `checkPending` and `canRemove`.
 */
#include "field/Net.h"

#include <cstdio>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"

namespace {

// Net power = factor[kind] x base[kind][level].
const float kPowerFactor[Net::kKindCount] = {0.8f, 0.35f, 1.15f, 0.72f, 2.0f};
// Rows are kinds, columns are levels from 0. Kind 4 has power at level 0 only: 2.0 x 300 = 600.
const int kPowerBase[Net::kKindCount][Net::kLevelCount] = {
    {1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 6, 9, 12, 15}, {4, 8, 12, 16, 20}, {300, 0, 0, 0, 0},
};

// The net opens with a 0.1 s scale-up, is tested, then fades over 0.5 s.
constexpr float kOpenSeconds = 0.1f;
constexpr float kFadeSeconds = 0.5f;
const char* const kBurstTexture = "star3.png";

}  // namespace

float Net::powerOf(int kind, int level) {
  // Guards both table lookups, so the constructor can pass its arguments on unchecked.
  if (kind < 0 || kind >= kKindCount || level < 0 || level >= kLevelCount) return 0;
  // Kind 1 at level 2 gives 0.35 x 6 = 2.1.
  return kPowerFactor[kind] * static_cast<float>(kPowerBase[kind][level]);
}

Net::Net(int kind, int level_, bool catches_, float delay) : weaponType(kind), level(level_), catches(catches_) {
  if (kind < 0 || kind >= kKindCount || level < 0 || level >= kLevelCount)
    engine::log("Net: weapon kind %d level %d is outside the power table, power 0", kind, level);
  char name[64];
  std::snprintf(name, sizeof name, "net_%d_%d.png", kind, level);
  netSprite = engine::Sprite::createWithSpriteFrameName(name);
  if (!netSprite) {
    engine::log("Net: missing sprite frame %s, the net is drawn empty", name);
    // The empty sprite keeps `netSprite` non-null, which activeCallback() and getContentSize()
    // rely on.
    netSprite = engine::Sprite::create();
  }
  addChild(netSprite.get());
  power = powerOf(kind, level);
  // Keeps a delayed net unseen until the scale-up begins.
  netSprite->setScale(0);
  if (delay > 0) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create(this, ENGINE_SEL_VOID(Net::activeCallback))}));
  } else {
    // Without a delay this runs inside the constructor, before the creator can place the net.
    activeCallback();
  }
}

// Defined here, where Sprite is a complete type; the header only forward-declares it.
Net::~Net() = default;

void Net::activeCallback() {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_HIT);
  activated = true;
  engine::FiniteTimeAction* open = engine::EaseBackOut::create(engine::ScaleTo::create(kOpenSeconds, 1));
  // A net that does not catch never raises `checkPending` and skips the fade, so it is removable
  // after 0.1 s.
  if (catches) {
    netSprite->runAction(
        engine::Sequence::create({open, engine::CallFunc::create(this, ENGINE_SEL_VOID(Net::animCallback)),
                                  engine::FadeOut::create(kFadeSeconds),
                                  engine::CallFunc::create(this, ENGINE_SEL_VOID(Net::fadeOutCallback))}));
  } else {
    netSprite->runAction(
        engine::Sequence::create({open, engine::CallFunc::create(this, ENGINE_SEL_VOID(Net::fadeOutCallback))}));
  }
  if (ParticleBijo* burst = ParticleBijo::create()) {
    burst->setTexture(engine::TextureCache::instance()->addImage(kBurstTexture));
    burst->setPosition(0, 0);
    burst->setPositionType(engine::ParticleSystem::PositionType::Free);
    burst->setAutoRemoveOnFinish(true);
    addChild(burst);
  }
}

void Net::animCallback() { checkPending = true; }

void Net::fadeOutCallback() { canRemove = true; }

// The node reports its picture's size, which the scale-up does not change.
const engine::Size& Net::getContentSize() const { return netSprite->getContentSize(); }
