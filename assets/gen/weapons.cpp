// Cannons of every kind and level, bullets, nets, the light beam and the super weapon's
// lightning, charge and muzzle-fire frames, plus the weapon icons.
#include <cmath>
#include <cstdio>

#include "core.h"

namespace gen {
namespace {

// Draws the cannon, bullet, net, beam, lightning, charge and fire pictures with cairo and adds
// each one to the registry under a picture name. registerWeapons is the way in: it works out a
// size for each kind and level and adds a callback that runs one draw function at the size it is
// given. The draw functions keep no state between calls and place nearly everything by fractions
// of w and h, so one cannon drawing serves the weapon pictures and the scaled icons alike. kMetal
// gives each kind its colours, which is why the cannon, bullet and net of a kind match.
struct Metal {
  unsigned light, mid, dark, accent;
};
// Indexed by kind without a range check, so a kind must stay within 0 to 4, the range
// registerWeapons loops over. A new kind needs its row here first.
const Metal kMetal[5] = {
    {0xF3C18A, 0xC77B3A, 0x6E3A14, 0x3FA9F5},  // bronze
    {0xF2F6FA, 0xA9B7C6, 0x4B5A6B, 0x47D16C},  // silver
    {0xFFF1A6, 0xF2B705, 0x8A5A00, 0xE63946},  // gold
    {0xE7C6FF, 0xA25DDC, 0x4B1C7A, 0xFFD23F},  // amethyst
    {0xD9FBFF, 0x4CC9F0, 0x1D4E89, 0x7DF9FF},  // super
};
const Col kOutline = {0.12, 0.07, 0.05, 1};

// The tube is shaded across its width only, with the highlight left of centre at 0.35, so it looks
// round at any length. The ring is drawn after the tube because it has to cover the tube's upper
// end. Callers may work in a rotated frame, where top is negative and bottom is 0.
void barrel(cairo_t* cr, double cx, double top, double bottom, double halfW, const Metal& m, double lw) {
  rrect(cr, cx - halfW, top, halfW * 2, bottom - top, halfW * 0.5);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - halfW, 0, cx + halfW, 0);
  Col l = hex(m.light), c = hex(m.mid), d = hex(m.dark);
  cairo_pattern_add_color_stop_rgb(p, 0, d.r, d.g, d.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, l.r, l.g, l.b);
  cairo_pattern_add_color_stop_rgb(p, 0.7, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
  fillStroke(cr, p, kOutline, lw);
  // muzzle ring
  rrect(cr, cx - halfW * 1.18, top - lw, halfW * 2.36, halfW * 0.7, halfW * 0.3);
  fillStroke(cr, vgrad(top, top + halfW * 0.7, hex(m.light), hex(m.dark)), kOutline, lw);
}

// A cannon pointing up, centred in a w x h picture; the muzzle is at the top edge.
void drawCannon(cairo_t* cr, int kind, int level, double w, double h) {
  const Metal& m = kMetal[kind];
  // The floor of 1.5 keeps outlines visible on small pictures: it applies below a width of 50,
  // since 50 * 0.03 = 1.5.
  double lw = std::max(1.5, w * 0.03);
  double cx = w / 2;
  double baseR = w * 0.36;
  double baseY = h * 0.72;
  // This branch never reads level, and the gem loop further down skips kind 4, so its cannon looks
  // the same at all five levels.
  if (kind == 4) {
    // twin-pronged emitter with a glowing core
    double coreY = h * 0.35;
    // One prong is described once and mirrored about cx by the sign of side.
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_path(cr);
      cairo_move_to(cr, cx + side * w * 0.12, h * 0.62);
      cairo_curve_to(cr, cx + side * w * 0.46, h * 0.5, cx + side * w * 0.44, h * 0.2, cx + side * w * 0.2, h * 0.04);
      cairo_line_to(cr, cx + side * w * 0.12, h * 0.1);
      cairo_curve_to(cr, cx + side * w * 0.26, h * 0.25, cx + side * w * 0.26, h * 0.45, cx + side * w * 0.05,
                     h * 0.55);
      cairo_close_path(cr);
      fillStroke(cr, vgrad(0, h * 0.6, hex(m.light), hex(m.dark)), kOutline, lw);
    }
    ellipse(cr, cx, coreY, w * 0.16, w * 0.16);
    fillStroke(cr, rgrad(cx, coreY, w * 0.2, hex(0xFFFFFF), hex(0x4CC9F0, 0.9)), kOutline, lw);
    barrel(cr, cx, h * 0.22, h * 0.7, w * 0.07, m, lw);
  } else if (kind == 3) {
    // Three barrels fan out from the turret centre. The origin moves to (cx, baseY) before the
    // turn, so each barrel pivots there and its muzzle height has to be given as -baseY plus an
    // offset. That offset shrinks from 0.12h at level 0 to 0.06h at level 4, so higher levels
    // reach further, and the outer two barrels are 0.05h shorter.
    for (int i = -1; i <= 1; ++i) {
      cairo_save(cr);
      cairo_translate(cr, cx, baseY);
      cairo_rotate(cr, i * 0.28);
      barrel(cr, 0, -baseY + h * (0.06 + 0.015 * (4 - level)) + std::abs(i) * h * 0.05, 0, w * 0.085, m, lw);
      cairo_restore(cr);
    }
  } else if (kind == 1) {
    // Parallel barrels 0.15w apart, each 2 * 0.075w wide, so neighbouring tubes just touch. The
    // middle muzzle rises from 0.12h at level 0 to 0.04h at level 4, and the side ones sit 0.08h
    // lower.
    for (int i = -1; i <= 1; ++i)
      barrel(cr, cx + i * w * 0.15, h * (0.04 + 0.02 * (4 - level)) + std::abs(i) * h * 0.08, baseY, w * 0.075, m, lw);
  } else {
    double halfW = (kind == 2 ? 0.16 : 0.12) * w;
    barrel(cr, cx, h * (0.03 + 0.02 * (4 - level)), baseY, halfW, m, lw);
    // bands that grow with the level
    for (int b = 0; b < level; ++b) {
      // Level 4 gives four bands, at 0.25h, 0.34h, 0.43h and 0.52h, all above the turret centre at
      // 0.72h. Level 0 has none.
      double y = h * (0.25 + b * 0.09);
      rrect(cr, cx - halfW * 1.1, y, halfW * 2.2, h * 0.035, 2);
      fillStrokeCol(cr, hex(m.accent), kOutline, lw * 0.6);
    }
  }
  // turret base
  ellipse(cr, cx, baseY, baseR, baseR * 0.78);
  // Drawn after the barrels so that the turret hides their lower ends.
  fillStroke(cr, rgrad(cx - baseR * 0.3, baseY - baseR * 0.4, baseR * 1.3, hex(m.light), hex(m.dark)), kOutline, lw);
  ellipse(cr, cx, baseY, baseR * 0.55, baseR * 0.42);
  fillStroke(cr, rgrad(cx, baseY - baseR * 0.2, baseR * 0.6, lighten(hex(m.accent), 0.5), hex(m.accent)), kOutline,
             lw * 0.8);
  // level gems around the base
  for (int g = 0; g <= level && kind < 4; ++g) {
    // Spreads level + 1 gems from 0.15 pi to 0.85 pi, left to right along the lower edge, as y
    // grows downwards. Level 0 is handled apart because g / level would be 0 / 0; its single gem
    // lands at 0.5 pi, straight below the centre.
    double a = M_PI * (0.15 + 0.7 * (level == 0 ? 0.5 : static_cast<double>(g) / level));
    double gx = cx - cos(a) * baseR * 0.8, gy = baseY + sin(a) * baseR * 0.55;
    star(cr, gx, gy, w * 0.05, w * 0.025, 4, 0);
    fillStrokeCol(cr, hex(0xFFF59D), kOutline, lw * 0.5);
  }
  gloss(cr, cx - baseR, baseY - baseR * 0.78, baseR * 2, baseR * 1.56, baseR, 0.35);
}

// Layers a fading glow, the shell and level + 1 accent bands, in that order, so the bands lie on
// top of the shell. The bands climb from the base: at level 4 they start at 0.77h and the fifth is
// at 0.49h.
void drawBullet(cairo_t* cr, int kind, int level, double w, double h) {
  const Metal& m = kMetal[kind];
  double cx = w / 2, cy = h / 2;
  // glow
  ellipse(cr, cx, cy, w * 0.5, h * 0.5);
  fillStroke(cr, rgrad(cx, cy, w * 0.5, hex(m.accent, 0.55), hex(m.accent, 0)), kOutline, 0);
  // shell pointing up
  double bw = w * 0.26, top = h * 0.1, bottom = h * 0.85;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, top);
  cairo_curve_to(cr, cx + bw, top + h * 0.12, cx + bw, cy, cx + bw, bottom);
  cairo_line_to(cr, cx - bw, bottom);
  cairo_curve_to(cr, cx - bw, cy, cx - bw, top + h * 0.12, cx, top);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - bw, 0, cx + bw, 0);
  Col l = hex(m.light), c = hex(m.mid), d = hex(m.dark);
  cairo_pattern_add_color_stop_rgb(p, 0, d.r, d.g, d.b);
  cairo_pattern_add_color_stop_rgb(p, 0.4, l.r, l.g, l.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
  fillStroke(cr, p, kOutline, std::max(1.2, w * 0.035));
  for (int i = 0; i <= level; ++i) {
    double y = bottom - h * 0.08 - i * h * 0.07;
    cairo_rectangle(cr, cx - bw, y, bw * 2, h * 0.03);
    fillStrokeCol(cr, hex(m.accent), kOutline, 0);
  }
}

// Works from the inside out: a translucent disc, the mesh clipped to it, then the rim and floats
// over the cut ends of the mesh. The radius of 0.46w leaves room for floats of radius 0.035w,
// which reach 0.495w from the centre.
void drawNet(cairo_t* cr, int kind, int level, double w, double h) {
  const Metal& m = kMetal[kind];
  double cx = w / 2, cy = h / 2, r = w * 0.46;
  Col rope = lighten(hex(m.mid), 0.35);
  ellipse(cr, cx, cy, r, r);
  fillStroke(cr, rgrad(cx, cy, r, hex(m.light, 0.25), hex(m.mid, 0.45)), kOutline, 0);
  cairo_save(cr);
  // The disc is traced a second time for use as the clip path. The clip lies inside save and
  // restore because the rim and floats extend beyond the circle and would otherwise be cut.
  ellipse(cr, cx, cy, r, r);
  cairo_clip(cr);
  int cells = 6 + level;
  // Higher levels get a finer mesh for their size: 6 cells across at level 0, 10 at level 4.
  double step = 2 * r / cells;
  cairo_set_line_width(cr, std::max(1.5, w * 0.018));
  // The first pass lays wide dark lines and the second thinner light ones on the same paths, which
  // leaves a dark edge on both sides of each rope.
  for (int pass = 0; pass < 2; ++pass) {
    setCol(cr, pass == 0 ? darken(hex(m.dark), 0.3) : rope);
    if (pass == 1) cairo_set_line_width(cr, std::max(1.0, w * 0.01));
    // Each line runs 2r sideways while crossing the circle's height, so starts must begin at cx -
    // 3r, which is i = -cells, to fill the far corner. Lines starting right of cx + r fall outside
    // the clip and leave no mark.
    for (int i = -cells; i <= cells * 2; ++i) {
      double o = cx - r + i * step;
      cairo_move_to(cr, o, cy - r);
      cairo_line_to(cr, o + 2 * r, cy + r);
      cairo_move_to(cr, o, cy + r);
      cairo_line_to(cr, o + 2 * r, cy - r);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // rim rope and floats
  ellipse(cr, cx, cy, r, r);
  setCol(cr, darken(hex(m.dark), 0.3));
  cairo_set_line_width(cr, w * 0.045);
  // Preserve keeps the circle as the current path, so the thinner rope stroke below can reuse it.
  cairo_stroke_preserve(cr);
  setCol(cr, rope);
  cairo_set_line_width(cr, w * 0.022);
  cairo_stroke(cr);
  int floats = 8;
  for (int i = 0; i < floats; ++i) {
    double a = i * 2 * M_PI / floats;
    ellipse(cr, cx + cos(a) * r, cy + sin(a) * r, w * 0.035, w * 0.035);
    fillStroke(cr, rgrad(cx + cos(a) * r - 1, cy + sin(a) * r - 1, w * 0.04, hex(0xFFFFFF), hex(m.accent)), kOutline,
               1.2);
  }
}

void drawBeam(cairo_t* cr, int frame, double w, double h) {
  // frames 0..4: the beam swells, then settles to a bright core
  const double widths[5] = {0.25, 0.55, 0.9, 0.75, 0.65};
  // Half the beam's width. At w = 200 it goes 25, 55, 90, 75, 65 over the five frames; frame is
  // used as an index unchecked, so it must stay within 0 to 4.
  double bw = w * widths[frame] / 2;
  double cx = w / 2;
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - bw, 0, cx + bw, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.3, 0.8, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 0.3, 0.8, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 0.3, 0.8, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.8, 1, 0);
  cairo_rectangle(cr, cx - bw, h * 0.03, bw * 2, h * 0.97);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // cairo_set_source holds its own reference, so the one from the create call is dropped here.
  cairo_pattern_destroy(p);
  // a rounded head and sparkling rings along the beam
  ellipse(cr, cx, h * 0.04, bw, w * 0.06);
  fillStroke(cr, rgrad(cx, h * 0.04, bw, Col{1, 1, 1, 0.9}, Col{0.3, 0.8, 1, 0}), kOutline, 0);
  for (int i = 0; i < 6; ++i) {
    // Rings move down 0.03h a frame and lie 0.15h apart, so a sixth frame would put them in line
    // with frame 0 again; five frames can therefore loop without a jump in the spacing.
    double y = h * (0.12 + 0.15 * i) + frame * h * 0.03;
    ellipse(cr, cx, y, bw * 0.8, w * 0.035);
    setCol(cr, Col{1, 1, 1, 0.45});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  ellipse(cr, cx, h * 0.98, bw * 1.1, w * 0.1);
  fillStroke(cr, rgrad(cx, h * 0.98, bw * 1.1, Col{1, 1, 1, 1}, Col{0.3, 0.8, 1, 0}), kOutline, 0);
}

// Draws a zigzag of six segments from a small generator seeded by the frame number, so each frame
// has its own shape and every run gives the same picture.
void drawLightning(cairo_t* cr, int frame, double w, double h) {
  unsigned seed = 17u + frame * 101u;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) & 0x7FFF) / 32767.0;
  };
  for (int pass = 0; pass < 2; ++pass) {
    // Restarting the seed makes the white core follow exactly the same corners as the wide blue
    // glow drawn in the first pass.
    seed = 17u + frame * 101u;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 2);
    // Corners stay between 0.2w and 0.8w, since rnd gives 0 to 1, and the last point ends 2 above
    // the bottom edge.
    for (int i = 1; i <= 6; ++i) cairo_line_to(cr, w * (0.2 + 0.6 * rnd()), h * i / 6.0 - 2);
    cairo_set_line_width(cr, pass == 0 ? 6 : 2);
    setCol(cr, pass == 0 ? Col{0.3, 0.75, 1, 0.6} : Col{1, 1, 1, 1});
    cairo_stroke(cr);
  }
}

void drawCharge(cairo_t* cr, int frame, double w, double h) {
  // The 12 must match the frame count in registerWeapons. Frame 0 gives t = 1/12 and a core radius
  // of 0.145w; frame 11 gives t = 1 and 0.42w, where the halo at 1.5 times that runs past the
  // picture's edges.
  double t = (frame + 1) / 12.0;
  double r = w * 0.12 + w * 0.3 * t;
  ellipse(cr, w / 2, h / 2, r * 1.5, r * 1.5);
  fillStroke(cr, rgrad(w / 2, h / 2, r * 1.5, Col{0.5, 0.9, 1, 0.6}, Col{0.3, 0.7, 1, 0}), kOutline, 0);
  ellipse(cr, w / 2, h / 2, r, r);
  fillStroke(cr, rgrad(w / 2, h / 2, r, Col{1, 1, 1, 1}, Col{0.3, 0.8, 1, 0.8}), kOutline, 0);
  for (int i = 0; i < 6; ++i) {  // inflowing sparks
    double a = i * M_PI / 3 + frame * 0.4;
    // Sparks go inwards from 0.48w towards 0.192w, and fmod sends each back out every 4 frames
    // because t * 3 grows by 0.25 a frame. The i * 0.17 keeps the six out of step.
    double d = w * 0.48 * (1 - std::fmod(t * 3 + i * 0.17, 1.0) * 0.6);
    star(cr, w / 2 + cos(a) * d, h / 2 + sin(a) * d, 4, 1.5, 4, a);
    fillStrokeCol(cr, Col{1, 1, 1, 0.9}, kOutline, 0);
  }
}

void drawFire(cairo_t* cr, int frame, double w, double h) {
  // Makes the flame flicker while it dies down: frames 0 to 3 give 1.0, 0.87, 0.9 and 0.77. Only
  // the spike tips and the central disc scale with it.
  double s = 0.6 + 0.4 * (frame % 2 == 0 ? 1 : 0.8) - frame * 0.05;
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4 + frame * 0.3;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + cos(a - 0.15) * w * 0.2, h / 2 + sin(a - 0.15) * h * 0.2);
    cairo_line_to(cr, w / 2 + cos(a) * w * 0.5 * s, h / 2 + sin(a) * h * 0.5 * s);
    cairo_line_to(cr, w / 2 + cos(a + 0.15) * w * 0.2, h / 2 + sin(a + 0.15) * h * 0.2);
    cairo_close_path(cr);
    fillStrokeCol(cr, Col{0.6, 0.9, 1, 0.85}, kOutline, 0);
  }
  ellipse(cr, w / 2, h / 2, w * 0.25 * s, h * 0.25 * s);
  fillStroke(cr, rgrad(w / 2, h / 2, w * 0.25, Col{1, 1, 1, 1}, Col{0.3, 0.8, 1, 0.2}), kOutline, 0);
}

// The shackle is stroked twice, wide dark then narrower grey, to get an outline of 0.03w on each
// side. The body comes afterwards and covers the shackle's ends.
void lockIcon(cairo_t* cr, double w, double h) {
  double lw = 2;
  cairo_new_path(cr);
  cairo_arc(cr, w / 2, h * 0.42, w * 0.2, M_PI, 2 * M_PI);
  setCol(cr, kOutline);
  cairo_set_line_width(cr, w * 0.14);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h * 0.42, w * 0.2, M_PI, 2 * M_PI);
  setCol(cr, hex(0xC8CDD3));
  cairo_set_line_width(cr, w * 0.08);
  cairo_stroke(cr);
  rrect(cr, w * 0.22, h * 0.42, w * 0.56, h * 0.44, w * 0.08);
  fillStroke(cr, vgrad(h * 0.42, h * 0.86, hex(0xFFD95A), hex(0xC7860A)), kOutline, lw);
  ellipse(cr, w / 2, h * 0.6, w * 0.06, w * 0.06);
  fillStrokeCol(cr, kOutline, kOutline, 0);
}

}  // namespace

void registerWeapons() {
  Registry& r = registry();
  char name[64];
  for (int k = 0; k <= 4; ++k) {
    for (int l = 0; l <= 4; ++l) {
      // Kind 0 at level 4 comes to 78 x 112, the same box the icons below draw in. Kind 4 keeps
      // 115 x 170 at every level.
      int w = k == 4 ? 115 : 62 + 4 * l + (k == 3 ? 14 : 0) + (k == 2 ? 6 : 0);
      int h = k == 4 ? 170 : 92 + 5 * l;
      std::snprintf(name, sizeof name, "weapon_%d_%d_0.png", k, l);
      // k and l are captured by value, so the callback does not depend on the loop variables still
      // existing when it runs.
      r.add(name, w, h, [k, l](cairo_t* cr, int W, int H) { drawCannon(cr, k, l, W, H); });
      // Kind 4 counts as 3 here, so its bullets are as large as those of kind 3, while its nets
      // below are 8 larger.
      int bs = 40 + 4 * l + 4 * (k < 4 ? k : 3);
      std::snprintf(name, sizeof name, "bullet_%d_%d.png", k, l);
      r.add(name, bs, bs, [k, l](cairo_t* cr, int W, int H) { drawBullet(cr, k, l, W, H); });
      int ns = 84 + 10 * l + 8 * (k < 4 ? k : 4);
      std::snprintf(name, sizeof name, "net_%d_%d.png", k, l);
      r.add(name, ns, ns, [k, l](cairo_t* cr, int W, int H) { drawNet(cr, k, l, W, H); });
    }
    // weapon button icon and store icon
    std::snprintf(name, sizeof name, "weapon_icon_%d.png", k);
    r.add(name, 46, 46, [k](cairo_t* cr, int W, int H) {
      cairo_save(cr);
      double s = H / (k == 4 ? 170.0 : 112.0);
      // Cairo applies the last transform to the points first: the cannon is shifted to centre on x
      // = 0, then scaled, then moved to the middle of the icon. At 46 high the scale is 46 / 112,
      // about 0.41, making the 78 wide box about 32 wide.
      cairo_translate(cr, W / 2.0, 0);
      cairo_scale(cr, s, s);
      double cw = k == 4 ? 115 : 78, ch = k == 4 ? 170 : 112;
      cairo_translate(cr, -cw / 2, 0);
      drawCannon(cr, k, 4, cw, ch);
      cairo_restore(cr);
    });
    std::snprintf(name, sizeof name, "weapon_%d.png", k);
    r.add(name, 96, 96, [k](cairo_t* cr, int W, int H) {
      ellipse(cr, W / 2.0, H * 0.86, W * 0.4, H * 0.1);
      fillStrokeCol(cr, Col{0, 0, 0, 0.25}, kOutline, 0);
      cairo_save(cr);
      double s = H * 0.92 / (k == 4 ? 170.0 : 112.0);
      cairo_translate(cr, W / 2.0, H * 0.02);
      // Turns about the top centre, so the muzzle stays near the top while the base swings to the
      // left.
      cairo_rotate(cr, 0.35);
      cairo_scale(cr, s, s);
      double cw = k == 4 ? 115 : 78, ch = k == 4 ? 170 : 112;
      cairo_translate(cr, -cw / 2, 0);
      drawCannon(cr, k, 4, cw, ch);
      cairo_restore(cr);
    });
  }
  r.add("weapon_not_own.png", 46, 46, [](cairo_t* cr, int W, int H) { lockIcon(cr, W, H); });
  // The five frames must match the widths table in drawBeam.
  for (int f = 0; f < 5; ++f) {
    std::snprintf(name, sizeof name, "light_%d.png", f);
    r.add(name, 200, 620, [f](cairo_t* cr, int W, int H) { drawBeam(cr, f, W, H); });
  }
  for (int f = 0; f < 4; ++f) {
    std::snprintf(name, sizeof name, "lightning_%d.png", f);
    r.add(name, 36, 64, [f](cairo_t* cr, int W, int H) { drawLightning(cr, f, W, H); });
    std::snprintf(name, sizeof name, "weapon_fire_%d.png", f);
    r.add(name, 90, 90, [f](cairo_t* cr, int W, int H) { drawFire(cr, f, W, H); });
  }
  for (int f = 0; f < 12; ++f) {
    std::snprintf(name, sizeof name, "collect_power_%d.png", f);
    r.add(name, 90, 90, [f](cairo_t* cr, int W, int H) { drawCharge(cr, f, W, H); });
  }
}

}  // namespace gen
