/*
 * Keeps one retained layer that showWaitLayer attaches to the running scene and hindWaitLayer
 * detaches. Each show sets the caption, takes the layer off any earlier parent, starts the spinner
 * and adds it to the scene. The layer claims every touch that reaches it, and hiding leaves it
 * allocated for the next show.
 */
#include "ui/WaitingLayer.h"

#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"

namespace {

WaitingLayer* s_waiting = nullptr;

constexpr const char* kSpinnerFrame = "loading.png";
constexpr const char* kCaptionFont = "Arial";
constexpr float kCaptionFontSize = 24.0f;
// The caption sits this far below the spinner's lower edge.
constexpr float kCaptionGap = 10.0f;
// One full turn every two seconds.
constexpr float kTurnTime = 2.0f;
constexpr float kTurnAngle = 360.0f;
constexpr unsigned char kOpacity = 120;

}  // namespace

WaitingLayer* WaitingLayer::sharedLayer() { return s_waiting; }

void WaitingLayer::showWaitLayer(const char* text) {
  if (s_waiting) {
    s_waiting->restartSpinner();
  } else {
    s_waiting = WaitingLayer::create();
    // The pointer is still null here, so a later call tries to create the layer again.
    if (!s_waiting) return;
    s_waiting->retain();
  }
  s_waiting->setCaption(text);
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  // Without a scene the layer stays allocated with its new caption, but unattached.
  if (!running) {
    engine::log("WaitingLayer: no running scene");
    return;
  }
  // Shown twice without a hide in between: move it to the scene running now.
  if (s_waiting->getParent()) s_waiting->removeFromParentAndCleanup(true);
  // Follows the removal above, which is done with cleanup, so the turn is started afresh on the
  // layer about to be added.
  s_waiting->restartSpinner();
  running->addChild(s_waiting, kZOrder);
}

void WaitingLayer::hindWaitLayer() {
  if (s_waiting && s_waiting->getParent()) s_waiting->removeFromParentAndCleanup(true);
}

bool WaitingLayer::init() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (!engine::ColorLayer::initWithColor(engine::Color4B(20, 20, 20, kOpacity), win.width, win.height)) return false;

  // Stays 0 when the frame is missing; the caption then sits 10 points below the centre.
  float spinnerHeight = 0;
  if (engine::Sprite* spinner = engine::Sprite::createWithSpriteFrameName(kSpinnerFrame)) {
    spinner->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(spinner, 0, loading_tag);
    spinnerHeight = spinner->getContentSize().height;
  } else {
    engine::log("WaitingLayer: frame %s missing", kSpinnerFrame);
  }

  caption = engine::LabelTTF::create("", kCaptionFont, kCaptionFontSize);
  // The caption is required, unlike the spinner: without it init() fails.
  if (!caption) return false;
  caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // In a window 480 high with a spinner 60 high: 240 - 10 - 30 = 200.
  caption->setPosition(engine::Vec2(win.width / 2, win.height / 2 - kCaptionGap - spinnerHeight / 2));
  addChild(caption.get());

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

WaitingLayer::WaitingLayer() = default;
WaitingLayer::~WaitingLayer() = default;

void WaitingLayer::setCaption(const char* text) {
  if (caption) caption->setString(text ? text : "");
}

void WaitingLayer::restartSpinner() {
  engine::Node* spinner = getChildByTag(loading_tag);
  if (!spinner) return;
  // Stops the earlier turn first, or repeated calls would stack rotations and the picture would
  // spin faster each time.
  spinner->stopAllActions();
  spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnTime, kTurnAngle)));
}

bool WaitingLayer::touchBegan(engine::Touch* /*touch*/) { return true; }
