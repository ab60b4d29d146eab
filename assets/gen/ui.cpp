// Interface pictures: buttons, icons, bars, panels, coins, eggs, digit atlases, heads,
// skill icons and the small particle textures.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core.h"
#include "ui.h"

namespace gen {

// Outline colour shared by most pictures below.
const Col kInk = {0.09, 0.10, 0.20, 1};

// ---------------------------------------------------------------- icons
// Every icon draws in a box of side s centred on (cx, cy), white with a dark outline.
// A translucent rounded panel, inset by `inset`, with a white inner rim 5 px further in.
static void glassPanel(cairo_t* cr, int w, int h, double inset, double radius, double innerRadius, Col top, Col bottom,
                       double rim) {
  rrect(cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
  fillStroke(cr, vgrad(0, h, top, bottom), kInk, 2.5);
  // The rim keeps the same distance on all sides: for w = 76 and inset 4 the body is 68 wide from
  // x = 4 and the rim 58 wide from x = 9.
  rrect(cr, inset + 5, inset + 5, w - 2 * (inset + 5), h - 2 * (inset + 5), innerRadius);
  setCol(cr, Col{1, 1, 1, rim});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Strokes the caller's current path twice, wide in ink and then narrow in white, so a dark edge
// shows on both sides. For s = 40 the widths are 4 and 1.8, which leaves 1.1 of ink per side. The
// last stroke uses up the path, so the next shape starts afresh.
static void iconStroke(cairo_t* cr, double s) {
  cairo_set_line_width(cr, s * 0.1);
  setCol(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, s * 0.045);
  setCol(cr, hex(0xFFFFFF));
  cairo_stroke(cr);
}
static void iconFill(cairo_t* cr, double s, Col c = hex(0xFFFFFF)) { fillStrokeCol(cr, c, kInk, s * 0.05); }

// Picks a drawing by name; an unknown name draws nothing and raises no error. Coordinates are
// multiples of h, half the box, so one recipe serves all sizes. Later shapes cover earlier ones,
// so the order inside a branch is part of the picture.
void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s) {
  double h = s / 2;
  // Drops a path the caller may have left, which could otherwise join the first shape.
  cairo_new_path(cr);
  if (icon == "store") {  // shopping bag
    rrect(cr, cx - h * 0.7, cy - h * 0.3, h * 1.4, h * 1.1, h * 0.15);
    iconFill(cr, s, hex(0xFFD166));
    // With y pointing down, the angles from pi to 2 pi run over the top of the circle, so this is
    // the bag's handle.
    cairo_arc(cr, cx, cy - h * 0.3, h * 0.4, M_PI, 2 * M_PI);
    iconStroke(cr, s);
  } else if (icon == "help") {
    text(cr, "?", Font::SansBold, s * 0.95, cx, cy, hex(0xFFFFFF), hex(0xDDEBFF), kInk, s * 0.05, false);
  } else if (icon == "achieve") {  // trophy cup
    // The outline runs across the top, down the right side to the foot and back up the left as a
    // mirror image, so a point moved on one side needs its twin moved too.
    cairo_move_to(cr, cx - h * 0.6, cy - h * 0.7);
    cairo_line_to(cr, cx + h * 0.6, cy - h * 0.7);
    cairo_curve_to(cr, cx + h * 0.6, cy + h * 0.1, cx + h * 0.2, cy + h * 0.2, cx + h * 0.12, cy + h * 0.3);
    cairo_line_to(cr, cx + h * 0.12, cy + h * 0.55);
    cairo_line_to(cr, cx + h * 0.45, cy + h * 0.75);
    cairo_line_to(cr, cx - h * 0.45, cy + h * 0.75);
    cairo_line_to(cr, cx - h * 0.12, cy + h * 0.55);
    cairo_line_to(cr, cx - h * 0.12, cy + h * 0.3);
    cairo_curve_to(cr, cx - h * 0.2, cy + h * 0.2, cx - h * 0.6, cy + h * 0.1, cx - h * 0.6, cy - h * 0.7);
    cairo_close_path(cr);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "setting") {  // gear
    for (int i = 0; i < 8; ++i) {
      double a = i * M_PI / 4;
      cairo_save(cr);
      // The transform matters only while the tooth is added: cairo stores path points already
      // transformed, so the eight teeth stay in place after the restore and are filled together
      // with the hub.
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, a);
      cairo_rectangle(cr, -h * 0.16, -h * 0.85, h * 0.32, h * 0.4);
      cairo_restore(cr);
    }
    // The hub reaches 0.58 h and the teeth start 0.45 h from the centre, so they overlap without a
    // gap.
    ellipse(cr, cx, cy, h * 0.58, h * 0.58);
    iconFill(cr, s);
    ellipse(cr, cx, cy, h * 0.22, h * 0.22);
    iconFill(cr, s, hex(0x4A90D9));
  } else if (icon == "moregame") {  // four tiles
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks the column and i / 2 the row, so i = 1 is the upper right tile, the gold one.
      // Steps of 0.75 h with tiles 0.62 h wide leave a gap of 0.13 h.
      rrect(cr, cx - h * 0.7 + (i % 2) * h * 0.75, cy - h * 0.7 + (i / 2) * h * 0.75, h * 0.62, h * 0.62, h * 0.15);
      iconFill(cr, s, i == 1 ? hex(0xFFD166) : hex(0xFFFFFF));
    }
  } else if (icon == "share") {
    ellipse(cr, cx + h * 0.45, cy - h * 0.5, h * 0.25, h * 0.25);
    ellipse(cr, cx + h * 0.45, cy + h * 0.5, h * 0.25, h * 0.25);
    ellipse(cr, cx - h * 0.5, cy, h * 0.25, h * 0.25);
    iconFill(cr, s);
    // Each move_to starts a separate line, so both links share one path and one iconStroke.
    cairo_move_to(cr, cx + h * 0.25, cy - h * 0.38);
    cairo_line_to(cr, cx - h * 0.3, cy - h * 0.08);
    cairo_move_to(cr, cx + h * 0.25, cy + h * 0.38);
    cairo_line_to(cr, cx - h * 0.3, cy + h * 0.08);
    iconStroke(cr, s);
  } else if (icon == "leader") {  // podium with a crown
    // The blocks differ in height but share a base line: top plus height comes to cy + 0.75 h for
    // all three.
    cairo_rectangle(cr, cx - h * 0.8, cy + h * 0.05, h * 0.5, h * 0.7);
    cairo_rectangle(cr, cx - h * 0.25, cy - h * 0.25, h * 0.5, h * 1.0);
    cairo_rectangle(cr, cx + h * 0.3, cy + h * 0.25, h * 0.5, h * 0.5);
    iconFill(cr, s);
    star(cr, cx, cy - h * 0.62, h * 0.3, h * 0.13, 5);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "about") {
    text(cr, "i", Font::SansBold, s * 0.95, cx, cy, hex(0xFFFFFF), hex(0xDDEBFF), kInk, s * 0.05, false);
  } else if (icon == "switch") {  // two persons
    for (int i = 0; i < 2; ++i) {
      // The second figure stands to the right and a little lower, and is drawn last so that it
      // overlaps the first.
      double x = cx + (i == 0 ? -h * 0.3 : h * 0.35), y = cy + (i == 0 ? -h * 0.05 : h * 0.1);
      ellipse(cr, x, y - h * 0.35, h * 0.25, h * 0.25);
      iconFill(cr, s, i == 0 ? hex(0xFFFFFF) : hex(0xFFD166));
      cairo_arc(cr, x, y + h * 0.6, h * 0.45, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      iconFill(cr, s, i == 0 ? hex(0xFFFFFF) : hex(0xFFD166));
    }
  } else if (icon == "camera") {
    rrect(cr, cx - h * 0.8, cy - h * 0.4, h * 1.6, h * 1.1, h * 0.2);
    iconFill(cr, s);
    rrect(cr, cx - h * 0.3, cy - h * 0.62, h * 0.6, h * 0.3, h * 0.08);
    iconFill(cr, s);
    ellipse(cr, cx, cy + h * 0.15, h * 0.36, h * 0.36);
    iconFill(cr, s, hex(0x3D5A80));
  } else if (icon == "prop") {  // gift box
    rrect(cr, cx - h * 0.7, cy - h * 0.2, h * 1.4, h * 0.95, h * 0.1);
    iconFill(cr, s, hex(0xFF6B6B));
    rrect(cr, cx - h * 0.8, cy - h * 0.5, h * 1.6, h * 0.35, h * 0.1);
    iconFill(cr, s, hex(0xFF8787));
    // The band crosses lid and box, from -0.5 h to 0.75 h, so it has to be painted after both.
    cairo_rectangle(cr, cx - h * 0.12, cy - h * 0.5, h * 0.24, h * 1.25);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "gold") {  // stack of coins
    for (int i = 0; i < 3; ++i) {
      // Built from the bottom up, each coin 0.35 h higher, so an upper coin covers the back of the
      // one below.
      ellipse(cr, cx, cy + h * 0.5 - i * h * 0.35, h * 0.65, h * 0.28);
      fillStroke(cr, vgrad(cy - h, cy + h, hex(0xFFF3A0), hex(0xE0A000)), kInk, s * 0.05);
    }
  } else if (icon == "pause") {
    rrect(cr, cx - h * 0.5, cy - h * 0.6, h * 0.35, h * 1.2, h * 0.08);
    rrect(cr, cx + h * 0.15, cy - h * 0.6, h * 0.35, h * 1.2, h * 0.08);
    iconFill(cr, s);
  } else if (icon == "plus" || icon == "reduce") {
    rrect(cr, cx - h * 0.7, cy - h * 0.18, h * 1.4, h * 0.36, h * 0.1);
    if (icon == "plus") rrect(cr, cx - h * 0.18, cy - h * 0.7, h * 0.36, h * 1.4, h * 0.1);
    // The two bars of the plus overlap in the middle. The winding rule keeps that crossing filled,
    // where the even-odd rule would leave a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    iconFill(cr, s);
  } else if (icon == "close") {
    cairo_move_to(cr, cx - h * 0.5, cy - h * 0.5);
    cairo_line_to(cr, cx + h * 0.5, cy + h * 0.5);
    cairo_move_to(cr, cx + h * 0.5, cy - h * 0.5);
    cairo_line_to(cr, cx - h * 0.5, cy + h * 0.5);
    // The double stroke of iconStroke, only thicker: 0.3 s of ink under 0.18 s of white leaves an
    // edge of 0.06 s on each side. The "ok" tick uses the same widths.
    cairo_set_line_width(cr, s * 0.3);
    setCol(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.18);
    setCol(cr, hex(0xFFFFFF));
    cairo_stroke(cr);
  } else if (icon == "ok") {
    cairo_move_to(cr, cx - h * 0.6, cy);
    cairo_line_to(cr, cx - h * 0.15, cy + h * 0.45);
    cairo_line_to(cr, cx + h * 0.65, cy - h * 0.5);
    cairo_set_line_width(cr, s * 0.3);
    setCol(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.18);
    setCol(cr, hex(0xFFFFFF));
    cairo_stroke(cr);
  } else if (icon == "egg") {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The scale squeezes only the path. Restoring before fillStroke keeps the outline equally
    // thick all round.
    cairo_scale(cr, 0.78, 1.0);
    cairo_arc(cr, 0, h * 0.1, h * 0.75, 0, 2 * M_PI);
    cairo_restore(cr);
    fillStroke(cr, rgrad(cx - h * 0.3, cy - h * 0.3, h * 1.2, hex(0xFFF7C2), hex(0xE8A600)), kInk, s * 0.05);
  } else if (icon == "exchange") {  // circular arrows around a cannon mouth
    cairo_arc(cr, cx, cy, h * 0.6, -2.6, -0.3);
    iconStroke(cr, s);
    // This arc is the first one turned by half a circle: -2.6 and -0.3 plus pi give about 0.54 and
    // 2.84. Stroking the first before adding this one keeps cairo from joining them with a line.
    cairo_arc(cr, cx, cy, h * 0.6, 0.54, 2.84);
    iconStroke(cr, s);
    star(cr, cx, cy, h * 0.3, h * 0.14, 6);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "left" || icon == "right") {
    // d mirrors the triangle: the tip lies 0.6 h from the centre on the side of d, the flat edge
    // 0.35 h away on the other.
    double d = icon == "left" ? -1 : 1;
    cairo_move_to(cr, cx + d * h * 0.6, cy);
    cairo_line_to(cr, cx - d * h * 0.35, cy - h * 0.7);
    cairo_line_to(cr, cx - d * h * 0.35, cy + h * 0.7);
    cairo_close_path(cr);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "task") {  // scroll with a tick
    rrect(cr, cx - h * 0.55, cy - h * 0.75, h * 1.1, h * 1.5, h * 0.15);
    iconFill(cr, s, hex(0xFFF3D6));
    for (int i = 0; i < 3; ++i) {
      // The three lines gather in one path, 0.35 h apart, and are stroked once after the loop.
      cairo_move_to(cr, cx - h * 0.3, cy - h * 0.35 + i * h * 0.35);
      cairo_line_to(cr, cx + h * 0.3, cy - h * 0.35 + i * h * 0.35);
    }
    setCol(cr, kInk);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
  } else if (icon == "weibo") {  // megaphone
    cairo_move_to(cr, cx - h * 0.6, cy - h * 0.25);
    cairo_line_to(cr, cx + h * 0.5, cy - h * 0.7);
    cairo_line_to(cr, cx + h * 0.5, cy + h * 0.7);
    cairo_line_to(cr, cx - h * 0.6, cy + h * 0.25);
    cairo_close_path(cr);
    iconFill(cr, s);
    cairo_arc(cr, cx + h * 0.55, cy, h * 0.35, -0.9, 0.9);
    iconStroke(cr, s);
  } else if (icon == "weixin") {  // two chat bubbles
    ellipse(cr, cx - h * 0.2, cy - h * 0.15, h * 0.6, h * 0.45);
    iconFill(cr, s);
    ellipse(cr, cx + h * 0.35, cy + h * 0.3, h * 0.45, h * 0.35);
    iconFill(cr, s, hex(0xE8FFE8));
  } else if (icon == "save") {  // down arrow into a tray
    cairo_move_to(cr, cx, cy + h * 0.35);
    cairo_line_to(cr, cx - h * 0.5, cy - h * 0.15);
    cairo_line_to(cr, cx - h * 0.2, cy - h * 0.15);
    cairo_line_to(cr, cx - h * 0.2, cy - h * 0.8);
    cairo_line_to(cr, cx + h * 0.2, cy - h * 0.8);
    cairo_line_to(cr, cx + h * 0.2, cy - h * 0.15);
    cairo_line_to(cr, cx + h * 0.5, cy - h * 0.15);
    cairo_close_path(cr);
    iconFill(cr, s);
    cairo_move_to(cr, cx - h * 0.75, cy + h * 0.2);
    cairo_line_to(cr, cx - h * 0.75, cy + h * 0.7);
    cairo_line_to(cr, cx + h * 0.75, cy + h * 0.7);
    cairo_line_to(cr, cx + h * 0.75, cy + h * 0.2);
    iconStroke(cr, s);
  } else if (icon == "star") {
    star(cr, cx, cy, h * 0.85, h * 0.38, 5);
    iconFill(cr, s, hex(0xFFD166));
  } else if (icon == "coin") {
    ellipse(cr, cx, cy, h * 0.75, h * 0.75);
    fillStroke(cr, rgrad(cx - h * 0.3, cy - h * 0.3, h * 1.1, hex(0xFFF6B0), hex(0xE09A00)), kInk, s * 0.05);
    text(cr, "$", Font::SansBold, s * 0.7, cx, cy, hex(0xFFFFFF), hex(0xFFE38A), hex(0x8A5A00), s * 0.03, false);
  }
}

// ---------------------------------------------------------------- buttons and panels
void roundButton(cairo_t* cr, int w, int h, Col base, bool pressed, const std::string& icon) {
  // Taking off 4 leaves 2 px on each side for the outline and shadow: a 64 px button has d = 60, r
  // = 30 and an icon box of 33.
  double d = std::min(w, h) - 4;
  double cx = w / 2.0, cy = h / 2.0 + (pressed ? 1.5 : 0);
  // Pressing moves the button down 1.5 px, darkens it and shrinks the radius by 5 %, from 30 to
  // 28.5. The icon keeps its size, since that is taken from d.
  double r = d / 2 * (pressed ? 0.95 : 1.0);
  Col c = pressed ? darken(base, 0.2) : base;
  // Painted from back to front: shadow, body, white rim, gloss and then the icon.
  ellipse(cr, cx, cy + 2, r, r);
  fillStrokeCol(cr, Col{0, 0, 0, 0.3}, kInk, 0);
  ellipse(cr, cx, cy, r, r);
  fillStroke(cr, rgrad(cx - r * 0.3, cy - r * 0.4, r * 1.5, lighten(c, 0.45), darken(c, 0.25)), kInk,
             std::max(1.5, d * 0.05));
  ellipse(cr, cx, cy, r * 0.84, r * 0.84);
  setCol(cr, Col{1, 1, 1, 0.5});
  cairo_set_line_width(cr, std::max(1.0, d * 0.025));
  cairo_stroke(cr);
  ellipse(cr, cx, cy - r * 0.45, r * 0.62, r * 0.33);
  fillStroke(cr, vgrad(cy - r * 0.8, cy - r * 0.1, Col{1, 1, 1, 0.55}, Col{1, 1, 1, 0.05}), kInk, 0);
  // skillIcon and the level badge pass an empty name and paint their own symbol on the bare
  // button.
  if (!icon.empty()) drawIcon(cr, icon, cx, cy, d * 0.55);
}

void pillButton(cairo_t* cr, int w, int h, Col base, bool pressed) {
  double m = 3, y = pressed ? 2.5 : 0;
  double r = (h - 2 * m) / 2;
  Col c = pressed ? darken(base, 0.2) : base;
  // A dark slab 3 px lower than the body gives the button its thickness. Pressing lowers the body
  // by 2.5 px, so only 0.5 px of the slab still shows.
  rrect(cr, m, m + 3, w - 2 * m, h - 2 * m - 3, r);
  fillStrokeCol(cr, darken(c, 0.55), kInk, 0);
  rrect(cr, m, m + y, w - 2 * m, h - 2 * m - 3, r);
  fillStroke(cr, vgrad(m, h - m, lighten(c, 0.35), darken(c, 0.1)), kInk, 2.2);
  gloss(cr, m, m + y, w - 2 * m, h - 2 * m - 3, r, 0.5);
}

void panel(cairo_t* cr, int w, int h, Col base, double r) {
  double m = 4;
  // Shadow and body have the same size, 3 px apart; both are 3 px shorter than the space between
  // the margins, so the shadow ends exactly at the lower one.
  rrect(cr, m, m + 3, w - 2 * m, h - 2 * m - 3, r);
  fillStrokeCol(cr, Col{0, 0, 0, 0.3}, kInk, 0);
  rrect(cr, m, m, w - 2 * m, h - 2 * m - 3, r);
  fillStroke(cr, vgrad(m, h - m, lighten(base, 0.25), darken(base, 0.2)), kInk, 3);
  // The shine takes the top 30 % of the height but at most 90 px: a panel 200 high gets 60, one
  // 400 high gets 90.
  gloss(cr, m, m, w - 2 * m, std::min(h * 0.3, 90.0), r, 0.3);
  rrect(cr, m + 7, m + 7, w - 2 * m - 14, h - 2 * m - 17, r * 0.75);
  setCol(cr, hex(0xFFD166, 0.9));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // gold studs in the corners
  const double sx[2] = {m + 14, w - m - 14}, sy[2] = {m + 14, h - m - 17};
  for (double x : sx)
    for (double y : sy) {
      // The upper studs lie 14 px inside the margin but the lower ones 17, because the body ends 3
      // px above it.
      ellipse(cr, x, y, 5, 5);
      fillStroke(cr, rgrad(x - 1.5, y - 1.5, 6, hex(0xFFF6B7), hex(0xC98A00)), kInk, 1.2);
    }
  // inner sheet
  rrect(cr, m + 16, m + h * 0.14, w - 2 * m - 32, h - 2 * m - h * 0.14 - 18, r * 0.5);
  // The sheet starts 14 % of the height below the margin, which leaves a strip of the base colour
  // free above it.
  fillStroke(cr, vgrad(0, h, hex(0xFFF8E8), hex(0xF2E2C0)), darken(base, 0.4), 2);
}

void ribbon(cairo_t* cr, int w, int h, Col base) {
  cairo_new_path(cr);
  // Both tails are one shape as wide as the picture, notched at 0.12 w and 0.88 w. The band drawn
  // next spans 0.08 w to 0.92 w and covers the middle and the notch tips.
  cairo_move_to(cr, 2, h * 0.2);
  cairo_line_to(cr, w * 0.12, h * 0.5);
  cairo_line_to(cr, 2, h * 0.85);
  cairo_line_to(cr, w - 2, h * 0.85);
  cairo_line_to(cr, w * 0.88, h * 0.5);
  cairo_line_to(cr, w - 2, h * 0.2);
  cairo_close_path(cr);
  fillStroke(cr, vgrad(0, h, lighten(base, 0.2), darken(base, 0.3)), kInk, 2);
  rrect(cr, w * 0.08, 2, w * 0.84, h * 0.72, 4);
  fillStroke(cr, vgrad(0, h, lighten(base, 0.4), base), kInk, 2);
}

// Draws a coin at one stage of a spin: ry stays the full radius while rx shrinks. edgeOn replaces
// the face by a bar at least 4 px wide, so a thin coin does not vanish. ry must be above 0, as the
// emblem's scale divides by it.
void coin(cairo_t* cr, double cx, double cy, double rx, double ry, bool edgeOn) {
  Col rim = hex(0xB8860B), face = hex(0xFFD700);
  if (edgeOn) {
    rrect(cr, cx - std::max(rx, 2.0), cy - ry, std::max(rx, 2.0) * 2, ry * 2, std::max(rx, 2.0));
    fillStroke(cr, vgrad(cy - ry, cy + ry, hex(0xFFE680), rim), kInk, 1.5);
    return;
  }
  ellipse(cr, cx, cy, rx, ry);
  fillStroke(cr, rgrad(cx - rx * 0.3, cy - ry * 0.3, std::max(rx, ry) * 1.3, hex(0xFFF6B0), rim), kInk, 1.5);
  ellipse(cr, cx, cy, rx * 0.7, ry * 0.7);
  setCol(cr, Col{0.6, 0.4, 0, 0.6});
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // At 45 % of the full width or less the coin gets no star.
  if (rx > ry * 0.45) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squeezes the star in step with the coin: rx = 11.2 and ry = 16 give 0.7. Restoring before
    // the fill keeps its outline evenly thick.
    cairo_scale(cr, rx / ry, 1);
    star(cr, 0, 0, ry * 0.45, ry * 0.2, 5);
    cairo_restore(cr);
    fillStrokeCol(cr, face, Col{0.6, 0.4, 0, 1}, 1);
  }
}

void eggShape(cairo_t* cr, double cx, double cy, double rx, double ry, Col top, Col bottom) {
  cairo_new_path(cr);
  // The path goes down the right side, round the bottom and up the left. The bottom curve starts
  // at 0.5 ry and is pulled towards 1.0 ry, so its lowest point is only (0.5 + 3 + 3 + 0.5) / 8 =
  // 0.875 ry below cy.
  cairo_move_to(cr, cx, cy - ry);
  cairo_curve_to(cr, cx + rx * 0.9, cy - ry, cx + rx * 1.05, cy + ry * 0.25, cx + rx * 0.9, cy + ry * 0.5);
  cairo_curve_to(cr, cx + rx * 0.7, cy + ry * 1.0, cx - rx * 0.7, cy + ry * 1.0, cx - rx * 0.9, cy + ry * 0.5);
  cairo_curve_to(cr, cx - rx * 1.05, cy + ry * 0.25, cx - rx * 0.9, cy - ry, cx, cy - ry);
  cairo_close_path(cr);
  fillStroke(cr, rgrad(cx - rx * 0.35, cy - ry * 0.4, ry * 1.6, top, bottom), kInk, 2);
  ellipse(cr, cx - rx * 0.35, cy - ry * 0.45, rx * 0.18, ry * 0.25);
  fillStrokeCol(cr, Col{1, 1, 1, 0.7}, kInk, 0);
}

// A row of ten digits 0..9, equally wide cells.
void digitAtlas(cairo_t* cr, int w, int h, Col top, Col bottom, Col outline, Font font) {
  // Digit d fills the cell from d * cw to (d + 1) * cw, so it can be cut out by number. At w = 240
  // a cell is 24 wide and the 3 is centred at 84.
  double cw = w / 10.0;
  for (int d = 0; d < 10; ++d) {
    std::string s(1, static_cast<char>('0' + d));
    text(cr, s, font, h * 0.92, cw * d + cw / 2, h / 2, top, bottom, outline, h * 0.07, false);
  }
}

static void add(const std::string& name, int w, int h, DrawFn fn) { registry().add(name, w, h, std::move(fn)); }

// Registers the released and the pressed look as a pair: "btn_store" gives btn_store_nor.png and
// btn_store_dow.png. Colour and icon are captured by value, so the functions do not depend on this
// call's arguments still existing.
static void addRound(const std::string& base, int size, Col c, const std::string& icon) {
  add(base + "_nor.png", size, size, [c, icon](cairo_t* cr, int w, int h) { roundButton(cr, w, h, c, false, icon); });
  add(base + "_dow.png", size, size, [c, icon](cairo_t* cr, int w, int h) { roundButton(cr, w, h, c, true, icon); });
}

// The same two endings as addRound, for pill buttons without an icon.
static void addPill(const std::string& base, int w0, int h0, Col c) {
  add(base + "_nor.png", w0, h0, [c](cairo_t* cr, int w, int h) { pillButton(cr, w, h, c, false); });
  add(base + "_dow.png", w0, h0, [c](cairo_t* cr, int w, int h) { pillButton(cr, w, h, c, true); });
}

// Skill icons 0..4: double gold, ice, fire, super shot, net burst.
static void skillIcon(cairo_t* cr, int kind, int w, int h, bool disabled) {
  // kind is the index here, so it must be 0 to 4.
  const unsigned colours[5] = {0xF2A900, 0x48CAE4, 0xF3722C, 0x9D4EDD, 0x43AA8B};
  roundButton(cr, w, h, hex(colours[kind]), false, "");
  double cx = w / 2.0, cy = h / 2.0, s = w * 0.5;
  if (kind != 0) {
    // The symbol leans to the upper left, a little smaller: the lower right corner is the count's.
    cx -= s * 0.12;
    // Both shifts use s before the next line reduces it. For w = 58, s is 29: the centre moves by
    // 3.48 and the symbol then uses 24.65.
    cy -= s * 0.12;
    s *= 0.85;
  }
  switch (kind) {
    case 0:
      // The "x2" at the upper left: the uses-left count takes the lower right corner.
      coin(cr, cx + s * 0.12, cy + s * 0.08, s * 0.45, s * 0.45, false);
      text(cr, "x2", Font::SansBold, s * 0.55, cx - s * 0.38, cy - s * 0.38, hex(0xFFFFFF), hex(0xFFE38A), kInk,
           s * 0.06, false);
      break;
    case 1:
      // Three bars turned by 60 degrees make six arms. They share one path, so iconStroke lays the
      // ink of all arms before the white and no arm's dark edge cuts across another.
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 3);
        cairo_move_to(cr, 0, -s * 0.75);
        cairo_line_to(cr, 0, s * 0.75);
        // e = -1 and e = 1 are the two ends of the bar; the twigs leave it at 0.45 s and end at
        // 0.65 s, short of the tip at 0.75 s.
        for (int e = -1; e <= 1; e += 2) {
          cairo_move_to(cr, 0, e * s * 0.45);
          cairo_line_to(cr, s * 0.2, e * s * 0.65);
          cairo_move_to(cr, 0, e * s * 0.45);
          cairo_line_to(cr, -s * 0.2, e * s * 0.65);
        }
        cairo_restore(cr);
      }
      iconStroke(cr, s);
      break;
    case 2:
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy - s * 0.8);
      cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.1, cx + s * 0.6, cy + s * 0.75, cx, cy + s * 0.75);
      cairo_curve_to(cr, cx - s * 0.6, cy + s * 0.75, cx - s * 0.8, cy, cx - s * 0.2, cy - s * 0.35);
      cairo_curve_to(cr, cx - s * 0.15, cy, cx + s * 0.05, cy - s * 0.2, cx, cy - s * 0.8);
      fillStroke(cr, vgrad(cy - s, cy + s, hex(0xFFE066), hex(0xE63946)), kInk, 2);
      break;
    case 3:
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * 0.2, cy - s * 0.85);
      cairo_line_to(cr, cx - s * 0.45, cy + s * 0.1);
      cairo_line_to(cr, cx, cy + s * 0.1);
      cairo_line_to(cr, cx - s * 0.2, cy + s * 0.85);
      cairo_line_to(cr, cx + s * 0.45, cy - s * 0.15);
      cairo_line_to(cr, cx, cy - s * 0.15);
      cairo_close_path(cr);
      fillStroke(cr, vgrad(cy - s, cy + s, hex(0xFFFFFF), hex(0x90E0EF)), kInk, 2);
      break;
    case 4: {
      cairo_save(cr);
      ellipse(cr, cx, cy, s * 0.7, s * 0.7);
      // Limits drawing to the disc but keeps its path, which the next fill tints.
      cairo_clip_preserve(cr);
      setCol(cr, Col{1, 1, 1, 0.25});
      cairo_fill(cr);
      setCol(cr, hex(0xFFFFFF));
      cairo_set_line_width(cr, 2);
      // Nine lines slant each way, 0.25 s apart, and run past the disc; the clip trims them to a
      // round net.
      for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, cx + i * s * 0.25 - s, cy - s);
        cairo_line_to(cr, cx + i * s * 0.25 + s, cy + s);
        cairo_move_to(cr, cx + i * s * 0.25 - s, cy + s);
        cairo_line_to(cr, cx + i * s * 0.25 + s, cy - s);
      }
      cairo_stroke(cr);
      cairo_restore(cr);
      // The ring comes after the restore, since the clip would cut off the outer half of its
      // stroke.
      ellipse(cr, cx, cy, s * 0.7, s * 0.7);
      setCol(cr, kInk);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      break;
    }
  }
  if (disabled) {  // grey it out: luminance in place of colour, a little transparent
    cairo_surface_t* t = cairo_get_target(cr);
    // The flush makes cairo finish pending drawing before the pixels are read directly, and
    // mark_dirty afterwards tells it that they changed. Direct access needs both.
    cairo_surface_flush(t);
    unsigned char* d = cairo_image_surface_get_data(t);
    int stride = cairo_image_surface_get_stride(t);
    // The loops cover w by h pixels from the surface's corner, whatever transform cr holds.
    // registerStoreIcons, which shifts cr, therefore passes disabled as false.
    for (int y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(d + y * stride);
      for (int x = 0; x < w; ++x) {
        uint32_t p = row[x];
        uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // An opaque pixel 200, 100, 50 gives (6000 + 5900 + 550) / 100 = 124, then 93 with alpha
        // 191. Grey is reduced along with alpha because ARGB32 colour is premultiplied and must
        // not exceed alpha.
        uint32_t l = (r * 30 + g * 59 + b * 11) / 100;
        a = a * 3 / 4;
        l = l * 3 / 4;
        row[x] = (a << 24) | (l << 16) | (l << 8) | l;
      }
    }
    cairo_surface_mark_dirty(t);
  }
}

// Builds varied heads from one number: idx % 4 picks the skin, idx % 7 the clothes, even numbers
// wear a hat and odd ones show hair. Number 9 gets skin 1, colour 2, hair and glasses. idx must
// not be negative.
static void head(cairo_t* cr, int idx, int w, int h) {
  const unsigned skins[4] = {0xFFD7B5, 0xF1C27D, 0xE0AC69, 0xC68642};
  const unsigned hats[7] = {0xE63946, 0x457B9D, 0x2A9D8F, 0xF4A261, 0x6D597A, 0x264653, 0xFFB703};
  double cx = w / 2.0, cy = h / 2.0, r = w * 0.46;
  ellipse(cr, cx, cy, r, r);
  // The background is three places further on in the same table, so it never has the colour of the
  // clothes.
  fillStroke(cr, rgrad(cx, cy - r * 0.3, r * 1.3, lighten(hex(hats[(idx + 3) % 7]), 0.6), hex(hats[(idx + 3) % 7])),
             kInk, 2.5);
  cairo_save(cr);
  // The ring's stroke reaches 1.25 px inwards, so clipping at r - 1.5 keeps the shoulders and hat
  // from painting over it.
  ellipse(cr, cx, cy, r - 1.5, r - 1.5);
  cairo_clip(cr);
  Col skin = hex(skins[idx % 4]);
  // The centre lies below the ring, at 1.1 r, so the clip leaves only the top of the ellipse.
  ellipse(cr, cx, cy + r * 1.1, r * 0.85, r * 0.6);  // shoulders
  fillStrokeCol(cr, hex(hats[idx % 7]), kInk, 2);
  ellipse(cr, cx, cy + r * 0.05, r * 0.52, r * 0.58);
  fillStroke(cr, rgrad(cx - r * 0.15, cy - r * 0.1, r * 0.7, lighten(skin, 0.3), skin), kInk, 2);
  // hat or hair
  if (idx % 2 == 0) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.75, cy - r * 0.3);
    cairo_curve_to(cr, cx - r * 0.5, cy - r * 1.05, cx + r * 0.5, cy - r * 1.05, cx + r * 0.75, cy - r * 0.3);
    cairo_close_path(cr);
    fillStroke(cr, vgrad(cy - r, cy - r * 0.3, lighten(hex(hats[idx % 7]), 0.3), hex(hats[idx % 7])), kInk, 2);
  } else {
    ellipse(cr, cx, cy - r * 0.4, r * 0.55, r * 0.3);
    fillStrokeCol(cr, darken(hex(hats[idx % 7]), 0.4), kInk, 2);
  }
  ellipse(cr, cx - r * 0.2, cy + r * 0.02, r * 0.07, r * 0.09);
  ellipse(cr, cx + r * 0.2, cy + r * 0.02, r * 0.07, r * 0.09);
  fillStrokeCol(cr, kInk, kInk, 0);
  // With y pointing down, 0.3 to pi - 0.3 is the lower part of the circle: a smile.
  cairo_arc(cr, cx, cy + r * 0.2, r * 0.2, 0.3, M_PI - 0.3);
  setCol(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (idx >= 7) {  // glasses on the second set
    // Stroked with the ink and the 2 px width set for the mouth, so this has to follow it.
    ellipse(cr, cx - r * 0.2, cy + r * 0.02, r * 0.15, r * 0.13);
    ellipse(cr, cx + r * 0.2, cy + r * 0.02, r * 0.15, r * 0.13);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

namespace {

// The round and pill buttons of the menu, the HUD and the panels (their words are separate pictures).
void registerButtons() {
  const Col blue = hex(0x3A86FF), orange = hex(0xFF9F1C), green = hex(0x2DC653), red = hex(0xEF476F),
            purple = hex(0x8E6CEF), teal = hex(0x06AED5), gold = hex(0xFFC300), grey = hex(0x9AA5B1);
  // menu row
  addRound("btn_store", 84, orange, "store");
  addRound("btn_help", 64, blue, "help");
  addRound("btn_achieve", 64, blue, "achieve");
  addRound("btn_setting", 64, blue, "setting");
  addRound("btn_moregame", 64, blue, "moregame");
  addRound("btn_share", 64, blue, "share");
  addRound("btn_leader", 64, blue, "leader");
  addRound("btn_about", 64, blue, "about");
  addRound("btn_switch", 64, blue, "switch");
  addRound("game_center", 72, purple, "star");
  addRound("free_gold", 76, gold, "coin");
  // The in-game offer sits just above the gold button (fixed positions): a picture of its own (a
  // green coin, not the gold button's stack) small enough to keep a gap between the two.
  addRound("free_gold2", 50, green, "coin");
  // HUD
  addRound("btn_camera", 54, teal, "camera");
  addRound("btn_prop", 58, red, "prop");
  addRound("btn_gold", 66, gold, "gold");
  addRound("btn_pause", 50, blue, "pause");
  // Centred 30/768 H above the bottom edge: at most 37 points tall to stay inside the window.
  addRound("btn_plus", 36, green, "plus");
  addRound("btn_reduce", 36, red, "reduce");
  addRound("btn_weapon_exchange", 72, blue, "exchange");
  addRound("btn_close", 46, red, "close");
  addRound("btn_itemClose", 42, red, "close");
  addRound("btn_exit_cancel", 46, red, "close");
  addRound("arrow_left", 56, orange, "left");
  addRound("arrow_right", 56, orange, "right");
  addRound("task_btn", 66, orange, "task");
  addRound("btn_egg", 64, orange, "egg");
  // A third egg picture beside the pair above, with the same size and icon on grey.
  add("btn_egg_dis.png", 64, 64, [grey](cairo_t* cr, int w, int h) { roundButton(cr, w, h, grey, false, "egg"); });
  addRound("btn_weibo", 84, red, "weibo");
  addRound("btn_weixin", 84, green, "weixin");
  addRound("btn_savetonative", 76, blue, "save");
  addRound("btn_savetoweibo", 76, red, "weibo");
  addRound("btn_savetoWeixin", 76, green, "weixin");
  add("btn_exit_ok_nor.png", 120, 48, [green](cairo_t* cr, int w, int h) {
    pillButton(cr, w, h, green, false);
    drawIcon(cr, "ok", w / 2.0, h / 2.0 - 1, h * 0.55);
  });
  add("btn_exit_ok_dow.png", 120, 48, [green](cairo_t* cr, int w, int h) {
    pillButton(cr, w, h, green, true);
    // The tick moves from 1 px above the middle to 1 px below it, following the body that
    // pillButton lowers when pressed.
    drawIcon(cr, "ok", w / 2.0, h / 2.0 + 1, h * 0.55);
  });
  // text buttons (their words are separate pictures placed on them)
  addPill("pause_btn", 150, 56, orange);
  addPill("btn_bg", 170, 60, orange);
  // Store tabs: the current tab shows "btn_item_nor" (bright), the others "btn_item_dow" (pressed
  // blue), so the open tab stands out; wide enough for the longest tab word ("Weapons").
  add("btn_item_nor.png", 160, 46, [orange](cairo_t* cr, int w, int h) { pillButton(cr, w, h, orange, false); });
  add("btn_item_dow.png", 160, 46, [blue](cairo_t* cr, int w, int h) { pillButton(cr, w, h, blue, true); });
  addPill("btn_purchase", 170, 56, green);
  addPill("teach_btn_bg", 128, 50, orange);
  // The same size as btn_purchase, so one can stand in the other's place.
  add("sp_purchase_done.png", 170, 56, [grey](cairo_t* cr, int w, int h) { pillButton(cr, w, h, grey, false); });
}

// The skill buttons.
void registerSkillButtons() {
  // skill buttons
  for (int k = 0; k < 5; ++k) {
    char n[64];
    std::snprintf(n, sizeof n, "btn_prop_%d_nor.png", k);
    add(n, 58, 58, [k](cairo_t* cr, int w, int h) { skillIcon(cr, k, w, h, false); });
    // The buffer can be refilled because add takes a std::string, so the first name was copied out
    // of it.
    std::snprintf(n, sizeof n, "btn_prop_%d_dis.png", k);
    add(n, 58, 58, [k](cairo_t* cr, int w, int h) { skillIcon(cr, k, w, h, true); });
  }
  add("btn_prop_bg.png", 58, 58, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2);
    fillStrokeCol(cr, Col{0, 0, 0, 0.55}, kInk, 0);
  });
  // The five buttons hang P / 5.7 apart below the props button with the panel anchored at
  // (0.5, 0.96): at 400 points the lowest 58-point button ends 4 points above the panel's end.
  add("prop_bg.png", 76, 400, [](cairo_t* cr, int w, int h) {
    glassPanel(cr, w, h, 4, 30, 25, Col{0.1, 0.25, 0.5, 0.85}, Col{0.05, 0.12, 0.3, 0.85}, 0.4);
  });
  add("skill_effect_range.png", 200, 200, [](cairo_t* cr, int w, int h) {
    // A faint disc whose alpha grows from 0.05 at the centre to 0.3 near the edge, under the
    // dashed ring.
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3);
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w / 2.0, Col{1, 1, 1, 0.05}, Col{1, 1, 1, 0.3}), kInk, 0);
    double dash[] = {14, 9};
    // The dash pattern, 14 on and 9 off, stays set in cr until the reset below, and would
    // otherwise break up later strokes.
    cairo_set_dash(cr, dash, 2, 0);
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3);
    setCol(cr, Col{1, 1, 1, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    star(cr, w / 2.0, h / 2.0, 12, 4, 4, 0);
    fillStrokeCol(cr, Col{1, 1, 1, 0.8}, kInk, 0);
  });
}

// The level badge and the bars.
void registerLevelBadgeAndBars() {
  // level badge and bars
  add("level_bar_bg.png", 66, 66, [](cairo_t* cr, int w, int h) {
    roundButton(cr, w, h, hex(0x3A86FF), false, "");
    star(cr, w / 2.0, h / 2.0, w * 0.42, w * 0.3, 12, 0);
    setCol(cr, Col{1, 1, 1, 0.25});
    cairo_fill(cr);
  });
  add("level_name_bg.png", 150, 26, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 2, w - 3, h - 4, h / 2.0 - 2);
    fillStroke(cr, vgrad(0, h, Col{0.05, 0.15, 0.35, 0.85}, Col{0.02, 0.08, 0.2, 0.85}), kInk, 1.5);
  });
  add("level_bg.png", 150, 22, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 2, w - 3, h - 4, h / 2.0 - 2);
    fillStroke(cr, vgrad(0, h, hex(0x1B263B), hex(0x0D1B2A)), kInk, 1.5);
  });
  add("level_bar.png", 104, 12, [](cairo_t* cr, int w, int h) {
    rrect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0 - 0.5);
    fillStroke(cr, vgrad(0, h, hex(0x9BF6FF), hex(0x00B4D8)), kInk, 0);
    rrect(cr, 3, 1.5, w - 6, h * 0.35, 2);
    fillStrokeCol(cr, Col{1, 1, 1, 0.6}, kInk, 0);
  });
  add("power_bar_bg.png", 150, 22, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    fillStroke(cr, vgrad(0, h, hex(0x14213D), hex(0x000814)), hex(0xFFD166), 2);
  });
  add("power_bg.png", 144, 16, [](cairo_t* cr, int w, int h) {
    // Built by hand because it runs from left to right and has three stops, blue, violet and pink,
    // where vgrad takes two colours from top to bottom.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.6, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.6, 0.3, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.3, 0.6);
    rrect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0 - 0.5);
    fillStroke(cr, p, kInk, 0);
    rrect(cr, 3, 1.5, w - 6, h * 0.35, 2);
    fillStrokeCol(cr, Col{1, 1, 1, 0.55}, kInk, 0);
  });
  add("gold_num_bg.png", 22, 30, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 1, w - 2, h - 2, 4);
    fillStroke(cr, vgrad(0, h, hex(0x2B2D42), hex(0x0B0C10)), hex(0xC9A227), 1.5);
  });
  add("clock.png", 58, 58, [](cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0 + 1, r = w * 0.42;
    rrect(cr, cx - 7, 1, 14, 8, 2);
    fillStrokeCol(cr, hex(0xE63946), kInk, 1.5);
    // The dial is painted over the knob: the knob reaches down to y = 9, while the dial's top is
    // at about 30 - 24.4 = 5.6.
    ellipse(cr, cx, cy, r, r);
    fillStroke(cr, rgrad(cx - 4, cy - 6, r * 1.3, hex(0xFFFFFF), hex(0xD9E6F2)), kInk, 3);
    ellipse(cr, cx, cy, r * 0.8, r * 0.8);
    setCol(cr, hex(0xE63946));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  });
}

// The digit atlases (ten glyphs side by side).
void registerDigitAtlases() {
  // digit atlases (ten glyphs side by side)
  add("game_gold_num.png", 160, 24, [](cairo_t* cr, int w, int h) {
    digitAtlas(cr, w, h, hex(0xFFF3B0), hex(0xFFB703), hex(0x5A3A00), Font::MonoBold);
  });
  add("game_level_num.png", 180, 26, [](cairo_t* cr, int w, int h) {
    digitAtlas(cr, w, h, hex(0xFFFFFF), hex(0xCFE8FF), hex(0x0B2545), Font::SansBold);
  });
  add("time_num.png", 140, 20, [](cairo_t* cr, int w, int h) {
    digitAtlas(cr, w, h, hex(0xE63946), hex(0x9D0208), hex(0xFFFFFF), Font::SansBold);
  });
  add("float_nums.png", 240, 34, [](cairo_t* cr, int w, int h) {
    digitAtlas(cr, w, h, hex(0xFFF8C0), hex(0xFF9F1C), hex(0x5A2A00), Font::SansBold);
  });
  add("num_x.png", 24, 24, [](cairo_t* cr, int w, int h) {
    // Uses the three colours of float_nums.png, so the sign matches those digits.
    text(cr, "x", Font::SansBold, h * 1.05, w / 2.0, h / 2.0, hex(0xFFF8C0), hex(0xFF9F1C), hex(0x5A2A00), 2, false);
  });
}

// The spinning coin (5 frames) and the egg.
void registerCoinsAndEgg() {
  // coins spinning (5 frames), egg
  for (int f = 0; f < 5; ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "gold_%d.png", f);
    add(n, 36, 36, [f](cairo_t* cr, int w, int h) {
      // Share of the full radius per frame: with w = 36 that is 16, so rx runs 16, 11.2, 3.2,
      // 11.2, 16. The narrow middle frame is drawn as the edge.
      double widths[5] = {1.0, 0.7, 0.2, 0.7, 1.0};
      double rx = (w / 2.0 - 2) * widths[f];
      coin(cr, w / 2.0, h / 2.0, rx, h / 2.0 - 2, f == 2);
      // Only this frame has a sparkle; without it frames 0 and 4 would be identical.
      if (f == 0) {
        star(cr, w * 0.75, h * 0.22, 5, 1.5, 4, 0);
        fillStrokeCol(cr, hex(0xFFFFFF), kInk, 0);
      }
    });
  }
  add("egg_0.png", 40, 50, [](cairo_t* cr, int w, int h) {
    eggShape(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 3, h / 2.0 - 3, hex(0xFFF7C2), hex(0xE8A600));
  });
  add("sign_gold.png", 28, 28,
      [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, false); });
  add("sign_money.png", 28, 28, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2);
    fillStroke(cr, rgrad(w * 0.4, h * 0.4, w * 0.6, hex(0xFF8FA3), hex(0xC9184A)), kInk, 1.5);
    text(cr, "\xEF\xBF\xA5", Font::Cjk, h * 0.7, w / 2.0, h / 2.0, hex(0xFFFFFF), hex(0xFFE0E6), kInk, 1, false);
  });
}

// The player heads 0..13.
void registerHeads() {
  // heads 0..13
  for (int i = 0; i < 14; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "head_%d.png", i);
    add(n, 64, 64, [i](cairo_t* cr, int w, int h) { head(cr, i, w, h); });
  }
  add("nameBorder.png", 26, 26, [](cairo_t* cr, int w, int h) {  // a little pencil: the name can be edited
    cairo_save(cr);
    // With the origin moved to the middle and turned by 45 degrees, the pencil can be described
    // upright: body from y = -11 to 6, point at 12. On the picture the point ends up at the lower
    // left.
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, M_PI / 4);
    rrect(cr, -4, -11, 8, 17, 1.5);
    fillStrokeCol(cr, hex(0xFFB703), kInk, 1.5);
    cairo_move_to(cr, -4, 6);
    cairo_line_to(cr, 0, 12);
    cairo_line_to(cr, 4, 6);
    cairo_close_path(cr);
    fillStrokeCol(cr, hex(0xFFE8C2), kInk, 1.5);
    cairo_restore(cr);
  });
  add("nameBg.png", 220, 28, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 1, w - 2, h - 2, 8);
    fillStroke(cr, vgrad(0, h, hex(0xFFFFFF), hex(0xE9EEF5)), hex(0x5C6B7A), 2);
  });
}

// Medals and rank icons.
void registerMedals() {
  // medals and rank icons
  const unsigned medal[4] = {0x9AA5B1, 0xFFC300, 0xC0C6CC, 0xCD7F32};
  for (int i = 0; i < 4; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "icon_%d.png", i);
    // Capturing medal by value copies the whole array, which is needed because the local one is
    // gone when this function returns.
    add(n, 44, 44, [i, medal](cairo_t* cr, int w, int h) {
      // The ribbon ends at 0.45 h and the disc begins at 0.28 h, so the disc drawn next hides its
      // lower end.
      cairo_move_to(cr, w * 0.3, 0);
      cairo_line_to(cr, w * 0.45, h * 0.45);
      cairo_line_to(cr, w * 0.55, h * 0.45);
      cairo_line_to(cr, w * 0.7, 0);
      cairo_close_path(cr);
      fillStrokeCol(cr, hex(0xE63946), kInk, 1.5);
      Col c = hex(medal[i]);
      ellipse(cr, w / 2.0, h * 0.62, w * 0.34, w * 0.34);
      fillStroke(cr, rgrad(w * 0.42, h * 0.55, w * 0.4, lighten(c, 0.6), darken(c, 0.15)), kInk, 2);
      // Index 0, the grey medal, shows a 4; the gold, silver and bronze ones show their own index,
      // 1 to 3.
      text(cr, std::to_string(i == 0 ? 4 : i), Font::SansBold, h * 0.36, w / 2.0, h * 0.63, hex(0xFFFFFF),
           lighten(c, 0.7), darken(c, 0.6), 1.5, false);
    });
  }
  add("star0.png", 36, 36, [](cairo_t* cr, int w, int h) {
    star(cr, w / 2.0, h / 2.0 + 1, w * 0.47, w * 0.2, 5);
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w * 0.5, hex(0xFFF3B0), hex(0xFFB703)), kInk, 2);
  });
  add("star1.png", 28, 28, [](cairo_t* cr, int w, int h) {
    star(cr, w / 2.0, h / 2.0 + 1, w * 0.47, w * 0.2, 5);
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w * 0.5, hex(0xFFFFFF), hex(0x90E0EF)), kInk, 2);
  });
  add("title_star.png", 26, 26, [](cairo_t* cr, int w, int h) {
    star(cr, w / 2.0, h / 2.0, w * 0.5, w * 0.12, 4, 0);
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w * 0.5, hex(0xFFFFFF), hex(0xFFFFFF, 0.3)), kInk, 0);
  });
  add("title_pop.png", 34, 22, [](cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, -0.5);
    ellipse(cr, 0, 0, w * 0.42, h * 0.28);
    cairo_restore(cr);
    fillStrokeCol(cr, Col{1, 1, 1, 0.85}, kInk, 0);
  });
  add("title_bubble.png", 128, 128, [](cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 3;
    ellipse(cr, cx, cy, r, r);
    // Three stops make the bubble almost clear in the middle, alpha 0.05, and still only 0.2 at
    // three quarters of the way, before it rises to 0.75 at the rim. The inner circle is moved up
    // and left.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.25, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.7, 0.9, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0.8, 1, 0.75);
    fillStroke(cr, p, Col{1, 1, 1, 0.9}, 2.5);
    // These angles lie on either side of pi, so the highlight follows the left edge.
    cairo_arc(cr, cx, cy, r * 0.82, 2.2, 3.6);
    setCol(cr, Col{1, 1, 1, 0.6});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  });
}

// The store icons: props and gold packs.
void registerStoreIcons() {
  // store icons: props and gold packs
  // store prop i is skill i: the icon shows what the skill does
  const char* props[5] = {"prop_bianshen.png", "prop_bingdong.png", "prop_huoyan.png", "prop_jiabei.png",
                          "prop_wang.png"};
  // Entry i is the skill drawn for props[i], so a changed entry swaps the drawing and leaves the
  // file name alone.
  const int propSkill[5] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    int k = propSkill[i];
    add(props[i], 90, 90, [k](cairo_t* cr, int w, int h) {
      cairo_save(cr);
      // Drawing at w - 10 after a shift of 5 leaves an even margin of 5 px: the 90 px picture
      // holds an 80 px icon.
      cairo_translate(cr, 5, 5);
      skillIcon(cr, k, w - 10, h - 10, false);
      cairo_restore(cr);
    });
  }
  for (int i = 0; i < 4; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "money_%d.png", i);
    add(n, 90, 90, [i](cairo_t* cr, int w, int h) {
      int stacks = i + 1;
      for (int s = 0; s < stacks; ++s) {
        // Centres the row whatever the number of stacks: two stand at -8.5 and 8.5 from the
        // middle, four at -25.5, -8.5, 8.5 and 25.5.
        double x = w / 2.0 + (s - (stacks - 1) / 2.0) * 17;
        // Bigger packs get more and taller stacks, and every second stack is one coin higher: i =
        // 0 has a single stack of 2, i = 3 has 5, 6, 5 and 6.
        int tall = 2 + i + (s % 2);
        for (int c = 0; c < tall; ++c) {
          ellipse(cr, x, h * 0.8 - c * 7, 16, 7);
          fillStroke(cr, vgrad(0, h, hex(0xFFF3A0), hex(0xD99A00)), kInk, 1.3);
        }
      }
      if (i >= 2) {
        star(cr, w * 0.8, h * 0.2, 9, 3, 4, 0);
        fillStrokeCol(cr, hex(0xFFFFFF), kInk, 0);
      }
    });
  }
}

// The task pictures.
void registerTaskPictures() {
  // task pictures
  add("task_hunt.png", 56, 56, [](cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0, r = w * 0.38;
    ellipse(cr, cx, cy, r, r);
    setCol(cr, hex(0xE63946));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The inner ring reuses the red and the 5 px width set for the outer one.
    ellipse(cr, cx, cy, r * 0.45, r * 0.45);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, 2);
    cairo_line_to(cr, cx, h - 2);
    cairo_move_to(cr, 2, cy);
    cairo_line_to(cr, w - 2, cy);
    setCol(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  });
  add("task_game.png", 56, 56, [](cairo_t* cr, int w, int h) {  // hourglass
    // Two triangles joined by a neck from 0.48 w to 0.52 w, traced as one outline so that no line
    // crosses the neck.
    cairo_move_to(cr, w * 0.22, h * 0.1);
    cairo_line_to(cr, w * 0.78, h * 0.1);
    cairo_line_to(cr, w * 0.52, h * 0.5);
    cairo_line_to(cr, w * 0.78, h * 0.9);
    cairo_line_to(cr, w * 0.22, h * 0.9);
    cairo_line_to(cr, w * 0.48, h * 0.5);
    cairo_close_path(cr);
    fillStroke(cr, vgrad(0, h, hex(0xE0F4FF), hex(0xA9D6F5)), kInk, 2.5);
    cairo_move_to(cr, w * 0.3, h * 0.85);
    cairo_line_to(cr, w * 0.7, h * 0.85);
    cairo_line_to(cr, w * 0.5, h * 0.62);
    cairo_close_path(cr);
    fillStrokeCol(cr, hex(0xFFB703), kInk, 0);
    // The wooden bars are painted last because they cover the ends of the glass: 0.04 h to 0.12 h
    // hides its top edge at 0.1 h.
    rrect(cr, w * 0.15, h * 0.04, w * 0.7, h * 0.08, 2);
    rrect(cr, w * 0.15, h * 0.88, w * 0.7, h * 0.08, 2);
    fillStrokeCol(cr, hex(0x8D5524), kInk, 1.5);
  });
  add("task_tip.png", 30, 30, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2);
    fillStroke(cr, rgrad(w * 0.4, h * 0.4, w * 0.6, hex(0xFF8FA3), hex(0xD00000)), hex(0xFFFFFF), 2);
    text(cr, "!", Font::SansBold, h * 0.7, w / 2.0, h / 2.0, hex(0xFFFFFF), hex(0xFFE0E6), kInk, 0, false);
  });
  add("task_hint.png", 182, 72, [](cairo_t* cr, int w, int h) {
    // The box starts at x = 16 to leave room for the tail, whose tip is at x = 2. Box and tail go
    // into the same path and are filled together.
    rrect(cr, 16, 3, w - 19, h - 8, 16);
    cairo_move_to(cr, 18, h * 0.45);
    cairo_line_to(cr, 2, h * 0.7);
    cairo_line_to(cr, 22, h * 0.65);
    fillStroke(cr, vgrad(0, h, hex(0xFFFFFF), hex(0xE8F1FF)), hex(0x1D3557), 2.5);
  });
  // Centred at 170/1024 W: at most 265 points wide to stay inside the window.
  add("task_bg.png", 256, 120, [](cairo_t* cr, int w, int h) {
    glassPanel(cr, w, h, 3, 14, 10, Col{0.12, 0.3, 0.6, 0.9}, Col{0.05, 0.15, 0.35, 0.9}, 0.45);
  });
}

// The pieces of the prompt.
void registerPromptPieces() {
  // prompt pieces
  add("loading.png", 64, 64, [](cairo_t* cr, int w, int h) {
    for (int i = 0; i < 12; ++i) {
      double a = i * M_PI / 6;
      // The dots go clockwise in steps of 30 degrees and grow more solid: alpha is 0.2 for i = 0
      // and 0.2 + 0.8 = 1 for i = 11. Dividing by 11.0 avoids rounding to whole numbers.
      ellipse(cr, w / 2.0 + cos(a) * w * 0.36, h / 2.0 + sin(a) * h * 0.36, 4.5, 4.5);
      fillStrokeCol(cr, Col{1, 1, 1, 0.2 + 0.8 * i / 11.0}, kInk, 0);
    }
  });
}

// Slider pictures, the white box and the particle textures.
void registerSliderAndParticles() {
  // slider pictures, white box, particle textures
  add("slide_bar_bg.png", 220, 20, [](cairo_t* cr, int w, int h) {
    rrect(cr, 1, 2, w - 2, h - 4, (h - 4) / 2.0);
    fillStroke(cr, vgrad(0, h, hex(0x2B2D42), hex(0x5C677D)), kInk, 1.5);
  });
  add("slide_bar.png", 220, 20, [](cairo_t* cr, int w, int h) {
    // The same size and rectangle as slide_bar_bg.png, so the bar covers its background exactly
    // when laid over it.
    rrect(cr, 1, 2, w - 2, h - 4, (h - 4) / 2.0);
    fillStroke(cr, vgrad(0, h, hex(0x9BF6FF), hex(0x0096C7)), kInk, 1.5);
  });
  add("slide.png", 34, 34, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2);
    fillStroke(cr, rgrad(w * 0.4, h * 0.35, w * 0.6, hex(0xFFFFFF), hex(0xFFB703)), kInk, 2);
  });
  add("white_box.png", 16, 16, [](cairo_t* cr, int, int) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  });
  add("star3.png", 32, 32, [](cairo_t* cr, int w, int h) {
    star(cr, w / 2.0, h / 2.0, w * 0.5, w * 0.16, 5);
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w * 0.5, Col{1, 1, 1, 1}, Col{1, 1, 1, 0.5}), kInk, 0);
  });
  add("stars.png", 32, 32, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0, h / 2.0);
    // A glow that fades to nothing at the rim, so the square picture shows no edge; the thin star
    // goes on top.
    fillStroke(cr, rgrad(w / 2.0, h / 2.0, w / 2.0, Col{1, 1, 1, 1}, Col{1, 1, 1, 0}), kInk, 0);
    star(cr, w / 2.0, h / 2.0, w * 0.5, w * 0.06, 4, 0);
    fillStrokeCol(cr, Col{1, 1, 1, 0.9}, kInk, 0);
  });
  add("fire.png", 32, 32, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0, h / 2.0);
    // Alpha falls from 1 to 0.6 at 40 % of the radius and to 0 at the rim, which leaves the
    // corners clear.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    fillStroke(cr, p, kInk, 0);
  });
  add("dot.png", 16, 16, [](cairo_t* cr, int w, int h) {
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1);
    fillStroke(cr, rgrad(w * 0.35, h * 0.35, w * 0.6, Col{1, 1, 1, 0.9}, Col{0.7, 0.9, 1, 0.25}), Col{1, 1, 1, 0.8}, 1);
  });
}

}  // namespace

// Fills the registry with the pictures above. It has to run before writeSheets, which lists the
// registered names once at its start and throws when sheets.txt names a picture that is not there.
void registerUi() {
  registerButtons();
  registerSkillButtons();
  registerLevelBadgeAndBars();
  registerDigitAtlases();
  registerCoinsAndEgg();
  registerHeads();
  registerMedals();
  registerStoreIcons();
  registerTaskPictures();
  registerPromptPieces();
  registerSliderAndParticles();
}

}  // namespace gen
