// The sixteen bird kinds: a parametric side-view bird facing -x, with flap frames (the
// wings sweep up and down) and catch frames (the bird tumbles, dazed).
#include <cmath>
#include <cstdio>

#include "core.h"

namespace gen {
namespace {

enum class Crest { None, Tuft, Crown, Comb };
enum class Tail { Short, Fan, Long, Peacock };

// One row of the table below. The drawing code reads some fields as thresholds as well as sizes,
// so changing a number can change which shape is drawn, not only how large it is.
struct BirdStyle {
  const char* name;
  int value;  // coin value: sets the size
  unsigned body, belly, wing, tip, beak, head;
  Crest crest;
  Tail tail;
  // Also a switch: above 0 a neck is drawn, exactly 0 allows the cheek patch, and above 0.5 the
  // beak tip droops.
  double neck;     // 0 = none, 1 = long neck (flamingo, crane)
  // Above 1.8 the beak becomes the curved bill with a marked tip. Of the rows below only 2.2
  // passes, while 1.6 still gives a straight beak.
  double beakLen;  // relative to head radius
  int flapFrames, catchFrames;
  bool eyeRing;  // owl-like big eyes
};

// The row index is the bird's kind: it goes into the picture names and selects the frame size, so
// reordering rows renames and resizes pictures. The draw functions keep references to these rows
// and run later, which works because the table has static storage.
const BirdStyle kBirds[16] = {
    {"sparrow", 1, 0xA0703F, 0xE8D2AE, 0x7A4E26, 0x4A2E14, 0xF2B33D, 0xA0703F, Crest::None, Tail::Short, 0, 0.8, 10, 2,
     false},
    {"bluetit", 2, 0x3D8FE0, 0xFFE46B, 0x2A63B8, 0x173D7A, 0x444444, 0x3D8FE0, Crest::Tuft, Tail::Short, 0, 0.7, 10, 2,
     false},
    {"robin", 4, 0x8A6A4A, 0xFF7F2A, 0x6B4E33, 0x3E2A18, 0x3A3A3A, 0x8A6A4A, Crest::None, Tail::Short, 0, 0.8, 10, 2,
     false},
    {"canary", 8, 0xFFD43B, 0xFFF2A8, 0xF2B705, 0xC28A00, 0xFF8C1A, 0xFFD43B, Crest::Tuft, Tail::Fan, 0, 0.8, 10, 2,
     false},
    {"parakeet", 16, 0x5ACB4A, 0xC6F27A, 0x2E9E3A, 0x1E5FA8, 0xFFB02E, 0x9BE35A, Crest::None, Tail::Long, 0, 0.9, 10, 2,
     false},
    {"dove", 32, 0xA9A4C9, 0xE4E0F5, 0x8079AD, 0x4F4880, 0xE26A6A, 0xB8B3D8, Crest::None, Tail::Fan, 0, 0.7, 10, 2,
     false},
    {"magpie", 40, 0x2B2E3A, 0xF4F4F4, 0x244E9C, 0x10275A, 0x333333, 0x2B2E3A, Crest::None, Tail::Long, 0, 1.0, 10, 2,
     false},
    {"kingfisher", 40, 0x1BA6C9, 0xFF9A3C, 0x1283B5, 0x0B4D7A, 0x222222, 0x1BA6C9, Crest::None, Tail::Short, 0, 1.6, 10,
     4, false},
    {"owl", 80, 0x9B6B3F, 0xEAD2A8, 0x7D5230, 0x4E321C, 0xF2C14E, 0x9B6B3F, Crest::Tuft, Tail::Short, 0, 0.5, 10, 4,
     true},
    {"flamingo", 100, 0xFF8FB1, 0xFFD0DE, 0xF2557F, 0x2A2A2A, 0x2A2A2A, 0xFF8FB1, Crest::None, Tail::Short, 1.0, 1.3,
     16, 4, false},
    {"toucan", 90, 0x202020, 0xFFF2C2, 0x1A1A1A, 0x3A0F0F, 0xFF8A00, 0x202020, Crest::None, Tail::Fan, 0, 2.2, 16, 4,
     false},
    {"goldbird", 100, 0xFFC21A, 0xFFEE8A, 0xE8590C, 0xB3170C, 0xFFE15A, 0xFFD84A, Crest::Crown, Tail::Long, 0.3, 0.9,
     16, 4, false},
    {"eagle", 80, 0x5A3A22, 0xFFFFFF, 0x43291A, 0x24150C, 0xFFC21A, 0xF8F8F8, Crest::None, Tail::Fan, 0.2, 1.1, 10, 4,
     false},
    {"crane", 60, 0xF6F6F6, 0xFFFFFF, 0xDADFE6, 0x222222, 0x6E6E6E, 0xF6F6F6, Crest::Comb, Tail::Short, 0.9, 1.4, 10, 4,
     false},
    {"cardinal", 70, 0xE0262B, 0xF25555, 0xB3161B, 0x6E0A0D, 0xFF8A3D, 0xE0262B, Crest::Tuft, Tail::Fan, 0, 0.9, 10, 2,
     false},
    {"peacock", 70, 0x1B6FD1, 0x58C6F2, 0x17A57A, 0x0E5E52, 0xE9C46A, 0x1B6FD1, Crest::Crown, Tail::Peacock, 0.3, 0.8,
     10, 4, false},
};

// Measurements of one bird in pixels of its frame, worked out once per drawing so that wings,
// tail, body and head agree on where they join.
struct Geo {
  double w, h;
  double cx, cy;      // body centre
  double rx, ry;      // body radii
  double hx, hy, hr;  // head
};

// All positions are fractions of the frame, so one set of proportions serves every size. For the
// sparrow, 58 by 48, the body centre is (31.3, 28.8) with radii 13.9 and 8.2, and the head centre
// is (18.1, 24.7) with radius 6.2.
Geo geometry(const BirdStyle& s, int w, int h) {
  Geo g;
  g.w = w;
  g.h = h;
  g.cx = w * 0.54;
  g.cy = h * 0.6;
  g.rx = w * 0.24;
  g.ry = h * 0.17;
  g.hr = h * 0.13;
  // A rounder, narrower body with a bigger head. This has to come before the head is placed,
  // because hx and hy are derived from rx and ry.
  if (s.eyeRing) {
    g.rx = w * 0.22;
    g.ry = h * 0.21;
    g.hr = h * 0.17;
  }
  double neck = s.neck;
  // Without a neck the head sits on the front edge of the body. A neck of 1 moves it a further 14%
  // of the frame forward and up: in the 166 by 136 flamingo frame hx is about 28.6 and hy is 51.
  g.hx = g.cx - g.rx * 0.95 - neck * w * 0.14;
  g.hy = g.cy - g.ry * 0.5 - neck * h * 0.14;
  return g;
}

// One wing seen from the side: shoulder at (sx, sy); u in [-1, 1] how far up it points.
void wingPath(cairo_t* cr, double sx, double sy, double len, double u, double chord) {
  double up = -len * u;  // y offset of the tip (y grows down)
  // A level wing would collapse into a line, so the tip keeps at least 12% of the length above or
  // below the shoulder. With len 20 and u = 0 the tip is raised by 2.4.
  if (std::fabs(up) < len * 0.12) up = (u >= 0 ? -1 : 1) * len * 0.12;
  double tipX = sx + len * 0.62, tipY = sy + up;
  double frontX = sx - chord * 0.35, rearX = sx + chord * 0.75;
  cairo_new_path(cr);
  cairo_move_to(cr, frontX, sy);
  cairo_curve_to(cr, frontX - chord * 0.1, sy + up * 0.55, tipX - len * 0.2, tipY, tipX, tipY);
  // trailing edge with feather scallops, tip back to the rear of the shoulder
  const int n = 4;
  double px = tipX, py = tipY;
  // Each pass ends a quarter further along the straight line from the tip to the rear of the
  // shoulder. The second control point is the middle of that piece, pushed backwards and towards
  // shoulder height, which bends the piece into a scallop. The sign follows the wing direction so
  // that raised and lowered wings mirror each other. The last pass ends exactly at (rearX, sy), so
  // closing the path only runs along the shoulder.
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n;
    double qx = tipX + (rearX - tipX) * t;
    double qy = tipY + (sy - tipY) * t;
    double mx = (px + qx) / 2 + (up < 0 ? 1 : -1) * 0 + chord * 0.10;
    double my = (py + qy) / 2 + (up < 0 ? 1 : -1) * chord * 0.14;
    cairo_curve_to(cr, px, py, mx, my, qx, qy);
    px = qx;
    py = qy;
  }
  cairo_close_path(cr);
}

// Draws the near or the far wing. The far one is shorter, darker and shifted slightly back and up,
// so that it shows behind the near one.
void drawWing(cairo_t* cr, const BirdStyle& s, const Geo& g, double u, bool far) {
  double sx = g.cx - g.rx * 0.05, sy = g.cy - g.ry * 0.55;
  // the tip stays inside the frame whether the wing points up or down
  double room = u >= 0 ? sy - g.h * 0.03 : g.h * 0.97 - sy;
  double len = room * (far ? 0.85 : 1.0);
  double chord = g.rx * 0.9;
  Col wing = hex(s.wing), tip = hex(s.tip);
  if (far) {
    wing = darken(wing, 0.3);
    tip = darken(tip, 0.3);
    sx += g.rx * 0.15;
    sy -= g.ry * 0.1;
  }
  wingPath(cr, sx, sy, len, u, chord);
  double up = -len * u;
  cairo_pattern_t* p = cairo_pattern_create_linear(sx, sy, sx + len * 0.62, sy + up);
  cairo_pattern_add_color_stop_rgba(p, 0, wing.r, wing.g, wing.b, 1);
  // The wing colour stays solid for a little over half the length, then fades into the tip colour.
  cairo_pattern_add_color_stop_rgba(p, 0.55, wing.r, wing.g, wing.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, tip.r, tip.g, tip.b, 1);
  // fillStroke() releases the pattern, so it must not be used or destroyed afterwards. The minimum
  // width keeps outlines visible on small birds: at h = 48 the formula gives only 0.86, so 1.2 is
  // used.
  fillStroke(cr, p, darken(hex(s.tip), 0.45), std::max(1.2, g.h * 0.018));
  if (!far) {
    // covert feather lines
    cairo_save(cr);
    setCol(cr, Col{1, 1, 1, 0.35});
    cairo_set_line_width(cr, std::max(1.0, g.h * 0.012));
    // The lines end at 1/4, 1/2 and 3/4 of the way to the tip. They gather in one path and are
    // stroked together, so the translucent white is not laid twice where they meet.
    for (int i = 1; i <= 3; ++i) {
      double t = i / 4.0;
      cairo_move_to(cr, sx + chord * 0.1 * i, sy);
      cairo_line_to(cr, sx + len * 0.62 * t + chord * 0.2 * t, sy + up * t * 0.8);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

// The sway moves the outer points while the root points stay fixed, so the tail swings without
// coming off the body. The root lies inside the body ellipse, and drawBody() must run later to
// cover the joint.
void drawTail(cairo_t* cr, const BirdStyle& s, const Geo& g, double sway) {
  double bx = g.cx + g.rx * 0.85, by = g.cy - g.ry * 0.05;
  Col c = hex(s.wing), t = hex(s.tip);
  Col line = darken(hex(s.tip), 0.45);
  double lw = std::max(1.2, g.h * 0.018);
  cairo_new_path(cr);
  switch (s.tail) {
    case Tail::Short:
      cairo_move_to(cr, bx, by - g.ry * 0.4);
      cairo_line_to(cr, g.w * 0.96, by - g.ry * 0.55 + sway);
      cairo_line_to(cr, g.w * 0.94, by + g.ry * 0.35 + sway);
      cairo_line_to(cr, bx, by + g.ry * 0.4);
      break;
    case Tail::Fan:
      cairo_move_to(cr, bx, by - g.ry * 0.3);
      cairo_curve_to(cr, g.w * 0.9, by - g.ry * 1.2 + sway, g.w * 0.99, by - g.ry * 0.4 + sway, g.w * 0.98, by + sway);
      cairo_curve_to(cr, g.w * 0.99, by + g.ry * 0.5 + sway, g.w * 0.9, by + g.ry * 1.1 + sway, bx, by + g.ry * 0.35);
      break;
    case Tail::Long:
      cairo_move_to(cr, bx, by - g.ry * 0.3);
      cairo_curve_to(cr, g.w * 0.88, by - g.ry * 0.2 + sway, g.w * 0.97, by + g.ry * 0.1 + sway, g.w * 0.995,
                     by + g.ry * 0.5 + sway);
      cairo_curve_to(cr, g.w * 0.95, by + g.ry * 0.7 + sway, g.w * 0.86, by + g.ry * 0.5, bx, by + g.ry * 0.35);
      break;
    case Tail::Peacock: {
      // a trailing train of eyed feathers
      for (int i = -2; i <= 2; ++i) {
        double ex = g.w * 0.93, ey = by + i * g.ry * 0.45 + sway * (1 + std::abs(i) * 0.2);
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, (bx + ex) / 2, by + i * g.ry * 0.1, ex - g.w * 0.06, ey, ex, ey);
        setCol(cr, hex(0x17A57A));
        // Set again for each feather, since outlining the previous eye changed the line width.
        cairo_set_line_width(cr, g.h * 0.05);
        cairo_stroke(cr);
        // The eye is three ellipses painted from the largest to the smallest; in another order the
        // large one would hide the others.
        ellipse(cr, ex, ey, g.h * 0.055, g.h * 0.075);
        fillStrokeCol(cr, hex(0x0E7C5C), line, lw * 0.7);
        ellipse(cr, ex, ey, g.h * 0.03, g.h * 0.045);
        fillStrokeCol(cr, hex(0xE9C46A), line, 0);
        ellipse(cr, ex, ey, g.h * 0.016, g.h * 0.024);
        fillStrokeCol(cr, hex(0x10307A), line, 0);
      }
      // Every feather has already been painted, so the shared close and fill below must not run
      // for this tail.
      return;
    }
  }
  cairo_close_path(cr);
  fillStroke(cr, vgrad(by - g.ry, by + g.ry, c, t), line, lw);
}

// Paints from back to front: neck, body, belly, feet, head, crest, beak, eyes. Each later part
// hides the joints of the earlier ones, so the order matters.
void drawBody(cairo_t* cr, const BirdStyle& s, const Geo& g, bool dazed, int frame) {
  Col body = hex(s.body), belly = hex(s.belly), line = darken(hex(s.tip), 0.5);
  double lw = std::max(1.2, g.h * 0.02);
  // neck
  if (s.neck > 0) {
    cairo_new_path(cr);
    // The outline runs up the back of the neck to the head and returns along the throat. Both ends
    // reach into the body and head ellipses, which are painted over them.
    cairo_move_to(cr, g.cx - g.rx * 0.7, g.cy - g.ry * 0.6);
    cairo_curve_to(cr, g.cx - g.rx * 1.0, g.cy - g.ry * 0.9, g.hx + g.hr * 0.6, g.hy + g.hr * 0.4, g.hx + g.hr * 0.2,
                   g.hy + g.hr * 0.2);
    cairo_line_to(cr, g.hx - g.hr * 0.1, g.hy + g.hr * 0.7);
    cairo_curve_to(cr, g.hx + g.hr * 0.2, g.hy + g.hr * 1.6, g.cx - g.rx * 1.1, g.cy, g.cx - g.rx * 0.6,
                   g.cy + g.ry * 0.2);
    cairo_close_path(cr);
    fillStroke(cr, vgrad(g.hy, g.cy, lighten(hex(s.head), 0.1), body), line, lw);
  }
  // body
  ellipse(cr, g.cx, g.cy, g.rx, g.ry);
  fillStroke(cr, rgrad(g.cx - g.rx * 0.3, g.cy - g.ry * 0.5, g.rx * 1.4, lighten(body, 0.35), darken(body, 0.15)), line,
             lw);
  // belly
  cairo_save(cr);
  // The belly ellipse reaches 1.2 ry below the body centre (0.55 + 0.65), so it is clipped to the
  // body. Clipping also clears the path, and the restore lifts the clip before the feet are drawn
  // outside the body.
  ellipse(cr, g.cx, g.cy, g.rx, g.ry);
  cairo_clip(cr);
  ellipse(cr, g.cx - g.rx * 0.25, g.cy + g.ry * 0.55, g.rx * 0.85, g.ry * 0.65);
  fillStroke(cr, vgrad(g.cy, g.cy + g.ry, lighten(belly, 0.2), belly), line, 0);
  cairo_restore(cr);
  // feet tucked under
  setCol(cr, darken(hex(s.beak), 0.2));
  cairo_set_line_width(cr, lw);
  cairo_move_to(cr, g.cx + g.rx * 0.1, g.cy + g.ry * 0.95);
  cairo_line_to(cr, g.cx + g.rx * 0.4, g.cy + g.ry * 1.2);
  cairo_stroke(cr);
  // head
  ellipse(cr, g.hx, g.hy, g.hr, g.hr);
  fillStroke(cr, rgrad(g.hx - g.hr * 0.3, g.hy - g.hr * 0.4, g.hr * 1.5, lighten(hex(s.head), 0.35), hex(s.head)), line,
             lw);
  // A long neck or ringed eyes rule the patch out. In the present table the belly colour differs
  // from the body in every row, so those two tests decide.
  if (s.belly != s.body && s.neck == 0 && !s.eyeRing) {
    // cheek patch
    ellipse(cr, g.hx + g.hr * 0.1, g.hy + g.hr * 0.45, g.hr * 0.55, g.hr * 0.35);
    fillStrokeCol(cr, Col{1, 1, 1, 0.25}, line, 0);
  }
  // crest
  Col crestC = s.crest == Crest::Crown ? hex(0xE8590C) : darken(hex(s.head), 0.2);
  if (s.crest == Crest::Comb) crestC = hex(0xE0262B);
  if (s.crest == Crest::Tuft) {
    cairo_new_path(cr);
    cairo_move_to(cr, g.hx - g.hr * 0.2, g.hy - g.hr * 0.9);
    cairo_curve_to(cr, g.hx + g.hr * 0.2, g.hy - g.hr * 1.9, g.hx + g.hr * 0.9, g.hy - g.hr * 1.6, g.hx + g.hr * 1.1,
                   g.hy - g.hr * 1.3);
    cairo_curve_to(cr, g.hx + g.hr * 0.7, g.hy - g.hr * 1.1, g.hx + g.hr * 0.6, g.hy - g.hr * 0.8, g.hx + g.hr * 0.5,
                   g.hy - g.hr * 0.7);
    cairo_close_path(cr);
    fillStrokeCol(cr, crestC, line, lw * 0.8);
  } else if (s.crest == Crest::Crown) {
    for (int i = 0; i < 3; ++i) {
      // The angles are -2.0, -1.65 and -1.3 radians. Since y grows down, negative angles point up,
      // and the fan leans a little towards the beak. Each stem starts at 0.8 of the head radius,
      // inside the head, and ends in a bead at twice the radius.
      double a = -2.0 + i * 0.35;
      double ex = g.hx + cos(a) * g.hr * 2.0, ey = g.hy + sin(a) * g.hr * 2.0;
      setCol(cr, darken(hex(s.tip), 0.1));
      cairo_set_line_width(cr, lw * 0.8);
      cairo_move_to(cr, g.hx + cos(a) * g.hr * 0.8, g.hy + sin(a) * g.hr * 0.8);
      cairo_line_to(cr, ex, ey);
      cairo_stroke(cr);
      ellipse(cr, ex, ey, g.hr * 0.22, g.hr * 0.22);
      fillStrokeCol(cr, crestC, line, lw * 0.6);
    }
  } else if (s.crest == Crest::Comb) {
    ellipse(cr, g.hx + g.hr * 0.1, g.hy - g.hr * 0.75, g.hr * 0.45, g.hr * 0.3);
    fillStrokeCol(cr, crestC, line, 0);
  }
  // beak, pointing to -x
  double bl = g.hr * s.beakLen;
  double bx = g.hx - g.hr * 0.8, by = g.hy + g.hr * 0.1;
  cairo_new_path(cr);
  cairo_move_to(cr, bx + g.hr * 0.2, by - g.hr * 0.38);
  if (s.beakLen > 1.8) {  // toucan: big curved bill
    cairo_curve_to(cr, bx - bl * 0.5, by - g.hr * 0.7, bx - bl * 0.9, by - g.hr * 0.2, bx - bl, by + g.hr * 0.25);
    cairo_curve_to(cr, bx - bl * 0.6, by + g.hr * 0.25, bx - bl * 0.2, by + g.hr * 0.45, bx + g.hr * 0.2,
                   by + g.hr * 0.4);
  } else {
    // Flamingo and crane, with necks of 1.0 and 0.9, get a lowered tip; the eagle's 0.2 leaves it
    // straight.
    cairo_line_to(cr, bx - bl, by + (s.neck > 0.5 ? g.hr * 0.25 : 0));
    cairo_line_to(cr, bx + g.hr * 0.2, by + g.hr * 0.38);
  }
  cairo_close_path(cr);
  fillStroke(cr, vgrad(by - g.hr * 0.4, by + g.hr * 0.4, lighten(hex(s.beak), 0.25), darken(hex(s.beak), 0.15)), line,
             lw * 0.8);
  if (s.beakLen > 1.8) {
    ellipse(cr, bx - bl * 0.95, by + g.hr * 0.15, g.hr * 0.14, g.hr * 0.12);
    fillStrokeCol(cr, hex(0xD62828), line, 0);
  }
  // eye
  double ex = g.hx - g.hr * 0.25, ey = g.hy - g.hr * 0.15;
  double er = g.hr * (s.eyeRing ? 0.42 : 0.28);
  if (s.eyeRing) {
    ellipse(cr, ex, ey, er * 1.35, er * 1.35);
    fillStrokeCol(cr, hex(0xF6E7C8), line, lw * 0.6);
  }
  if (dazed) {
    // spiral-ish crossed eye
    setCol(cr, hex(0x222222));
    cairo_set_line_width(cr, std::max(1.2, er * 0.35));
    double k = er * 0.8;
    cairo_move_to(cr, ex - k, ey - k);
    cairo_line_to(cr, ex + k, ey + k);
    cairo_move_to(cr, ex + k, ey - k);
    cairo_line_to(cr, ex - k, ey + k);
    cairo_stroke(cr);
    (void)frame;
  } else {
    ellipse(cr, ex, ey, er, er);
    fillStrokeCol(cr, hex(0xFFFFFF), line, lw * 0.6);
    // The pupil sits off centre towards -x, so the bird looks where it flies. White, pupil and
    // highlight have to be painted in this order.
    ellipse(cr, ex - er * 0.25, ey, er * 0.6, er * 0.65);
    fillStrokeCol(cr, hex(0x1A1A1A), line, 0);
    ellipse(cr, ex - er * 0.45, ey - er * 0.3, er * 0.22, er * 0.22);
    fillStrokeCol(cr, hex(0xFFFFFF), line, 0);
  }
  if (s.eyeRing) {  // second owl eye, a little behind
    // With er at 0.42 of the head radius this eye falls about 0.67 of the radius behind the head
    // centre, still on the head. When dazed it keeps its ring but has no pupil.
    double e2 = ex + er * 2.2;
    ellipse(cr, e2, ey, er * 1.2, er * 1.2);
    fillStrokeCol(cr, hex(0xF6E7C8), line, lw * 0.6);
    if (!dazed) {
      ellipse(cr, e2 - er * 0.2, ey, er * 0.55, er * 0.6);
      fillStrokeCol(cr, hex(0x1A1A1A), line, 0);
    }
  }
}

// Draws one complete pose. The phase counts whole wing beats, so 0 and 1 give the same picture and
// a cycle can repeat without a jump.
void drawBird(cairo_t* cr, const BirdStyle& s, int w, int h, double phase, bool dazed, int frame) {
  Geo g = geometry(s, w, h);
  double u = cos(phase * 2 * M_PI);  // wing height: 1 up, -1 down
  // The far wing trails the near one by 6% of a beat, so the two do not coincide: at phase 0 the
  // near wing has u = 1 and the far one about 0.93.
  double uFar = cos((phase - 0.06) * 2 * M_PI);
  double bob = sin(phase * 2 * M_PI) * h * 0.025;  // the body rises as the wings beat down
  cairo_save(cr);
  cairo_translate(cr, 0, bob);
  // The far wing goes first and the near wing last, with the tail and body between them, which
  // gives the side view its depth.
  drawWing(cr, s, g, uFar, true);
  // The sway works against the bob, so the moving points of an ordinary tail shift only 40% as far
  // as the body.
  drawTail(cr, s, g, -bob * 0.6);
  drawBody(cr, s, g, dazed, frame);
  drawWing(cr, s, g, u, false);
  if (s.tail == Tail::Peacock) {
    // the treasure bird glitters
    for (int i = 0; i < 4; ++i) {
      double a = phase * 2 * M_PI + i * 1.57;
      double x = g.cx + cos(a) * g.rx * 1.3, y = g.cy + sin(a) * g.ry * 1.8;
      star(cr, x, y, h * 0.05, h * 0.015, 4, 0);
      fillStrokeCol(cr, hex(0xFFF3B0), hex(0xC98A00), 1);
    }
  }
  cairo_restore(cr);
}

}  // namespace

// The square root keeps valuable birds from growing too large: value 1 gives 58 pixels, 16 gives
// 94 and 100 gives 166. The kind indexes the table directly, so it must be 0 to 15.
int birdFrameWidth(int kind) { return static_cast<int>(std::lround(46 + 12 * std::sqrt(kBirds[kind].value))); }
// Taken from the rounded width, so a width of 58 gives 47.56, rounded to 48.
int birdFrameHeight(int kind) { return static_cast<int>(std::lround(birdFrameWidth(kind) * 0.82)); }

// Registers every frame without drawing it; each stored function runs when its picture is
// rendered. Names read bird_kind_state_frame, with state 0 for flapping and 1 for caught.
void registerBirds() {
  Registry& r = registry();
  for (int k = 0; k < 16; ++k) {
    const BirdStyle& s = kBirds[k];
    int w = birdFrameWidth(k), h = birdFrameHeight(k);
    for (int f = 0; f < s.flapFrames; ++f) {
      char name[64];
      std::snprintf(name, sizeof name, "bird_%d_0_%d.png", k, f);
      // The cast avoids integer division, which would make every phase 0. Ten frames give 0, 0.1
      // and so on up to 0.9; phase 1 is left out because it would repeat frame 0.
      double phase = static_cast<double>(f) / s.flapFrames;
      r.add(name, w, h, [&s, phase, f](cairo_t* cr, int W, int H) { drawBird(cr, s, W, H, phase, false, f); });
    }
    for (int f = 0; f < s.catchFrames; ++f) {
      char name[64];
      std::snprintf(name, sizeof name, "bird_%d_1_%d.png", k, f);
      r.add(name, w, h, [&s, f](cairo_t* cr, int W, int H) {
        // tumbling: turned over a little each frame, wings thrown up, dizzy stars around
        double rot = (f % 2 == 0 ? -0.28 : 0.22) + f * 0.08;
        cairo_save(cr);
        // The transforms act on the drawing in reverse order: centre to origin, shrink, turn, move
        // back. Without the two shifts the bird would turn about the top left corner. The shrink
        // leaves room for the turned shape.
        cairo_translate(cr, W / 2.0, H / 2.0);
        cairo_rotate(cr, rot);
        cairo_scale(cr, 0.88, 0.88);
        cairo_translate(cr, -W / 2.0, -H / 2.0);
        // Even frames hold the near wing fully up, odd ones almost fully down, with u about -0.95.
        drawBird(cr, s, W, H, f % 2 == 0 ? 0.0 : 0.45, true, f);
        cairo_restore(cr);
        // Drawn after the restore, so the stars neither tilt nor shrink with the bird. They stand
        // about a third of a turn apart and move on by 0.9 radians per frame.
        for (int i = 0; i < 3; ++i) {
          double a = f * 0.9 + i * 2.1;
          double x = W * 0.3 + cos(a) * W * 0.18, y = H * 0.2 + sin(a) * H * 0.08;
          star(cr, x, y, H * 0.07, H * 0.03, 5);
          fillStrokeCol(cr, hex(0xFFE14D), hex(0x9A6400), std::max(1.0, H * 0.012));
        }
      });
    }
  }
}

}  // namespace gen
