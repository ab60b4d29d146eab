/*
 * Turns touch script text into a list of events ordered by frame, and writes such text for regular
 * taps. Loading hands the whole file to the parser, which appends to one shared list and sorts it
 * again, so scripts loaded in turn merge. Looking up a frame relies on that order.
 */
#include "hosts/common/TouchScript.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace hosts {

bool TouchScript::loadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    engine::log("touches: cannot read %s", path.c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  parse(ss.str());
  return true;
}

int TouchScript::parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int bad = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Counting '\r' as blank lets empty lines of CRLF files pass without being reported.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    TouchEvent e;
    std::string kind;
    std::string rest;
    // Reading one field too many must fail: "10 down 5 5 9" is rejected whole.
    if (!(fields >> e.frame >> kind >> e.x >> e.y) || (fields >> rest) || e.frame < 0 || !std::isfinite(e.x) ||
        !std::isfinite(e.y) || (kind != "down" && kind != "move" && kind != "up")) {
      engine::log("touches: line %d skipped (expected: FRAME down|move|up X Y): %s", lineNo, line.c_str());
      ++bad;
      continue;
    }
    e.kind = kind == "down" ? TouchEvent::Kind::Down : kind == "move" ? TouchEvent::Kind::Move : TouchEvent::Kind::Up;
    events_.push_back(e);
  }
  // Stability keeps a down before its up when both share a frame.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const TouchEvent& a, const TouchEvent& b) { return a.frame < b.frame; });
  return bad;
}

std::vector<TouchEvent> TouchScript::eventsForFrame(int frame) const {
  auto lo =
      std::lower_bound(events_.begin(), events_.end(), frame, [](const TouchEvent& e, int f) { return e.frame < f; });
  std::vector<TouchEvent> out;
  for (auto it = lo; it != events_.end() && it->frame == frame; ++it) out.push_back(*it);
  return out;
}

bool writeFiringScript(const std::string& path, int every, int frames) {
  std::ofstream out(path);
  if (!out) return false;
  for (int f = every, i = 0; f < frames; f += every, ++i) {
    // The remainders keep x in 150 to 649 and y in 200 to 419: i = 6 gives 582 % 500 = 82, so x is
    // 232.
    const int x = 150 + (i * 97) % 500;
    const int y = 200 + (i * 53) % 220;
    out << f << " down " << x << ' ' << y << '\n' << f + 1 << " up " << x << ' ' << y << '\n';
  }
  return static_cast<bool>(out);
}

}  // namespace hosts
