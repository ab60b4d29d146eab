/*
 * Constructing the menu stores its own value in the inherited touch priority.
 */
#include "ui/VTMenu.h"

#include <new>

VTMenu::VTMenu() { touchPriority_ = kTouchPriority; }
