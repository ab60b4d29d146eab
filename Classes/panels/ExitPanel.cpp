/*
 * Asks for confirmation before leaving, with a prompt over a dimmed screen, and claims the touches
 * offered to it while it is up. Cancel only removes the panel. OK removes it and then runs the
 * leave handler, if one is set.
 */
#include "panels/ExitPanel.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTPanelParts.h"

bool ExitPanel::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (engine::ColorLayer* dim = engine::ColorLayer::create(engine::Color4B(20, 20, 20, 160))) addChild(dim, -1);
  engine::Sprite* prompt =
      vtFrameOrStandIn(vtGetLocalizedString("exit_prompt.png"), engine::Size(400, 240), "ExitPanel");
  if (prompt) {
    prompt->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(prompt);
    const engine::Size p = prompt->getContentSize();
    if (engine::Menu* menu = engine::Menu::create()) {
      menu->setPosition(engine::Vec2(0, 0));
      if (auto* cancel = vtPictureItem("btn_exit_cancel_nor.png", "btn_exit_cancel_dow.png", engine::Size(50, 50), this,
                                       ENGINE_SEL_SENDER(ExitPanel::CancelCallback), "ExitPanel")) {
        // Button positions are in the prompt's own space: on a 400 x 240 picture, cancel sits at
        // (390, 230) by the top right corner and OK at (200, 60).
        cancel->setPosition(engine::Vec2(p.width - 10, p.height - 10));
        menu->addChild(cancel, 0, kCancelTag);
      }
      if (auto* ok = vtPictureItem("btn_exit_ok_nor.png", "btn_exit_ok_dow.png", engine::Size(150, 60), this,
                                   ENGINE_SEL_SENDER(ExitPanel::OKCallback), "ExitPanel")) {
        ok->setPosition(engine::Vec2(p.width * 0.5f, 60));
        menu->addChild(ok, 0, kOkTag);
      }
      prompt->addChild(menu);
    }
  }
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(-128);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

// Claiming the touch, with swallowing on, keeps it from listeners that come later in priority, so
// a tap beside the buttons leaves the prompt open.
bool ExitPanel::touchBegan(engine::Touch*) { return true; }

void ExitPanel::CancelCallback(engine::RefCounted*) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  // Comes last because it may destroy the panel; no member is used afterwards.
  removeFromParentAndCleanup(true);
}

void ExitPanel::OKCallback(engine::RefCounted*) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  // The handler is taken first: removing the panel may destroy it.
  std::function<void()> leave = leaveHandler;
  // Keeps the panel alive after its parent lets go of it, until the handler has returned and this
  // function ends.
  engine::RefPtr<ExitPanel> keep(this);
  removeFromParentAndCleanup(true);
  if (leave) leave();
}
