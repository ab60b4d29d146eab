/*
 * Builds the game-information panel in one pass (picture, title, three texts, close button) and
 * then starts the base class's pop-in; closing goes back through the base class's onQuit.
 */
#include "panels/AboutUsLayer.h"

#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

bool AboutUsLayer::init() {
  if (!VTExitableLayer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Sprite* bg = vtFrameOrStandIn("bg_aboutus.png", engine::Size(600, 400), "AboutUsLayer");
  if (!bg) return true;
  bg->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  bg->setScale(0.8f);
  // This is the class's own kPanelTag, which hides the VTExitableLayer constant of the same name;
  // getPanel finds the picture by it.
  addChild(bg, 0, kPanelTag);
  const engine::Size b = bg->getContentSize();
  if (engine::Sprite* title = vtFrameSprite(vtGetLocalizedString("str_title_aboutus.png"), "AboutUsLayer")) {
    title->setPosition(engine::Vec2(b.width * 0.5f, b.height * 0.75f));
    bg->addChild(title);
  }
  const char* const* lines = vtIsChineseLanguage() ? kLinesZh : kLinesEn;
  const float ys[3] = {0.6f, 0.5f, 0.4f};
  for (int i = 0; i < 3; ++i) {
    engine::LabelTTF* label = engine::LabelTTF::create(
        lines[i], "", 15, engine::Size(), i == 2 ? engine::TextAlignment::Left : engine::TextAlignment::Center);
    if (!label) continue;
    label->setColor(engine::Color3B(0, 0, 0));
    // Anchored at the top centre, each text grows downwards from its height, so the four-line
    // third one starts at 0.4 and runs below it.
    label->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    label->setPosition(engine::Vec2(b.width * 0.5f, b.height * ys[i]));
    bg->addChild(label);
  }
  engine::Menu* menu = engine::Menu::create();
  if (menu) {
    menu->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    if (auto* close = vtPictureItem("btn_close_nor.png", "btn_close_dow.png", engine::Size(50, 50), this,
                                    ENGINE_SEL_SENDER(AboutUsLayer::onCloseCallback), "AboutUsLayer")) {
      // The menu sits on the layer, not on the picture, so the 0.8 scale doesn't reach it: a 600 x
      // 400 picture shows as 480 x 320, and the button, (228, 152) from the centre, falls just
      // inside the corner at (240, 160).
      close->setPosition(engine::Vec2(b.width * 0.38f, b.height * 0.38f));
      menu->addChild(close, 0, kCloseTag);
    }
    addChild(menu, 1);
  }
  popIn(kOpenScale);
  return true;
}

engine::Sprite* AboutUsLayer::getPanel() const { return dynamic_cast<engine::Sprite*>(getChildByTag(kPanelTag)); }

void AboutUsLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}
