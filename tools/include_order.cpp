// Checks that every include of Classes/ and engine/ follows the order of dependence written in
// an order file (tools/include_order.txt): a file includes its own room or area, or one on a
// lower level of the order; Classes/ may include engine/; engine/ never includes a game header.
// Game files never include SDL, EGL or JNI headers (those belong to the hosts).
//
//   include_order ROOT [ORDER_FILE]     (ORDER_FILE defaults to ROOT/tools/include_order.txt)
//
// Prints one line per fault, "path:line: what is wrong", and exits 1 when there is any; 2 when
// the tree or the order file cannot be read.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Level of each room (Classes/) or area (engine/), 0 at the top.
struct Order {
  std::map<std::string, int> classes;
  std::map<std::string, int> engine;
};

bool readOrder(const fs::path& file, Order* order, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read the order file " + file.string();
    return false;
  }
  int classLevel = 0, engineLevel = 0, lineNumber = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    std::map<std::string, int>* rooms = nullptr;
    int level = 0;
    if (kind == "classes:") {
      rooms = &order->classes;
      level = classLevel++;
    } else if (kind == "engine:") {
      rooms = &order->engine;
      level = engineLevel++;
    } else {
      *error = file.string() + ":" + std::to_string(lineNumber) + ": expected \"classes:\" or \"engine:\"";
      return false;
    }
    std::string room;
    int count = 0;
    while (words >> room) {
      if (!rooms->emplace(room, level).second) {
        *error = file.string() + ":" + std::to_string(lineNumber) + ": " + room + " is named twice";
        return false;
      }
      ++count;
    }
    if (count == 0) {
      *error = file.string() + ":" + std::to_string(lineNumber) + ": a level without rooms";
      return false;
    }
  }
  return true;
}

// The target of an include directive on `line`, with whether it is in quotes; false when the
// line is no include.
bool includeTarget(const std::string& line, std::string* target, bool* quoted) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipSpace();
  if (i >= line.size() || line[i] != '#') return false;
  ++i;
  skipSpace();
  if (line.compare(i, 7, "include") != 0) return false;
  i += 7;
  skipSpace();
  if (i >= line.size()) return false;
  const char open = line[i];
  const char close = open == '"' ? '"' : open == '<' ? '>' : 0;
  if (!close) return false;
  const std::size_t end = line.find(close, i + 1);
  if (end == std::string::npos) return false;
  *target = line.substr(i + 1, end - i - 1);
  *quoted = open == '"';
  return true;
}

std::string firstPart(const std::string& path) { return path.substr(0, path.find('/')); }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// System headers only the hosts may use (GL ES itself is open to nodes that draw their own
// arrays, such as the menu's ripple water).
bool isHostHeader(const std::string& target) {
  return startsWith(target, "SDL") || startsWith(target, "EGL/") || target == "jni.h";
}

struct Checker {
  const Order& order;
  int faults = 0;

  void fault(const std::string& where, int line, const std::string& what) {
    std::cout << where << ":" << line << ": " << what << "\n";
    ++faults;
  }

  static std::string describe(const std::map<std::string, int>& rooms, const std::string& from, const std::string& to) {
    return rooms.at(to) == rooms.at(from) ? "beside it" : "above it";
  }

  // `room` is the room of a file of Classes/ (already known to the order).
  void checkClassesInclude(const std::string& where, int line, const std::string& room, const std::string& target,
                           bool quoted) {
    if (!quoted) {
      if (isHostHeader(target)) fault(where, line, "game code includes the host header <" + target + ">");
      return;
    }
    const std::string to = firstPart(target);
    if (to == "engine" || to == room) return;
    auto it = order.classes.find(to);
    if (it == order.classes.end()) {
      fault(where, line, "includes \"" + target + "\", which is in no room of Classes/");
      return;
    }
    if (it->second <= order.classes.at(room))
      fault(where, line,
            "room " + room + " includes \"" + target + "\" of room " + to + ", " + describe(order.classes, room, to) +
                " in the order");
  }

  // `area` is the area of a file of engine/, empty for files directly in engine/.
  void checkEngineInclude(const std::string& where, int line, const std::string& area, const std::string& target,
                          bool quoted) {
    if (!quoted) return;
    if (firstPart(target) != "engine") {
      fault(where, line, "engine code includes \"" + target + "\", which is not an engine header");
      return;
    }
    const std::string rest = target.substr(target.find('/') + 1);
    if (rest.find('/') == std::string::npos) {
      // engine/engine.h and its like sit above every area.
      if (!area.empty()) fault(where, line, "area " + area + " includes the umbrella header \"" + target + "\"");
      return;
    }
    const std::string to = firstPart(rest);
    if (area.empty() || to == area) return;
    auto it = order.engine.find(to);
    if (it == order.engine.end()) {
      fault(where, line, "includes \"" + target + "\", which is in no area of engine/");
      return;
    }
    if (it->second <= order.engine.at(area))
      fault(where, line,
            "area " + area + " includes \"" + target + "\" of area " + to + ", " + describe(order.engine, area, to) +
                " in the order");
  }

  // Every .h and .cpp under root/top ("Classes" or "engine").
  void checkTree(const fs::path& root, const std::string& top) {
    const fs::path base = root / top;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path& p = it->path();
      if (it->is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp")) files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) checkFile(root, top, file);
  }

  void checkFile(const fs::path& root, const std::string& top, const fs::path& file) {
    const std::string where = fs::relative(file, root).generic_string();
    const fs::path inside = fs::relative(file, root / top);
    const bool direct = inside.parent_path().empty();
    const std::string room = direct ? std::string() : firstPart(inside.generic_string());
    if (top == "Classes") {
      if (direct) {
        fault(where, 1, "game files live in a room (a folder) of Classes/");
        return;
      }
      if (!order.classes.count(room)) {
        fault(where, 1, "room " + room + " is not in the order");
        return;
      }
    } else if (!direct && !order.engine.count(room)) {
      fault(where, 1, "area " + room + " is not in the order");
      return;
    }
    std::ifstream in(file);
    if (!in) {
      fault(where, 1, "cannot be read");
      return;
    }
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::string target;
      bool quoted = false;
      if (!includeTarget(text, &target, &quoted)) continue;
      if (top == "Classes")
        checkClassesInclude(where, line, room, target, quoted);
      else
        checkEngineInclude(where, line, room, target, quoted);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: include_order ROOT [ORDER_FILE]\n";
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path orderFile = argc == 3 ? fs::path(argv[2]) : root / "tools" / "include_order.txt";
  std::error_code ec;
  if (!fs::is_directory(root / "Classes", ec) && !fs::is_directory(root / "engine", ec)) {
    std::cerr << "include_order: " << root << " holds neither Classes/ nor engine/\n";
    return 2;
  }
  Order order;
  std::string error;
  if (!readOrder(orderFile, &order, &error)) {
    std::cerr << "include_order: " << error << "\n";
    return 2;
  }
  Checker checker{order};
  checker.checkTree(root, "Classes");
  checker.checkTree(root, "engine");
  if (checker.faults > 0) {
    std::cout << checker.faults << " include(s) against the order of " << orderFile.generic_string() << "\n";
    return 1;
  }
  return 0;
}
