/*
 * Shuffles the five entries, shows the first kShown of them as icon buttons with titles on a
 * background picture, and passes the entry number of a tapped icon to the platform. The shuffled
 * order decides which entries appear and in which slot, while the item's tag carries the entry
 * number to the callback. A touch outside touchRect closes the panel, and the inherited quitting
 * flag stops taps and repeated closes once closing has begun.
 */
#include "panels/MoreGamesLayer.h"

#include <cstdlib>

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

const MoreGameEntry MoreGamesLayer::kEntries[5] = {
    {"moregame_icon_0.png", "极速飞车", "Speed Rally", 0},   {"moregame_icon_1.png", "泡泡龙宫", "Bubble Palace", 1},
    {"moregame_icon_2.png", "海底寻宝", "Deep Treasure", 2}, {"moregame_icon_3.png", "果园农场", "Orchard Farm", 3},
    {"moregame_icon_4.png", "星际守卫", "Star Guard", 4},
};

bool MoreGamesLayer::init() {
  if (!VTExitableLayer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Sprite* bg = vtFrameOrStandIn("moregame_bg.png", engine::Size(600, 300), "MoreGamesLayer");
  if (!bg) return true;
  bg->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(bg);
  const engine::Size b = bg->getContentSize();

  // The seed is in whole seconds, and it restarts the lrand48 sequence for the whole process.
  srand48(static_cast<long>(vtGetMillisecond() / 1000));
  for (int i = 0; i < 5; ++i) {
    // Swaps slot i with a random slot from i to 4: at i = 1 a remainder of 2 gives j = 3. Swapping
    // keeps each entry once, so no game is shown twice.
    const int j = i + static_cast<int>(lrand48() % (5 - i));
    const int t = order[i];
    order[i] = order[j];
    order[j] = t;
  }

  engine::Size icon(100, 100);
  if (engine::Sprite* first = engine::Sprite::createWithSpriteFrameName(kEntries[0].icon))
    icon = first->getContentSize();

  menu = engine::Menu::create();
  if (menu) {
    menu->setPosition(engine::Vec2(0, b.height / 2));
    const bool chinese = vtIsChineseLanguage();
    for (int s = 0; s < kShown; ++s) {
      const MoreGameEntry& e = kEntries[order[s]];
      engine::Sprite* normal = vtFrameOrStandIn(e.icon, icon, "MoreGamesLayer");
      engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(e.icon);
      if (selected) selected->setOpacity(120);
      auto* item = engine::MenuItemSprite::create(normal, selected, nullptr, this,
                                                  ENGINE_SEL_SENDER(MoreGamesLayer::moreGameCallback));
      if (!item) continue;
      item->setScale(1.2f);
      // Four equal columns over 96% of the width, with a 2% margin: on a 600-point background the
      // centres are at 84, 228, 372 and 516.
      item->setPosition(
          engine::Vec2(b.width * 0.96f * 0.25f * (static_cast<float>(s) + 0.5f) + b.width * 0.02f, b.height * 0.03f));
      if (engine::LabelTTF* title = engine::LabelTTF::create(chinese ? e.titleZh : e.titleEn, "", 15)) {
        title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // A deeper shade of the panel's blue: (81, 109, 183) stood out only 3:1 from the panel.
        title->setColor(engine::Color3B(25, 40, 105));
        title->setPosition(engine::Vec2(icon.width / 2, -20));
        item->addChild(title);
      }
      // The tag follows the entry, not the slot, so the shuffle cannot send a tap to the wrong
      // game.
      menu->addChild(item, 0, kItemTagBase + e.entry);
    }
    bg->addChild(menu);
  }
  const float W = icon.width * 4 + 300, H = icon.height * 2 * 2.2f;
  // In window points, centred, and sized from the icon rather than the background: 100 x 100 icons
  // give W 700 and H 440, so a 630 x 396 area where touches keep the panel open.
  touchRect = engine::Rect(win.width / 2 - W * 0.45f, win.height / 2 - H * 0.45f, W * 0.9f, H * 0.9f);
  return true;
}

bool MoreGamesLayer::touchBegan(engine::Touch* touch) {
  if (!touchRect.containsPoint(touch->getLocation()) && !quitting) onQuit();
  return true;
}

void MoreGamesLayer::moreGameCallback(engine::RefCounted* sender) {
  if (quitting) return;
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (!item) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  PlatformHandler::showMoreGame(item->getTag() - kItemTagBase);
}

void MoreGamesLayer::onQuit() {
  // Tested before the sound, so a second call while closing stays silent.
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  VTExitableLayer::onQuit();
}
