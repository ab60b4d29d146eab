/*
 * Draws named pictures with cairo and writes them, along with text and other bytes, as files under
 * one output root. Drawing functions are first added to the registry; render turns each into a
 * surface that stays cached, and writePicture encodes a surface as PNG and hands it to writeBytes.
 * Each file that writeBytes completes is noted in a shared set, which removeStale uses at the end
 * to delete what the run did not produce. Registration and setOutputRoot must be finished before
 * worker threads start, because the picture map and the root are read without a lock.
 */
#include "core.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/render/Scramble.h"

namespace gen {

// Takes 0xRRGGBB: hex(0xFF8000) gives r 1.0, g 128/255 = 0.502 and b 0.
Col hex(unsigned rgb, double a) {
  return Col{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
// t is not clamped, and alpha is blended like the colours: 0.2 to 0.6 at t = 0.25 gives 0.3.
Col mix(Col a, Col b, double t) {
  return Col{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white end carries c's own alpha, so mixing changes the colour but not the opacity.
Col lighten(Col c, double t) { return mix(c, Col{1, 1, 1, c.a}, t); }
Col darken(Col c, double t) { return mix(c, Col{0, 0, 0, c.a}, t); }
void setCol(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// ---------------------------------------------------------------- registry
Registry::~Registry() {
  for (auto& kv : cache_) cairo_surface_destroy(kv.second);
}

void Registry::add(const std::string& name, int w, int h, DrawFn fn) {
  if (w <= 0 || h <= 0) throw std::runtime_error("picture with empty size: " + name);
  // A second add under the same name replaces the picture and resets its palette mark, so
  // setPalette has to come after add.
  pics_[name] = Picture{w, h, std::move(fn)};
  // A once_flag can be neither copied nor moved, hence the pointer.
  once_[name] = std::make_unique<std::once_flag>();
}

void Registry::setPalette(const std::string& name) {
  auto it = pics_.find(name);
  if (it == pics_.end()) throw std::runtime_error("no picture named " + name);
  it->second.palette = true;
}

const Picture& Registry::get(const std::string& name) const {
  auto it = pics_.find(name);
  if (it == pics_.end()) throw std::runtime_error("no picture named " + name);
  return it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& p : pics_) out.push_back(p.first);
  return out;
}

// The registry keeps ownership of the surface, so callers must not destroy it. Threads asking for
// the same picture wait for one drawing, while different pictures are drawn side by side. If the
// drawing function throws, the flag stays unset and the next call tries again.
cairo_surface_t* Registry::render(const std::string& name) {
  const Picture& pic = get(name);
  std::once_flag* flag = once_.at(name).get();
  std::call_once(*flag, [&] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.w, pic.h);
    cairo_t* cr = cairo_create(s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Drawn without holding mutex_, so a drawing function may itself render another picture;
    // rendering its own name would wait on itself for ever.
    pic.draw(cr, pic.w, pic.h);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::lock_guard<std::mutex> lock(mutex_);
    cache_[name] = s;
  });
  // The lock is needed even for a picture that is ready, as another thread may be inserting into
  // the map.
  std::lock_guard<std::mutex> lock(mutex_);
  return cache_.at(name);
}

Registry& registry() {
  static Registry r;
  return r;
}

// ---------------------------------------------------------------- output
static std::string g_root;
static std::mutex g_writtenMutex;
// Holds full paths as writeBytes spells them. removeStale compares plain strings, so "out/a.png"
// and "out/./a.png" would count as different files.
static std::set<std::string> g_written;
void setOutputRoot(const std::string& root) { g_root = root; }
const std::string& outputRoot() { return g_root; }

// Makes the parent folders only: "out/shaders/x.vsh" creates "out" and "out/shaders". Starting at
// 1 skips the slash of an absolute path. Results of mkdir are ignored because the folder usually
// exists; a real failure shows when the file is opened.
static void mkdirs(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

void writeBytes(const std::string& rel, const std::vector<uint8_t>& bytes) {
  std::string full = g_root + "/" + rel;
  mkdirs(full);
  // The temporary file lies in the same folder, so the rename stays on one file system and swaps
  // the finished file in at one stroke. The inner block closes the stream, and so flushes it,
  // before that.
  std::string tmp = full + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    if (!f) throw std::runtime_error("cannot write " + full);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  if (std::rename(tmp.c_str(), full.c_str()) != 0) throw std::runtime_error("cannot rename " + tmp);
  std::lock_guard<std::mutex> lock(g_writtenMutex);
  g_written.insert(full);
}

// Called by nftw for each entry. Folders and symbolic links are left alone, since only FTW_F is
// removed. It reads g_written without locking because removeStale already holds the mutex;
// returning 0 keeps the walk going.
static int removeIfStale(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_F && !g_written.count(path)) {
    std::remove(path);
    std::printf("vt_package_gen: removed stale %s\n", path);
  }
  return 0;
}

// Call it only after all writing is done: a file not yet recorded, even a ".tmp" about to be
// renamed, would be deleted. The 16 limits how many folders the walk keeps open at once.
void removeStale() {
  std::lock_guard<std::mutex> lock(g_writtenMutex);
  nftw(g_root.c_str(), removeIfStale, 16, FTW_PHYS);
}

void writeText(const std::string& rel, const std::string& text) {
  writeBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

// Cairo delivers the PNG in several pieces, so each is appended to the vector behind closure.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* v = static_cast<std::vector<uint8_t>*>(closure);
  v->insert(v->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> pngBytes(cairo_surface_t* s) {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(s, appendBytes, &out);
  return out;
}

// args must hold at least the program name. The argument array is built before the fork, so the
// child has nothing to allocate, which matters when other threads are running.
void runProgram(const std::vector<std::string>& args, const std::string& what) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + args.front() + " for " + what);
  if (pid == 0) {
    // Returns only if the program could not be started. _exit then ends the child without flushing
    // output buffers copied from the parent, and 127 makes the parent throw.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; only then is it repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args.front() + " failed for " + what);
}

std::vector<uint8_t> palettePngBytes(cairo_surface_t* s, const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vt-palette-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, giving each call its own folder, so parallel calls do
  // not share in.png and out.png.
  if (!mkdtemp(&folder[0])) throw std::runtime_error("cannot make a temporary folder for " + name);
  const std::string in = folder + "/in.png", out = folder + "/out.png";
  std::vector<uint8_t> bytes;
  // Errors are held here until the temporary files are gone, and thrown after that.
  std::string failure;
  try {
    const std::vector<uint8_t> full = pngBytes(s);
    // The unnamed stream is closed at the end of this statement, so the picture is complete on
    // disk before ffmpeg opens it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(full.size()));
    // The picture is split in two: one copy yields the palette, the other is redrawn with it.
    runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", in, "-filter_complex",
                "split[a][b];[a]palettegen=max_colors=256:stats_mode=full[p];[b][p]paletteuse=dither=floyd_steinberg",
                "-pix_fmt", "pal8", "-f", "image2", out},
               name);
    std::ifstream result(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    if (bytes.empty()) failure = "ffmpeg wrote no palette picture for " + name;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  // rmdir removes only an empty folder, so both files have to go first.
  rmdir(folder.c_str());
  if (!failure.empty()) throw std::runtime_error(failure);
  return bytes;
}

void writePicture(const std::string& rel, cairo_surface_t* s) {
  // has is asked first because get throws on unknown names, and rel need not be a registered
  // picture.
  const bool palette = registry().has(rel) && registry().get(rel).palette;
  std::vector<uint8_t> bytes = palette ? palettePngBytes(s, rel) : pngBytes(s);
  // The suffix is 9 characters long; the size test also keeps rel.size() - 9 from wrapping round
  // on shorter names. Scrambling works on the encoded PNG, not on the pixels.
  if (rel.size() > 9 && rel.compare(rel.size() - 9, 9, ".vantrel1") == 0) {
    engine::scrambleBytes(bytes.data(), bytes.size());
  }
  writeBytes(rel, bytes);
}

void parallel(const std::vector<std::function<void()>>& jobs, int threads) {
  // hardware_concurrency may report 0, which ends up as 2 threads; 6 cores give 6 and 16 give 8.
  if (threads <= 0) threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  std::mutex errMutex;
  std::string firstError;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        // The atomic counter hands every index to exactly one thread, whichever is free next, so
        // jobs must not depend on each other's order.
        size_t i = next++;
        if (i >= jobs.size()) return;
        try {
          jobs[i]();
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(errMutex);
          // Keeps the first error recorded; the remaining jobs still run, and the caller gets the
          // error after all threads have joined.
          if (firstError.empty()) firstError = e.what();
        }
      }
    });
  }
  for (auto& t : pool) t.join();
  if (!firstError.empty()) throw std::runtime_error(firstError);
}

// ---------------------------------------------------------------- shapes
void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side: a 100 x 20 box asked for 30 gets 10, which makes
  // round ends.
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path cairo would draw a line from the previous point to the first arc. The
  // straight sides come from cairo joining one arc to the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A scale of zero would put the cairo context into a lasting error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path survives the restore but the scaling does not, so a later stroke has an even width
  // all round.
  cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate: 5 points make 10 corners, 36 degrees apart. With the
    // default rot the first tip points up, as y grows downwards.
    double a = rot + i * M_PI / points;
    double r = (i % 2 == 0) ? r1 : r2;
    if (i == 0)
      cairo_move_to(cr, cx + r * cos(a), cy + r * sin(a));
    else
      cairo_line_to(cr, cx + r * cos(a), cy + r * sin(a));
  }
  cairo_close_path(cr);
}

// The caller owns the returned pattern and either destroys it or passes it to fillStroke, which
// does.
cairo_pattern_t* vgrad(double y0, double y1, Col top, Col bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  return p;
}

cairo_pattern_t* rgrad(double cx, double cy, double r, Col inner, Col outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  return p;
}

void fillStroke(cairo_t* cr, cairo_pattern_t* fill, Col stroke, double lw) {
  cairo_set_source(cr, fill);
  // Cairo's context holds its own reference to the source, so the pattern lives on until the fill
  // is done.
  cairo_pattern_destroy(fill);
  if (lw > 0) {
    cairo_fill_preserve(cr);
    setCol(cr, stroke);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void fillStrokeCol(cairo_t* cr, Col fill, Col stroke, double lw) {
  setCol(cr, fill);
  if (lw > 0) {
    cairo_fill_preserve(cr);
    setCol(cr, stroke);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  cairo_save(cr);
  // For a 200 x 100 box at the origin the highlight starts at (12, 6) and is 176 wide and 42 high.
  // Its gradient runs on to y = 50, so it has nearly faded at the lower edge.
  rrect(cr, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.42, r * 0.8);
  fillStroke(cr, vgrad(y, y + h * 0.5, Col{1, 1, 1, alpha}, Col{1, 1, 1, 0.02}), Col{}, 0);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- text
static FT_Library g_ft = nullptr;
// Guards the FreeType start-up, the opening of faces and the map, since pictures are drawn on
// several threads.
static std::mutex g_fontMutex;
// Each face is opened once and kept for the run; callers borrow it and must not destroy it.
static std::map<int, cairo_font_face_t*> g_faces;

cairo_font_face_t* fontFace(Font f) {
  std::lock_guard<std::mutex> lock(g_fontMutex);
  auto it = g_faces.find(static_cast<int>(f));
  if (it != g_faces.end()) return it->second;
  if (!g_ft && FT_Init_FreeType(&g_ft) != 0) throw std::runtime_error("FreeType does not start");
  const char* path = nullptr;
  switch (f) {
    case Font::Sans:
      path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
      break;
    case Font::SansBold:
      path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
      break;
    case Font::MonoBold:
      path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
      break;
    case Font::Cjk:
      path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
      break;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(g_ft, path, 0, &face) != 0) throw std::runtime_error(std::string("missing font ") + path);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  g_faces[static_cast<int>(f)] = cf;
  return cf;
}

Font fontFor(const std::string& utf8, Font latin) {
  // In UTF-8 every byte of a non-ASCII character is 0x80 or more, so a single such character moves
  // the whole string to the CJK face.
  for (unsigned char c : utf8)
    if (c >= 0x80) return Font::Cjk;
  return latin;
}

static void prepFont(cairo_t* cr, Font f, double size) {
  cairo_set_font_face(cr, fontFace(f));
  cairo_set_font_size(cr, size);
}

TextSize measure(const std::string& utf8, Font f, double size) {
  // The tiny surface exists only to get a context for measuring; nothing is drawn on it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  prepFont(cr, f, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8.c_str(), &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  // The width is the advance, including side spacing. The height comes from the font, so it is
  // equal for all strings of one face and size.
  return TextSize{te.x_advance, fe.ascent + fe.descent, fe.ascent};
}

double fitSize(const std::string& utf8, Font f, double size, double maxW) {
  double w = measure(utf8, f, size).w;
  // Width is taken as proportional to size: 300 wide at size 40 with maxW 240 gives 32. Empty text
  // has width 0 and keeps its size, which also avoids dividing by zero.
  if (w <= maxW || w <= 0) return size;
  return size * maxW / w;
}

void text(cairo_t* cr, const std::string& utf8, Font f, double size, double cx, double cy, Col fillTop, Col fillBottom,
          Col outline, double ow, bool shadow, double embolden) {
  cairo_save(cr);
  prepFont(cr, f, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8.c_str(), &te);
  // Centres the visible ink rather than the advance or the baseline. With x_bearing 2, width 40
  // and cx 100, x is 78 and the ink spans 80 to 120.
  double x = cx - (te.x_bearing + te.width / 2);
  double y = cy - (te.y_bearing + te.height / 2);
  cairo_new_path(cr);
  if (shadow) {
    cairo_move_to(cr, x + size * 0.04, y + size * 0.07);
    cairo_text_path(cr, utf8.c_str());
    setCol(cr, Col{0, 0, 0, 0.35});
    if (ow > 0) {
      // A stroke is centred on the glyph's edge, so twice ow is needed to reach ow outwards.
      cairo_set_line_width(cr, ow * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  // Filling the shadow used up the path, so the glyphs are laid out again at the true position.
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8.c_str());
  if (ow > 0) {
    setCol(cr, outline);
    // Leaves room for the thickened fill painted over it: ow 3 and embolden 1 reach 4 outwards,
    // the fill covers 1 of that, and 3 stay visible.
    cairo_set_line_width(cr, (ow + embolden) * 2);
    cairo_stroke_preserve(cr);
  }
  cairo_pattern_t* p = vgrad(y + te.y_bearing, y + te.y_bearing + te.height, fillTop, fillBottom);
  cairo_set_source(cr, p);
  if (embolden > 0) {
    // Heavier strokes for a face without a bold cut: the fill spreads by `embolden` all round.
    cairo_set_line_width(cr, embolden * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  // Filled after the outline, so that it covers the half of the stroke lying inside the glyphs.
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- data files
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(f, line)) {
    std::string t = trim(line);
    // Trimming comes first, so an indented # also starts a comment; a # later in the line is kept
    // as data.
    if (t.empty() || t[0] == '#') continue;
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> splitWs(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Empty fields are kept, so positions stay fixed: "a | | b" gives "a", "" and "b", and an empty
// line gives one empty field. splitWs, in contrast, treats a run of blanks as one separator.
std::vector<std::string> splitBar(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = line.find('|', start);
    out.push_back(trim(line.substr(start, p == std::string::npos ? std::string::npos : p - start)));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace gen
