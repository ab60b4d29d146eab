#pragma once
// A leaderboard server that misbehaves on purpose, on a free loopback port, for the client's
// failure paths:
//
//   vttest::FaultServer server(vttest::FaultServer::Mode::Trickle);
//   addresses.download = server.base() + "/leaderboard/top?rid=%s&count=%d&uid=%s";
//
// Modes: Refuse (the port is closed again at once: connections are refused), Silent (listens,
// never accepts), Hold (reads the request and answers nothing until release(), then a good
// ranking), Trickle (a 200 header promising a long body, then one byte every 0.2 s), Garbage
// (bytes that are not HTTP), TruncatedJson (a complete 200 whose JSON body is cut off), Oversize
// (a 200 with a valid JSON body of 20000 bytes), ServerError (HTTP 500 with a good ranking body),
// Good (a 200 with a ranking of `goodRows` rows), UploadUnanswered (a POST is read and never
// answered, its connection left open; any other request gets a good ranking). Its own thread serves one connection at a
// time; the destructor ends everything.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vttest {

class FaultServer {
 public:
  enum class Mode {
    Refuse,
    Silent,
    Hold,
    Trickle,
    Garbage,
    TruncatedJson,
    Oversize,
    ServerError,
    Good,
    UploadUnanswered
  };

  explicit FaultServer(Mode mode, int goodRows = 5);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Hold: answer the held and every later request with a good ranking.
  void release();
  // Requests read so far.
  int requests() const { return requests_; }
  // Blocks until `count` requests have been read or `seconds` pass; true when they have.
  bool waitForRequests(int count, double seconds);

  // A ranking reply body with `rows` rows and an own line.
  static std::string rankingBody(int rows);
  static const char* modeName(Mode mode);

 private:
  void serve();
  // True when the connection is to be left open (unanswered).
  bool handle(int connection);
  // Waits up to `ms` for the stop or release signal; true when stopping.
  bool pause(int ms);

  Mode mode_;
  int goodRows_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> released_{false};
  std::atomic<int> requests_{0};
  std::mutex requestLock_;
  std::condition_variable requestSeen_;
  std::vector<int> unanswered_;
  std::thread thread_;
};

}  // namespace vttest
