/*
 * Runs a skill's whole life on one button: press, start, cooldown, ready again. An instant skill
 * starts, begins its sweep and spends a use at touch began, while an aimed one only shows a range
 * circle there and does all of that at touch ended. Three flags gate a press: touching holds while
 * the finger is down, cooling is worked out when it lifts, and disabled follows the count in the
 * record. Spending goes through GameData, whose change announcement leads back to
 * initDisplayStyle, so the label and picture are read from the record and never counted here.
 */
#include "hud/SkillButton.h"

#include <cstdio>
#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ProgressTo.h"
#include "field/GameStage.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"

namespace {

// One row per kind, indexed directly by the kind number, so a row's place in the table matters and
// validKind must pass before any lookup.
struct SkillKindInfo {
  float cooldown;  // seconds
  // Picks the touch path: false acts at touch began, true waits for the finger to lift.
  bool aimed;
  int range;  // points
};

// 0 double gold, 1 ice, 2 fire, 3 super shot, 4 net burst.
constexpr SkillKindInfo kSkillTable[SkillButton::kKindCount] = {
    {60.f, false, 0}, {15.f, true, 180}, {15.f, true, 180}, {60.f, false, 0}, {2.f, false, 0},
};

constexpr const char* kOverlayFrame = "btn_prop_bg.png";
constexpr const char* kRangeFrame = "skill_effect_range.png";
constexpr const char* kCountFont = "font_prop.fnt";
constexpr int kCountZ = 10;
constexpr int kOverlayZ = 1;
constexpr float kCountScaleBase = 76.f;

bool validKind(int kind) { return kind >= 0 && kind < SkillButton::kKindCount; }

// Kind 1 with state "nor" gives btn_prop_1_nor.png. The longest int still fits in the 40 bytes
// with the three-letter states used here.
std::string kindFrameName(int kind, const char* state) {
  char name[40];
  std::snprintf(name, sizeof name, "btn_prop_%d_%s.png", kind, state);
  return name;
}

engine::SpriteFrame* fetchFrame(const std::string& name) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::instance()->getSpriteFrame(name);
  if (!frame) engine::log("SkillButton: missing frame %s", name.c_str());
  return frame;
}

// A kind out of range counts as 0 uses, which leaves such a button disabled and so never
// pressable.
int usesLeft(int kind) { return validKind(kind) ? GameData::shareData()->skillCount[kind] : 0; }

// True when the node and all its ancestors have a non-zero scale, so the node covers some area
// of the screen.
bool hasArea(const engine::Node* node) {
  for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
    if (n->getScaleX() == 0.f || n->getScaleY() == 0.f) return false;
  }
  return true;
}

}  // namespace

float SkillButton::cooldownOf(int kind) { return validKind(kind) ? kSkillTable[kind].cooldown : 0.f; }
bool SkillButton::isAimed(int kind) { return validKind(kind) && kSkillTable[kind].aimed; }
int SkillButton::rangeOf(int kind) { return validKind(kind) ? kSkillTable[kind].range : 0; }

SkillButton::SkillButton(int kind_) : kind(kind_) {
  init();
  takeFrames();

  icon = normalFrame ? engine::Sprite::createWithSpriteFrame(normalFrame.get()) : engine::Sprite::create();
  addChild(icon.get());

  engine::Sprite* overlayPicture = engine::Sprite::createWithSpriteFrameName(kOverlayFrame);
  if (!overlayPicture) {
    engine::log("SkillButton: missing frame %s", kOverlayFrame);
    overlayPicture = engine::Sprite::create();
  }
  coolOverlay = engine::ProgressTimer::create(overlayPicture);
  coolOverlay->setType(engine::ProgressTimer::Type::Radial);
  coolOverlay->setPercentage(0.f);
  addChild(coolOverlay.get(), kOverlayZ);

  const engine::Size size = getBtnSize();
  // Centred on the button's origin, because touches are tested in anchor-relative node space: a
  // picture 80 by 60 gives x from -40 to 40 and y from -30 to 30.
  touchRect = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);

  char text[16];
  std::snprintf(text, sizeof text, "%d", usesLeft(kind));
  countLabel = engine::LabelBMFont::create(text, kCountFont);
  countLabel->setAnchorPoint(engine::Vec2(1.f, 0.f));
  countLabel->setPosition(engine::Vec2(size.width / 2, -size.height / 2));
  // The label grows with the picture: at 76 wide the scale is 1, at 38 wide it is 0.5.
  countLabel->setScale(size.width / kCountScaleBase);
  addChild(countLabel.get(), kCountZ);

  // Comes last because it writes to the label and the icon built above.
  initDisplayStyle();
}

SkillButton::~SkillButton() = default;

// The frames are held by reference here, so they outlast a purge of the frame cache. A missing one
// stays null, and the callers then leave the current picture in place.
void SkillButton::takeFrames() {
  normalFrame = fetchFrame(kindFrameName(kind, "nor"));
  disabledFrame = fetchFrame(kindFrameName(kind, "dis"));
}

void SkillButton::setStartCallback(engine::RefCounted* target, engine::SelSender handler) {
  startTarget = target;
  startHandler = handler;
}

void SkillButton::setEndCallback(engine::RefCounted* target, engine::SelSender handler) {
  endTarget = target;
  endHandler = handler;
}

void SkillButton::timeStartCallback() {
  if (startTarget && startHandler) (startTarget->*startHandler)(this);
}

void SkillButton::timeEndCallback() {
  // Cleared before the handler runs, so the handler already sees the button as no longer cooling.
  cooling = false;
  if (endTarget && endHandler) (endTarget->*endHandler)(this);
}

void SkillButton::initDisplayStyle() {
  const int n = usesLeft(kind);
  setCount(n);
  // Spending the last use takes the count from 1 to 0, and the next press is refused; a refill to
  // 1 or more enables the button again.
  disabled = n < 1;
  engine::SpriteFrame* frame = (disabled ? disabledFrame : normalFrame).get();
  if (frame && icon) icon->setDisplayFrame(frame);
}

void SkillButton::datachangeHandler() {
  if (GameData::shareData()->changed(kChangeSkills)) initDisplayStyle();
}

void SkillButton::setCount(int n) {
  if (!countLabel) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  countLabel->setString(text);
}

void SkillButton::resetSkill(int newKind) {
  kind = newKind;
  cooling = false;
  disabled = false;
  takeFrames();
  if (normalFrame && icon) icon->setDisplayFrame(normalFrame.get());
  if (coolOverlay) {
    // Dropping the sweep also drops the callback at its end, so the end handler does not run for a
    // cooldown cut short by a reset.
    coolOverlay->stopAllActions();
    coolOverlay->setPercentage(0.f);
  }
  initDisplayStyle();
}

engine::Size SkillButton::getBtnSize() const { return icon ? icon->getContentSize() : engine::Size(0, 0); }

void SkillButton::onEnter() {
  engine::Node::onEnter();
  GameData::shareData()->addAListener(this);
  engine::TouchDispatcher::instance()->addTargetedDelegate(this, kTouchPriority, true);
}

void SkillButton::onExit() {
  engine::TouchDispatcher::instance()->removeDelegate(static_cast<engine::TargetedTouchDelegate*>(this));
  GameData::shareData()->removeAListener(this);
  // A drag cut short by leaving the screen spends nothing.
  dropRangeSprite();
  touching = false;
  engine::Node::onExit();
}

void SkillButton::startCooldown() {
  if (!coolOverlay) return;
  // One sweep at a time: without this an older sequence would run on and call timeEndCallback too
  // early.
  coolOverlay->stopActionByTag(kCoolActionTag);
  // The overlay goes from full to empty over the kind's cooldown: for kind 1 that is 15 s, so
  // after 3 s it stands at 80 percent. The end callback is the second step of the same sequence
  // and cannot run before the overlay is empty.
  engine::Action* sweep =
      engine::Sequence::create({engine::ProgressFromTo::create(cooldownOf(kind), 100.f, 0.f),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(SkillButton::timeEndCallback))});
  sweep->setTag(kCoolActionTag);
  coolOverlay->runAction(sweep);
}

void SkillButton::spendOne() {
  GameData* record = GameData::shareData();
  record->useSkill(kind);
  record->dataChange();
}

void SkillButton::dropRangeSprite() {
  if (!rangeSprite) return;
  rangeSprite->removeFromParentAndCleanup(true);
  rangeSprite = nullptr;
}

bool SkillButton::touchBegan(engine::Touch* touch) {
  // A held finger blocks a second press through touching, even when the sweep is already over.
  // Returning false leaves the touch to other handlers.
  if (touching || cooling || disabled) return false;
  if (!hasArea(this)) return false;
  const engine::Vec2 local = convertTouchToNodeSpaceAR(touch);
  touching = touchRect.containsPoint(local);
  if (!touching) return false;

  if (!isAimed(kind)) {
    SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
    // The start handler runs before the use is spent, so it still finds the old count in the
    // record.
    timeStartCallback();
    startCooldown();
    spendOne();
  } else if (!rangeSprite) {
    engine::Sprite* circle = engine::Sprite::createWithSpriteFrameName(kRangeFrame);
    if (!circle) {
      engine::log("SkillButton: missing frame %s", kRangeFrame);
      circle = engine::Sprite::create();
    }
    const float halfWidth = circle->getContentSize().width / 2;
    // Scales the circle until its radius equals the kind's range: a picture 120 wide has a half
    // width of 60, and 180 / 60 gives a scale of 3. A picture without width is left alone to avoid
    // dividing by zero.
    if (halfWidth > 0.f) circle->setScale(static_cast<float>(rangeOf(kind)) / halfWidth);
    circle->runAction(engine::RepeatForever::create(engine::RotateBy::create(kRangeTurnTime, 360.f)));
    rangeSprite = circle;
    addChild(rangeSprite.get());
  }
  return true;
}

void SkillButton::touchMoved(engine::Touch* touch) {
  if (!isAimed(kind) || !touching || !rangeSprite) return;
  const engine::Vec2 at = touch->getLocation();
  rangeSprite->setPosition(engine::Vec2(at.x - getPositionX(), at.y - getPositionY()));
}

void SkillButton::touchEnded(engine::Touch* touch) {
  bool sweeping = coolOverlay && coolOverlay->getActionByTag(kCoolActionTag) != nullptr;
  // A live range circle means an aimed skill is waiting to be released. With no stage set the
  // effect is left out, but the use is spent and the cooldown runs all the same.
  if (rangeSprite) {
    if (stage) stage->addAEffect(kind, touch->getLocation());
    dropRangeSprite();
    startCooldown();
    // The sweep was looked up before this one started, so the flag is set by hand.
    sweeping = true;
    spendOne();
  }
  touching = false;
  // A finger held on an instant skill past its cooldown must not leave the button cooling for
  // good: cooling stands only while the sweep still runs.
  cooling = sweeping;
}

void SkillButton::touchCancelled(engine::Touch* /*touch*/) {
  // A cancelled aim costs nothing, since an aimed skill spends its use only at touch ended.
  if (rangeSprite) dropRangeSprite();
  touching = false;
  // An instant skill has already started (and spent its use) at touch began: it still cools down.
  cooling = coolOverlay && coolOverlay->getActionByTag(kCoolActionTag) != nullptr;
}
