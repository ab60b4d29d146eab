/*
 * Draws the egg's gold amount, keeps its shell moving at random and plays the reveal once the egg
 * is cracked. The idle movement is a loop: eggAction() starts a shake or a jump on the shell, and
 * that sequence ends by calling eggAction() again. doEggFlashAction() breaks the loop, stores the
 * caller's handler and runs the crack, whose end leads to flashEndCallback(), which shows the gold
 * and reports to the handler. The node's origin is the middle of the shell's foot, and the hit
 * rectangle and later pictures are placed from there.
 */
#include "tasks/GoldenEgg.h"

#include <cstdlib>
#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"
#include "services/VTAnimationManager.h"

namespace {
// Angles are in degrees and times in seconds; the two WaitMax values are upper bounds of a random
// wait.
constexpr float kSwing = 15.f;
constexpr float kSwingTime = 0.1f;
constexpr float kShakeRest = 2.f;
constexpr float kShakeWaitMax = 2.f;
constexpr float kJumpWaitMax = 1.5f;
constexpr float kJumpTime = 0.7f;
constexpr float kJumpHeight = 30.f;
constexpr int kJumps = 2;
constexpr const char* kNumbers = "float_nums.png";
// After the crack: the gold's foot at this share of the shell's height (the rim of the lower
// shell), and the amount's middle at this height, no wider than this share of the shell.
constexpr float kGoldRise = 0.3f;
constexpr float kAmountHeight = 0.92f;
constexpr float kAmountWidth = 1.3f;

// Falls back to an empty sprite, so callers can use the result without a null check and a missing
// picture costs only a log line.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  engine::log("GoldenEgg: missing frame %s", name);
  return engine::Sprite::create();
}

// One swing: rotate by `degrees` eased, then back.
engine::FiniteTimeAction* swing(float degrees) {
  // Each way takes kSwingTime, so one swing lasts 0.2 s and leaves the rotation where it started.
  auto* there = engine::EaseExponentialOut::create(engine::RotateBy::create(kSwingTime, degrees));
  auto* back = static_cast<engine::FiniteTimeAction*>(there->reverse());
  return engine::Sequence::create({there, back});
}
}  // namespace

GoldenEgg::~GoldenEgg() = default;

bool GoldenEgg::init() {
  if (!engine::Node::init()) return false;
  // Scales the draw to 0..999; 1000 is a multiple of 4, so the four remainders are equally likely.
  // A draw of 998 leaves 2, which gives 3 * 50 = 150 gold.
  const long a = static_cast<long>(static_cast<double>(lrand48()) / 2147483648.0 * 1000.0);
  goldAmount = 50 * static_cast<int>(a % 4 + 1);

  shellSprite = frameSprite("egg_new_0.png");
  shellSprite->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  const engine::Size shell = shellSprite->getContentSize();
  goldSprite = frameSprite("egg_gold.png");
  goldSprite->setVisible(false);
  goldSprite->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  // Added before the shell at the same z, the gold lies behind it; this is only its resting place,
  // as flashEndCallback() moves it.
  goldSprite->setPosition(engine::Vec2(0, 0.2f * shell.width));
  addChild(goldSprite.get());
  addChild(shellSprite.get());
  // The middle third of the width over the full height: a shell 120 wide answers from x = -20 to
  // 20. The narrow box keeps neighbouring eggs apart.
  hitRect = engine::Rect(-shell.width / 6.f, 0, shell.width / 3.f, shell.height);

  if (ParticleEgg* stars = ParticleEgg::create()) {
    stars->setTexture(engine::TextureCache::instance()->addImage("stars.png"));
    stars->setAutoRemoveOnFinish(true);
    stars->setPosition(engine::Vec2(0, 0.3f * shell.width));
    addChild(stars);
  }
  eggAction();
  return true;
}

// Called from init() and then by the last step of each idle sequence, with an even chance for
// either movement.
void GoldenEgg::eggAction() {
  if (drand48() < 0.5)
    sharkAction();
  else
    jumpAction();
}

// The idle animation draws from the game's generator without reseeding it: a reseed with the
// clock's second would hand every egg built in that second the same amount.
void GoldenEgg::sharkAction() {
  // The random wait keeps the eggs out of step. One round lasts 0 to 2 s of waiting, 0.8 s of
  // swings and 2 s of rest.
  const float wait = static_cast<float>(drand48()) * kShakeWaitMax;
  shellSprite->runAction(engine::Sequence::create(
      {engine::DelayTime::create(wait), swing(kSwing), swing(-kSwing), swing(kSwing), swing(-kSwing),
       engine::DelayTime::create(kShakeRest), engine::CallFunc::create(this, ENGINE_SEL_VOID(GoldenEgg::eggAction))}));
}

// The jump has no displacement, so the shell lands where it took off after two hops in 0.7 s.
void GoldenEgg::jumpAction() {
  const float wait = static_cast<float>(drand48()) * kJumpWaitMax;
  shellSprite->runAction(engine::Sequence::create(
      {engine::DelayTime::create(wait), engine::JumpBy::create(kJumpTime, engine::Vec2(0, 0), kJumpHeight, kJumps),
       engine::CallFunc::create(this, ENGINE_SEL_VOID(GoldenEgg::eggAction))}));
}

// Stopping the actions also ends the idle loop, because the next eggAction() call is part of the
// stopped sequence. The rotation is reset since a shell caught in mid-swing would otherwise stay
// tilted.
void GoldenEgg::stopAct() {
  shellSprite->setRotation(0);
  shellSprite->stopAllActions();
}

// The hit rectangle is measured from the egg's anchor point, hence the anchor-relative conversion.
bool GoldenEgg::hitsPoint(const engine::Vec2& worldPoint) const {
  return hitRect.containsPoint(convertToNodeSpaceAR(worldPoint));
}

bool GoldenEgg::onTouchBegan(engine::Touch* touch) { return touch && hitsPoint(touch->getLocation()); }

// The handler is stored first because flashEndCallback() may run before this method returns. The
// target is held as a plain pointer, so it must still exist when the crack ends.
void GoldenEgg::doEggFlashAction(engine::RefCounted* target, engine::SelSender handler) {
  flashTarget = target;
  flashHandler = handler;
  selectable = false;
  // The idle loop has to stop here, or it would go on moving the shell during the crack.
  stopAct();
  engine::Animation* crack =
      VTAnimationManager::shareManager()->getAnimationByName("egg_new", kCrackFrames, kCrackFrameTime);
  // Without the animation the reveal comes at once, so the handler still runs and the caller is
  // not left waiting.
  if (!crack) {
    engine::log("GoldenEgg: no crack animation");
    flashEndCallback();
    return;
  }
  shellSprite->runAction(engine::Sequence::create(
      {engine::Animate::create(crack), engine::CallFunc::create(this, ENGINE_SEL_VOID(GoldenEgg::flashEndCallback))}));
}

void GoldenEgg::flashEndCallback() {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_LEVEL_UP);
  // The gold spills out of the open shell, in front of it, and "x<amount>" stands on the egg's
  // top, inside the strip.
  const engine::Size shell = shellSprite->getContentSize();
  goldSprite->setVisible(true);
  goldSprite->setPosition(engine::Vec2(0, kGoldRise * shell.height));
  // Lifts the gold above the shell at z 0; the amount follows at z 2.
  goldSprite->setZOrder(1);
  engine::Sprite* times = frameSprite("num_x.png");
  int glyphW = 0, glyphH = 0;
  if (engine::Texture* digits = engine::TextureCache::instance()->addImage(kNumbers)) {
    // The picture is a single row of ten equal digits starting at '0', so a tenth of its width is
    // one glyph.
    glyphW = digits->getPixelsWide() / 10;
    glyphH = digits->getPixelsHigh();
  } else {
    engine::log("GoldenEgg: missing picture %s", kNumbers);
  }
  engine::LabelAtlas* amount = engine::LabelAtlas::create(std::to_string(goldAmount), kNumbers, glyphW, glyphH, '0');
  const float amountW = amount ? amount->getContentSize().width : 0.f;
  const float width = times->getContentSize().width + amountW;
  // Shrinks the "x" and the number together, only when they are too wide. With a shell 100 wide
  // the limit is 130: an "x" of 40 and a number of 120 make 160, so the scale is 0.8125, the "x"
  // starts at -65 and the number at -32.5, ending at 65.
  const float scale = width > kAmountWidth * shell.width ? kAmountWidth * shell.width / width : 1.f;
  const float left = -0.5f * width * scale, y = kAmountHeight * shell.height;
  times->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  times->setScale(scale);
  times->setPosition(engine::Vec2(left, y));
  addChild(times, 2);
  if (amount) {
    amount->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    amount->setScale(scale);
    amount->setPosition(engine::Vec2(left + times->getContentSize().width * scale, y));
    addChild(amount, 2);
  }
  // Comes last, so the gold and the amount are already in place when the handler runs.
  if (flashTarget && flashHandler)
    engine::invokeSelector(flashTarget, flashHandler, static_cast<engine::RefCounted*>(this));
}
