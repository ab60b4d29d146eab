#pragma once
// The platform bridge of the desktop and headless hosts: there is no Java host, so the answers
// come from the host's own options (--host NAME=VALUE). A method without an answer counts as
// missing, so PlatformHandler uses its fallback; actions ("()V" and friends) are logged and
// counted, and exitGame asks the host to quit.
//
//   DesktopPlatformBackend platform;
//   platform.setAnswer("isShowWave", "true");
//   PlatformHandler::setBackend(&platform);
#include <map>
#include <string>
#include <vector>

#include "platform/PlatformBackend.h"

namespace hosts {

class DesktopPlatformBackend : public PlatformBackend {
 public:
  // Boolean answers accept true/false/1/0/yes/no; anything else counts as missing.
  void setAnswer(const std::string& method, const std::string& value);
  void clearAnswers() { answers_.clear(); }
  // The menu a desktop build can offer: ripples, leaderboard, share, about and more-games
  // buttons on; wall adverts, real-money exchange and switching users off. Later setAnswer
  // calls (the --host options) override any of them.
  void setDesktopDefaults();
  static const std::vector<std::pair<std::string, std::string>>& desktopDefaults();

  bool callBool(const char* method, bool* result) override;
  bool callVoid(const char* method) override;
  bool callVoidInt(const char* method, int arg) override;
  bool callVoidBool(const char* method, bool arg) override;
  bool callString(const char* method, std::string* result) override;
  bool callStringInt(const char* method, int arg, std::string* result) override;

  // True once the game asked to leave (exitGame).
  bool isExitRequested() const { return exitRequested_; }
  // Actions called so far, as "name" or "name(arg)", in order.
  const std::vector<std::string>& getCalls() const { return calls_; }

 private:
  void noteCall(const std::string& call);
  std::map<std::string, std::string> answers_;
  std::vector<std::string> calls_;
  bool exitRequested_ = false;
};

}  // namespace hosts
