// The browser page's application icons: a caught bird in a net over the water, drawn at every
// size phones ask for an installed page's icon. The picture fills the whole square (a phone may
// cut it to a circle or a rounded square), with what matters inside the middle 80 %.
#include <cmath>
#include <string>

#include "core.h"
#include "ui.h"

namespace gen {

int birdFrameWidth(int kind);
int birdFrameHeight(int kind);

namespace {

void drawIcon(cairo_t* cr, int s) {
  const double S = s;
  // Sky over water, the horizon a little below the middle.
  cairo_rectangle(cr, 0, 0, S, S * 0.56);
  fillStroke(cr, vgrad(0, S * 0.56, hex(0x7CC6FF), hex(0xD9F1FF)), kInk, 0);
  cairo_rectangle(cr, 0, S * 0.56, S, S * 0.44);
  fillStroke(cr, vgrad(S * 0.56, S, hex(0x1E88C8), hex(0x0B3D91)), kInk, 0);
  cairo_set_line_width(cr, std::max(1.0, S / 96));
  setCol(cr, hex(0xFFFFFF, 0.35));
  for (int i = 0; i < 3; ++i) {
    const double y = S * (0.66 + 0.09 * i);
    cairo_move_to(cr, S * (0.2 + 0.05 * i), y);
    cairo_line_to(cr, S * (0.8 - 0.05 * i), y);
  }
  cairo_stroke(cr);
  // The net: a glowing ring with its mesh.
  const double cx = S / 2, cy = S * 0.47, r = S * 0.3;
  ellipse(cr, cx, cy, r, r);
  fillStroke(cr, rgrad(cx, cy, r, Col{1, 1, 1, 0.35}, Col{0.6, 0.85, 1, 0.1}), hex(0xFFFFFF), S / 40);
  cairo_save(cr);
  ellipse(cr, cx, cy, r, r);
  cairo_clip(cr);
  setCol(cr, hex(0xFFFFFF, 0.55));
  cairo_set_line_width(cr, std::max(1.0, S / 110));
  for (int i = -4; i <= 4; ++i) {
    cairo_move_to(cr, cx + i * r / 4 - r, cy - r);
    cairo_line_to(cr, cx + i * r / 4 + r, cy + r);
    cairo_move_to(cr, cx + i * r / 4 + r, cy - r);
    cairo_line_to(cr, cx + i * r / 4 - r, cy + r);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  // The bird caught in it.
  const int kind = 11;
  cairo_surface_t* bird = registry().render("bird_11_0_2.png");
  const double scale = (r * 1.5) / birdFrameWidth(kind);
  cairo_save(cr);
  cairo_translate(cr, cx - birdFrameWidth(kind) * scale / 2, cy - birdFrameHeight(kind) * scale / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, bird, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // A coin it pays, bottom right, inside the safe circle.
  coin(cr, S * 0.7, S * 0.72, S * 0.1, S * 0.1, false);
}

}  // namespace

void writeWebIcons(const std::string& folder) {
  const std::string previous = outputRoot();
  setOutputRoot(folder);
  for (int size : {48, 72, 96, 144, 192, 512}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, size);
    cairo_destroy(cr);
    writePicture("icon-" + std::to_string(size) + ".png", surface);
    cairo_surface_destroy(surface);
  }
  setOutputRoot(previous);
}

}  // namespace gen
