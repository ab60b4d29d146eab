/*
 * Runs the screenshot panel from two clocks that init() starts: a pop-in action that ends by
 * letting outside touches close the panel, and a one-shot timer that takes the picture. The frame
 * starts hidden and screenshot() reveals it only after the file is saved; the buttons are its
 * children, so they appear with it. Their handlers hand PlatformHandler a channel number, not a
 * file name. Closing runs through onQuit(), which starts the base class's exit and then gives the
 * bars back.
 */
#include "panels/ShowPrtScreenLayer.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/RenderTexture.h"
#include "platform/PlatformHandler.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"

namespace {
constexpr const char* kOwner = "ShowPrtScreenLayer";
}

bool ShowPrtScreenLayer::init() {
  if (!VTExitableLayer::init()) return false;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_CAMERA);
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The buttons and the picture all hang on the frame, so without it init() fails.
  engine::Sprite* frame = vtFrameOrStandIn("prtScreen_bg.png", engine::Size(560, 400), kOwner);
  if (!frame) return false;
  frame->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  frame->setVisible(false);
  addChild(frame, 0, kFrameTag);
  const engine::Size b = frame->getContentSize();
  if (engine::Menu* menu = engine::Menu::create()) {
    const struct {
      const char* normal;
      const char* pressed;
      engine::SelSender action;
    } buttons[] = {
        {"btn_savetonative_nor.png", "btn_savetonative_dow.png", ENGINE_SEL_SENDER(ShowPrtScreenLayer::onSaveNative)},
        {"btn_savetoweibo_nor.png", "btn_savetoweibo_dow.png", ENGINE_SEL_SENDER(ShowPrtScreenLayer::onSaveWeibo)},
        {"btn_savetoWeixin_nor.png", "btn_savetoWeixin_dow.png", ENGINE_SEL_SENDER(ShowPrtScreenLayer::onSaveWeixin)},
    };
    // An item that could not be made is skipped, and the alignment below spaces only those that
    // were added.
    for (const auto& button : buttons) {
      if (auto* item =
              vtPictureItem(button.normal, button.pressed, engine::Size(120, 50), this, button.action, kOwner)) {
        menu->addChild(item);
      }
    }
    menu->alignItemsHorizontallyWithPadding(b.width * 0.1f);
    menu->setPosition(engine::Vec2(b.width * 0.5f, b.height * 0.15f));
    frame->addChild(menu, 1);
  }
  stopActionByTag(kPopActionTag);
  setScale(0);
  // EaseBackOut swings past full size before settling at 1. The callback is the second step of the
  // sequence, so contentShown stays false while the panel grows.
  engine::Action* grow = engine::Sequence::create(
      {engine::EaseBackOut::create(engine::ScaleTo::create(kPopTime, 1.f)),
       engine::CallFunc::create(this, ENGINE_SEL_VOID(ShowPrtScreenLayer::showContentCallback))});
  grow->setTag(kPopActionTag);
  runAction(grow);
  // The shot falls due at 0.2 s, inside the 0.7 s pop-in, so the frame normally appears while the
  // layer is still growing.
  scheduleOnce(ENGINE_SEL_TIMER(ShowPrtScreenLayer::screenshot), kShotDelay);
  return true;
}

// Set the handlers before the shot is due: screenshot() calls the first and onQuit() the second,
// each only if it is not empty.
void ShowPrtScreenLayer::setBarHandlers(std::function<void()> hide, std::function<void()> show) {
  hideBars = std::move(hide);
  showBars = std::move(show);
}

engine::Sprite* ShowPrtScreenLayer::getFrame() const { return dynamic_cast<engine::Sprite*>(getChildByTag(kFrameTag)); }

void ShowPrtScreenLayer::screenshot(float) {
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  engine::Sprite* frame = getFrame();
  if (!scene || !frame) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::RenderTexture* shot =
      engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  if (!shot) return;
  // The panel's frame is still hidden: the picture shows the game alone.
  shot->begin();
  // The visit has to stand between begin() and end(), which send its drawing into the texture
  // instead of the window.
  scene->visit();
  shot->end();
  // A failed save returns before the frame is revealed and before hideBars runs. The pop-in is
  // independent of this, so a touch outside the hidden frame's box can still close the panel
  // afterwards.
  if (!shot->saveToFile(kFileName)) return;
  frame->setVisible(true);
  const engine::Size b = frame->getContentSize();
  // The picture is fitted to 88% of the frame's width and 68% of its height, each axis by itself.
  // With a 560 x 400 frame and an 800 x 480 window the scales are 0.616 and about 0.567, which
  // gives 492.8 x 272, placed at y 224 above the buttons at y 60.
  shot->setScaleX(b.width / win.width * 0.88f);
  shot->setScaleY(b.height / win.height * 0.68f);
  shot->setPosition(engine::Vec2(b.width * 0.5f, b.height * 0.56f));
  // The order -1 puts the picture behind the frame's own image, while the menu at 1 stays in
  // front.
  frame->addChild(shot, -1, kPictureTag);
  if (hideBars) hideBars();
}

void ShowPrtScreenLayer::showContentCallback() { contentShown = true; }

void ShowPrtScreenLayer::onSaveNative(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  PlatformHandler::saveScreenShot(PlatformHandler::kChannelSaveScreenShot);
  // The prompt follows the request at once; saveScreenShot() returns nothing, so the text does not
  // depend on the host's result.
  PromptLayer::showPrompt(VTTextManager::shareManager()->getStringByName("prompt_5"), PROMPT_TOUCH, 0.5f);
}

void ShowPrtScreenLayer::onSaveWeibo(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  PlatformHandler::saveScreenShot(PlatformHandler::kChannelShareGame);
}

void ShowPrtScreenLayer::onSaveWeixin(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  PlatformHandler::saveScreenShot(1);
}

bool ShowPrtScreenLayer::touchBegan(engine::Touch* touch) {
  if (!contentShown) return true;
  engine::Sprite* frame = getFrame();
  // The frame's box is in the layer's coordinates, so the touch is converted into them first. A
  // touch inside the box does nothing here, and true is returned in either case, which claims the
  // touch.
  if (frame && !frame->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
    onCloseCallback(nullptr);
  }
  return true;
}

void ShowPrtScreenLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  onQuit();
}

void ShowPrtScreenLayer::onQuit() {
  // Tested before the base class's exit starts, so a repeated call neither plays the sound again
  // nor runs showBars twice.
  if (quitting) return;
  VTExitableLayer::onQuit();
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  if (showBars) showBars();
}
