/*
 * Finds a Chromium binary, builds its command line, and runs it as a child process in a process
 * group of its own. A caller passes the path from findChromium() to start(), which checks it,
 * turns the options into arguments with browserCommand() and forks. After that pid_ and exited_
 * carry the state: isRunning() collects the exit without blocking, and end() relies on it while it
 * waits. A Browser can be started again once end() has run, even if the process went away by
 * itself.
 */
#include "Browser.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace webserve {

namespace {

// The regular-file test matters because folders usually carry the execute bit too and would pass
// access() alone.
bool isExecutable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry, as in "/bin::/usr/bin", is skipped instead of standing for the current
    // folder.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (isExecutable(candidate)) return candidate;
  }
  return {};
}

}  // namespace

std::string findChromium() {
  // A set VT_CHROMIUM is final: if it names nothing executable the result is empty, with no
  // fallback to the usual names. A value with a slash is taken as a path, one without is looked up
  // on the PATH. Set but empty counts as unset.
  if (const char* chosen = std::getenv("VT_CHROMIUM"); chosen && *chosen) {
    if (std::strchr(chosen, '/')) return isExecutable(chosen) ? chosen : std::string();
    return onPath(chosen);
  }
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::string found = onPath(name);
    if (!found.empty()) return found;
  }
  return {};
}

std::vector<std::string> browserCommand(const BrowserOptions& options, bool asRoot) {
  std::vector<std::string> command = {
      options.program,
      "--headless=new",
      "--use-gl=angle",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-gpu-sandbox",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      // A page in a window nobody looks at would otherwise get its frames and timers slowed down.
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      "--autoplay-policy=no-user-gesture-required",
      "--mute-audio",
      "--hide-scrollbars",
      "--enable-logging=stderr",
      "--user-data-dir=" + options.profile,
  };
  if (!options.emulatedScreen) {
    command.push_back("--force-device-scale-factor=1");
    command.push_back("--window-size=" + std::to_string(options.width) + "," + std::to_string(options.height));
  }
  if (options.devtools) command.push_back("--remote-debugging-pipe");
  if (asRoot) command.push_back("--no-sandbox");
  command.push_back(options.url);
  return command;
}

std::string urlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 positive, so both hex lookups stay within 0 to 15. A
  // space (0x20) becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool Browser::start(const BrowserOptions& options, std::string* error) {
  if (pid_ > 0) {
    *error = "the browser is already running";
    return false;
  }
  if (!isExecutable(options.program)) {
    *error = "no browser program " + options.program;
    return false;
  }
  const std::vector<std::string> command = browserCommand(options, geteuid() == 0);
  // These pointers lead into the strings of command, which must stay alive and unchanged until
  // execv().
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int log = open(options.logFile.empty() ? "/dev/null" : options.logFile.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) {
    *error = "cannot write " + options.logFile + ": " + std::strerror(errno);
    return false;
  }
  // The protocol's pipes: the browser reads fd 3 and writes fd 4.
  int toBrowser[2] = {-1, -1}, fromBrowser[2] = {-1, -1};
  if (options.devtools && (pipe2(toBrowser, O_CLOEXEC) != 0 || pipe2(fromBrowser, O_CLOEXEC) != 0)) {
    for (int fd : {toBrowser[0], toBrowser[1], fromBrowser[0], fromBrowser[1]})
      if (fd >= 0) close(fd);
    close(log);
    *error = std::string("cannot make the DevTools pipes: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {toBrowser[0], toBrowser[1], fromBrowser[0], fromBrowser[1]})
      if (fd >= 0) close(fd);
    close(log);
    *error = std::string("cannot start the browser: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // A process group of its own: its helper processes are ended with it. Should we die without
    // ending it (killed by a test's time-out), the kernel ends it for us.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl() took effect, the death signal would never come. The child
    // has then been handed to process 1 and gives up here.
    if (getppid() == 1) _exit(127);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    if (options.devtools) {
      // Moved out of the way first, so that neither lands on the other's number.
      const int in = fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10), out = fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
      // With the reader on 5 and the writer on 3, copying 5 to 3 directly would destroy the
      // writer; hence the detour through numbers from 10 up. dup2() also leaves close-on-exec off,
      // so 3 and 4 survive execv() while the other copies close.
      dup2(in, 3);
      dup2(out, 4);
    }
    // The signal mask is inherited through execv(). If the caller had SIGTERM blocked, the browser
    // would start with it blocked too, and the request in end() would stay pending.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv() fails. start() reports success regardless, so the failure shows up
    // as isRunning() turning false. _exit() skips the exit handlers and buffered output copied
    // from the parent.
    _exit(127);
  }
  close(log);
  if (options.devtools) {
    // The parent drops the browser's ends. If it kept its copy of the writing end, reading
    // devtoolsOut_ would never report the end of the stream after the browser is gone.
    close(toBrowser[0]);
    close(fromBrowser[1]);
    devtoolsIn_ = toBrowser[1];
    devtoolsOut_ = fromBrowser[0];
  }
  setpgid(pid, pid);  // also from here, so the group exists before end() could be called
  pid_ = pid;
  exited_ = false;
  return true;
}

bool Browser::isRunning() {
  if (pid_ <= 0 || exited_) return false;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, WNOHANG);
  // ECHILD means there is no such child left to wait for, which also counts as an exit. Once
  // exited_ is set, waitpid() is not called for this pid again.
  if (r == pid_ || (r < 0 && errno == ECHILD)) exited_ = true;
  return !exited_;
}

void Browser::end(int graceSeconds) {
  if (pid_ <= 0) return;
  if (isRunning()) {
    kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(graceSeconds);
    // isRunning() collects the exit as it polls, so the loop stops within about 50 ms of it. With
    // graceSeconds 0 the kill follows almost at once.
    while (isRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Helpers (GPU, renderer, zygote) still in the group go too.
  kill(-pid_, SIGKILL);
  // Still uncollected after the grace period: the SIGKILL above makes this blocking wait short,
  // and it leaves no zombie behind.
  if (!exited_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
  }
  // Makes a second end() return at once and lets start() accept a new browser.
  pid_ = -1;
  for (int* fd : {&devtoolsIn_, &devtoolsOut_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace webserve
