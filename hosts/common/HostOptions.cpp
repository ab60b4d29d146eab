/*
 * Turns the command line into a HostOptions value and holds the small rules the hosts share: the
 * usage text, the default data folder, and when and where screenshots are written. Parsing fills a
 * local copy and stops at the first bad argument, so the caller's options change only when the
 * whole line is good. Apart from help, an option takes the argument after it as its value, and
 * values with a fixed form are checked as they are read.
 */
#include "hosts/common/HostOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "hosts/common/TouchScript.h"

namespace hosts {

namespace {

// Accepts text only when the whole of it is a decimal number: "12x" leaves end at the x and fails,
// and a number too large for long long fails through errno. On failure *out is untouched.
bool parseInt64(const char* text, std::int64_t* out) {
  if (!text || !*text) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = static_cast<std::int64_t>(v);
  return true;
}

// The range is checked in 64 bits before narrowing; 4294967297 cut down to 32 bits first would
// pass as 1.
bool parseInt(const char* text, int lo, int hi, int* out) {
  std::int64_t v = 0;
  if (!parseInt64(text, &v) || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// "1280x720" is split at the first x into "1280" and "720", each from 1 to 8192. In "1x2x3" the
// second part is "2x3", which is no number, so it fails. *w may already be set when the height is
// refused.
bool parseSize(const char* text, int* w, int* h) {
  const char* x = std::strchr(text, 'x');
  if (!x) x = std::strchr(text, 'X');
  if (!x) return false;
  std::string ws(text, x);
  constexpr int kMaxSide = 8192;
  return parseInt(ws.c_str(), 1, kMaxSide, w) && parseInt(x + 1, 1, kMaxSide, h);
}

// Every option that takes a value (for the message when the last argument lacks its value).
bool isValueOption(const std::string& arg) {
  static const char* const kOptions[] = {"--frames", "--out",  "--shot-every", "--scene",   "--touches", "--lang",
                                         "--clock",  "--data", "--size",       "--package", "--host",    "--fit"};
  for (const char* o : kOptions)
    if (arg == o) return true;
  return false;
}

// The start scenes the game knows (AppDelegate).
bool isStartScene(const std::string& name) {
  for (const char* scene : {"splash", "menu", "game", "tutorial", "leaderboard"}) {
    if (name == scene) return true;
  }
  return false;
}

// stat follows symbolic links, so a link to a folder counts; a path that does not exist does not.
bool isFolder(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error) {
  HostOptions o;
  // error may be null; the result is then only the false.
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Parsing goes on after --help, so a bad argument later in the line still makes the whole
    // parse fail.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    // rfind with position 0 can only match at the start, which makes this a prefix test.
    if (arg.rfind("--", 0) != 0) return fail("unexpected argument '" + arg + "' (see --help)");
    if (i + 1 >= argc) {
      if (!isValueOption(arg)) return fail("unknown option " + arg + " (see --help)");
      return fail("option " + arg + " needs a value (see --help)");
    }
    // The next argument is taken as it stands, even when it looks like an option: "--out --frames"
    // sets the output folder to "--frames".
    const char* value = argv[++i];
    if (arg == "--frames") {
      if (!parseInt(value, 0, 100000000, &o.frames)) return fail("--frames needs a whole number >= 0");
    } else if (arg == "--out") {
      o.outDir = value;
    } else if (arg == "--shot-every") {
      if (!parseInt(value, 0, 100000000, &o.shotEvery)) return fail("--shot-every needs a whole number >= 0");
    } else if (arg == "--scene") {
      if (!isStartScene(value)) {
        return fail(std::string("--scene: no scene \"") + value + "\" (splash, menu, game, tutorial or leaderboard)");
      }
      o.scene = value;
    } else if (arg == "--touches") {
      std::string why;
      // Tests only that the file can be read and keeps the size limits, so a wrong path stops the
      // program here. Lines with bad syntax come to light later, when the script is loaded.
      if (!TouchScript::checkFile(value, &why)) return fail("--touches: " + why);
      o.touchesFile = value;
    } else if (arg == "--record") {
      o.recordFile = value;
    } else if (arg == "--lang") {
      o.lang = value;
      if (o.lang != "zh" && o.lang != "en") return fail("--lang takes zh or en");
    } else if (arg == "--clock") {
      // parseInt64 lets negative numbers through, so the sign is tested here.
      if (!parseInt64(value, &o.clockMs) || o.clockMs < 0) return fail("--clock needs milliseconds since the epoch");
      o.hasClock = true;
    } else if (arg == "--data") {
      o.dataDir = value;
    } else if (arg == "--size") {
      if (!parseSize(value, &o.width, &o.height)) return fail("--size takes WxH, e.g. 1280x720");
    } else if (arg == "--fit") {
      if (!engine::parseResolutionPolicy(value, &o.fit)) return fail("--fit takes keep or exact");
    } else if (arg == "--package") {
      if (!isFolder(value)) return fail(std::string("--package: no such folder ") + value);
      o.packageDir = value;
    } else if (arg == "--host") {
      // The split is at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c".
      // An empty value is allowed, an empty name is not.
      const char* eq = std::strchr(value, '=');
      if (!eq || eq == value) return fail("--host takes NAME=VALUE, e.g. isShowWave=true");
      // Repeated --host options add up in their order, while for the other options with a value
      // the last one wins.
      o.hostAnswers.emplace_back(std::string(value, eq), std::string(eq + 1));
    } else {
      return fail("unknown option " + arg + " (see --help)");
    }
  }
  *out = o;
  return true;
}

// The defaults in this text, such as 800x480, are written by hand and have to follow the initial
// values in HostOptions.
std::string hostUsage(const char* program) {
  std::string s = "Usage: ";
  s += program;
  s += " [options]\n"
       "  --frames N       run N frames, then quit (headless default 600; window: until closed)\n"
       "  --out DIR        write screenshots to DIR/frame-NNNNN.png (always the last frame)\n"
       "  --shot-every K   also write every K-th frame\n"
       "  --scene NAME     start scene: splash (default), menu, game, tutorial, leaderboard\n"
       "  --touches FILE   scripted input, one event per line: FRAME down|move|up X Y (design points),\n"
       "                   FRAME back|background|foreground, FRAME scene menu|game|tutorial, FRAME dt S;\n"
       "                   a file written by --record replays that session frame for frame\n"
       "  --record FILE    window: write every frame's time step and input to FILE (replay headless)\n"
       "  --lang zh|en     language (default: from the locale)\n"
       "  --clock MS       the wall clock starts at MS ms since the epoch and advances with the frames\n"
       "  --data DIR       writable folder for the settings store (default under XDG_DATA_HOME)\n"
       "  --size WxH       window / framebuffer size in pixels (default 800x480)\n"
       "  --fit keep|exact keep the design's proportions, a band beside the picture (default),\n"
       "                   or stretch the design over the whole window\n"
       "  --package DIR    application package folder (default: the build's package)\n"
       "  --host NAME=VAL  answer of a host platform method, e.g. isShowWave=true, getPlayerName=Ada\n"
       "  --help           this text\n";
  return s;
}

// A variable that is set but empty counts as missing. The last fallback is relative, so it depends
// on the folder the program was started in.
std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/vantrel";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/vantrel";
  return "vantrel-data";
}

// Frame 7 in "shots" gives "shots/frame-00007.png". Numbers above 99999 simply get more digits,
// and any int fits the buffer. An empty dir gives a bare file name, relative to the current
// folder.
std::string screenshotPath(const std::string& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", frame);
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// With 10 frames and shotEvery 4, frames 4, 8 and 10 are written. Testing shotEvery first keeps
// the default 0 out of the modulo.
bool isScreenshotFrame(int frame, int frames, int shotEvery) {
  if (frame == frames) return true;
  return shotEvery > 0 && frame % shotEvery == 0;
}

}  // namespace hosts
