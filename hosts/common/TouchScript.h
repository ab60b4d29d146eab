#pragma once
// A scripted (or recorded) input session for the hosts: one event per line,
//   FRAME down|move|up X Y     a touch, X, Y in design points (origin bottom left)
//   FRAME back                 the Back key
//   FRAME background           the application goes to the background ...
//   FRAME foreground           ... and comes back
//   FRAME scene NAME           a scene change: menu, game or tutorial (through the loading scene)
//   FRAME dt SECONDS           the time step of that frame (a recorded session; others use the host's)
//   0 clock MS                 the wall clock at the start, ms since the epoch (a recorded session)
// Blank lines and lines starting with '#' are skipped; a malformed line is logged and skipped.
// Events of one frame run before that frame, in file order.
//
//   TouchScript script;
//   script.loadFile("taps.txt");
//   for (const TouchEvent& e : script.eventsForFrame(frame)) inject(e);
//
// ScriptWriter writes the same format (the desktop host's --record).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hosts {

struct TouchEvent {
  enum class Kind { Down, Move, Up, Back, Background, Foreground, Scene };
  int frame = 0;
  Kind kind = Kind::Down;
  float x = 0.0f;
  float y = 0.0f;
  std::string scene;  // Kind::Scene
};

class TouchScript {
 public:
  // A script file is refused whole when a line is longer than this (no event line comes near it)...
  static constexpr std::size_t kMaxLineBytes = 4096;
  // ... or when it is larger than this (about a day of recorded frames).
  static constexpr std::size_t kMaxFileBytes = std::size_t{128} << 20;

  // Reads a script file; false (with a log line) when it cannot be read, is a folder or is refused by
  // the limits above; the events are then left as they were. Bad lines are skipped.
  bool loadFile(const std::string& path);
  // Whether loadFile would read the file; false with the reason (naming the file) in *why.
  static bool checkFile(const std::string& path, std::string* why);
  // Parses script text; returns the number of malformed lines skipped.
  int parse(const std::string& text);

  const std::vector<TouchEvent>& events() const { return events_; }
  // Events scheduled for the given frame (1-based, as counted by the hosts), in file order.
  std::vector<TouchEvent> eventsForFrame(int frame) const;
  // The recorded time step of a frame, or fallback when the script gives none.
  float frameTime(int frame, float fallback) const;
  int getLastFrame() const;  // the last frame with an event or a time step (0: none)
  bool hasClock() const { return hasClock_; }
  std::int64_t getClockMs() const { return clockMs_; }

 private:
  std::vector<TouchEvent> events_;  // sorted by frame, stable
  std::vector<float> frameTimes_;   // index = frame; <= 0: none
  bool hasClock_ = false;
  std::int64_t clockMs_ = 0;
};

// Writes a session in the script format, one frame at a time: the events that reach the game before a
// frame, then the frame's time step.
class ScriptWriter {
 public:
  ScriptWriter() = default;
  ~ScriptWriter();
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  // False (with a log line) when the file cannot be written.
  bool open(const std::string& path, std::int64_t clockMs);
  bool isOpen() const { return file_ != nullptr; }
  void event(int frame, const TouchEvent& e);
  void frameTime(int frame, float dt);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

// Writes a script of a player firing: a tap (down, up one frame later) every `every` frames
// before `frames`, walking across the field. False when the file cannot be written.
bool writeFiringScript(const std::string& path, int every, int frames);

}  // namespace hosts
