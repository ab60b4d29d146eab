/*
 * Formats each message into one line, hands it to the registered captures and writes it to stderr
 * unless they silence it. One mutex guards the capture list and the captures' contents, so a line
 * is recorded and written as a unit. Failed assertions log through the same path, then are counted
 * while a trap is alive, or abort when NDEBUG is not defined.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

// Never deleted, so logging still works while static objects are being destroyed.
std::mutex& logMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}

std::vector<LogCapture*>& captures() {
  static std::vector<LogCapture*>* c = new std::vector<LogCapture*>();
  return *c;
}

int g_trapDepth = 0;
int g_trapFailures = 0;

}  // namespace

struct LogCapture::State {
  std::vector<std::string> lines;
  bool echo = true;
};

void logv(const char* format, va_list args) {
  char stackBuf[1024];
  va_list copy;
  // The first vsnprintf consumes its argument list, so it gets a copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, copy);
  va_end(copy);
  std::string line;
  if (n < 0) {
    line = format;
  } else if (static_cast<size_t>(n) < sizeof stackBuf) {
    line.assign(stackBuf, static_cast<size_t>(n));
  } else {
    // Room for the terminator vsnprintf writes, cut off again below: n = 1500 needs 1501 bytes. Up
    // to 1023 characters fit the stack buffer.
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&line[0], line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }
  while (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard<std::mutex> lock(logMutex());
  // With no captures the line is echoed; otherwise at least one capture must want the echo.
  bool echo = captures().empty();
  for (LogCapture* c : captures()) {
    // append() and echo() run under the lock held here and must not take it themselves, as
    // std::mutex is not recursive.
    c->append(line);
    if (c->echo()) echo = true;
  }
  if (echo) {
    std::string out = line;
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  }
}

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  logv(format, args);
  va_end(args);
}

LogCapture::LogCapture() : state_(new State()) {
  std::lock_guard<std::mutex> lock(logMutex());
  captures().push_back(this);
}

LogCapture::~LogCapture() {
  {
    // Unregisters under the lock before state_ is deleted, so logv cannot reach a freed state.
    std::lock_guard<std::mutex> lock(logMutex());
    auto& c = captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  delete state_;
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(logMutex());
  return state_->lines;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(logMutex());
  int n = 0;
  for (const auto& l : state_->lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(logMutex());
  state_->lines.clear();
}

void LogCapture::setEcho(bool echo) {
  std::lock_guard<std::mutex> lock(logMutex());
  state_->echo = echo;
}

// Called with the log mutex held.
void LogCapture::append(const std::string& line) { state_->lines.push_back(line); }
bool LogCapture::echo() const { return state_->echo; }

AssertTrap::AssertTrap() {
  ++g_trapDepth;
  g_trapFailures = 0;
}

AssertTrap::~AssertTrap() { --g_trapDepth; }

int AssertTrap::failures() const { return g_trapFailures; }

namespace detail {

void assertFailed(const char* message, const char* function, int line) {
  // Logged before the trap check, so a LogCapture also sees trapped failures.
  log("%s function:%s line:%d", message ? message : "", function ? function : "", line);
  if (g_trapDepth > 0) {
    ++g_trapFailures;
    return;
  }
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace detail

}  // namespace engine
