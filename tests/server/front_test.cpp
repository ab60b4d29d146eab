// The server's front against slow, idle, many and oversized clients, on loopback with raw
// sockets: deadlines that bytes do not restart, bounds on the head, one answer per request on a
// connection kept alive for as long as the client likes, limits per peer address, and a request
// thread pool that such clients cannot fill. Every loop is bounded in count; the figures printed
// are for the eye, not asserted.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "HttpFront.h"
#include "tests/support/LeaderboardServerProcess.h"

namespace {

using vttest::LeaderboardServerProcess;
using vttest::TempFolder;
using Clock = std::chrono::steady_clock;

// Bound on any one wait for the server: reached only when it misbehaves.
constexpr int kAnswerBoundMs = 10000;

// A raw TCP connection from `from` (a 127.x.y.z address) to the server.
class Socket {
 public:
  Socket(int port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close();
      return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) close();
  }
  ~Socket() { close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  bool open() const { return fd_ >= 0; }
  // False once the peer has closed (or reset) the connection.
  bool send(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // One whole answer (head and Content-Length body); "" when the connection ends first or the
  // bound passes. Interim 100 answers are returned on their own.
  std::string answer() {
    for (;;) {
      const std::size_t end = buffer_.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::size_t length = 0;
        const std::size_t at = buffer_.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::strtoul(buffer_.c_str() + at + 16, nullptr, 10);
        if (buffer_.size() >= end + 4 + length) {
          std::string whole = buffer_.substr(0, end + 4 + length);
          buffer_.erase(0, end + 4 + length);
          return whole;
        }
      }
      if (!fill()) return "";
    }
  }
  // True when the server closes the connection (end of stream or reset) within the bound.
  bool closedByPeer() {
    while (fill()) {
    }
    return ended_;
  }
  // The status of an answer text ("HTTP/1.1 431 ..." -> 431), 0 for none.
  static int status(const std::string& answer) { return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0; }

 private:
  bool fill() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kAnswerBoundMs) <= 0) return false;
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

const std::string kTop = "GET /leaderboard/top?rid=corvatine&count=30&uid=u HTTP/1.1\r\nHost: 127.0.0.1\r\n";

std::string uploadRequest(const std::string& uid, int score) {
  const std::string boundary = "b0undary";
  std::string body;
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"rid", "corvatine"},
                                    {"uid", uid},
                                    {"value", "{\"avatar\":1,\"score\":" + std::to_string(score) + "}"}}) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return "POST /leaderboard/update HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
         boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Room for many sockets in this process.
void raiseFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

class FrontTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> options) {
    raiseFileLimit();
    options.insert(options.begin(), {"--sqlite", folder.file("scores.sqlite")});
    ASSERT_TRUE(server.start(options, folder.file("server.log")));
  }
  int port() const { return server.port(); }
  TempFolder folder{"lbfront"};
  LeaderboardServerProcess server;
};

TEST(RequestHead, WhatTheFrontReadsOffTheBytes) {
  vtlb::FrontLimits limits;
  limits.maxHeaderBytes = 1024;
  limits.maxHeaderLines = 8;
  limits.maxBodyBytes = 100;
  using R = vtlb::HeadScan::Result;
  const std::string line = "GET / HTTP/1.1\r\n";
  std::string manyLines = line;
  for (int i = 0; i < 9; ++i) manyLines += "X-" + std::to_string(i) + ": 1\r\n";
  const struct {
    std::string bytes;
    R result;
    int status;
    std::size_t body;
  } cases[] = {
      {line, R::NeedMore, 0, 0},
      {line + "Host: a\r\n\r\n", R::Complete, 0, 0},
      {line + "Content-Length: 5\r\n\r\n", R::Complete, 0, 5},
      {line + "content-length:5\r\nContent-Length: 5\r\n\r\n", R::Complete, 0, 5},  // the same twice
      {line + "Content-Length: 5, 5\r\n\r\n", R::Complete, 0, 5},
      {line + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", R::Refused, 400, 0},
      {line + "Content-Length: 5, 6\r\n\r\n", R::Refused, 400, 0},
      {line + "Content-Length: -1\r\n\r\n", R::Refused, 400, 0},
      {line + "Content-Length: 1e3\r\n\r\n", R::Refused, 400, 0},
      {line + "Content-Length: 99999999999999999999999\r\n\r\n", R::Refused, 400, 0},
      {line + "Content-Length: 101\r\n\r\n", R::Refused, 413, 0},
      {line + "Transfer-Encoding: chunked\r\n\r\n", R::Refused, 411, 0},
      {line + "Host: a\r\n folded\r\n\r\n", R::Refused, 400, 0},
      {line + "No colon\r\n\r\n", R::Refused, 400, 0},
      {line + "Bad name : x\r\n\r\n", R::Refused, 400, 0},
      {manyLines + "\r\n", R::Refused, 431, 0},
      {manyLines, R::Refused, 431, 0},  // not even complete
      {line + "X: " + std::string(1100, 'a'), R::Refused, 431, 0},
      {line + "X: " + std::string(1010, 'a') + "\r\n\r\n", R::Refused, 431, 0},
      {"\r\n\r\n", R::Refused, 400, 0},
  };
  for (const auto& c : cases) {
    const vtlb::HeadScan scan = vtlb::scanRequestHead(c.bytes, limits);
    EXPECT_EQ(scan.result, c.result) << c.bytes.substr(0, 80);
    EXPECT_EQ(scan.status, c.status) << c.bytes.substr(0, 80);
    if (c.result == R::Complete) {
      EXPECT_EQ(scan.bodyBytes, c.body) << c.bytes;
    }
  }
  const auto expect = vtlb::scanRequestHead(line + "Expect: 100-continue\r\nContent-Length: 3\r\n\r\n", limits);
  EXPECT_TRUE(expect.expectContinue);
}

TEST_F(FrontTest, OversizedAndConflictingHeadsAreRefusedAndTheServerServesOn) {
  start({});
  std::string manyLines = kTop;
  for (int i = 0; i < 65; ++i) manyLines += "X-" + std::to_string(i) + ": 1\r\n";
  const struct {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"65 header lines", manyLines + "\r\n", 431},
      {"a 20 KiB header", kTop + "X-Big: " + std::string(20 * 1024, 'a') + "\r\n\r\n", 431},
      {"two different Content-Lengths", kTop + "Content-Length: 0\r\nContent-Length: 4\r\n\r\nabcd", 400},
      {"a chunked body", kTop + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411},
      {"a body over 16 KiB", kTop + "Content-Length: 20000\r\n\r\n", 413},
      {"the same Content-Length twice", kTop + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", 200},
  };
  for (const auto& c : cases) {
    Socket client(port());
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(client.send(c.request)) << c.what;
    const std::string answer = client.answer();
    EXPECT_EQ(Socket::status(answer), c.status) << c.what << ": " << answer.substr(0, 200);
    if (c.status != 200) {
      EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
      EXPECT_TRUE(client.closedByPeer()) << c.what;
    }
  }
  Socket after(port());
  ASSERT_TRUE(after.send(kTop + "\r\n"));
  EXPECT_EQ(Socket::status(after.answer()), 200);
  int refusals = 0;
  for (const std::string& line : server.logLines()) refusals += line.find(" refused: ") != std::string::npos;
  EXPECT_EQ(refusals, 5);
}

// A head or a body sent a byte at a time is cut at its deadline: the bytes do not restart it.
TEST_F(FrontTest, DeadlinesAreNotRestartedByEachByte) {
  start({"--header-timeout", "0.5", "--body-timeout", "0.5"});
  const std::string head = kTop + "X-Slow: 1\r\n\r\n";
  const std::string upload = uploadRequest("slow", 5);
  for (const bool inTheBody : {false, true}) {
    SCOPED_TRACE(inTheBody ? "body" : "head");
    Socket client(port());
    ASSERT_TRUE(client.open());
    const std::string& bytes = inTheBody ? upload : head;
    std::size_t at = 0;
    if (inTheBody) {
      at = bytes.find("\r\n\r\n") + 4;
      ASSERT_TRUE(client.send(bytes.substr(0, at)));
    }
    // One byte every 50 ms: 0.5 s are 10 bytes; 60 would be three seconds.
    int sent = 0;
    for (; sent < 60 && at < bytes.size() - 1; ++sent, ++at) {
      if (!client.send(bytes.substr(at, 1))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string answer = client.answer();
    EXPECT_EQ(Socket::status(answer), 408) << answer;
    EXPECT_LT(sent, 60) << "the deadline moved with the bytes";
  }
}

// Requests on one connection for as long as the client sends them: more than any fixed count,
// and several sent at once are answered in order.
TEST_F(FrontTest, AKeptAliveConnectionIsNotCutAfterAFixedCount) {
  start({});
  Socket client(port());
  ASSERT_TRUE(client.open());
  for (int i = 0; i < 1500; ++i) {
    ASSERT_TRUE(client.send(kTop + "\r\n")) << i;
    const std::string answer = client.answer();
    ASSERT_EQ(Socket::status(answer), 200) << i;
    ASSERT_EQ(answer.find("Connection: close"), std::string::npos) << i;
  }
  ASSERT_TRUE(client.send(uploadRequest("a", 7) + kTop + "\r\n" + uploadRequest("b", 9)));
  EXPECT_EQ(Socket::status(client.answer()), 200);
  const std::string ranking = client.answer();
  EXPECT_EQ(Socket::status(ranking), 200);
  EXPECT_NE(ranking.find("\"score\":7"), std::string::npos) << ranking;
  EXPECT_EQ(Socket::status(client.answer()), 200);
  // A client that waits for "100 Continue" gets it, then the answer.
  const std::string upload = uploadRequest("c", 3);
  const std::size_t headEnd = upload.find("\r\n\r\n");
  ASSERT_TRUE(client.send(upload.substr(0, headEnd) + "\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(Socket::status(client.answer()), 100);
  ASSERT_TRUE(client.send(upload.substr(headEnd + 4)));
  const std::string accepted = client.answer();
  EXPECT_EQ(Socket::status(accepted), 200) << accepted;
  EXPECT_NE(accepted.find("{\"ok\":true}"), std::string::npos) << accepted;
}

TEST_F(FrontTest, ConnectionsPerAddressAreLimited) {
  start({"--connections-per-address", "8"});
  std::vector<std::unique_ptr<Socket>> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(std::make_unique<Socket>(port()));
    ASSERT_TRUE(held.back()->open());
  }
  // The connections are accepted one by one: one request on the last makes sure all are in.
  ASSERT_TRUE(held.back()->send(kTop + "\r\n"));
  ASSERT_EQ(Socket::status(held.back()->answer()), 200);
  Socket ninth(port());
  EXPECT_EQ(Socket::status(ninth.answer()), 503);
  EXPECT_TRUE(ninth.closedByPeer());
  Socket other(port(), "127.0.0.2");
  ASSERT_TRUE(other.send(kTop + "\r\n"));
  EXPECT_EQ(Socket::status(other.answer()), 200);
  // One closed, one more may come.
  held.front().reset();
  std::string answer;
  for (int attempt = 0; attempt < 50 && Socket::status(answer) != 200; ++attempt) {
    Socket again(port());
    if (again.send(kTop + "\r\n")) answer = again.answer();
    if (Socket::status(answer) != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Socket::status(answer), 200);
}

// 256 connections sending their heads a line at a time and 500 idle ones, against four request
// threads: ordinary rankings are still answered, each at once.
TEST_F(FrontTest, SlowAndIdleConnectionsDoNotFillTheRequestThreads) {
  start({"--threads", "4", "--connections-per-address", "2000", "--header-timeout", "60"});
  std::vector<std::unique_ptr<Socket>> slow, idle;
  for (int i = 0; i < 500; ++i) {
    idle.push_back(std::make_unique<Socket>(port(), "127.0.0.3"));
    ASSERT_TRUE(idle.back()->open());
  }
  for (int i = 0; i < 256; ++i) {
    slow.push_back(std::make_unique<Socket>(port(), "127.0.0.2"));
    ASSERT_TRUE(slow.back()->send(kTop));
  }
  httplib::Client http("127.0.0.1", port());
  http.set_read_timeout(5, 0);
  std::vector<double> ms;
  for (int round = 0; round < 10; ++round) {
    for (auto& s : slow) ASSERT_TRUE(s->send("X-Line-" + std::to_string(round) + ": 1\r\n"));
    for (int i = 0; i < 20; ++i) {
      const auto began = Clock::now();
      auto res = http.Get("/leaderboard/top?rid=corvatine&count=30&uid=u");
      ASSERT_TRUE(res) << "round " << round;
      ASSERT_EQ(res->status, 200);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("rankings beside 256 slow heads and 500 idle connections: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  // The slow heads are still being read: each one finished now is answered.
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(slow[i]->send("\r\n"));
    EXPECT_EQ(Socket::status(slow[i]->answer()), 200);
  }
}

// Clients that send many requests and never read the answers: their answers wait in the event
// set (each connection stops being read once its answers back up), not in a request thread.
TEST_F(FrontTest, ClientsThatDoNotReadTheirAnswersHoldNoThread) {
  start({"--threads", "2", "--connections-per-address", "2000", "--upload-limit-address", "0"});
  {
    // 30 rows make each answer about 3 KiB: 1500 of them are more than the socket buffers hold.
    Socket seeder(port());
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(seeder.send(uploadRequest("player-with-a-longer-uid-" + std::to_string(i), 1000 + i)));
      ASSERT_EQ(Socket::status(seeder.answer()), 200);
    }
  }
  std::string many;
  for (int i = 0; i < 1500; ++i) many += kTop + "\r\n";
  std::vector<std::unique_ptr<Socket>> deaf;
  for (int i = 0; i < 16; ++i) {
    deaf.push_back(std::make_unique<Socket>(port(), "127.0.0.2"));
    ASSERT_TRUE(deaf.back()->send(many));
  }
  // The deaf clients' requests already read are still served first, which under a sanitizer on a
  // loaded machine takes seconds; a held thread would keep this request waiting for ever.
  httplib::Client http("127.0.0.1", port());
  http.set_read_timeout(30, 0);
  for (int i = 0; i < 50; ++i) {
    auto res = http.Get("/leaderboard/top?rid=corvatine&count=30&uid=u");
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->status, 200);
  }
  // The first of them, read at last, gets its answers in order.
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(Socket::status(deaf[0]->answer()), 200) << i;
}

// Header bytes by the hundred mebibytes: each connection is refused past the bound and the server
// keeps none of it.
TEST_F(FrontTest, AHeaderFloodLeavesTheMemoryWhereItWas) {
  start({});
  {
    Socket warm(port());
    ASSERT_TRUE(warm.send(kTop + "\r\n"));
    ASSERT_EQ(Socket::status(warm.answer()), 200);
  }
  const long before = server.residentKiB();
  ASSERT_GT(before, 0);
  const std::string line = "X-Flood: " + std::string(1014, 'f') + "\r\n";  // 1 KiB
  std::string block;
  for (int i = 0; i < 64; ++i) block += line;  // 64 KiB
  std::size_t sent = 0;
  int connections = 0;
  int refused = 0;
  for (; sent < (100u << 20) && connections < 4000; ++connections) {
    Socket flood(port());
    ASSERT_TRUE(flood.open());
    if (!flood.send(kTop)) continue;
    for (int i = 0; i < 64 && flood.send(block); ++i) sent += block.size();
    refused += Socket::status(flood.answer()) == 431;
  }
  const long after = server.residentKiB();
  std::printf("header flood: %zu MiB on %d connections, %d answered 431; resident %ld KiB before, %ld KiB after\n",
              sent >> 20, connections, refused, before, after);
  EXPECT_GE(sent, 100u << 20);
  // The answers may be lost to the reset of a connection that kept sending; the log has them all.
  int logged = 0;
  for (const std::string& entry : server.logLines()) logged += entry.find("431 refused: ") != std::string::npos;
  EXPECT_GE(logged, connections / 2);
  // Kept, the flood would be over 100 MiB; a third of it leaves room for the sanitizer build, whose
  // allocator holds freed blocks back for a while.
  EXPECT_LT(after - before, 32 * 1024) << "the flood stayed in memory";
  Socket still(port());
  ASSERT_TRUE(still.send(kTop + "\r\n"));
  EXPECT_EQ(Socket::status(still.answer()), 200);
}

}  // namespace
