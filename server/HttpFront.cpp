/*
 * Accepts TCP connections, collects each HTTP request whole in memory and only then gives it to
 * cpp-httplib, so a slow peer costs a buffer and not a thread. bind makes the listener and the
 * event sets, run starts the request threads and turns its own thread into the reaper, and stop
 * wakes them to finish. An event goes from work to serve, which moves bytes, and on to
 * handleInput, scanRequestHead and answerRequest. One-shot events and the connection's lock keep
 * each connection with one thread at a time. tableLock_ guards the table and the per-address
 * counts; it may be taken while a connection's lock is held, never the reverse.
 */
#include "HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vtlb {
namespace {

using Clock = std::chrono::steady_clock;

// These two values share the event's 64-bit field with the connection ids, so no connection may be
// numbered 0 or 1.
constexpr std::uint64_t kListenId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::size_t kReadChunk = 16 * 1024;
// After an answer that closes the connection, what the peer still sends is read and dropped for
// this long (at most kDrainBytes), so that the answer is not lost to a reset.
constexpr int kDrainMs = 1000;
constexpr std::size_t kDrainBytes = 256 * 1024;
constexpr int kReapIntervalMs = 50;
constexpr long kTurnedAwayLogSeconds = 10;
// Request threads per event set: one set for all of them would have every thread wait on the
// kernel's lock of that set for each request.
constexpr int kThreadsPerEventSet = 8;

// The steady clock keeps deadlines right when the wall clock is set.
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}
std::int64_t afterMs(int ms) { return nowNs() + static_cast<std::int64_t>(ms) * 1000000; }

// The casts matter: std::tolower is undefined for a negative char, which a header byte above 0x7F
// can be.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

HeadScan refused(int status, const char* reason) {
  HeadScan scan;
  scan.result = HeadScan::Result::Refused;
  scan.status = status;
  scan.reason = reason;
  return scan;
}

const char* statusText(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// The length counts the added newline: "too many connections" has 20 characters and is announced
// as 21.
std::string closingAnswer(int status, const std::string& reason) {
  const std::string body = reason + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The numeric address and port of a socket address.
void describe(const sockaddr_storage& address, std::string* host, int* port) {
  // For a family other than IPv4 or IPv6 the host becomes empty and the port keeps the caller's
  // value.
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    *port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    *port = ntohs(v6.sin6_port);
  }
  *host = text;
}

// Removes every header line called `name` from the head (the first `headBytes` bytes).
void eraseHeader(std::string* request, std::size_t headBytes, std::string_view name) {
  // Relies on a head that scanRequestHead accepted: the request line and every header line end in
  // CRLF, so the finds below succeed.
  std::size_t line = request->find("\r\n") + 2;
  // headBytes - 2 is where the blank line starts. With a 16-byte request line and a 22-byte Expect
  // line, headBytes is 40; after the erase it is 18 and the loop ends at 16.
  while (line < headBytes - 2) {
    const std::size_t end = request->find("\r\n", line);
    const std::string_view text = std::string_view(*request).substr(line, end - line);
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && equalsNoCase(text.substr(0, colon), name)) {
      // The next header line slides into this position, so `line` stays where it is.
      request->erase(line, end + 2 - line);
      headBytes -= end + 2 - line;
    } else {
      line = end + 2;
    }
  }
}

}  // namespace

// Keeps no state between calls: handleInput runs it again over the whole buffer after more bytes
// arrive. Until the blank line is there the answer is a default HeadScan; after that it is either
// a refusal or the exact sizes of head and body.
HeadScan scanRequestHead(std::string_view bytes, const FrontLimits& limits) {
  const std::size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    // Checked before the end of the head is seen too, or a peer that never sends the blank line
    // could go on filling the buffer.
    if (bytes.size() > limits.maxHeaderBytes) return refused(431, "request head too large");
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    if (lines > limits.maxHeaderLines) return refused(431, "too many header lines");
    return HeadScan{};
  }
  HeadScan scan;
  scan.headBytes = end + 4;
  if (scan.headBytes > limits.maxHeaderBytes) return refused(431, "request head too large");

  // Keeps the CRLF of the last header line but not the blank line, so every line in `rest` has an
  // end to find.
  std::string_view rest = bytes.substr(0, end + 2);
  const std::size_t firstEnd = rest.find("\r\n");
  if (firstEnd == 0) return refused(400, "empty request line");
  rest.remove_prefix(firstEnd + 2);
  std::size_t lines = 0;
  bool haveLength = false;
  std::uint64_t length = 0;
  while (!rest.empty()) {
    const std::size_t lineEnd = rest.find("\r\n");
    const std::string_view line = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 2);
    if (++lines > limits.maxHeaderLines) return refused(431, "too many header lines");
    if (line.empty() || line.front() == ' ' || line.front() == '\t') return refused(400, "folded header line");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return refused(400, "header line without a name");
    const std::string_view name = line.substr(0, colon);
    // "Content-Length : 5" would not match the name below; its body would count as empty and its
    // five bytes be read as the next request.
    for (char c : name) {
      if (c == ' ' || c == '\t') return refused(400, "white space in a header name");
    }
    const std::string_view value = trim(line.substr(colon + 1));
    if (equalsNoCase(name, "Content-Length")) {
      // One value or a list of equal ones ("5, 5"), in every Content-Length header.
      std::string_view items = value;
      // For "5, 5" the first round stores 5, the second trims " 5", finds it equal and stops for
      // want of a comma. A trailing comma leaves an empty item and is refused.
      for (;;) {
        const std::size_t comma = items.find(',');
        const std::string_view item = trim(items.substr(0, comma));
        // Eighteen digits stay below 10^18, so the sum below cannot overflow 64 bits.
        if (item.empty() || item.size() > 18) return refused(400, "bad Content-Length");
        std::uint64_t number = 0;
        for (char c : item) {
          if (c < '0' || c > '9') return refused(400, "bad Content-Length");
          number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // Two different lengths would leave it open where this request ends and the next begins.
        if (haveLength && number != length) return refused(400, "conflicting Content-Length headers");
        haveLength = true;
        length = number;
        if (comma == std::string_view::npos) break;
        items.remove_prefix(comma + 1);
      }
    } else if (equalsNoCase(name, "Transfer-Encoding")) {
      // The end of a body is found by its length alone here, so chunked bodies cannot be taken.
      return refused(411, "send the body with a Content-Length");
    } else if (equalsNoCase(name, "Expect")) {
      scan.expectContinue = equalsNoCase(value, "100-continue");
    }
  }
  // Tested after all headers and before anything waits for the body; a request without
  // Content-Length has a length of 0.
  if (length > limits.maxBodyBytes) return refused(413, "request body too large");
  scan.result = HeadScan::Result::Complete;
  scan.bodyBytes = static_cast<std::size_t>(length);
  return scan;
}

// Idle waits for the first byte of a request, Head and Body for the rest of it. Writing has an
// answer the socket did not take at once. Draining comes after the sending side is shut, when
// input is only dropped.
enum class Phase { Idle, Head, Body, Writing, Draining };

// Shared between the table and the thread at work on it, so the object outlives its removal from
// the table until that thread lets go.
struct FrontServer::Connection {
  std::uint64_t id = 0;
  int fd = -1;
  int eventSet = -1;  // the epoll set it waits in
  std::string peer;
  int peerPort = 0;
  std::string local;
  int localPort = 0;
  // Held by the thread that serves the connection; the reaper only tries it.
  std::mutex lock;
  bool closed = false;
  Phase phase = Phase::Idle;
  // Atomic because the reaper first reads it under tableLock_ alone, while the serving thread may
  // be changing it.
  std::atomic<std::int64_t> deadline{0};
  // Bytes received but not yet answered; they can run on into the peer's next request.
  std::string in;
  std::string out;
  std::size_t outSent = 0;
  std::size_t drained = 0;
  bool closeAfterWrite = false;
  // The head is scanned again after each read, so this keeps the interim answer to one per
  // request.
  bool continueSent = false;
};

namespace {

// One whole request as cpp-httplib reads it, from memory; the answer is collected for the front
// to write.
class BufferedStream : public httplib::Stream {
 public:
  // Takes over the request but only refers to the output and both address strings, so the
  // connection must outlive the stream.
  BufferedStream(std::string request, std::string* out, int fd, const std::string& peer, int peerPort,
                 const std::string& local, int localPort)
      : request_(std::move(request)),
        out_(out),
        fd_(fd),
        peer_(peer),
        peerPort_(peerPort),
        local_(local),
        localPort_(localPort) {}
  bool is_readable() const override { return at_ < request_.size(); }
  bool is_writable() const override { return true; }
  // Returns 0 once the request is used up, which the reader takes as the end of the stream.
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, request_.size() - at_);
    std::memcpy(ptr, request_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  // Takes everything at once and never waits for the peer; the front sends the collected bytes
  // afterwards.
  ssize_t write(const char* ptr, size_t size) override {
    out_->append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }

 private:
  std::string request_;
  std::size_t at_ = 0;
  std::string* out_;
  int fd_;
  const std::string& peer_;
  int peerPort_;
  const std::string& local_;
  int localPort_;
};

}  // namespace

FrontServer::FrontServer(FrontLimits limits) : limits_(limits) {
  // The answers' Keep-Alive header says how long a connection may idle; the count is not cut.
  keep_alive_timeout_sec_ = std::max(1, limits_.idleTimeoutMs / 1000);
  keep_alive_max_count_ = 1000000;
}

// Needs the request threads to be finished; run joins them and empties the table before it
// returns, so usually only the listener, the sets and the wake descriptor are left.
FrontServer::~FrontServer() {
  for (auto& entry : connections_) {
    if (!entry.second->closed) ::close(entry.second->fd);
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  for (const int set : eventSets_) ::close(set);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Returns the port really bound, which differs from the argument when that is 0, or -1 with
// `error` filled. It must succeed before run is called.
int FrontServer::bind(const std::string& host, int port, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); code != 0) {
    *error = "cannot resolve " + host + ": " + gai_strerror(code);
    return -1;
  }
  int fd = -1;
  std::string why = "no address";
  // Tries the resolved addresses in turn and stays with the first one that can be bound and
  // listened on.
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
    fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    // A quick rebind only: no SO_REUSEPORT, so a second server cannot take half of the requests.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, at->ai_addr, at->ai_addrlen) != 0 || ::listen(fd, limits_.backlog) != 0) {
      // Read before the close below, which may overwrite errno.
      why = std::strerror(errno);
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    *error = "cannot listen on " + host + ":" + service + ": " + why;
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  std::string ignored;
  int boundPort = 0;
  describe(bound, &ignored, &boundPort);

  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // 20 threads give 2 sets; fewer than 8 still give one.
  const int sets = std::max(1, limits_.threads / kThreadsPerEventSet);
  for (int i = 0; i < sets && wakeFd_ >= 0; ++i) {
    const int set = epoll_create1(EPOLL_CLOEXEC);
    if (set < 0) break;
    eventSets_.push_back(set);
    epoll_event wakeEvent{EPOLLIN, {}};  // stays readable once written: wakes every thread
    wakeEvent.data.u64 = kWakeId;
    epoll_ctl(set, EPOLL_CTL_ADD, wakeFd_, &wakeEvent);
  }
  // The sets and the wake descriptor made so far stay in their members for the destructor to
  // close.
  if (wakeFd_ < 0 || static_cast<int>(eventSets_.size()) < sets) {
    *error = std::string("cannot make the event sets: ") + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  listenFd_ = fd;
  // One-shot, so a single thread accepts at a time, until acceptAll arms the listener again. The
  // listener waits in the first set only, which the first thread always serves.
  epoll_event listenEvent{EPOLLIN | EPOLLONESHOT, {}};
  listenEvent.data.u64 = kListenId;
  epoll_ctl(eventSets_.front(), EPOLL_CTL_ADD, listenFd_, &listenEvent);
  return boundPort;
}

// Blocks until stop is called; false means that nothing was bound.
bool FrontServer::run() {
  if (listenFd_ < 0) return false;
  std::vector<std::thread> threads;
  for (int i = 0; i < std::max(1, limits_.threads); ++i) {
    // Threads are dealt out in turn. There are never more sets than threads, so no set is left
    // without one.
    const int set = eventSets_[static_cast<std::size_t>(i) % eventSets_.size()];
    threads.emplace_back([this, set] { work(set); });
  }
  reap();
  // Descriptors are closed only after every thread has ended, so none of them can still be using
  // one.
  for (std::thread& thread : threads) thread.join();
  std::lock_guard<std::mutex> lock(tableLock_);
  for (auto& entry : connections_) {
    ::close(entry.second->fd);
    entry.second->closed = true;
  }
  connections_.clear();
  perAddress_.clear();
  return true;
}

void FrontServer::stop() {
  // Set before the wake is written, so that a thread woken by it finds the flag and leaves its
  // loop.
  stopping_ = true;
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) std::perror("vantrel-leaderboard: wake");
  }
}

void FrontServer::work(int eventSet) {
  while (!stopping_) {
    epoll_event event{};
    const int n = epoll_wait(eventSet, &event, 1, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::perror("vantrel-leaderboard: epoll_wait");
      stop();
      return;
    }
    if (n == 0 || event.data.u64 == kWakeId) continue;
    if (event.data.u64 == kListenId) {
      acceptAll();
      continue;
    }
    ConnectionPtr connection;
    {
      std::lock_guard<std::mutex> lock(tableLock_);
      // Looked up by id, not by descriptor: the system reuses descriptor numbers, while ids only
      // count up, so a late event for a closed connection finds nothing. The copied pointer keeps
      // the connection alive once the table is unlocked.
      auto found = connections_.find(event.data.u64);
      if (found != connections_.end()) connection = found->second;
    }
    if (connection) serve(connection);
  }
}

// The reaper: connections past their deadline (which is never restarted by a byte) are answered
// 408 where a request was under way, and closed.
void FrontServer::reap() {
  while (!stopping_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kReapIntervalMs));
    const std::int64_t now = nowNs();
    // Collected first and handled after the table is unlocked, because close takes tableLock_
    // itself and would deadlock here.
    std::vector<ConnectionPtr> due;
    {
      std::lock_guard<std::mutex> lock(tableLock_);
      for (const auto& entry : connections_) {
        if (entry.second->deadline.load(std::memory_order_relaxed) <= now) due.push_back(entry.second);
      }
    }
    for (const ConnectionPtr& connection : due) {
      std::unique_lock<std::mutex> lock(connection->lock, std::try_to_lock);
      if (!lock.owns_lock() || connection->closed) continue;  // being served: its thread sets a new deadline
      // Read again under the connection's lock, since a request thread may have moved the deadline
      // after the table was searched.
      if (connection->deadline.load() > now) continue;
      if (connection->phase == Phase::Head || connection->phase == Phase::Body) {
        const std::string reason = connection->phase == Phase::Head ? "request head not complete in time"
                                                                    : "request body not complete in time";
        logRefusal(*connection, 408, reason);
        const std::string answer = closingAnswer(408, reason);
        // A single attempt that cannot block, as a stuck peer must not hold up the reaper; the
        // connection ends whether or not the answer fits.
        ssize_t ignored = send(connection->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        (void)ignored;
        shutdown(connection->fd, SHUT_WR);
        connection->phase = Phase::Draining;
        connection->in.clear();
        // If the peer has not closed by then, a later pass finds the phase Draining and closes
        // without a second answer.
        connection->deadline = afterMs(kDrainMs);
        arm(*connection, false);
        continue;
      }
      // Idle, Writing and Draining connections get no 408: no request is half read, and one put
      // into a partly sent answer would garble it.
      close(*connection);
    }
  }
}

void FrontServer::acceptAll() {
  // The bound returns the thread to other work during a flood. Connections still queued raise a
  // new event as soon as the listener is armed again below.
  for (int accepted = 0; accepted < 256; ++accepted) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // These concern an interrupted call or a peer that already left, so the next connection in
      // the queue is tried.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) std::perror("vantrel-leaderboard: accept");
      break;
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    describe(address, &connection->peer, &connection->peerPort);
    sockaddr_storage local{};
    length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    describe(local, &connection->local, &connection->localPort);
    bool admitted = false;
    {
      std::lock_guard<std::mutex> lock(tableLock_);
      // The lookup creates a zero count for a new address; the branch below removes it again when
      // the connection is turned away.
      int& fromPeer = perAddress_[connection->peer];
      if (static_cast<int>(connections_.size()) < limits_.maxConnections &&
          fromPeer < limits_.maxConnectionsPerAddress) {
        ++fromPeer;
        connection->id = nextId_++;
        connection->eventSet = eventSets_[connection->id % eventSets_.size()];
        // Set before the connection enters the table: the reaper may look at once, and the initial
        // 0 would count as long past.
        connection->deadline = afterMs(limits_.idleTimeoutMs);
        connections_.emplace(connection->id, connection);
        admitted = true;
      } else if (fromPeer == 0) {
        perAddress_.erase(connection->peer);
      }
    }
    if (!admitted) {
      const std::string answer = closingAnswer(503, "too many connections");
      ssize_t ignored = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      (void)ignored;
      ::close(fd);
      const long total = ++turnedAway_;
      const long now = static_cast<long>(std::time(nullptr));
      long last = lastTurnedAwayLog_.load();
      // The exchange lets one thread alone write the line if several find the interval over; the
      // total covers those turned away in between.
      if (now - last >= kTurnedAwayLogSeconds && lastTurnedAwayLog_.compare_exchange_strong(last, now)) {
        std::fprintf(stderr,
                     "front: %ld connections turned away so far (over the connection limits), the last from %s\n",
                     total, connection->peer.c_str());
      }
      continue;
    }
    int yes = 1;
    // Small answers leave at once instead of waiting for earlier data to be acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The reaper can already reach the connection through the table, and arm may call close, which
    // expects this lock to be held.
    std::lock_guard<std::mutex> lock(connection->lock);
    arm(*connection, false);
  }
  epoll_event listenEvent{EPOLLIN | EPOLLONESHOT, {}};
  listenEvent.data.u64 = kListenId;
  epoll_ctl(eventSets_.front(), EPOLL_CTL_MOD, listenFd_, &listenEvent);
}

// Asks for one more event, after which the set stays silent about this connection until the next
// call. The caller holds the connection's lock and should do nothing more with the connection
// afterwards, as it may have been closed here.
void FrontServer::arm(Connection& connection, bool forWriting) {
  epoll_event event{static_cast<std::uint32_t>((forWriting ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT), {}};
  event.data.u64 = connection.id;
  // Changing the entry is the usual case; it fails for a new connection, which is then added. If
  // both fail no event could ever come, so the connection is closed.
  if (epoll_ctl(connection.eventSet, EPOLL_CTL_MOD, connection.fd, &event) != 0 &&
      epoll_ctl(connection.eventSet, EPOLL_CTL_ADD, connection.fd, &event) != 0) {
    close(connection);
  }
}

// The caller holds the connection's lock but not tableLock_. A second call does nothing, so the
// address is counted down once per connection. Closing the descriptor also takes it out of its
// event set.
void FrontServer::close(Connection& connection) {
  if (connection.closed) return;
  connection.closed = true;
  ::close(connection.fd);
  std::lock_guard<std::mutex> lock(tableLock_);
  connections_.erase(connection.id);
  auto peer = perAddress_.find(connection.peer);
  if (peer != perAddress_.end() && --peer->second <= 0) perAddress_.erase(peer);
}

// False means the connection is broken. True can also mean that the socket is full, so callers
// test whether `out` is empty to learn if everything went.
bool FrontServer::flush(Connection& connection) {
  while (connection.outSent < connection.out.size()) {
    const ssize_t n = send(connection.fd, connection.out.data() + connection.outSent,
                           connection.out.size() - connection.outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      connection.outSent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;
    } else {
      return false;
    }
  }
  connection.out.clear();
  connection.outSent = 0;
  return true;
}

void FrontServer::serve(const ConnectionPtr& shared) {
  Connection& connection = *shared;
  std::lock_guard<std::mutex> lock(connection.lock);
  // The reaper may have closed it between the table lookup and this lock.
  if (connection.closed) return;

  if (connection.phase == Phase::Writing) {
    if (!flush(connection)) return close(connection);
    // The deadline is left alone, so the write timeout covers the whole answer and not each piece
    // of it.
    if (!connection.out.empty()) return arm(connection, true);
    if (connection.closeAfterWrite) {
      shutdown(connection.fd, SHUT_WR);
      connection.phase = Phase::Draining;
      connection.deadline = afterMs(kDrainMs);
      return arm(connection, false);
    }
    // Goes on to read and to handleInput instead of waiting for an event: the next request may
    // already lie in `in`, and no event would announce it.
    connection.phase = Phase::Idle;
    connection.deadline = afterMs(limits_.idleTimeoutMs);
  }

  char chunk[kReadChunk];
  bool peerDone = false;
  // Never more than one request's worth is held, whatever the peer sends.
  const std::size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes + kReadChunk;
  while (connection.phase == Phase::Draining || connection.in.size() < cap) {
    const ssize_t n = recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      if (connection.phase == Phase::Draining) {
        connection.drained += static_cast<std::size_t>(n);
        if (connection.drained > kDrainBytes) return close(connection);
      } else {
        connection.in.append(chunk, static_cast<std::size_t>(n));
      }
      // A short read most likely emptied the socket; if not, the event reports the rest as soon as
      // it is armed again.
      if (static_cast<std::size_t>(n) < sizeof chunk) break;
    } else if (n == 0) {
      // Not closed yet, because a peer may send a whole request and then shut its sending side;
      // handleInput still answers that one.
      peerDone = true;
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else {
      return close(connection);
    }
  }
  if (connection.phase == Phase::Draining) {
    if (peerDone) return close(connection);
    return arm(connection, false);
  }
  handleInput(connection, peerDone);
}

void FrontServer::handleInput(Connection& connection, bool peerDone) {
  // Each round takes one request from the buffer, so requests sent back to back are answered in
  // order. It ends when more bytes are needed, an answer is still going out or the connection is
  // closing.
  for (;;) {
    if (connection.in.empty()) {
      if (peerDone || stopping_) return close(connection);
      connection.phase = Phase::Idle;
      connection.deadline = afterMs(limits_.idleTimeoutMs);
      return arm(connection, false);
    }
    // The header timeout starts with the first bytes of a request. Later bytes find the phase Head
    // and do not extend it.
    if (connection.phase == Phase::Idle) {
      connection.phase = Phase::Head;
      connection.deadline = afterMs(limits_.headerTimeoutMs);
    }
    const HeadScan scan = scanRequestHead(connection.in, limits_);
    if (scan.result == HeadScan::Result::Refused) return refuse(connection, scan.status, scan.reason);
    if (scan.result == HeadScan::Result::NeedMore) {
      if (peerDone) return close(connection);
      return arm(connection, false);
    }
    const std::size_t total = scan.headBytes + scan.bodyBytes;
    if (connection.in.size() < total) {
      // Entered once per request, so the body timeout is not restarted by each piece that arrives.
      if (connection.phase == Phase::Head) {
        connection.phase = Phase::Body;
        connection.deadline = afterMs(limits_.bodyTimeoutMs);
      }
      // The peer may hold its body back until it sees this line. When the body came along with the
      // head, this block is not reached.
      if (scan.expectContinue && !connection.continueSent) {
        connection.continueSent = true;
        connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
        if (!flush(connection)) return close(connection);
      }
      if (peerDone) return close(connection);
      return arm(connection, false);
    }
    // With a head of 60 bytes and a body of 5, 65 bytes are taken out and the 66th starts the next
    // request.
    std::string request = connection.in.substr(0, total);
    connection.in.erase(0, total);
    // Answered here already (or needless, the body being there): cpp-httplib must not answer it.
    if (scan.expectContinue) eraseHeader(&request, scan.headBytes, "Expect");
    connection.continueSent = false;
    answerRequest(connection, std::move(request));
    // Only a connection that is Idle again, its answer fully sent, goes round for the next
    // request.
    if (connection.closed || connection.phase == Phase::Writing || connection.phase == Phase::Draining) return;
  }
}

void FrontServer::answerRequest(Connection& connection, std::string request) {
  bool closeAfter = false;
  {
    BufferedStream stream(std::move(request), &connection.out, connection.fd, connection.peer, connection.peerPort,
                          connection.local, connection.localPort);
    // The handler runs on this thread with the connection's lock held, so the reaper passes the
    // connection over meanwhile, however old its deadline is.
    process_request(stream, stopping_, closeAfter, nullptr);
  }
  closeAfter = closeAfter || stopping_;
  if (!flush(connection)) return close(connection);
  if (!connection.out.empty()) {
    connection.phase = Phase::Writing;
    connection.closeAfterWrite = closeAfter;
    connection.deadline = afterMs(limits_.writeTimeoutMs);
    return arm(connection, true);
  }
  if (closeAfter) {
    // Only the sending side is shut: the peer sees the end of the answer while its remaining input
    // is still read and dropped.
    shutdown(connection.fd, SHUT_WR);
    connection.phase = Phase::Draining;
    connection.deadline = afterMs(kDrainMs);
    return arm(connection, false);
  }
  // handleInput sets the new deadline on its next round, for idling or for the next head.
  connection.phase = Phase::Idle;
}

void FrontServer::refuse(Connection& connection, int status, const std::string& reason) {
  logRefusal(connection, status, reason);
  // What follows a refused head is dropped too, as there is no reliable point where a next request
  // would start.
  connection.in.clear();
  connection.in.shrink_to_fit();
  // Appended, not assigned, since part of an interim 100 answer may still be waiting in `out`.
  connection.out += closingAnswer(status, reason);
  if (!flush(connection)) return close(connection);
  if (!connection.out.empty()) {
    connection.phase = Phase::Writing;
    connection.closeAfterWrite = true;
    connection.deadline = afterMs(limits_.writeTimeoutMs);
    return arm(connection, true);
  }
  shutdown(connection.fd, SHUT_WR);
  connection.phase = Phase::Draining;
  connection.deadline = afterMs(kDrainMs);
  arm(connection, false);
}

void FrontServer::logRefusal(const Connection& connection, int status, const std::string& reason) const {
  // The UTC time takes 20 characters and the closing zero, so 32 is enough.
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s %s - - %d refused: %s\n", when, connection.peer.c_str(), status, reason.c_str());
}

}  // namespace vtlb
