// host_png_check FILE WIDTH HEIGHT [--varied]
// Exits 0 when FILE is a PNG of that size (and, with --varied, shows more than one colour).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/render/Image.h"

int main(int argc, char** argv) {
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
