/*
 * Applies an ice or fire blast to birds around a fixed point and plays its picture separately. The
 * constructor loads the sheet and queues startEffect() behind the start delay, while
 * attackMonster() works as soon as the object exists. Both look their kind up in one table, where
 * a row with an empty animation name means no effect. The end of the fade sets `done`, which stops
 * further attacks.
 */
#include "field/SkillEffect.h"

#include <cstdio>
#include <new>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "field/AnimalItem.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"

namespace {
// One row per skill kind; only ice (1) and fire (2) have an effect on the field.
struct EffectKind {
  // Also the prefix of the first frame's name; empty marks a kind without an effect.
  const char* animation;
  int frames;
  int range;
  const char* sheet;
  const char* sheetTexture;
  SoundEffect sound;
};

constexpr EffectKind kKinds[SkillEffect::kKindCount] = {
    {"", 0, 0, "", "", EFFECT_BUTTON_IN},
    {"ice_effect", 9, 180, "ice_effect.plist", "ice_effect.vantrel1", EFFECT_ICEBALL},
    {"fire_effect", 8, 180, "fire_effect.plist", "fire_effect.vantrel1", EFFECT_FIREBALL},
    {"", 0, 0, "", "", EFFECT_BUTTON_IN},
    {"", 0, 0, "", "", EFFECT_BUTTON_IN},
};

// The animation's frame delay is this base times the effect's frameDelayFactor.
constexpr float kBaseFrameDelay = 0.1f;
constexpr float kFadeSeconds = 2.0f;

// Kinds outside the table fall back to row 0, which has no effect, so callers need no range check.
const EffectKind& kindRow(int kind) { return kKinds[kind >= 0 && kind < SkillEffect::kKindCount ? kind : 0]; }

bool hasEffect(const EffectKind& row) { return row.animation[0] != '\0'; }
}  // namespace

SkillEffect::SkillEffect(int effectKind, int x, int y, float startDelay, float delayFactor)
    : kind(effectKind), done(false), effectRange(0), effectX(x), effectY(y), frameDelayFactor(delayFactor) {
  const EffectKind& row = kindRow(kind);
  if (!hasEffect(row)) {
    engine::log("SkillEffect: kind %d has no effect", kind);
    // The range stays 0 here, so attackMonster() skips every bird, and no picture is ever queued.
    return;
  }
  // Loaded before the delay starts, so the frames are there when startEffect() asks for them.
  engine::SpriteFrameCache::instance()->addSheet(row.sheet);
  effectRange = row.range;
  runAction(engine::Sequence::create({engine::DelayTime::create(startDelay),
                                      engine::CallFunc::create(this, ENGINE_SEL_VOID(SkillEffect::startEffect))}));
}

SkillEffect::~SkillEffect() {
  const EffectKind& row = kindRow(kind);
  // The same test as in the constructor, so a kind that loaded no sheet removes no texture.
  if (hasEffect(row)) engine::TextureCache::instance()->removeTexture(row.sheetTexture);
}

SkillEffect* SkillEffect::create(int effectKind, int x, int y, float startDelay, float delayFactor) {
  SkillEffect* e = new (std::nothrow) SkillEffect(effectKind, x, y, startDelay, delayFactor);
  // The nothrow allocation can yield null, which is passed on to the caller.
  if (e) e->autorelease();
  return e;
}

void SkillEffect::startEffect() {
  const EffectKind& row = kindRow(kind);
  if (!hasEffect(row)) return;
  SoundEngine::sharedEngine()->playEffectSound(row.sound);

  // A factor of 0.8 gives 0.08 s a frame.
  engine::Animation* anim = VTAnimationManager::shareManager()->getAnimationByName(row.animation, row.frames,
                                                                                   frameDelayFactor * kBaseFrameDelay);
  char first[48];
  std::snprintf(first, sizeof first, "%s_0.png", row.animation);
  engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(first);
  if (!picture) {
    engine::log("SkillEffect: missing frame %s", first);
    picture = engine::Sprite::create();
  }
  // Half the picture's width covers the range.
  float width = picture->getContentSize().width;
  // A picture 240 wide is scaled by 180 / 120 = 1.5. The empty fallback sprite has no width and
  // must not be divided by.
  if (width > 0) picture->setScale(effectRange / (width * 0.5f));
  addChild(picture);
  // The node is placed only now, after the delay; until then its own position does not tell where
  // the blast is.
  setPosition(static_cast<float>(effectX), static_cast<float>(effectY));
  picture->runAction(engine::Sequence::create({
      engine::Animate::create(anim),
      engine::FadeOut::create(kFadeSeconds),
      engine::CallFuncN::create(this, ENGINE_SEL_NODE(SkillEffect::skillEffectEndCallback)),
  }));
}

void SkillEffect::skillEffectEndCallback(engine::Node*) { done = true; }

void SkillEffect::attackMonster(const engine::RefVector<AnimalItem>& birds) {
  // Before `done` is set, each call attacks again; no record is kept of birds already hit.
  if (done) return;
  // Taken from the stored coordinates because the node may not be placed yet when the attack
  // comes.
  engine::Vec2 centre(static_cast<float>(effectX), static_cast<float>(effectY));
  for (std::size_t i = 0; i < birds.size(); ++i) {
    AnimalItem* bird = birds.at(i);
    // Cutting off the fraction does not move the limit: 179.9 becomes 179 and is hit, 180.0 is
    // not.
    int d = static_cast<int>(centre.distance(bird->getPosition()));
    if (d >= effectRange) continue;
    if (kind == kIce)
      bird->iceAttack();
    else if (kind == kFire)
      bird->fireAttack();
  }
}
