/*
 * Runs a loopback HTTP server for tests that answers, or fails to answer, in the way one chosen
 * mode dictates. The constructor binds a port and, for the modes that need it, starts one thread
 * that accepts connections and reads and answers each in turn. The test's thread steers it through
 * two flags and a pipe: a flag is set first, then a byte is written to wake whichever poll is
 * blocking. The destructor stops and joins that thread before closing the descriptors it uses.
 */
#include "tests/support/FaultServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vttest {
namespace {

constexpr int kTrickleGapMs = 200;
constexpr std::size_t kOversizeBytes = 20000;

// Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a client that has hung
// up into an error return instead of a SIGPIPE that would kill the test process; the rest of the
// bytes are then dropped quietly.
void sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string response(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

const char* FaultServer::modeName(Mode mode) {
  switch (mode) {
    case Mode::Refuse:
      return "Refuse";
    case Mode::Silent:
      return "Silent";
    case Mode::Hold:
      return "Hold";
    case Mode::Trickle:
      return "Trickle";
    case Mode::Garbage:
      return "Garbage";
    case Mode::TruncatedJson:
      return "TruncatedJson";
    case Mode::Oversize:
      return "Oversize";
    case Mode::ServerError:
      return "ServerError";
    case Mode::Good:
      return "Good";
    case Mode::UploadUnanswered:
      return "UploadUnanswered";
  }
  return "?";
}

// Scores fall from 1000 so the rows are already in rank order, and avatars wrap at 14: row 15 gets
// score 985 and avatar 1. The player's own entry is the same whatever the number of rows.
std::string FaultServer::rankingBody(int rows) {
  std::string body = "{\"rank\":[";
  for (int i = 0; i < rows; ++i) {
    if (i) body += ",";
    body += "{\"uid\":\"p" + std::to_string(i) + "\",\"nickname\":\"P" + std::to_string(i) +
            "\",\"score\":" + std::to_string(1000 - i) + ",\"info\":\"\",\"avatar\":" + std::to_string(i % 14) + "}";
  }
  body +=
      "],\"myRankInfo\":{\"uid\":\"me\",\"nickname\":\"Me\",\"score\":1,\"info\":\"\",\"avatar\":2,\"rankIndex\":77}}";
  return body;
}

FaultServer::FaultServer(Mode mode, int goodRows) : mode_(mode), goodRows_(goodRows) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reports in network byte order.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  if (mode_ == Mode::Refuse) {
    // Bound and closed again: nothing listens on the port (a later test may take it, but only
    // after this server is gone).
    close(listener_);
    listener_ = -1;
    return;
  }
  listen(listener_, 16);
  if (pipe2(wake_, O_CLOEXEC) != 0) return;
  // Silent listens without a thread: the kernel completes connections from the backlog, but no
  // request is read or answered.
  if (mode_ != Mode::Silent) thread_ = std::thread(&FaultServer::serve, this);
}

FaultServer::~FaultServer() {
  stopping_ = true;
  if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) {
    // The thread also ends at its next pause.
  }
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  // Safe from a race only after the join, since the serving thread appends to this list.
  for (int fd : unanswered_) close(fd);
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

void FaultServer::release() {
  released_ = true;
  if (wake_[1] >= 0 && write(wake_[1], "r", 1) < 0) {
    // Nothing waits.
  }
}

// The count is cumulative since construction and rises once a request is fully read, before its
// reply, so a test can wait here while Hold still withholds the answer.
bool FaultServer::waitForRequests(int count, double seconds) {
  std::unique_lock<std::mutex> lock(requestLock_);
  return requestSeen_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_ >= count; });
}

// Sleeps up to ms milliseconds (-1 means without limit) and returns true when the server is
// stopping. A byte from release() also ends the sleep early, so callers recheck their own
// condition.
bool FaultServer::pause(int ms) {
  pollfd p{wake_[0], POLLIN, 0};
  if (poll(&p, 1, ms) > 0) {
    char c;
    if (read(wake_[0], &c, 1) < 0) c = 0;
  }
  return stopping_;
}

void FaultServer::serve() {
  while (!stopping_) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0) continue;
    if (fds[1].revents) {
      char c;
      if (read(wake_[0], &c, 1) < 0) c = 0;
      continue;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    if (handle(connection)) {
      unanswered_.push_back(connection);
    } else {
      close(connection);
    }
  }
}

// Returns true when the connection must stay open unanswered; the caller then keeps it until
// destruction, and otherwise closes it.
bool FaultServer::handle(int connection) {
  // The request: headers, then as many body bytes as Content-Length says.
  std::string request;
  std::size_t needed = std::string::npos;
  while (!stopping_ && request.size() < needed) {
    pollfd p[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) <= 0) return false;
    if (p[1].revents && pause(0)) return false;
    if (!p[0].revents) continue;
    char chunk[4096];
    const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    request.append(chunk, static_cast<std::size_t>(n));
    const std::size_t end = request.find("\r\n\r\n");
    if (end != std::string::npos && needed == std::string::npos) {
      std::size_t body = 0;
      const char* length = strcasestr(request.c_str(), "Content-Length:");
      if (length) body = std::strtoul(length + 15, nullptr, 10);
      // Until the blank line arrives needed is npos, so reading goes on. With headers ending at
      // offset 120 and Content-Length 30, it becomes 120 + 4 + 30 = 154.
      needed = end + 4 + body;
    }
  }
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    ++requests_;
  }
  requestSeen_.notify_all();

  switch (mode_) {
    case Mode::Hold:
      while (!released_) {
        if (pause(-1)) return false;
      }
      sendAll(connection, response(200, rankingBody(goodRows_)));
      return false;
    case Mode::Trickle:
      sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
      while (!pause(kTrickleGapMs)) sendAll(connection, " ");
      return false;
    case Mode::Garbage: {
      static const char kGarbage[] = "\x16\x03\x01 this is not http at all \xff\xfe\r\n\r\n";
      sendAll(connection, std::string(kGarbage, sizeof kGarbage - 1));
      return false;
    }
    case Mode::TruncatedJson:
      // Content-Length is computed from the cut body, so the HTTP reply is complete and only its
      // JSON is broken; with at least one row it stops inside the first "score" key.
      sendAll(connection, response(200, rankingBody(goodRows_).substr(0, 40)));
      return false;
    case Mode::Oversize: {
      std::string body = "{\"rank\":[],\"pad\":\"";
      body += std::string(kOversizeBytes, 'x');
      body += "\"}";
      sendAll(connection, response(200, body));
      return false;
    }
    case Mode::ServerError:
      sendAll(connection, response(500, rankingBody(goodRows_)));
      return false;
    case Mode::Good:
      sendAll(connection, response(200, rankingBody(goodRows_)));
      return false;
    case Mode::UploadUnanswered:
      if (request.rfind("POST", 0) == 0) return true;
      sendAll(connection, response(200, rankingBody(goodRows_)));
      return false;
    case Mode::Refuse:
    case Mode::Silent:
      return false;
  }
  return false;
}

}  // namespace vttest
