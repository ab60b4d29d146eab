#include "tests/support/LeaderboardServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#ifndef VT_LEADERBOARD_SERVER
#error "VT_LEADERBOARD_SERVER must name the server binary"
#endif

namespace vttest {
namespace {

// Bound on waiting for a child's readiness line: only a broken child ever reaches it.
constexpr int kReadyBoundMs = 20000;

// Starts `argv` with standard output into a pipe (returned in *out) and standard error into
// `errFile` (or /dev/null).
pid_t spawn(const std::vector<std::string>& argv, const std::string& errFile, int* out) {
  // Everything the child needs is made before fork: other threads may hold the allocator's lock.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* errPath = errFile.empty() ? "/dev/null" : errFile.c_str();
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int err = open(errPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return -1;
  }
  *out = pipeFds[0];
  return pid;
}

// Reads from `fd` until a line holding `marker` arrives; that line, or "" at end of output or
// when the bound passes.
std::string readUntil(int fd, const char* marker) {
  std::string seen;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kReadyBoundMs) <= 0) return "";
    char chunk[512];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return "";
    seen.append(chunk, static_cast<std::size_t>(n));
    std::size_t at;
    while ((at = seen.find('\n')) != std::string::npos) {
      std::string line = seen.substr(0, at);
      seen.erase(0, at + 1);
      if (line.find(marker) != std::string::npos) return line;
    }
  }
}

int terminate(pid_t pid) {
  if (pid <= 0) return -1;
  kill(pid, SIGTERM);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TempFolder::TempFolder(const char* tag) {
  std::string pattern = std::string("/tmp/vt-") + tag + "-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  const std::string command = "rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path_.c_str());
}

LeaderboardServerProcess::~LeaderboardServerProcess() { stop(); }

bool LeaderboardServerProcess::start(const std::vector<std::string>& args, const std::string& logFile) {
  stop();  // a process started before is never left behind
  std::vector<std::string> argv = {VT_LEADERBOARD_SERVER, "--listen", "127.0.0.1:0"};
  argv.insert(argv.end(), args.begin(), args.end());
  logFile_ = logFile;
  int out = -1;
  pid_ = spawn(argv, logFile, &out);
  if (pid_ < 0) return false;
  banner_ = readUntil(out, "listening on");
  // Nothing more is read: the server writes only its banner on standard output.
  close(out);
  const std::size_t colon = banner_.find("127.0.0.1:");
  if (colon == std::string::npos) {
    stop();
    return false;
  }
  port_ = std::atoi(banner_.c_str() + colon + std::strlen("127.0.0.1:"));
  return port_ > 0;
}

int LeaderboardServerProcess::stop() {
  const int status = terminate(pid_);
  pid_ = -1;
  return status;
}

long LeaderboardServerProcess::residentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::string LeaderboardServerProcess::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LeaderboardServerProcess::logLines() const {
  std::vector<std::string> lines;
  std::ifstream in(logFile_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

RedisProcess::RedisProcess(const std::string& folder, Persistence persistence)
    : folder_(folder), socket_(folder + "/redis.sock"), persistence_(persistence) {
  ready_ = start();
}

bool RedisProcess::start() {
  std::vector<std::string> argv = {"/usr/bin/redis-server",
                                   "--port",
                                   "0",
                                   "--unixsocket",
                                   socket_,
                                   "--daemonize",
                                   "no",
                                   "--dir",
                                   folder_,
                                   "--save",
                                   ""};
  if (persistence_ == Persistence::AppendOnly) {
    argv.insert(argv.end(), {"--appendonly", "yes", "--appendfsync", "everysec"});
  } else if (persistence_ == Persistence::AppendOnlySyncedAlways) {
    argv.insert(argv.end(), {"--appendonly", "yes", "--appendfsync", "always"});
  } else {
    argv.insert(argv.end(), {"--appendonly", "no"});
  }
  int out = -1;
  pid_ = spawn(argv, "", &out);
  if (pid_ < 0) return false;
  const bool up = !readUntil(out, "ready to accept connections").empty();
  // Redis ignores SIGPIPE, so its later log lines are simply lost once this end is closed.
  close(out);
  return up;
}

void RedisProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  ready_ = false;
}

bool RedisProcess::restart() {
  kill();
  ready_ = start();
  return ready_;
}

RedisProcess::~RedisProcess() { terminate(pid_); }

}  // namespace vttest
