#include "vtlibs/VTMenu.h"

#include <new>

VTMenu::VTMenu() { touchPriority_ = kTouchPriority; }

VTMenu* VTMenu::create() {
  auto* menu = new (std::nothrow) VTMenu();
  if (menu && menu->init()) {
    menu->autorelease();
    return menu;
  }
  delete menu;
  return nullptr;
}
