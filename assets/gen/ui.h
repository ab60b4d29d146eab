#pragma once
// Shared interface drawing pieces (buttons, panels, icons) used by several art modules.
#include <string>

#include "core.h"

namespace gen {
extern const Col kInk;
void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s);
void roundButton(cairo_t* cr, int w, int h, Col base, bool pressed, const std::string& icon);
void pillButton(cairo_t* cr, int w, int h, Col base, bool pressed);
void panel(cairo_t* cr, int w, int h, Col base, double r);
void ribbon(cairo_t* cr, int w, int h, Col base);
void coin(cairo_t* cr, double cx, double cy, double rx, double ry, bool edgeOn);
void eggShape(cairo_t* cr, double cx, double cy, double rx, double ry, Col top, Col bottom);
}  // namespace gen
