#pragma once
// The server's front: its own listening socket and event loop in front of cpp-httplib's request
// handling, so that no client, however slow, idle or large, holds a request thread.
//
//   vtlb::FrontServer server(limits);     // an httplib::Server: install the routes on it
//   vtlb::installRoutes(server, service);
//   int port = server.bind("127.0.0.1", 0, &error);   // the port taken, or -1
//   server.run();                          // until stop() (any thread)
//
// Every connection lives in one of a few epoll sets (one per eight request threads); the request
// threads of a set wait on it together and each takes one ready connection at a time. A thread reads what has arrived
// and goes back to the set unless a whole request (head and body) is there: only then is the request handed to
// cpp-httplib (from memory, never blocking on the client) and the answer written without
// waiting; what the peer does not take at once is written as it drains. So a request thread
// waits only for the store, and thousands of slow or idle connections cost a little memory each.
//
// Bounds (FrontLimits): the head of a request (request line and header lines) has at most
// `maxHeaderBytes` bytes and `maxHeaderLines` lines, else 431; a body has a Content-Length (411
// without, 413 over `maxBodyBytes`, 400 for two different ones); the head must arrive within
// `headerTimeoutMs` of its first byte and the body within `bodyTimeoutMs` of the head, whatever
// the pace of the bytes (408 and the connection closed); a kept-alive connection may idle for
// `idleTimeoutMs`; an answer must drain within `writeTimeoutMs`. At most `maxConnections`
// connections are open and `maxConnectionsPerAddress` from one peer address; one more gets a
// 503 and is closed. A keep-alive connection serves any number of requests.
//
// Refusals are logged like requests (time, peer, method "-", the reason); connections turned away
// over a connection limit are counted in one line at most every 10 s.
#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vtlb {

struct FrontLimits {
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxHeaderLines = 64;
  std::size_t maxBodyBytes = 16 * 1024;
  int headerTimeoutMs = 10000;
  int bodyTimeoutMs = 10000;
  int idleTimeoutMs = 30000;
  int writeTimeoutMs = 10000;
  int maxConnections = 20000;
  int maxConnectionsPerAddress = 256;
  int backlog = 1024;
  int threads = 64;
};

// What the bytes read so far of one request say about it. A plain function of bytes (tests,
// fuzzing).
struct HeadScan {
  enum class Result { NeedMore, Complete, Refused };
  Result result = Result::NeedMore;
  int status = 0;             // Refused: the answer's status (400, 411, 413, 431)
  std::string reason;         // Refused: why, for the answer and the log
  std::size_t headBytes = 0;  // Complete: the head, up to and including its empty line
  std::size_t bodyBytes = 0;  // Complete: the Content-Length (0 without a body)
  bool expectContinue = false;
};
HeadScan scanRequestHead(std::string_view bytes, const FrontLimits& limits);

class FrontServer : public httplib::Server {
 public:
  explicit FrontServer(FrontLimits limits);
  ~FrontServer() override;

  // Binds `host`:`port` (0: a free port) and listens with the limits' backlog; the port, or -1
  // with `error`.
  int bind(const std::string& host, int port, std::string* error);
  // Serves until stop(); the request threads finish the requests they hold.
  bool run();
  void stop();

 private:
  struct Connection;
  using ConnectionPtr = std::shared_ptr<Connection>;

  void work(int eventSet);
  void reap();
  void acceptAll();
  void serve(const ConnectionPtr& connection);
  // Runs the whole requests that have arrived; false when the connection was closed.
  void handleInput(Connection& connection, bool peerDone);
  void answerRequest(Connection& connection, std::string request);
  void refuse(Connection& connection, int status, const std::string& reason);
  // Writes what the peer takes now; false on a write error.
  static bool flush(Connection& connection);
  void arm(Connection& connection, bool forWriting);
  void close(Connection& connection);
  void logRefusal(const Connection& connection, int status, const std::string& reason) const;

  FrontLimits limits_;
  int listenFd_ = -1;
  std::vector<int> eventSets_;  // epoll sets, each waited on by its share of the request threads
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex tableLock_;
  std::unordered_map<std::uint64_t, ConnectionPtr> connections_;
  std::unordered_map<std::string, int> perAddress_;
  std::uint64_t nextId_ = 2;  // 0: the listening socket, 1: the wake-up
  std::atomic<long> turnedAway_{0};
  std::atomic<long> lastTurnedAwayLog_{0};
};

}  // namespace vtlb
