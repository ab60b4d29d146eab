/*
 * Keeps one retained layer and moves it in and out of the running scene. show() sets the text and
 * start time, schedules updateTime and attaches the layer; updateTime and touchBegan both end in
 * hind(), which unschedules and detaches it. The static pointer holds its own reference, so
 * detaching does not destroy the layer and the next show() reuses it.
 */
#include "ui/VTToast.h"

#include <cstdint>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"

namespace {

VTToast* s_toast = nullptr;

constexpr const char* kBackgroundPicture = "toast_bg.vantrel1";
constexpr const char* kFont = "toast_font.fnt";

// Low 32 bits of the game's millisecond clock, as the toast stores its start time.
int lowMilliseconds() { return static_cast<int>(static_cast<uint32_t>(engine::Clock::nowMilliseconds())); }

}  // namespace

VTToast* VTToast::sharedToast() {
  if (!s_toast) {
    // If creation fails the pointer stays null: the caller gets null and the next call tries
    // again.
    s_toast = VTToast::create();
    if (s_toast) {
      s_toast->retain();
      s_toast->setPosition(engine::Vec2(0, 0));
    }
  }
  return s_toast;
}

bool VTToast::init() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (!engine::ColorLayer::initWithColor(engine::Color4B(0, 0, 0, kOpacity), win.width, win.height)) return false;
  const engine::Vec2 centre(win.width / 2, win.height / 2);

  if (engine::Sprite* background = engine::Sprite::create(kBackgroundPicture)) {
    background->setPosition(centre);
    addChild(background);
  } else {
    // A missing picture or font is logged but does not fail init().
    engine::log("VTToast: picture %s missing", kBackgroundPicture);
  }
  if (engine::LabelBMFont* label = engine::LabelBMFont::create("", kFont)) {
    label->setPosition(centre);
    addChild(label, 0, kLabelTag);
  } else {
    engine::log("VTToast: font %s missing, toasts stay silent", kFont);
  }

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void VTToast::show(const char* text) {
  auto* label = static_cast<engine::LabelBMFont*>(getChildByTag(kLabelTag));
  if (!label) return;
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running) {
    engine::log("VTToast: no running scene for \"%s\"", text ? text : "");
    return;
  }
  label->setString(text ? text : "");
  shownAt = lowMilliseconds();
  // Must come before schedule and addChild: hind() cancels updateTime and detaches the layer from
  // its old parent, so running later it would undo both.
  if (showing) hind();
  schedule(ENGINE_SEL_TIMER(VTToast::updateTime));
  running->addChild(this, kZOrder);
  showing = true;
}

// Started at 0xFFFFFF00 and checked at 0x00000100, the difference is 512 ms, not a negative
// number.
void VTToast::updateTime(float /*dt*/) {
  // Unsigned difference: correct across the wrap of the low 32 bits.
  const uint32_t elapsed = static_cast<uint32_t>(lowMilliseconds()) - static_cast<uint32_t>(shownAt);
  if (elapsed >= static_cast<uint32_t>(kShowMilliseconds)) hind();
}

void VTToast::hind() {
  unschedule(ENGINE_SEL_TIMER(VTToast::updateTime));
  // The parent check lets hind() be called on a toast that is not attached.
  if (getParent()) removeFromParentAndCleanup(true);
  showing = false;
}

bool VTToast::touchBegan(engine::Touch* /*touch*/) {
  // Leaving the dispatcher here still swallows this touch: it does not reach the game below.
  hind();
  return true;
}
