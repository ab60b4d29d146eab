/*
 * Answers the game's platform calls from a table of texts keyed by method name, and logs and
 * records the calls that return nothing. Questions without an answer return false, while the void
 * calls are always accepted. An exit request only raises a flag here; nothing in these methods
 * ends the process.
 */
#include "hosts/common/DesktopPlatformBackend.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"

namespace hosts {

namespace {
// Kept bounded so a long session does not grow without end.
constexpr std::size_t kMaxRecordedCalls = 1000;
}  // namespace

void DesktopPlatformBackend::setAnswer(const std::string& method, const std::string& value) {
  answers_[method] = value;
}

const std::vector<std::pair<std::string, std::string>>& DesktopPlatformBackend::desktopDefaults() {
  static const std::vector<std::pair<std::string, std::string>> answers = {
      {"isShowWave", "true"},      {"isShowLeaderboard", "true"}, {"isShowShare", "true"},
      {"isShowAboutUs", "true"},   {"isShowMoreGame", "true"},    {"isShowWallAd", "false"},
      {"isShowExchange", "false"}, {"isShowSwitchUser", "false"},
  };
  return answers;
}

void DesktopPlatformBackend::setDesktopDefaults() {
  // Overwrites answers already set for these methods, so a caller's own answers must be set
  // afterwards to win.
  for (const auto& answer : desktopDefaults()) setAnswer(answer.first, answer.second);
}

void DesktopPlatformBackend::noteCall(const std::string& call) {
  engine::log("host: %s", call.c_str());
  // The oldest call is dropped first, so call 1001 pushes out call 1 and the list keeps the latest
  // 1000 in order.
  if (calls_.size() >= kMaxRecordedCalls) calls_.erase(calls_.begin());
  calls_.push_back(call);
}

// The match is exact and case-sensitive: "yes" gives true, but "True" counts as no answer.
// Whenever this returns false, *result is left untouched.
bool DesktopPlatformBackend::callBool(const char* method, bool* result) {
  auto it = answers_.find(method);
  if (it == answers_.end()) return false;
  const std::string& v = it->second;
  if (v == "true" || v == "1" || v == "yes") {
    *result = true;
    return true;
  }
  if (v == "false" || v == "0" || v == "no") {
    *result = false;
    return true;
  }
  return false;
}

bool DesktopPlatformBackend::callVoid(const char* method) {
  noteCall(method);
  if (std::strcmp(method, "exitGame") == 0) exitRequested_ = true;
  return true;
}

bool DesktopPlatformBackend::callVoidInt(const char* method, int arg) {
  // Recorded with its argument, so a method named "vibrate" called with 50 would be noted as
  // "vibrate(50)"; callVoid notes the bare name.
  noteCall(std::string(method) + "(" + std::to_string(arg) + ")");
  return true;
}

bool DesktopPlatformBackend::callVoidBool(const char* method, bool arg) {
  noteCall(std::string(method) + (arg ? "(true)" : "(false)"));
  return true;
}

bool DesktopPlatformBackend::callString(const char* method, std::string* result) {
  auto it = answers_.find(method);
  if (it == answers_.end()) return false;
  *result = it->second;
  return true;
}

bool DesktopPlatformBackend::callStringInt(const char* method, int arg, std::string* result) {
  // An answer for one index ("getGameNameByIndex:2") wins over the general one.
  auto it = answers_.find(std::string(method) + ":" + std::to_string(arg));
  if (it == answers_.end()) it = answers_.find(method);
  if (it == answers_.end()) return false;
  *result = it->second;
  return true;
}

}  // namespace hosts
