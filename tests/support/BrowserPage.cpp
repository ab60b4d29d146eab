/*
 * Serves local folders over HTTP from a background thread and opens a page from them in headless
 * Chromium, collecting what the page writes to its console. The server lives as long as the
 * object, while each run starts its own browser with its own profile. Console lines are picked out
 * of the browser's log on its error stream until the awaited last line comes, the stream ends or
 * the log falls silent. If the server could not be set up, the origin is empty and a run returns
 * no lines.
 */
#include "tests/support/BrowserPage.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vttest {
namespace {

// Bound on the silence between two console lines: only a broken build ever reaches it.
constexpr int kSilenceBoundMs = 60000;

// The text of a console line in Chromium's log ("...:INFO:CONSOLE:12] "text", source: URL (12)").
bool consoleText(const std::string& line, std::string* text) {
  const std::size_t tag = line.find(":CONSOLE");
  if (tag == std::string::npos) return false;
  const std::size_t open = line.find("] \"", tag);
  // Searched from the end, so a message that itself contains this marker is kept whole.
  const std::size_t close = line.rfind("\", source: ");
  // The text starts three characters after the bracket. An empty message has close equal to open +
  // 3 and is accepted as an empty text.
  if (open == std::string::npos || close == std::string::npos || close < open + 3) return false;
  *text = line.substr(open + 3, close - open - 3);
  return true;
}

}  // namespace

// The thread is started only once a port is bound, so a joinable thread means a server that was
// set up.
struct BrowserPage::Server {
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

std::string BrowserPage::chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

BrowserPage::BrowserPage(const Mounts& mounts) : server_(std::make_unique<Server>()) {
  for (const auto& [prefix, folder] : mounts)
    if (!server_->http.set_mount_point(prefix, folder)) return;
  // Browsers compile WebAssembly while it streams in only if it is served with this type.
  server_->http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  // Bound here and not on the thread, so the port is known when the constructor returns.
  server_->port = server_->http.bind_to_any_port("127.0.0.1");
  if (server_->port <= 0) return;
  server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
}

BrowserPage::~BrowserPage() {
  if (!server_->thread.joinable()) return;
  server_->http.stop();
  // A std::thread destroyed while still joinable ends the program.
  server_->thread.join();
}

int BrowserPage::count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string BrowserPage::joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string BrowserPage::origin() const {
  return server_->port > 0 ? "http://127.0.0.1:" + std::to_string(server_->port) : "";
}

// The result includes the awaited last line if it came, so a caller can tell a finished run from
// one cut short by its presence.
std::vector<std::string> BrowserPage::run(const std::string& page, const std::vector<std::string>& flags,
                                          const std::string& lastLine) const {
  std::vector<std::string> lines;
  const std::string binary = chromium();
  if (binary.empty() || origin().empty()) return lines;
  // A fresh profile per run, removed afterwards.
  std::string profile = "/tmp/vt-chromium-XXXXXX";
  // Replaces the X characters in place, so profile holds the real folder name from here on.
  if (!mkdtemp(profile.data())) return lines;
  std::vector<std::string> argv = {binary,
                                   "--headless=new",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile,
                                   "--enable-logging=stderr",
                                   "--v=0"};
  // Chromium refuses to start as root with its sandbox on.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), flags.begin(), flags.end());
  argv.push_back(origin() + "/" + page);
  // Everything the child needs is made before fork: the server thread may hold the allocator's lock.
  std::vector<char*> args;
  // These pointers lead into argv's strings, so argv must not change from here on.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    std::filesystem::remove_all(profile);
    return lines;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // the browser and its helper processes end together below
    dup2(fds[1], STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(args[0], args.data());
    // Leaves without running the exit handlers copied from the parent. The pipe then closes, and
    // the parent ends its loop with no lines.
    _exit(127);
  }
  // While the parent held this end open, reading would never report the end of the stream.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    std::filesystem::remove_all(profile);
    return lines;
  }
  setpgid(pid, pid);  // as the child does, whichever runs first
  std::string seen;
  bool done = false;
  while (!done) {
    pollfd p{fds[0], POLLIN, 0};
    // The wait starts anew after each chunk, so it limits silence and not the length of the whole
    // run.
    if (poll(&p, 1, kSilenceBoundMs) <= 0) break;
    char chunk[4096];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    seen.append(chunk, static_cast<std::size_t>(n));
    std::size_t at;
    // A chunk may hold several lines or part of one; an unfinished line stays in seen until its
    // end arrives.
    while (!done && (at = seen.find('\n')) != std::string::npos) {
      std::string text;
      if (consoleText(seen.substr(0, at), &text)) {
        lines.push_back(text);
        done = text == lastLine;
      }
      seen.erase(0, at + 1);
    }
  }
  close(fds[0]);
  // A negative number signals the whole process group, helper processes included.
  kill(-pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ignored;
  // This overload reports an error instead of throwing, so a folder that cannot be removed does
  // not lose the collected lines.
  std::filesystem::remove_all(profile, ignored);
  return lines;
}

}  // namespace vttest
