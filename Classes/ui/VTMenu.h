#pragma once
// A menu whose buttons win over ordinary menus and modal panels: targeted touches at priority
// -130 (ordinary menus and panels use -128), swallowing. Otherwise a plain engine::Menu.
//
//   VTMenu* grid = VTMenu::create();
//   grid->addChild(headItem);
//   panelPicture->addChild(grid);
//
// Ownership: like any menu, it retains its items; the items do not retain their target.
#include "engine/ui/Menu.h"

class VTMenu : public engine::Menu {
 public:
  ENGINE_CREATE_FUNC(VTMenu)

  static constexpr int kTouchPriority = -130;

 protected:
  VTMenu();
};
