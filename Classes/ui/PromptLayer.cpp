/*
 * Builds a pop-up message panel and runs its life as a chain of actions. showPrompt creates the
 * layer, which lets init build the panel, close button and label, then has setParameters fill the
 * label and queue the delay and showLayer, with a wait and hideLayer added for a timed prompt. The
 * close button, or a touch on a PROMPT_TOUCH prompt, enters hideLayer sooner. Every way out passes
 * through hideLayer, where the hiding flag lets one closing run through to hideEndHandle, which
 * detaches the prompt.
 */
#include "ui/PromptLayer.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "ui/UiSound.h"
#include "ui/VTTextFit.h"

namespace {

constexpr const char* kBackgroundFrame = "prompt_bg.png";
constexpr const char* kCloseNormalFrame = "btn_close_nor.png";
constexpr const char* kClosePressedFrame = "btn_close_dow.png";
constexpr const char* kFont = "font_prompt.fnt";
// The close button sits at (0.91 w, 0.88 h) of the background; the title at (w / 2, 0.9 h).
constexpr float kCloseX = 0.91f;
constexpr float kCloseY = 0.88f;
constexpr float kTitleY = 0.9f;
// The text's room: this share of the panel's width, in at most this many lines.
constexpr float kTextWidth = 0.84f;
constexpr int kTextLines = 4;
// The label is scaled by background width / this width (the panel it was laid out for).
constexpr float kReferenceWidth = 472.0f;
// Size of the stand-in background when its picture is missing, so the text still shows.
constexpr float kFallbackWidth = 472.0f;
constexpr float kFallbackHeight = 300.0f;

}  // namespace

bool PromptLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
  if (!background) {
    engine::log("PromptLayer: frame %s missing, the prompt shows without its panel", kBackgroundFrame);
    background = engine::Sprite::create();
    if (!background) return false;
    // An empty sprite brings no picture size, and all positions below are fractions of the panel's
    // size. With 472 x 300 the text lands at (236, 150) at scale 1.
    background->setContentSize(engine::Size(kFallbackWidth, kFallbackHeight));
  }
  background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(background, 0, kBackgroundTag);
  const engine::Size bg = background->getContentSize();

  engine::Sprite* closeNormal = engine::Sprite::createWithSpriteFrameName(kCloseNormalFrame);
  engine::Sprite* closePressed = engine::Sprite::createWithSpriteFrameName(kClosePressedFrame);
  engine::Menu* menu = engine::Menu::create();
  // With the menu at the panel's origin, the button's position can be given directly in panel
  // coordinates.
  menu->setPosition(engine::Vec2(0, 0));
  if (closeNormal) {
    engine::MenuItemSprite* close = engine::MenuItemSprite::create(closeNormal, closePressed, nullptr, this,
                                                                   ENGINE_SEL_SENDER(PromptLayer::closeCallback));
    close->setPosition(engine::Vec2(kCloseX * bg.width, kCloseY * bg.height));
    menu->addChild(close);
  } else {
    engine::log("PromptLayer: frame %s missing, the prompt has no close button", kCloseNormalFrame);
  }
  background->addChild(menu);

  label = engine::LabelBMFont::create("", kFont);
  if (!label) {
    engine::log("PromptLayer: font %s missing", kFont);
    label = engine::LabelBMFont::create();
  }
  // setParameters uses the label without checking it, so a prompt without one must not leave init.
  if (!label) return false;
  label->setPosition(engine::Vec2(bg.width / 2, bg.height / 2));
  label->setScale(bg.width / kReferenceWidth);
  background->addChild(label.get());

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

PromptLayer::PromptLayer() = default;
PromptLayer::~PromptLayer() = default;

engine::Sprite* PromptLayer::getBackground() const {
  return static_cast<engine::Sprite*>(getChildByTag(kBackgroundTag));
}

PromptLayer* PromptLayer::showPrompt(const char* text, PROMPTTYPE type, float delay) {
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running) {
    engine::log("PromptLayer: no running scene for the prompt \"%s\"", text ? text : "");
    return nullptr;
  }
  PromptLayer* prompt = PromptLayer::create();
  if (!prompt) return nullptr;
  // Done before addChild, so the layer joins the scene already at scale 0 and no frame shows a
  // full-size panel.
  prompt->setParameters(text, type, delay);
  running->addChild(prompt, kZOrder);
  return prompt;
}

void PromptLayer::setParameters(const char* text, PROMPTTYPE promptType, float delay) {
  label->setString(text ? text : "");
  // A long text breaks into lines (and shrinks, to a readable floor) inside the panel.
  if (engine::Node* bg = label->getParent()) {
    // Starts again from the panel's own scale, since fitting an earlier, longer text may have
    // shrunk the label. A panel 472 wide gives scale 1 and about 396 of text width.
    label->setScale(bg->getContentSize().width / kReferenceWidth);
    vtFitText(label.get(), bg->getContentSize().width * kTextWidth, kTextLines);
  }
  type = promptType;
  // Nothing shows until the delay has passed and the panel grows.
  setScale(0);
  // Drops the sequence of an earlier call, whose timed hide would otherwise close the prompt
  // during the new text.
  stopAllActions();
  std::vector<engine::FiniteTimeAction*> steps = {
      engine::DelayTime::create(delay), engine::CallFunc::create(this, ENGINE_SEL_VOID(PromptLayer::showLayer))};
  // With a delay of 1 s, the panel starts growing at 1 s, starts shrinking at 4 s and is removed
  // at 4.5 s.
  if (type == PROMPT_TIMED) {
    // Counted from the moment the panel starts to grow.
    steps.push_back(engine::DelayTime::create(kTimedStay));
    steps.push_back(engine::CallFunc::create(this, ENGINE_SEL_VOID(PromptLayer::hideLayer)));
  }
  runAction(engine::Sequence::create(steps));
}

void PromptLayer::addTitle(const char* frameName) {
  engine::Sprite* background = getBackground();
  engine::Sprite* title = frameName ? engine::Sprite::createWithSpriteFrameName(frameName) : nullptr;
  if (!background || !title) {
    engine::log("PromptLayer: title frame %s missing", frameName ? frameName : "(null)");
    return;
  }
  const engine::Size bg = background->getContentSize();
  title->setPosition(engine::Vec2(bg.width / 2, kTitleY * bg.height));
  background->addChild(title);
}

void PromptLayer::showLayer() {
  if (hiding) return;
  playUiSound(UiSound::PromptOut);
  setScale(0);
  // Runs beside the sequence that called it, so the 0.7 s of growth is part of the 3 s stay and
  // leaves 2.3 s at rest.
  runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kShowTime, 1.0f)));
}

void PromptLayer::hideLayer() {
  // A second touch or a press on the close button during the 0.5 s shrink would otherwise restart
  // it and put off the removal.
  if (hiding) return;
  hiding = true;
  // A hide replaces whatever is still pending (the growth, the timed wait).
  stopAllActions();
  runAction(engine::Sequence::create({engine::EaseBackIn::create(engine::ScaleTo::create(kHideTime, 0.0f)),
                                      engine::CallFunc::create(this, ENGINE_SEL_VOID(PromptLayer::hideEndHandle))}));
}

// The parent's reference may be the last one, so nothing may use the prompt after this call.
void PromptLayer::hideEndHandle() { removeFromParentAndCleanup(true); }

void PromptLayer::closeCallback(engine::RefCounted* /*sender*/) { hideLayer(); }

bool PromptLayer::touchBegan(engine::Touch* /*touch*/) {
  if (type == PROMPT_TOUCH) hideLayer();
  // Claims the touch for timed prompts too, so with swallowing on they also block what lies
  // beneath.
  return true;
}
