// host_png_check FILE WIDTH HEIGHT [--varied]
// Exits 0 when FILE is a PNG of that size (and, with --varied, shows more than one colour).
// host_png_check --same FILE OTHER [TOLERANCE [STRAYS]] [--region X,Y,W,H]
// Exits 0 when both pictures have the same size and colours, each channel within TOLERANCE (default 0),
// except at most STRAYS pixels (default 0); with --region only in that rectangle (pixels, from the
// top left corner of the picture).
// Alpha is left out: a window's framebuffer may have none, so what it reads back is opaque where an
// offscreen one keeps the blended alpha; and the two may round blended colours one step apart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/render/Image.h"

namespace {

struct Region {
  int x = 0, y = 0, w = -1, h = -1;  // w < 0: the whole picture
};

bool parseRegion(const char* text, Region* region) {
  char tail = 0;
  return std::sscanf(text, "%d,%d,%d,%d%c", &region->x, &region->y, &region->w, &region->h, &tail) == 4 &&
         region->x >= 0 && region->y >= 0 && region->w > 0 && region->h > 0;
}

int sameColours(const char* a, const char* b, int tolerance, std::size_t strays, Region region) {
  engine::Image x, y;
  if (!x.initWithFile(a) || !y.initWithFile(b)) {
    std::fprintf(stderr, "host_png_check: cannot read %s or %s\n", a, b);
    return 1;
  }
  if (x.getWidth() != y.getWidth() || x.getHeight() != y.getHeight()) {
    std::fprintf(stderr, "host_png_check: %s is %dx%d, %s is %dx%d\n", a, x.getWidth(), x.getHeight(), b, y.getWidth(),
                 y.getHeight());
    return 1;
  }
  if (region.w < 0) region = Region{0, 0, x.getWidth(), x.getHeight()};
  if (region.x + region.w > x.getWidth() || region.y + region.h > x.getHeight()) {
    std::fprintf(stderr, "host_png_check: the region %d,%d,%d,%d does not fit in %dx%d\n", region.x, region.y, region.w,
                 region.h, x.getWidth(), x.getHeight());
    return 1;
  }
  std::size_t differ = 0;
  int worst = 0;
  const auto& p = x.getData();
  const auto& q = y.getData();
  for (int row = region.y; row < region.y + region.h; ++row) {
    for (int column = region.x; column < region.x + region.w; ++column) {
      const std::size_t i = (static_cast<std::size_t>(row) * x.getWidth() + column) * 4;
      int d = 0;
      for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[i + c]) - int(q[i + c])));
      if (d > tolerance) ++differ;
      worst = std::max(worst, d);
    }
  }
  if (differ <= strays) return 0;
  std::fprintf(stderr, "host_png_check: %s and %s differ in %zu pixel(s) (%zu allowed), by up to %d\n", a, b, differ,
               strays, worst);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--same") == 0) {
    Region region;
    if (argc >= 6 && std::strcmp(argv[argc - 2], "--region") == 0) {
      if (!parseRegion(argv[argc - 1], &region)) {
        std::fprintf(stderr, "host_png_check: --region wants X,Y,W,H, got %s\n", argv[argc - 1]);
        return 2;
      }
      argc -= 2;
    }
    if (argc > 6) {
      std::fprintf(stderr, "usage: host_png_check --same FILE OTHER [TOLERANCE [STRAYS]] [--region X,Y,W,H]\n");
      return 2;
    }
    return sameColours(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 0,
                       argc == 6 ? static_cast<std::size_t>(std::strtoul(argv[5], nullptr, 10)) : 0, region);
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: host_png_check FILE WIDTH HEIGHT [--varied]\n");
    return 2;
  }
  engine::Image img;
  if (!img.initWithFile(argv[1])) {
    std::fprintf(stderr, "host_png_check: %s is not a readable picture\n", argv[1]);
    return 1;
  }
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (img.getWidth() != w || img.getHeight() != h) {
    std::fprintf(stderr, "host_png_check: %s is %dx%d, expected %dx%d\n", argv[1], img.getWidth(), img.getHeight(), w,
                 h);
    return 1;
  }
  if (argc > 4 && std::strcmp(argv[4], "--varied") == 0) {
    std::set<unsigned> colours;
    const auto& d = img.getData();
    for (std::size_t i = 0; i + 3 < d.size() && colours.size() < 16; i += 4 * 97) {
      colours.insert(static_cast<unsigned>(d[i]) << 16 | static_cast<unsigned>(d[i + 1]) << 8 | d[i + 2]);
    }
    if (colours.size() < 2) {
      std::fprintf(stderr, "host_png_check: %s shows a single colour\n", argv[1]);
      return 1;
    }
  }
  std::printf("host_png_check: %s ok (%dx%d)\n", argv[1], w, h);
  return 0;
}
