/*
 * Asks whether to leave the application, using the common dialog from ShareDialog. init() lets
 * ShareDialog::build() make the panel, text and menu, then adds its two buttons to that menu.
 */
#include "panels/QuitLayer.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

bool QuitLayer::init() {
  if (!VTExitableLayer::init()) return false;
  dialog = ShareDialog::build(this, VTTextManager::shareManager()->getStringByName("quit_info"), 1, "QuitLayer");
  if (!dialog.menu) return true;
  const engine::Size p = dialog.size;
  if (auto* ok =
          ShareDialog::actionButton("btn_str_ok.png", this, ENGINE_SEL_SENDER(QuitLayer::onOKCallback), "QuitLayer")) {
    dialog.menu->addChild(ok, 0, kOkTag);
  }
  if (auto* close = ShareDialog::closeButton(this, ENGINE_SEL_SENDER(QuitLayer::onCloseCallback), "QuitLayer")) {
    // Relative to the menu, which sits at 0.5 and 0.2 of the panel, so the button lands at 0.95 of
    // the width and 0.9 of the height.
    close->setPosition(engine::Vec2(p.width * 0.45f, p.height * 0.7f));
    dialog.menu->addChild(close, 0, kCloseTag);
  }
  return true;
}

void QuitLayer::onOKCallback(engine::RefCounted*) {
  // Must come before exitGame(), as the process may end there.
  GameData::shareData()->saveNecessaryData();
  PlatformHandler::exitGame();
}

void QuitLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}
