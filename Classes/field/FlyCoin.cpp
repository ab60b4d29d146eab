/*
 * Builds a coin's whole flight in its constructor: the spinning picture, a sparkle that travels
 * along as a child, and one action sequence that waits, moves and then calls flyEndCallback. The
 * record is untouched until that callback, which marks the coin arrived, takes it off its parent
 * and then adds the value. targetPoint is the common end of the real flight and of the time that
 * flightSeconds predicts.
 */
#include "field/FlyCoin.h"

#include <new>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "record/GameData.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"

namespace {
// The gold counter at the bottom left, as fractions of the window (120/1024, 50/768).
constexpr float kTargetX = 0.1171875f;
constexpr float kTargetY = 0.065104164f;
constexpr float kSpinFrameDelay = 0.1f;
constexpr int kSpinFrames = 5;
constexpr const char* kSparkleTexture = "stars.png";
}  // namespace

engine::Vec2 FlyCoin::targetPoint() {
  engine::Size win = engine::Director::instance()->getWinSize();
  return engine::Vec2(win.width * kTargetX, win.height * kTargetY);
}

// Mirrors the pause and the move of the constructor's sequence, so the two must change together. A
// coin 500 points from the counter takes 1 + 500 / 1000 = 1.5 s.
float FlyCoin::flightSeconds(const engine::Vec2& start) { return kStartPause + start.distance(targetPoint()) / kSpeed; }

FlyCoin::FlyCoin(const engine::Vec2& start, int coinValue, bool withoutCredit)
    : arrived(false), value(coinValue), noCredit(withoutCredit), coinSprite(nullptr) {
  coinSprite = engine::Sprite::createWithSpriteFrameName("gold_0.png");
  if (!coinSprite) {
    engine::log("FlyCoin: missing frame gold_0.png");
    // An empty sprite lets the coin still fly and pay when its picture is missing; the code below
    // uses coinSprite unchecked.
    coinSprite = engine::Sprite::create();
  }
  if (engine::Animation* spin =
          VTAnimationManager::shareManager()->getAnimationByName("gold", kSpinFrames, kSpinFrameDelay)) {
    coinSprite->runAction(engine::RepeatForever::create(engine::Animate::create(spin)));
  }
  addChild(coinSprite.get());
  setPosition(start);

  engine::Vec2 target = targetPoint();
  // The callback stands last so that the credit waits for the move to end. The target is fixed
  // here, so a later change of window size does not redirect a coin in flight.
  runAction(engine::Sequence::create({engine::DelayTime::create(kStartPause),
                                      engine::MoveTo::create(start.distance(target) / kSpeed, target),
                                      engine::CallFunc::create(this, ENGINE_SEL_VOID(FlyCoin::flyEndCallback))}));

  if (engine::ParticleSystem* sparkle = ParticleGold::create()) {
    sparkle->setTexture(engine::TextureCache::instance()->addImage(kSparkleTexture));
    // Zero is the coin's own origin, so the sparkle moves with it.
    sparkle->setPosition(engine::Vec2::ZERO);
    sparkle->setAutoRemoveOnFinish(true);
    addChild(sparkle);
  }
}

FlyCoin::~FlyCoin() = default;

FlyCoin* FlyCoin::create(const engine::Vec2& start, int coinValue, bool withoutCredit) {
  FlyCoin* coin = new (std::nothrow) FlyCoin(start, coinValue, withoutCredit);
  if (coin) coin->autorelease();
  return coin;
}

void FlyCoin::flyEndCallback() {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_GETTING_COIN);
  arrived = true;
  // The parent may hold the last reference; keep this coin alive until the credit is done.
  retain();
  removeFromParentAndCleanup(true);
  if (!noCredit) {
    GameData* record = GameData::shareData();
    // A full charge is the bottom bar's to grant (it listens to the record).
    record->addPower(value);
    record->addMoney(value);
  }
  // Balances the retain above and may destroy the coin, so no member may be touched after it.
  release();
}
