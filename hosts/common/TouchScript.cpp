/*
 * Reads, looks up and writes the line-based input scripts that drive a run. A file passes through
 * readScriptFile, which enforces the size limits, and then parse, which spreads its lines over a
 * sorted event list, a table of time steps indexed by frame, and a start clock. The lookups by
 * frame depend on the sort at the end of parse. ScriptWriter writes the same line forms, so a
 * recorded session can be parsed back.
 */
#include "hosts/common/TouchScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace hosts {

namespace {

// Frames beyond this are refused: a session of more than a day at 60 frames a second is a broken line.
constexpr int kMaxFrame = 60 * 60 * 60 * 24;

// These have to match the names GameHost::switchScene handles; the start scenes splash and
// leaderboard are not among them.
bool isSceneName(const std::string& s) { return s == "menu" || s == "game" || s == "tutorial"; }

// ScriptWriter puts these words into its files, so they have to stay the ones parse accepts.
const char* kindName(TouchEvent::Kind kind) {
  switch (kind) {
    case TouchEvent::Kind::Down:
      return "down";
    case TouchEvent::Kind::Move:
      return "move";
    case TouchEvent::Kind::Up:
      return "up";
    case TouchEvent::Kind::Back:
      return "back";
    case TouchEvent::Kind::Background:
      return "background";
    case TouchEvent::Kind::Foreground:
      return "foreground";
    case TouchEvent::Kind::Scene:
      return "scene";
  }
  return "?";
}

// The whole script file in *text; false with the reason in *why. Reads in pieces and stops at the first
// line or byte over the limits, so that an endless file (/dev/zero, a pipe) costs no more than the limit.
bool readScriptFile(const std::string& path, std::string* text, std::string* why) {
  text->clear();
  struct stat st {};
  // Folders are caught up front because on Linux fopen can open one for reading, and only the read
  // then fails.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *why = path + " is a folder, not an input script";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  // Both counters live outside the read loop because a line can run across two pieces.
  std::size_t line = 1;
  std::size_t lineBytes = 0;
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    for (std::size_t i = 0; i < n && ok; ++i) {
      if (buffer[i] == '\n') {
        ++line;
        lineBytes = 0;
      } else if (++lineBytes > TouchScript::kMaxLineBytes) {
        *why = path + ": line " + std::to_string(line) + " is longer than " +
               std::to_string(TouchScript::kMaxLineBytes) + " bytes; not an input script";
        ok = false;
      }
    }
    if (!ok) break;
    // Tested before the append, so *text never grows past the limit.
    if (text->size() + n > TouchScript::kMaxFileBytes) {
      *why = path + " is larger than " + std::to_string(TouchScript::kMaxFileBytes >> 20) + " MiB; not an input script";
      ok = false;
      break;
    }
    text->append(buffer, n);
    // A short read means either the end of the file or an error, and ferror tells which.
    if (n < sizeof buffer) {
      if (std::ferror(file)) {
        *why = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  // Callers never see the first part of a refused file.
  if (!ok) text->clear();
  return ok;
}

}  // namespace

// On success the reason is empty, so an old message in *why is cleared.
bool TouchScript::checkFile(const std::string& path, std::string* why) {
  std::string text;
  std::string reason;
  const bool ok = readScriptFile(path, &text, &reason);
  if (why) *why = reason;
  return ok;
}

// When the file is refused nothing is parsed, and the events, time steps and clock stay as they
// were.
bool TouchScript::loadFile(const std::string& path) {
  std::string text;
  std::string why;
  if (!readScriptFile(path, &text, &why)) {
    engine::log("touches: %s", why.c_str());
    return false;
  }
  parse(text);
  return true;
}

// Returns the number of lines skipped as bad; blank lines and # comments do not count. One bad
// line does not stop the rest, and new events join those already held.
int TouchScript::parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int bad = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    TouchEvent e;
    std::string kind;
    std::string rest;
    // The upper bound also limits memory, since the time step table grows to the highest frame:
    // 5,184,000 frames of four-byte floats are about 20 MB.
    bool ok = static_cast<bool>(fields >> e.frame >> kind) && e.frame >= 0 && e.frame <= kMaxFrame;
    if (ok && (kind == "down" || kind == "move" || kind == "up")) {
      ok = (fields >> e.x >> e.y) && std::isfinite(e.x) && std::isfinite(e.y);
      e.kind = kind == "down" ? TouchEvent::Kind::Down : kind == "move" ? TouchEvent::Kind::Move : TouchEvent::Kind::Up;
    } else if (ok && kind == "back") {
      e.kind = TouchEvent::Kind::Back;
    } else if (ok && kind == "background") {
      e.kind = TouchEvent::Kind::Background;
    } else if (ok && kind == "foreground") {
      e.kind = TouchEvent::Kind::Foreground;
    } else if (ok && kind == "scene") {
      e.kind = TouchEvent::Kind::Scene;
      ok = (fields >> e.scene) && isSceneName(e.scene);
    } else if (ok && kind == "dt") {
      float dt = 0.f;
      // The test for extra words is made here because a good dt line leaves through continue,
      // before the common test below.
      ok = (fields >> dt) && std::isfinite(dt) && dt >= 0.f && dt <= 10.f && !(fields >> rest);
      if (ok) {
        // Frames without a step of their own hold -1. "3 dt 0.02" on an empty table makes four
        // entries: -1, -1, -1 and 0.02. A later dt for the same frame replaces the earlier one.
        if (frameTimes_.size() <= static_cast<std::size_t>(e.frame)) frameTimes_.resize(e.frame + 1, -1.f);
        frameTimes_[e.frame] = dt;
        continue;
      }
    } else if (ok && kind == "clock") {
      long long ms = 0;
      ok = (fields >> ms) && ms >= 0 && !(fields >> rest);
      if (ok) {
        // The frame number of a clock line has no effect, and the last clock line wins.
        hasClock_ = true;
        clockMs_ = ms;
        continue;
      }
    } else {
      ok = false;
    }
    // Anything after a complete event spoils the line: "5 up 10 20 30" is skipped as a whole.
    if (!ok || (fields >> rest)) {
      engine::log(
          "touches: line %d skipped (expected: FRAME down|move|up X Y, FRAME back|background|foreground, "
          "FRAME scene menu|game|tutorial or FRAME dt SECONDS): %s",
          lineNo, line.c_str());
      ++bad;
      continue;
    }
    events_.push_back(e);
  }
  // The sort must be stable: a down and an up on the same frame have to keep their order in the
  // file.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const TouchEvent& a, const TouchEvent& b) { return a.frame < b.frame; });
  return bad;
}

// A binary search finds the first event of the frame, and the events are copied from there until
// the frame number changes. A frame without events gives an empty list.
std::vector<TouchEvent> TouchScript::eventsForFrame(int frame) const {
  auto lo =
      std::lower_bound(events_.begin(), events_.end(), frame, [](const TouchEvent& e, int f) { return e.frame < f; });
  std::vector<TouchEvent> out;
  for (auto it = lo; it != events_.end() && it->frame == frame; ++it) out.push_back(*it);
  return out;
}

// The fallback covers frames outside the table as well as the -1 entries inside it. A recorded
// step of 0 is a real value and is returned.
float TouchScript::frameTime(int frame, float fallback) const {
  if (frame < 0 || static_cast<std::size_t>(frame) >= frameTimes_.size()) return fallback;
  const float dt = frameTimes_[frame];
  return dt >= 0.f ? dt : fallback;
}

// The later of the last event and the last time step: events up to frame 40 with steps up to 90
// give 90. An empty script gives 0.
int TouchScript::getLastFrame() const {
  int last = events_.empty() ? 0 : events_.back().frame;
  for (int f = static_cast<int>(frameTimes_.size()) - 1; f > last; --f) {
    if (frameTimes_[f] >= 0.f) return f;
  }
  return last;
}

ScriptWriter::~ScriptWriter() { close(); }

// A session still open is closed first. The clock goes in ahead of any event, and the heading
// starts with # so that parse passes over it.
bool ScriptWriter::open(const std::string& path, std::int64_t clockMs) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    engine::log("record: cannot write %s", path.c_str());
    return false;
  }
  std::fprintf(file_, "# a recorded session: replay with vantrel-headless --touches FILE\n0 clock %" PRId64 "\n",
               clockMs);
  return true;
}

// The frame comes from the caller and e.frame is ignored, because GameHost hands its events over
// with frame 0. Without an open file this does nothing.
void ScriptWriter::event(int frame, const TouchEvent& e) {
  if (!file_) return;
  switch (e.kind) {
    case TouchEvent::Kind::Down:
    case TouchEvent::Kind::Move:
    case TouchEvent::Kind::Up:
      // %.9g: a float read back from the text is the same float.
      std::fprintf(file_, "%d %s %.9g %.9g\n", frame, kindName(e.kind), static_cast<double>(e.x),
                   static_cast<double>(e.y));
      break;
    case TouchEvent::Kind::Scene:
      std::fprintf(file_, "%d scene %s\n", frame, e.scene.c_str());
      break;
    // Back, background and foreground have no data beyond their name.
    default:
      std::fprintf(file_, "%d %s\n", frame, kindName(e.kind));
  }
}

void ScriptWriter::frameTime(int frame, float dt) {
  if (file_) std::fprintf(file_, "%d dt %.9g\n", frame, static_cast<double>(dt));
}

// Clearing the pointer lets open, the destructor and the caller all close without closing the file
// twice.
void ScriptWriter::close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}

// Writes one tap every `every` frames, down on one frame and up on the next: with 30 and 100 the
// downs fall on 30, 60 and 90. The points follow from the counter alone, so equal arguments give
// equal files. The first two are 150,200 and 247,253; x stays within 150 to 649 and y within 200
// to 419.
bool writeFiringScript(const std::string& path, int every, int frames) {
  std::ofstream out(path);
  if (!out) return false;
  for (int f = every, i = 0; f < frames; f += every, ++i) {
    const int x = 150 + (i * 97) % 500;
    const int y = 200 + (i * 53) % 220;
    out << f << " down " << x << ' ' << y << '\n' << f + 1 << " up " << x << ' ' << y << '\n';
  }
  return static_cast<bool>(out);
}

}  // namespace hosts
