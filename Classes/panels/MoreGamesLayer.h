#pragma once
// Four of the maker's other games, drawn anew in random order at each opening; a tap on one
// asks the host to show its store page (showMoreGame(entry)). A touch outside the panel's
// rectangle closes it; there is no close button.
//
//   menu->openPanel(MoreGamesLayer::create());
#include "engine/base/Types.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace engine {
class Menu;
}

struct MoreGameEntry {
  const char* icon;
  const char* titleZh;
  const char* titleEn;
  int entry;
};

class MoreGamesLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(MoreGamesLayer)
  bool init() override;

  void moreGameCallback(engine::RefCounted* item);
  void onQuit() override;
  bool touchBegan(engine::Touch* touch) override;

  static const MoreGameEntry kEntries[5];
  static constexpr int kShown = 4;
  static constexpr int kItemTagBase = 10000;

  // --- read access (tests) ---
  const engine::Rect& getTouchRect() const { return touchRect; }
  const int* getOrder() const { return order; }
  engine::Menu* getMenu() const { return menu; }

 protected:
  MoreGamesLayer()
      : sheet("moregame_scene.plist", {"moregame_scene.png", "moregame_icon_0.png", "moregame_icon_1.png",
                                       "moregame_icon_2.png", "moregame_icon_3.png", "moregame_icon_4.png"}) {}
  VTSheetUse sheet;
  engine::Rect touchRect;
  int order[5] = {0, 1, 2, 3, 4};
  engine::Menu* menu = nullptr;  // a child of the background
};
