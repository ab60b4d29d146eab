/*
 * Builds a pulsing button and lets the player's money switch the whole layer between visible and
 * hidden. init() settles the first state from the money alone; after that datachangeHandler()
 * changes it, and only while PlatformHandler::isShowWallAd() holds. A press goes straight to the
 * host, and its handler itself touches neither the money nor the visibility.
 */
#include "hud/FreeGoldLayer.h"

#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"

namespace {
// Button place as fractions of the window (140 / 1024, 160 / 768).
constexpr float kButtonX = 0.13671875f;
constexpr float kButtonY = 0.2083333f;
// The word picture inside the button, as fractions of the button picture.
constexpr float kWordX = 0.5f;
constexpr float kWordY = 0.25f;
// The pulse: down to 0.85 and back, one second each way.
constexpr float kPulseScale = 0.85f;
constexpr float kPulseTime = 1.0f;
}  // namespace

bool FreeGoldLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("free_gold2_nor.png");
  engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("free_gold2_dow.png");
  if (!normal || !pressed) {
    engine::log("FreeGoldLayer: button pictures missing, the offer shows no button");
  }
  engine::MenuItemSprite* button = engine::MenuItemSprite::create(normal, pressed, nullptr, this,
                                                                  ENGINE_SEL_SENDER(FreeGoldLayer::freeGoldCallback));
  engine::Menu* menu = engine::Menu::create();
  // Without a button the menu stays empty and init() still succeeds.
  if (button) {
    button->setPosition(engine::Vec2(kButtonX * win.width, kButtonY * win.height));
    if (normal) {
      const std::string wordName = vtGetLocalizedString("free_gold_word2.png");
      if (engine::Sprite* word = engine::Sprite::createWithSpriteFrameName(wordName.c_str())) {
        // The word is a child of the button, so it pulses along; on a 200 x 80 picture it sits at
        // (100, 20).
        const engine::Size size = normal->getContentSize();
        word->setPosition(engine::Vec2(kWordX * size.width, kWordY * size.height));
        button->addChild(word);
      }
    }
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kPulseTime, kPulseScale), engine::ScaleTo::create(kPulseTime, 1.0f)})));
    menu->addChild(button);
  }
  // Between the two limits the layer starts hidden: with 500 gold nothing shows until the money
  // falls to 200. A negative amount would wrap to a huge unsigned one and hide it too.
  if (static_cast<unsigned>(GameData::shareData()->money) > static_cast<unsigned>(kShowAtOrBelow)) setVisible(false);
  menu->setPosition(engine::Vec2(0, 0));
  addChild(menu);
  return true;
}

void FreeGoldLayer::freeGoldCallback(engine::RefCounted* /*sender*/) { PlatformHandler::showWallAd(); }

void FreeGoldLayer::datachangeHandler() {
  if (!GameData::shareData()->changed(kChangeMoney)) return;
  const unsigned money = GameData::shareData()->money;
  // With the wall off neither branch runs, and the layer keeps its state whatever the money.
  if (PlatformHandler::isShowWallAd() && money <= static_cast<unsigned>(kShowAtOrBelow)) {
    setVisible(true);
  } else if (PlatformHandler::isShowWallAd() && money > static_cast<unsigned>(kHideAbove)) {
    setVisible(false);
  }
}

void FreeGoldLayer::onEnter() {
  engine::Layer::onEnter();
  GameData::shareData()->addAListener(this);
}

void FreeGoldLayer::onExit() {
  // Mirrors onEnter(): listening ends before the base class handles the exit.
  GameData::shareData()->removeAListener(this);
  engine::Layer::onExit();
}
