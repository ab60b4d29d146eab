#pragma once
// Logging and assertions.
//
//   engine::log("level: %d", level);           // one whole line on stderr (newline added)
//   ENGINE_DLOG("debug only %d", n);            // compiled out when NDEBUG is defined
//   ENGINE_ASSERT(sprite != nullptr, "Background sprite must be not nil");
//
// log() is thread-safe: each call writes one complete line. Tests capture lines with LogCapture.
// ENGINE_ASSERT logs "<message> function:<function> line:<line>" when the condition fails and
// then aborts in debug builds, unless an AssertTrap is active (tests), which counts instead.
#include <cstdarg>
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// While alive, every logged line is also recorded here (lines without the trailing newline).
// Several captures may be active; each sees the lines logged during its life.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // True when some line contains the text.
  bool contains(const std::string& text) const;
  // Number of lines that contain the text.
  int count(const std::string& text) const;
  void clear();
  // When false (the default is true) captured lines are not echoed to stderr.
  void setEcho(bool echo);

  // internal
  void append(const std::string& line);
  bool echo() const;

 private:
  struct State;
  State* state_;
};

// While alive, a failing ENGINE_ASSERT logs and counts instead of aborting.
class AssertTrap {
 public:
  AssertTrap();
  ~AssertTrap();
  AssertTrap(const AssertTrap&) = delete;
  AssertTrap& operator=(const AssertTrap&) = delete;
  int failures() const;
};

namespace detail {
void assertFailed(const char* message, const char* function, int line);
}

}  // namespace engine

#define ENGINE_LOG(...) ::engine::log(__VA_ARGS__)

#ifdef NDEBUG
#define ENGINE_DLOG(...) \
  do {                   \
  } while (0)
#else
#define ENGINE_DLOG(...) ::engine::log(__VA_ARGS__)
#endif

#define ENGINE_ASSERT(cond, msg)                                            \
  do {                                                                      \
    if (!(cond)) ::engine::detail::assertFailed((msg), __func__, __LINE__); \
  } while (0)
