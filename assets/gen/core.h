#pragma once
// Core of the package generator: the picture registry, rendering, file output and the
// small drawing toolkit every art module uses.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gen {

// ---------------------------------------------------------------- colours
struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};
Col hex(unsigned rgb, double a = 1.0);
Col mix(Col a, Col b, double t);
Col lighten(Col c, double t);  // towards white
Col darken(Col c, double t);   // towards black
void setCol(cairo_t* cr, Col c);

// ---------------------------------------------------------------- pictures
using DrawFn = std::function<void(cairo_t*, int w, int h)>;
struct Picture {
  int w = 0, h = 0;
  DrawFn draw;
  // Written as a PNG of 256 colours (dithered) instead of full colour: for the few pictures a
  // player's browser must fetch before the first frame, where a third of the bytes is worth it.
  bool palette = false;
};

// Every picture of the package is registered under its file or frame name.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();
  void add(const std::string& name, int w, int h, DrawFn fn);
  // Marks a registered picture to be written with a palette (Picture::palette).
  void setPalette(const std::string& name);
  bool has(const std::string& name) const { return pics_.count(name) != 0; }
  const Picture& get(const std::string& name) const;
  std::vector<std::string> names() const;
  // Renders (once, cached, thread-safe) the picture to an ARGB surface of its size.
  cairo_surface_t* render(const std::string& name);

 private:
  std::map<std::string, Picture> pics_;
  std::mutex mutex_;
  std::map<std::string, cairo_surface_t*> cache_;
  std::map<std::string, std::unique_ptr<std::once_flag>> once_;
};
Registry& registry();

// ---------------------------------------------------------------- output
void setOutputRoot(const std::string& root);
const std::string& outputRoot();
void writeBytes(const std::string& rel, const std::vector<uint8_t>& bytes);
void writeText(const std::string& rel, const std::string& text);
// Removes files under the output root that this run did not write (left from older data).
void removeStale();
std::vector<uint8_t> pngBytes(cairo_surface_t* s);
// The picture as a PNG of at most 256 colours (ffmpeg's palettegen and paletteuse, Floyd-Steinberg
// dithering; the same bytes on every run); name labels errors.
std::vector<uint8_t> palettePngBytes(cairo_surface_t* s, const std::string& name);
// Writes a picture; ".vantrel1" names are written as scrambled PNG, ".vantrel2" as
// scrambled JPEG is not produced by this generator. A registered picture marked for a palette
// is written as palettePngBytes.
void writePicture(const std::string& rel, cairo_surface_t* s);
// Runs a program (looked up on the PATH) with a fixed argument list, no shell; throws naming
// `what` unless it exits with status 0.
void runProgram(const std::vector<std::string>& args, const std::string& what);
// Runs jobs on a few threads.
void parallel(const std::vector<std::function<void()>>& jobs, int threads = 0);

// ---------------------------------------------------------------- shapes
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points, double rot = -1.5707963);
// Vertical linear gradient from top colour to bottom colour over [y0, y1].
cairo_pattern_t* vgrad(double y0, double y1, Col top, Col bottom);
cairo_pattern_t* rgrad(double cx, double cy, double r, Col inner, Col outer);
// Fills the current path with a pattern (destroying it) and strokes it, keeping the path
// for neither.
void fillStroke(cairo_t* cr, cairo_pattern_t* fill, Col stroke, double lw);
void fillStrokeCol(cairo_t* cr, Col fill, Col stroke, double lw);
// Glossy highlight across the top half of a rounded box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.45);

// ---------------------------------------------------------------- text
enum class Font { Sans, SansBold, MonoBold, Cjk };
cairo_font_face_t* fontFace(Font f);
// Picks the CJK face for text holding non-ASCII characters.
Font fontFor(const std::string& utf8, Font latin);
struct TextSize {
  double w = 0, h = 0, ascent = 0;
};
TextSize measure(const std::string& utf8, Font f, double size);
// Draws text centred on (cx, cy) with an outline of width ow (0: none) and an optional
// vertical gradient fill; embolden > 0 thickens the strokes by that much on each side (for the
// CJK face, which has no bold cut).
void text(cairo_t* cr, const std::string& utf8, Font f, double size, double cx, double cy, Col fillTop, Col fillBottom,
          Col outline, double ow, bool shadow = true, double embolden = 0);
// Largest size <= size for which the text fits maxW.
double fitSize(const std::string& utf8, Font f, double size, double maxW);

// ---------------------------------------------------------------- modules
void registerBirds();
void registerWeapons();
void registerUi();
void registerScenes();
void registerWords(const std::string& dataDir);
void writeFonts(const std::string& dataDir);
void writeSounds(const std::string& dataDir, const std::string& tmpDir);
void writeSheets(const std::string& dataDir);
void writeParticlesAndShaders(const std::string& srcDir);
// The browser page's icons, icon-N.png for N of 48, 72, 96, 144, 192 and 512, into folder.
void writeWebIcons(const std::string& folder);

// Reads a data file, dropping comments (#) and blank lines.
std::vector<std::string> readLines(const std::string& path);
std::vector<std::string> splitWs(const std::string& line);
std::vector<std::string> splitBar(const std::string& line);
std::string trim(const std::string& s);

}  // namespace gen
