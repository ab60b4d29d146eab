#pragma once
// A scripted sequence of touches for the hosts: one event per line,
//   FRAME down|move|up X Y
// with X, Y in design points (origin bottom left). Blank lines and lines starting with '#' are
// skipped; a malformed line is logged and skipped. Events of one frame keep their file order.
//
//   TouchScript script;
//   script.loadFile("taps.txt");
//   for (const TouchEvent& e : script.eventsForFrame(frame)) inject(e);
#include <string>
#include <vector>

namespace hosts {

struct TouchEvent {
  enum class Kind { Down, Move, Up };
  int frame = 0;
  Kind kind = Kind::Down;
  float x = 0.0f;
  float y = 0.0f;
};

class TouchScript {
 public:
  // Reads a script file; false (with a log line) when it cannot be read. Bad lines are skipped.
  bool loadFile(const std::string& path);
  // Parses script text; returns the number of malformed lines skipped.
  int parse(const std::string& text);

  const std::vector<TouchEvent>& events() const { return events_; }
  // Events scheduled for the given frame (1-based, as counted by the hosts), in file order.
  std::vector<TouchEvent> eventsForFrame(int frame) const;

 private:
  std::vector<TouchEvent> events_;  // sorted by frame, stable
};

// Writes a script of a player firing: a tap (down, up one frame later) every `every` frames
// before `frames`, walking across the field. False when the file cannot be written.
bool writeFiringScript(const std::string& path, int every, int frames);

}  // namespace hosts
