#pragma once
// Starts headless Chromium on one address and ends it again: the browser half of the page tests and
// of the web benchmark. WebGL runs on Chromium's software back end (SwiftShader through ANGLE), the
// window is exactly the page size at one device pixel per CSS pixel, and the profile folder is the
// caller's (two runs on one folder share the page's saved data). --no-sandbox is passed only when
// running as root, where Chromium refuses to start otherwise.
//
//   webserve::Browser browser;
//   webserve::BrowserOptions options{webserve::findChromium(), "profile", 800, 480, url, "chromium.log"};
//   if (!browser.start(options, &error)) ...
//   ... browser.isRunning() ...
//   browser.end();  // a clean close first (the profile is written out), then a kill
#include <sys/types.h>

#include <string>
#include <vector>

namespace webserve {

struct BrowserOptions {
  std::string program;  // the Chromium binary
  std::string profile;  // --user-data-dir
  int width = 800;
  int height = 480;
  std::string url;
  std::string logFile;  // Chromium's standard output and error (its console lines included)
  // The DevTools protocol over two pipes (--remote-debugging-pipe): Browser::devtoolsIn/Out.
  bool devtools = false;
  // Left out: --window-size (an emulated screen sets its own) and the one-pixel density.
  bool emulatedScreen = false;
};

// The Chromium to run: $VT_CHROMIUM when set, else chromium or chromium-browser on the PATH; empty
// when there is none.
std::string findChromium();
// The command line for those options (program first).
std::vector<std::string> browserCommand(const BrowserOptions& options, bool asRoot);
// Percent-encodes everything but letters, digits and "-._~" (for a query value).
std::string urlEncode(const std::string& text);

class Browser {
 public:
  Browser() = default;
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  ~Browser() { end(); }

  bool start(const BrowserOptions& options, std::string* error);
  // False once the browser has exited (its exit is collected).
  bool isRunning();
  // With BrowserOptions::devtools: where to write the protocol's messages and read its answers
  // (NUL-terminated JSON), else -1. The browser owns nothing of them; end() closes them.
  int devtoolsIn() const { return devtoolsIn_; }
  int devtoolsOut() const { return devtoolsOut_; }
  // Asks the browser to close (SIGTERM: it writes its profile out), waits up to graceSeconds, then
  // kills what is left of its process group. Safe to call twice.
  void end(int graceSeconds = 10);

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int devtoolsIn_ = -1;
  int devtoolsOut_ = -1;
};

}  // namespace webserve
