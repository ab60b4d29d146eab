// vt_package_gen: writes the application package (pictures, sheets, fonts, particles,
// shaders, sounds, text tables) into <out>/android, and the browser page's icons into <out>/web.
//
//   vt_package_gen <assets source folder> <package folder> [--no-sound] [--only NAME...]
//
// --only renders the named pictures into <package folder>/preview/ and stops (for artists).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <assets dir> <package dir> [--no-sound] [--only NAME...]\n", argv[0]);
    return 2;
  }
  const std::string src = argv[1];
  const std::string pkg = argv[2];
  bool sound = true;
  std::vector<std::string> only;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-sound") == 0) {
      sound = false;
    } else if (std::strcmp(argv[i], "--only") == 0) {
      for (++i; i < argc; ++i) only.push_back(argv[i]);
    }
  }
  auto t0 = std::chrono::steady_clock::now();
  try {
    const std::string data = src + "/data";
    gen::registerBirds();
    gen::registerWeapons();
    gen::registerUi();
    gen::registerScenes();
    gen::registerWords(data);
    if (!only.empty()) {
      gen::setOutputRoot(pkg + "/preview");
      int tw = 10, th = 0;
      for (auto& n : only) {
        cairo_surface_t* s = gen::registry().render(n);
        gen::writePicture(n, s);
        tw += cairo_image_surface_get_width(s) + 10;
        th = std::max(th, cairo_image_surface_get_height(s));
      }
      // all of them side by side on a sky-blue strip
      cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th + 20);
      cairo_t* cr = cairo_create(strip);
      cairo_set_source_rgb(cr, 0.55, 0.75, 0.92);
      cairo_paint(cr);
      int x = 10;
      for (auto& n : only) {
        cairo_surface_t* s = gen::registry().render(n);
        cairo_set_source_surface(cr, s, x, 10);
        cairo_paint(cr);
        x += cairo_image_surface_get_width(s) + 10;
      }
      cairo_destroy(cr);
      gen::writePicture("strip.png", strip);
      cairo_surface_destroy(strip);
      return 0;
    }
    gen::setOutputRoot(pkg + "/android");
    gen::writeSheets(data);
    gen::writeFonts(data);
    gen::writeParticlesAndShaders(src);
    if (sound) {
      gen::writeSounds(data, pkg + "/tmp-sound");
      gen::removeStale();
    }
    gen::writeWebIcons(pkg + "/web");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vt_package_gen: %s\n", e.what());
    return 1;
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("vt_package_gen: package written to %s/android in %.1f s\n", pkg.c_str(), s);
  return 0;
}
