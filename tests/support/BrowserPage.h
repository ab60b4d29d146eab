#pragma once
// A page of the tests' own in headless Chromium, all on loopback: folders served by an HTTP server in
// the test process (on a free port), Chromium started by the test on one page of it and ended when
// the page is done. What the page writes to its console comes back as lines.
//
//   vttest::BrowserPage page({{"/", folderWithThePage}, {"/sounds/", packageFolder}});
//   std::vector<std::string> lines = page.run("fetch_page.html?server=...", {}, "DONE");
//
// Chromium must be installed (BrowserPage::chromium() is "" otherwise: the caller skips). Nothing
// waits on the clock: the console is read until the page's last line; a bound only stops a broken
// build from hanging.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vttest {

class BrowserPage {
 public:
  // The Chromium binary, or "" when there is none.
  static std::string chromium();

  // Address prefixes ("/", "/sounds/", ...) and the folders served under them.
  using Mounts = std::vector<std::pair<std::string, std::string>>;
  explicit BrowserPage(const Mounts& mounts);
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // "http://127.0.0.1:PORT", the pages' origin; empty when the folder could not be served.
  std::string origin() const;
  // Loads origin() + "/" + page in a fresh headless Chromium with `flags` added, and returns the
  // page's console lines up to and including the first one equal to `lastLine` (all of them when
  // the browser ends first).
  std::vector<std::string> run(const std::string& page, const std::vector<std::string>& flags,
                               const std::string& lastLine) const;

  // How often `line` occurs among `lines`; all of them, one per line (for failure messages).
  static int count(const std::vector<std::string>& lines, const std::string& line);
  static bool has(const std::vector<std::string>& lines, const std::string& line) { return count(lines, line) > 0; }
  static std::string joined(const std::vector<std::string>& lines);

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

}  // namespace vttest
