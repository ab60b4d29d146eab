#pragma once
// Real processes for the leaderboard tests, started by the tests themselves on loopback:
//
//   vttest::RedisProcess redis(folder);                     // redis-server on a socket in `folder`
//   vttest::LeaderboardServerProcess server;
//   server.start({"--redis", redis.address()}, folder);     // vantrel-leaderboard on a free port
//   httplib::Client http("127.0.0.1", server.port());
//   int status = server.stop();                             // SIGTERM, then the exit status
//
// Ports are never fixed: the server takes a free one (--listen 127.0.0.1:0) and says which on its
// first output line; Redis listens only on a socket file in the test's folder. Readiness is read
// from each process's output, never waited for by the clock (the read has a generous bound so that
// a broken build fails instead of hanging).
#include <sys/types.h>

#include <string>
#include <vector>

namespace vttest {

// A temporary folder (removed by the destructor unless keep() was called).
class TempFolder {
 public:
  explicit TempFolder(const char* tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }  // no trailing '/'
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class LeaderboardServerProcess {
 public:
  LeaderboardServerProcess() = default;
  ~LeaderboardServerProcess();
  LeaderboardServerProcess(const LeaderboardServerProcess&) = delete;
  LeaderboardServerProcess& operator=(const LeaderboardServerProcess&) = delete;

  // Starts build/bin/vantrel-leaderboard --listen 127.0.0.1:0 plus `args`, its log (standard
  // error) going to `logFile`. True once it listens. One still running from an earlier start is
  // stopped first.
  bool start(const std::vector<std::string>& args, const std::string& logFile);
  // SIGTERM and wait; the exit status (-1 when it died by a signal or was not running).
  int stop();
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Resident memory of the process in KiB (VmRSS), -1 when it cannot be read.
  long residentKiB() const;
  // "http://127.0.0.1:PORT"
  std::string base() const;
  // The lines the server has logged so far.
  std::vector<std::string> logLines() const;
  // The first output line ("vantrel-leaderboard listening on ...").
  const std::string& banner() const { return banner_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logFile_;
  std::string banner_;
};

class RedisProcess {
 public:
  // AppendOnly: an append-only file synced every second, in `folder` (what the server asks for);
  // AppendOnlySyncedAlways: the file written and synced before Redis answers a write;
  // Nothing: no file at all, which the server refuses without --redis-volatile.
  enum class Persistence { AppendOnly, AppendOnlySyncedAlways, Nothing };
  // Starts redis-server with no TCP port and a socket in `folder`.
  explicit RedisProcess(const std::string& folder, Persistence persistence = Persistence::AppendOnly);
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;
  bool ready() const { return ready_; }
  // SIGKILL, as a crash would have it (nothing written at the end).
  void kill();
  // Starts it again on the same folder and files; true once it accepts connections.
  bool restart();
  // "unix:/folder/redis.sock", the form vantrel-leaderboard --redis takes.
  std::string address() const { return "unix:" + socket_; }

 private:
  bool start();
  pid_t pid_ = -1;
  std::string folder_;
  std::string socket_;
  Persistence persistence_;
  bool ready_ = false;
};

}  // namespace vttest
