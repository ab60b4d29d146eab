/*
 * Constructs a menu whose touch priority starts out as kTouchPriority.
 */
#include "vtlibs/VTMenu.h"

#include <new>

VTMenu::VTMenu() { touchPriority_ = kTouchPriority; }

