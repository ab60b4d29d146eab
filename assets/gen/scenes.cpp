// Backgrounds, panels, the splash and title, tutorial pieces, the help picture, skill
// effect frames, golden eggs and the more-games icons.
#include <cmath>
#include <cstdio>
#include <string>

#include "core.h"
#include "ui.h"

namespace gen {

// Declared outside the unnamed namespace below: inside it they would name other functions, local
// to this file.
int birdFrameWidth(int kind);
int birdFrameHeight(int kind);

namespace {

// Pictures are drawn on several threads at once; each drawing seeds its own sequence.
thread_local unsigned g_seed = 1;
// Gives 0 to 1, both included, from 15 bits of the state; the unsigned product wraps by design.
// From seed 7 the state becomes 3429651764 and the result 19564 / 32767, about 0.597. A drawing
// sets g_seed before its first call, or its picture would depend on what the thread drew earlier.
double rnd() {
  g_seed = g_seed * 1103515245u + 12345u;
  return ((g_seed >> 16) & 0x7FFF) / 32767.0;
}

// Four overlapping ellipses around (x, y), reaching from 0.65 s on the left to 0.7 s on the right.
// They are filled as one path, so a translucent cloud shows no darker patches where they overlap;
// the winding rule keeps those overlaps from becoming holes.
void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
  cairo_new_path(cr);
  ellipse(cr, x, y, s * 0.5, s * 0.28);
  ellipse(cr, x - s * 0.35, y + s * 0.08, s * 0.3, s * 0.2);
  ellipse(cr, x + s * 0.38, y + s * 0.06, s * 0.32, s * 0.2);
  ellipse(cr, x + s * 0.05, y - s * 0.15, s * 0.3, s * 0.25);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  fillStroke(cr, vgrad(y - s * 0.4, y + s * 0.3, Col{1, 1, 1, alpha}, Col{0.85, 0.92, 1, alpha}), kInk, 0);
}

// Fills the land between a wavy ridge and the line y = h. The ridge lies above base by 0.08 to 1
// times amp, as the two factors range over 0.2 to 1 and 0.4 to 1; the second sine, 2.3 times as
// fast, keeps the waves uneven. So base - amp is the highest point possible, and the gradient
// starts there.
void hills(cairo_t* cr, int w, double base, double amp, double freq, double phase, Col top, Col bottom, int h) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, h);
  // Steps of 8 reach the right edge exactly at the width of 800 used here; with a width that is no
  // multiple of 8 the ridge would end early and slope down to the corner.
  for (int x = 0; x <= w; x += 8)
    cairo_line_to(cr, x, base - amp * (0.6 + 0.4 * sin(x * freq + phase)) * (0.7 + 0.3 * sin(x * freq * 2.3 + phase)));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillStroke(cr, vgrad(base - amp, h, top, bottom), kInk, 0);
}

// Painted from far to near, each layer covering the foot of the one before, so the order of the
// steps matters. helpPicture uses it too, as its backdrop.
void gameBackground(cairo_t* cr, int w, int h) {
  // sky over a meadow with a lake: the hunting field
  cairo_rectangle(cr, 0, 0, w, h);
  fillStroke(cr, vgrad(0, h * 0.7, hex(0x5DADE2), hex(0xD6F0FF)), kInk, 0);
  ellipse(cr, w * 0.82, h * 0.16, 40, 40);
  fillStroke(cr, rgrad(w * 0.82, h * 0.16, 60, hex(0xFFFBE0), hex(0xFFE066, 0)), kInk, 0);
  g_seed = 7;
  // Cloud centres stay between 0.08 h and 0.43 h, which is 38 to 206 of 480 rows, clear of the far
  // ridge that can rise to 336 - 60 = 276.
  for (int i = 0; i < 7; ++i) cloud(cr, rnd() * w, h * (0.08 + rnd() * 0.35), 70 + rnd() * 80, 0.8);
  hills(cr, w, h * 0.7, 60, 0.008, 1.0, hex(0x9AC8A8), hex(0x6FA886), h);
  hills(cr, w, h * 0.78, 40, 0.013, 2.2, hex(0x7CC26B), hex(0x4E9F3D), h);
  // lake
  ellipse(cr, w * 0.3, h * 0.86, w * 0.28, h * 0.06);
  fillStroke(cr, vgrad(h * 0.8, h * 0.92, hex(0x8FD3FF), hex(0x3A86C8)), hex(0x2F6D3A), 0);
  // meadow strip and flowers
  hills(cr, w, h * 0.9, 16, 0.03, 0.3, hex(0x6CC24A), hex(0x3E8E2F), h);
  // A new seed here keeps the flowers in place even if the number of clouds above changes.
  g_seed = 11;
  for (int i = 0; i < 60; ++i) {
    double x = rnd() * w, y = h * (0.9 + rnd() * 0.09);
    ellipse(cr, x, y, 2.2, 2.2);
    fillStrokeCol(cr, i % 3 == 0 ? hex(0xFFFFFF) : (i % 3 == 1 ? hex(0xFFD166) : hex(0xFF8FA3)), kInk, 0);
  }
  // reeds on both sides
  for (int side = 0; side < 2; ++side) {
    // Nine stalks a side, 10 to 82 pixels from the edge, bending 8 pixels towards the middle.
    // Their tips take three heights in turn: 0.78, 0.81 and 0.84 h.
    for (int i = 0; i < 9; ++i) {
      double x = side == 0 ? 10 + i * 9 : w - 10 - i * 9;
      cairo_move_to(cr, x, h);
      cairo_curve_to(cr, x + 4, h * 0.92, x - 3, h * 0.86, x + (side ? -8 : 8), h * (0.78 + (i % 3) * 0.03));
      setCol(cr, hex(0x3E7C2F));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }
}

// The horizon lies at 0.42 h. Sun and hills reach below it and are cut off by the water painted
// after them, so the water must come later than both.
void menuBackground(cairo_t* cr, int w, int h) {
  // a calm lake at sunrise: the ripples of the menu run over it
  cairo_rectangle(cr, 0, 0, w, h * 0.42);
  fillStroke(cr, vgrad(0, h * 0.42, hex(0x74B9FF), hex(0xFFE3B3)), kInk, 0);
  ellipse(cr, w * 0.72, h * 0.36, 46, 46);
  fillStroke(cr, rgrad(w * 0.72, h * 0.36, 80, hex(0xFFF6D5), hex(0xFFC46B, 0)), kInk, 0);
  g_seed = 5;
  for (int i = 0; i < 5; ++i) cloud(cr, rnd() * w, h * (0.06 + rnd() * 0.2), 80 + rnd() * 70, 0.75);
  // The hills end at 0.43 h, a little under the water line, so that no gap of sky opens between
  // land and lake.
  hills(cr, w, h * 0.42, 45, 0.009, 0.4, hex(0x7FB77E), hex(0x4F8A55), static_cast<int>(h * 0.43));
  cairo_rectangle(cr, 0, h * 0.42, w, h * 0.58);
  fillStroke(cr, vgrad(h * 0.42, h, hex(0x5FB4E6), hex(0x0B5394)), kInk, 0);
  // reflection of the sun and light streaks on the water
  g_seed = 9;
  for (int i = 0; i < 70; ++i) {
    double y = h * (0.44 + rnd() * 0.56);
    double x = rnd() * w, len = 20 + rnd() * 60;
    // Streaks are brightest at the far shore and fade towards the viewer: 0.33 at y = 0.44 h, 0.08
    // at the bottom edge.
    double a = 0.08 + 0.25 * (1 - (y - h * 0.44) / (h * 0.56));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len, y);
    setCol(cr, Col{1, 1, 1, a});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The sun's glint: it shares the sun's x of 0.72 w and must move with it.
  ellipse(cr, w * 0.72, h * 0.5, 30, 6);
  fillStrokeCol(cr, Col{1, 0.95, 0.8, 0.5}, kInk, 0);
  // lily pads
  g_seed = 21;
  for (int i = 0; i < 6; ++i) {
    double x = 60 + rnd() * (w - 120), y = h * (0.7 + rnd() * 0.25), r = 16 + rnd() * 14;
    cairo_move_to(cr, x, y);
    // The arc stops 0.4 radians short of a full circle. With the centre as the path's first point
    // this leaves the notch of the leaf, opening to the right.
    cairo_arc(cr, x, y, r, 0.3, 2 * M_PI - 0.1);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_restore(cr);
    fillStroke(cr, vgrad(y - r, y + r, hex(0x7BD389), hex(0x2D8A4E)), hex(0x1B5E3A), 1.5);
    // Every second pad carries a blossom: numbers 0, 2 and 4.
    if (i % 2 == 0) {
      ellipse(cr, x - r * 0.2, y - r * 0.2, 5, 5);
      fillStrokeCol(cr, hex(0xFF8FA3), kInk, 0);
    }
  }
}

// The band leaves the top 15 percent of the picture transparent, so that the gold line and the
// studs centred on its edge can stand out above it.
void bar(cairo_t* cr, int w, int h, Col base) {
  cairo_rectangle(cr, 0, h * 0.15, w, h * 0.85);
  fillStroke(cr, vgrad(h * 0.15, h, lighten(base, 0.2), darken(base, 0.35)), kInk, 0);
  cairo_move_to(cr, 0, h * 0.15);
  cairo_line_to(cr, w, h * 0.15);
  setCol(cr, hex(0xFFD166));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // At width 800 the studs run from 20 to 780, the same distance from both ends.
  for (int x = 20; x < w; x += 40) {
    ellipse(cr, x, h * 0.15, 3, 3);
    fillStrokeCol(cr, hex(0xFFF3B0), kInk, 0);
  }
}

// The inset of 3 leaves room for the outer half of the 2.5 wide border, which the picture's edge
// would otherwise cut.
void box(cairo_t* cr, int w, int h, Col fillTop, Col fillBottom, Col border, double r) {
  rrect(cr, 3, 3, w - 6, h - 6, r);
  fillStroke(cr, vgrad(0, h, fillTop, fillBottom), border, 2.5);
}

// Three lines of length 2 s through the centre, 60 degrees apart, make the six arms.
void snowflake(cairo_t* cr, double cx, double cy, double s, double rot) {
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot + i * M_PI / 3);
    cairo_move_to(cr, 0, -s);
    cairo_line_to(cr, 0, s);
    // Restoring undoes the turn but not the path, which cairo does not keep in its saved state.
    // All three lines therefore gather in one path and are stroked together below.
    cairo_restore(cr);
  }
  setCol(cr, Col{1, 1, 1, 0.9});
  cairo_set_line_width(cr, std::max(1.5, s * 0.15));
  cairo_stroke(cr);
}

// f must be 0 to 8, giving t from 0 to 1. The square root makes the burst fast at first: the
// radius goes from 0.12 w to 0.30 w by frame 2, and to 0.48 w only at frame 8. Meanwhile the
// opacity falls from 1 to 0.5.
void iceFrame(cairo_t* cr, int f, int w, int h) {
  // frames 0..8: a frost ball bursts into a ring of ice crystals
  double t = f / 8.0;
  double cx = w / 2.0, cy = h / 2.0;
  double r = w * (0.12 + 0.36 * std::sqrt(t));
  double alpha = 1.0 - 0.5 * t;
  ellipse(cr, cx, cy, r, r);
  fillStroke(cr, rgrad(cx, cy, r, Col{1, 1, 1, 0.9 * alpha}, Col{0.3, 0.75, 1, 0.25 * alpha}), kInk, 0);
  ellipse(cr, cx, cy, r, r);
  setCol(cr, Col{0.85, 0.95, 1, alpha});
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (int i = 0; i < 10; ++i) {
    // Ten crystals spread evenly; adding t turns the ring by one radian over the whole effect.
    double a = i * M_PI / 5 + t;
    // Odd crystals sit further out, at 0.95 r against 0.8 r, which makes the ring jagged.
    double d = r * (0.8 + 0.15 * (i % 2));
    double x = cx + cos(a) * d, y = cy + sin(a) * d;
    cairo_new_path(cr);
    // A long kite pointing outward: its tip at 0.07 w, its tail at 0.04 w inward, and its sides at
    // 1.6 radians, nearly a right angle, from its axis.
    cairo_move_to(cr, x + cos(a) * w * 0.07, y + sin(a) * w * 0.07);
    cairo_line_to(cr, x + cos(a + 1.6) * w * 0.025, y + sin(a + 1.6) * w * 0.025);
    cairo_line_to(cr, x - cos(a) * w * 0.04, y - sin(a) * w * 0.04);
    cairo_line_to(cr, x + cos(a - 1.6) * w * 0.025, y + sin(a - 1.6) * w * 0.025);
    cairo_close_path(cr);
    fillStroke(cr, rgrad(x, y, w * 0.07, Col{1, 1, 1, alpha}, Col{0.5, 0.85, 1, alpha}), Col{0.2, 0.5, 0.9, alpha},
               1.5);
  }
  for (int i = 0; i < 5; ++i) {
    // 1.256 is about a fifth of a full turn. The flakes circle twice as fast as the crystals.
    double a = i * 1.256 + t * 2;
    snowflake(cr, cx + cos(a) * r * 0.45, cy + sin(a) * r * 0.45, w * 0.04, t * 2);
  }
}

// Grows like iceFrame, but over eight frames: f is 0 to 7, and the opacity ends at 0.55.
void fireFrame(cairo_t* cr, int f, int w, int h) {
  // frames 0..7: a fire ball explodes into flames
  double t = f / 7.0;
  double cx = w / 2.0, cy = h / 2.0;
  double r = w * (0.12 + 0.36 * std::sqrt(t));
  double alpha = 1.0 - 0.45 * t;
  ellipse(cr, cx, cy, r, r);
  // Built by hand because the ball needs four colour stops where rgrad takes two colours. The last
  // stop is fully transparent, so the ball has no hard rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.8, 0.2, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.75, 1, 0.35, 0.05, 0.8 * alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.1, 0, 0);
  fillStroke(cr, p, kInk, 0);
  // The same seed in every frame gives each flame the same angle, relative distance and base size
  // throughout. Only r, t and alpha change between frames; a seed that varied with f would make
  // the flames jump about.
  g_seed = 33;
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6 + rnd() * 0.3;
    double d = r * (0.65 + 0.3 * rnd());
    // Flames are 0.05 to 0.09 w in size at the start and shrink by 30 percent towards the end,
    // while r carries them outward.
    double x = cx + cos(a) * d, y = cy + sin(a) * d, s = w * (0.05 + 0.04 * rnd()) * (1 - 0.3 * t);
    cairo_new_path(cr);
    // The two curves start and end at this outer tip, 2.2 s from the flame's centre, and meet at
    // its inner end.
    cairo_move_to(cr, x + cos(a) * s * 2.2, y + sin(a) * s * 2.2);
    cairo_curve_to(cr, x + cos(a + 1.2) * s, y + sin(a + 1.2) * s, x - cos(a) * s, y - sin(a) * s, x - cos(a) * s * 0.2,
                   y - sin(a) * s * 0.2);
    cairo_curve_to(cr, x + cos(a - 1.2) * s, y + sin(a - 1.2) * s, x + cos(a) * s, y + sin(a) * s, x + cos(a) * s * 2.2,
                   y + sin(a) * s * 2.2);
    fillStroke(cr, rgrad(x, y, s * 2, Col{1, 0.95, 0.5, alpha}, Col{1, 0.3, 0, alpha}), Col{0.6, 0.1, 0, alpha}, 1);
  }
}

// Frames 0 to 5 rock the egg, 4 to 7 show the crack, and 8 and 9 show it broken, so shaking and
// cracking overlap in frames 4 and 5.
void eggFrame(cairo_t* cr, int f, int w, int h) {
  // egg_new 0..9: the golden egg shakes, cracks and breaks open
  double cx = w / 2.0, cy = h * 0.55;
  // The lean changes side with each frame and grows from 0.11 radians in frame 0 to 0.22 in frame
  // 5; from frame 6 the egg stands upright.
  double rot = (f < 6) ? (f % 2 == 0 ? -0.22 : 0.22) * (0.4 + 0.6 * (f + 1) / 6.0) : 0;
  cairo_save(cr);
  // Turning about a point near the bottom, at 0.95 h, makes the egg rock on its base instead of
  // spinning about its middle.
  cairo_translate(cr, cx, h * 0.95);
  cairo_rotate(cr, rot);
  cairo_translate(cr, -cx, -h * 0.95);
  if (f < 8) {
    eggShape(cr, cx, cy, w * 0.36, h * 0.4, hex(0xFFF7C2), hex(0xE8A600));
    if (f >= 4) {  // cracks grow
      cairo_new_path(cr);
      cairo_move_to(cr, cx - w * 0.34, cy - h * 0.02);
      // The crack spans the same 0.68 w in each of these frames; it gets more teeth, with 2, 4, 6
      // and 8 segments in frames 4 to 7.
      int n = 2 + (f - 4) * 2;
      for (int i = 0; i < n; ++i)
        cairo_line_to(cr, cx - w * 0.34 + (i + 1) * w * 0.68 / n, cy + (i % 2 ? -1 : 1) * h * 0.05);
      setCol(cr, hex(0x7A4A00));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  } else {
    // broken: the lower shell stays, the cap flies off
    cairo_save(cr);
    cairo_rectangle(cr, 0, cy, w, h);
    cairo_clip(cr);
    eggShape(cr, cx, cy, w * 0.36, h * 0.4, hex(0xFFF7C2), hex(0xE8A600));
    cairo_restore(cr);
    cairo_save(cr);
    // The clip is set before the moves below, so it stays where it is while the cap shifts and
    // turns. The cap is cut at cy and never covers the lower shell.
    cairo_rectangle(cr, 0, 0, w, cy);
    cairo_clip(cr);
    cairo_translate(cr, f == 8 ? 4 : 8, f == 8 ? -8 : -16);
    // Moves the origin to the egg's centre and back again, so that the cap tilts about that
    // centre.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, f == 8 ? 0.25 : 0.45);
    cairo_translate(cr, -cx, -cy);
    eggShape(cr, cx, cy, w * 0.36, h * 0.4, hex(0xFFF7C2), hex(0xE8A600));
    cairo_restore(cr);
    for (int i = 0; i < 6; ++i) {
      // Six sparks fan out over the break, from one radian left of straight up to one radian right
      // of it.
      double a = -M_PI / 2 + (i - 2.5) * 0.4;
      star(cr, cx + cos(a) * w * 0.38, cy + sin(a) * h * 0.4, 7, 2.5, 4, 0);
      fillStrokeCol(cr, hex(0xFFFFFF), kInk, 0);
    }
  }
  cairo_restore(cr);
}

// The fill colours, border colour and border width here must match those of tipTail, as the two
// pictures are meant to look like one bubble.
void tipBody(cairo_t* cr, int w, int h) {
  rrect(cr, 4, 4, w - 8, h - 8, 26);
  fillStroke(cr, vgrad(0, h, hex(0xFFFFFF), hex(0xE3F0FF)), hex(0x14358A), 4);
  rrect(cr, 12, 12, w - 24, h - 24, 20);
  setCol(cr, Col{0.08, 0.2, 0.55, 0.25});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void tipTail(cairo_t* cr, int, int) {
  // the pointer of the tip bubble: from inside the body's upper right corner to the
  // picture's upper right corner (the element lies just beyond it)
  cairo_new_path(cr);
  // These points are fixed pixels for the registered size of 315 by 180; another size would not
  // scale the tail.
  cairo_move_to(cr, 110, 30);
  cairo_line_to(cr, 312, 3);
  cairo_line_to(cr, 150, 70);
  cairo_close_path(cr);
  fillStroke(cr, vgrad(0, 70, hex(0xFFFFFF), hex(0xE3F0FF)), hex(0x14358A), 4);
  // hide the seam where the tail meets the body
  cairo_new_path(cr);
  // This patch must be painted after the outline, as it covers the border along the tail's base,
  // between (110, 30) and (150, 70).
  cairo_move_to(cr, 112, 33);
  cairo_line_to(cr, 148, 66);
  cairo_line_to(cr, 128, 70);
  cairo_line_to(cr, 100, 40);
  cairo_close_path(cr);
  setCol(cr, hex(0xF6FAFF));
  cairo_fill(cr);
}

void hand(cairo_t* cr, int w, int h) {
  // a pointing hand
  Col skin = hex(0xFFE0BD), line = hex(0x5A3A22);
  // the finger tip ends just above the sprite's anchor point (0.2, 0.78)
  cairo_translate(cr, 0, h * 0.16);
  // Together with the shift above, this maps heights 0 to h onto 0.16 h to h, leaving the lower
  // edge in place. The finger's curve peaks at 0.045 h, which lands at 0.16 + 0.84 * 0.045 = 0.198
  // h from the top, just above the anchor at 0.22 h from the top.
  cairo_scale(cr, 1, 0.84);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.14, h * 0.12);
  cairo_curve_to(cr, w * 0.14, h * 0.02, w * 0.3, h * 0.02, w * 0.3, h * 0.12);
  cairo_line_to(cr, w * 0.32, h * 0.45);
  cairo_curve_to(cr, w * 0.5, h * 0.4, w * 0.65, h * 0.42, w * 0.72, h * 0.48);
  cairo_curve_to(cr, w * 0.9, h * 0.5, w * 0.95, h * 0.6, w * 0.9, h * 0.75);
  cairo_curve_to(cr, w * 0.85, h * 0.95, w * 0.4, h * 0.98, w * 0.25, h * 0.85);
  cairo_curve_to(cr, w * 0.1, h * 0.7, w * 0.08, h * 0.6, w * 0.14, h * 0.5);
  cairo_close_path(cr);
  fillStroke(cr, rgrad(w * 0.4, h * 0.5, w * 0.7, hex(0xFFF3E6), skin), line, 2.5);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * (0.42 + i * 0.14), h * 0.47);
    cairo_line_to(cr, w * (0.42 + i * 0.14), h * 0.6);
  }
  setCol(cr, line);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  // The cuff comes last, to cover the lower edge of the hand.
  cairo_rectangle(cr, w * 0.3, h * 0.88, w * 0.55, h * 0.11);
  fillStrokeCol(cr, hex(0x3A86FF), line, 2);
}

void helpPicture(cairo_t* cr, int w, int h) {
  // the help screen: a picture of the game screen whose parts the captions name
  cairo_save(cr);
  // The background uses fixed pixel sizes for sun, clouds and reeds, so it is drawn at 800 by 480
  // and stretched; drawn directly at 1024 by 768 those parts would come out too small.
  cairo_scale(cr, w / 800.0, h / 480.0);
  gameBackground(cr, 800, 480);
  cairo_restore(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  // A dark veil over the scene lets the buttons and captions stand out.
  setCol(cr, Col{0, 0, 0.1, 0.35});
  cairo_fill(cr);
  auto spot = [&](double x, double y, double r, const char* icon, Col c) {
    // (x, y) in the picture's y-up caption space
    double py = h - y;
    cairo_save(cr);
    cairo_translate(cr, x - r, py - r);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(2 * r), static_cast<int>(2 * r));
    // The button is drawn on a small surface of its own, so no state that roundButton sets can
    // reach cr.
    cairo_t* c2 = cairo_create(s);
    roundButton(c2, static_cast<int>(2 * r), static_cast<int>(2 * r), c, false, icon);
    cairo_destroy(c2);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    cairo_restore(cr);
  };
  // the captions sit at these points; the pictures are drawn just beside them
  spot(110, 700, 34, "camera", hex(0x06AED5));
  spot(290, 700, 34, "coin", hex(0xFFC300));
  spot(750, 700, 34, "egg", hex(0xFF9F1C));
  spot(930, 457, 34, "prop", hex(0xEF476F));
  spot(61, 110, 40, "store", hex(0xFF9F1C));
  spot(275, 130, 30, "reduce", hex(0xEF476F));
  spot(512, 120, 46, "exchange", hex(0x3A86FF));
  spot(749, 130, 30, "plus", hex(0x2DC653));
  spot(960, 90, 34, "pause", hex(0x3A86FF));
  // exp bar and property counter and power bar
  rrect(cr, 400, h - 700 - 12, 180, 24, 12);
  fillStroke(cr, vgrad(0, 24, hex(0x9BF6FF), hex(0x00B4D8)), kInk, 2.5);
  for (int i = 0; i < 6; ++i) {
    rrect(cr, 130 + i * 26, h - 40 - 18, 22, 30, 4);
    fillStroke(cr, vgrad(0, 30, hex(0x2B2D42), hex(0x0B0C10)), hex(0xC9A227), 1.5);
  }
  // Placed by the same caption coordinates: half the bar's height is taken off, so its middle lies
  // 40 above the lower edge.
  rrect(cr, 720, h - 40 - 11, 170, 22, 11);
  fillStroke(cr, vgrad(0, 22, hex(0x9D4EDD), hex(0xFF4D6D)), hex(0xFFD166), 2.5);
}

// Five equal columns, centred at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width, each with a bird above
// its worth.
void helpBirds(cairo_t* cr, int w, int h) {
  // the five tutorial birds with what each is worth
  box(cr, w, h, Col{0.1, 0.25, 0.55, 0.85}, Col{0.05, 0.12, 0.3, 0.85}, hex(0xFFD166), 18);
  const int values[5] = {1, 2, 4, 8, 16};
  for (int k = 0; k < 5; ++k) {
    char n[32];
    std::snprintf(n, sizeof n, "bird_%d_0_0.png", k);
    // Renders other registered pictures while this one is being drawn, so registerBirds must have
    // run before this picture is rendered; main registers everything first.
    cairo_surface_t* s = registry().render(n);
    double bw = birdFrameWidth(k), bh = birdFrameHeight(k);
    double x = w * (0.1 + 0.2 * k) - bw / 2, y = h * 0.48 - bh / 2;
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    // The coin and its "xN" side by side, centred under the bird together.
    const std::string worth = "x" + std::to_string(values[k]);
    const double coinR = 10, gap = 4, textW = measure(worth, Font::SansBold, 20).w;
    // Left edge of coin, gap and text taken as one group. With a text 26 wide the group is 50, so
    // in the first column, centred at 52, it starts at 27; the coin's centre is then 37 and the
    // text's 64.
    const double left = w * (0.1 + 0.2 * k) - (2 * coinR + gap + textW) / 2;
    coin(cr, left + coinR, h * 0.82, coinR, coinR, false);
    text(cr, worth, Font::SansBold, 20, left + 2 * coinR + gap + textW / 2, h * 0.82, hex(0xFFFFFF), hex(0xFFE38A),
         kInk, 2, false);
  }
}

// idx picks from both five-entry tables without a check, so it must be 0 to 4.
void moregameIcon(cairo_t* cr, int idx, int w, int h) {
  const unsigned colours[5] = {0xFF6B6B, 0x4D96FF, 0x6BCB77, 0xFFD93D, 0x9D4EDD};
  rrect(cr, 3, 3, w - 6, h - 6, 16);
  fillStroke(cr, vgrad(0, h, lighten(hex(colours[idx]), 0.3), darken(hex(colours[idx]), 0.2)), kInk, 2.5);
  gloss(cr, 3, 3, w - 6, h - 6, 16);
  const char* icons[5] = {"star", "coin", "egg", "achieve", "moregame"};
  drawIcon(cr, icons[idx], w / 2.0, h / 2.0, w * 0.55);
}

}  // namespace

// Enters each picture under its file name with its size and drawing function; the name is what
// render and the other drawings look it up by. Functions made in a loop capture their loop value
// by copy, since the variable is gone by the time they are called.
void registerScenes() {
  Registry& r = registry();
  r.add("game_bg.png", 800, 480, gameBackground);
  r.add("menu_bg.png", 800, 480, menuBackground);
  r.add("game_bottom_bar.png", 800, 64, [](cairo_t* cr, int w, int h) { bar(cr, w, h, hex(0x1D3557)); });
  r.add("menu_bottom_bar.png", 800, 72, [](cairo_t* cr, int w, int h) { bar(cr, w, h, hex(0x7B3F00)); });
  r.add("vantrel1.png", 800, 480, [](cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillStroke(cr, vgrad(0, h, hex(0x0B3D91), hex(0x031B44)), kInk, 0);
    ellipse(cr, w / 2.0, h * 0.42, 200, 200);
    fillStroke(cr, rgrad(w / 2.0, h * 0.42, 220, Col{0.4, 0.7, 1, 0.45}, Col{0.2, 0.4, 1, 0}), kInk, 0);
    cairo_surface_t* b = registry().render("bird_11_0_2.png");
    cairo_save(cr);
    // The bird is enlarged 1.3 times from its upper left corner, so the centring must use the
    // enlarged frame width.
    cairo_translate(cr, (w - birdFrameWidth(11) * 1.3) / 2.0, h * 0.12);
    cairo_scale(cr, 1.3, 1.3);
    cairo_set_source_surface(cr, b, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    text(cr, "VANTREL", Font::SansBold, 64, w / 2.0, h * 0.66, hex(0xFFFFFF), hex(0xBFE3FF), hex(0x02122E), 3);
    text(cr, "G A M E S", Font::SansBold, 22, w / 2.0, h * 0.76, hex(0xFFD166), hex(0xFFB703), hex(0x02122E), 1.5);
  });
  // The splash: with the module, the first thing a browser fetches, so a palette picture.
  r.setPalette("vantrel1.png");
  r.add("vantrel.png", 420, 24, [](cairo_t* cr, int w, int h) {
    // The radius is half the height of the inset shape, 11 of 22, which makes the ends full half
    // circles.
    rrect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    fillStroke(cr, vgrad(0, h, hex(0xFFE066), hex(0xFF8C00)), hex(0xFFFFFF), 2);
    rrect(cr, 6, 3, w - 12, h * 0.35, 4);
    fillStrokeCol(cr, Col{1, 1, 1, 0.5}, kInk, 0);
  });
  r.add("title_en.png", 480, 150, [](cairo_t* cr, int w, int h) {
    // The limit of w - 40 leaves 20 pixels on each side, enough for the 5 pixel outline.
    double size = fitSize("BIRD HUNT", Font::SansBold, 86, w - 40);
    text(cr, "BIRD HUNT", Font::SansBold, size, w / 2.0, h * 0.45, hex(0xFFF6B7), hex(0xFF9F1C), hex(0x5A2A00), 5);
    text(cr, "catch them all!", Font::SansBold, 22, w * 0.7, h * 0.88, hex(0xFFFFFF), hex(0xDDEBFF), hex(0x0B2545), 2);
  });
  // The same title in Chinese (the loading screen shows it on a Chinese device): the menu's four
  // bubbles as they read from left to right.
  r.add("title.png", 480, 150, [](cairo_t* cr, int w, int h) {
    double size = fitSize("捕羽人生", Font::Cjk, 96, w - 60);
    text(cr, "捕羽人生", Font::Cjk, size, w / 2.0, h * 0.45, hex(0xFFF6B7), hex(0xFF9F1C), hex(0x5A2A00), 5);
    text(cr, "捕尽天下鸟！", Font::Cjk, 24, w * 0.7, h * 0.88, hex(0xFFFFFF), hex(0xDDEBFF), hex(0x0B2545), 2);
  });
  // panels (the item panel sits at 0.3 H over the store: 280 high keeps it inside the window)
  struct P {
    const char* name;
    int w, h;
    unsigned c;
  };
  const P panels[] = {{"store_bg.png", 700, 440, 0x3A86FF},       {"achieve_bg.png", 640, 440, 0x8E6CEF},
                      {"leaderboard_bg.png", 640, 440, 0x06AED5}, {"pause_panel.png", 473, 300, 0x3A86FF},
                      {"panel_share.png", 512, 300, 0x3A86FF},    {"bg_aboutus.png", 560, 400, 0x2A9D8F},
                      {"moregame_bg.png", 620, 250, 0x8E6CEF},    {"prompt_bg.png", 472, 280, 0x3A86FF},
                      {"item_info_bg.png", 463, 280, 0xFF9F1C}};
  for (const P& p : panels) {
    unsigned c = p.c;
    r.add(p.name, p.w, p.h, [c](cairo_t* cr, int w, int h) { panel(cr, w, h, hex(c), 26); });
  }
  r.add("prtScreen_bg.png", 560, 380, [](cairo_t* cr, int w, int h) {
    // a picture frame with a transparent window for the screenshot
    rrect(cr, 4, 4, w - 8, h - 8, 18);
    // The inner rectangle joins the outer one in a single path, and the even-odd rule leaves it
    // unfilled. The window is 504 by 280, with 28 pixels of frame at the top and sides and 72
    // below. The winding rule is set again afterwards, because the rule stays with the context.
    rrect(cr, 28, 28, w - 56, h - 100, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillStroke(cr, vgrad(0, h, hex(0xD4A373), hex(0x8B5A2B)), kInk, 3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  });
  r.add("item_bg.png", 150, 180, [](cairo_t* cr, int w, int h) {
    box(cr, w, h, hex(0xFFFFFF), hex(0xDCEBFF), hex(0x1D3557), 16);
    rrect(cr, 12, 12, w - 24, h * 0.55, 12);
    fillStrokeCol(cr, Col{0.2, 0.5, 1, 0.12}, kInk, 0);
  });
  // Same shape as item_bg.png in other colours, so that exchanging one for the other shifts
  // nothing.
  r.add("item_bg_dow.png", 150, 180, [](cairo_t* cr, int w, int h) {
    box(cr, w, h, hex(0xFFF3B0), hex(0xFFD166), hex(0x7A4A00), 16);
    rrect(cr, 12, 12, w - 24, h * 0.55, 12);
    fillStrokeCol(cr, Col{1, 1, 1, 0.35}, kInk, 0);
  });
  r.add("banner_item.png", 360, 56, [](cairo_t* cr, int w, int h) { ribbon(cr, w, h, hex(0xEF476F)); });
  r.add("item_bg_leaderboard.png", 560, 56,
        [](cairo_t* cr, int w, int h) { box(cr, w, h, hex(0xFFFFFF), hex(0xE3F2FD), hex(0x457B9D), 12); });
  r.add("achieve_item_bg_act.png", 512, 102, [](cairo_t* cr, int w, int h) {
    box(cr, w, h, hex(0xFFF8E1), hex(0xFFD166), hex(0x8A5A00), 18);
    star(cr, 42, h / 2.0, 26, 11, 5);
    fillStroke(cr, rgrad(42, h / 2.0, 26, hex(0xFFFFFF), hex(0xFFB703)), kInk, 2);
  });
  // A locked row keeps the list's white (untinted) texts: dark enough for them to read well.
  r.add("achieve_item_bg_dis.png", 512, 102, [](cairo_t* cr, int w, int h) {
    box(cr, w, h, hex(0x6C7A89), hex(0x465261), hex(0x2B323C), 18);
    // Box and star have the same measures as in the active row, so only the colours tell the two
    // apart.
    star(cr, 42, h / 2.0, 26, 11, 5);
    fillStrokeCol(cr, hex(0x8A96A3), hex(0x2B323C), 2);
  });
  r.add("toast_bg.vantrel1", 340, 64, [](cairo_t* cr, int w, int h) {
    rrect(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
    fillStrokeCol(cr, Col{0, 0, 0, 0.7}, Col{1, 1, 1, 0.8}, 2);
  });
  // tutorial
  r.add("tip_bg_0.png", 339, 244, tipBody);
  r.add("tip_bg_1.png", 315, 180, tipTail);
  r.add("circle.png", 84, 84, [](cairo_t* cr, int w, int h) {
    // Two rings, of radius 38 and 28. With its 5 pixel line the outer one reaches 40.5, inside the
    // picture's half width of 42.
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 4, h / 2.0 - 4);
    setCol(cr, Col{1, 0.85, 0.2, 0.95});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 14, h / 2.0 - 14);
    setCol(cr, Col{1, 1, 1, 0.7});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
  r.add("hand.png", 64, 84, hand);
  r.add("help_birds.png", 520, 200, helpBirds);
  r.add("help.vantrel1", 1024, 768, helpPicture);
  // skill effects
  for (int f = 0; f < 9; ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "ice_effect_%d.png", f);
    // The nine frames here belong with the divisor 8 in iceFrame; changing one without the other
    // would leave the burst unfinished or carry it too far. The fire frames and the 7 in fireFrame
    // are tied in the same way.
    r.add(n, 256, 256, [f](cairo_t* cr, int w, int h) { iceFrame(cr, f, w, h); });
  }
  for (int f = 0; f < 8; ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "fire_effect_%d.png", f);
    r.add(n, 256, 256, [f](cairo_t* cr, int w, int h) { fireFrame(cr, f, w, h); });
  }
  // golden eggs
  for (int f = 0; f < 10; ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "egg_new_%d.png", f);
    r.add(n, 100, 124, [f](cairo_t* cr, int w, int h) { eggFrame(cr, f, w, h); });
  }
  r.add("egg_gold.png", 96, 64, [](cairo_t* cr, int w, int h) {
    for (int i = 0; i < 9; ++i) {
      // Five coins in the lower row, then four in an upper one, 0.3 h higher and 10 pixels to the
      // right. The lower row is drawn first, so the upper one lies on top.
      double x = w * (0.2 + 0.15 * (i % 5)) + (i / 5) * 10, y = h * (0.75 - (i / 5) * 0.3);
      coin(cr, x, y, 14, 9, false);
    }
    star(cr, w * 0.8, h * 0.2, 8, 3, 4, 0);
    fillStrokeCol(cr, hex(0xFFFFFF), kInk, 0);
  });
  r.add("hammer.png", 64, 84, [](cairo_t* cr, int w, int h) {
    rrect(cr, w / 2.0 - 5, h * 0.3, 10, h * 0.68, 4);
    fillStroke(cr, vgrad(0, h, hex(0xC68642), hex(0x8D5524)), kInk, 2);
    // The head is painted after the handle and reaches 4 pixels below the handle's top, which
    // hides the joint.
    rrect(cr, 4, 4, w - 8, h * 0.3, 8);
    fillStroke(cr, vgrad(0, h * 0.3, hex(0xE9ECEF), hex(0x6C757D)), kInk, 2.5);
  });
  for (int i = 0; i < 5; ++i) {
    char n[40];
    std::snprintf(n, sizeof n, "moregame_icon_%d.png", i);
    r.add(n, 84, 84, [i](cairo_t* cr, int w, int h) { moregameIcon(cr, i, w, h); });
  }
}

}  // namespace gen
