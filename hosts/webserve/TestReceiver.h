#pragma once
// What a page under test sends back, written to an out folder the way the headless host writes its
// run: POST /shot?frame=K with a PNG body becomes OUT/frame-KKKKK.png (five digits, frames from 1);
// POST /log appends its lines to OUT/page.log; POST /done ends the run, its one-line body kept as
// the run's summary (a failure when it is "error=TEXT" or the address says ?status=error). A body that is not what its
// route wants gets a 400 and a line in the log; nothing outside OUT is ever written.
//
//   webserve::TestReceiver receiver("out");
//   receiver.install(server);
//   webserve::TestReceiver::Done done;
//   if (receiver.waitDone(std::chrono::seconds(60), &done)) ...
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace webserve {

class TestReceiver {
 public:
  struct Done {
    bool ok = true;       // false when the page reported an error
    std::string summary;  // the body, e.g. "frames=600 elapsed_ms=10012 first_frame_ms=812"
    std::chrono::steady_clock::time_point at;
  };

  // The folder is made when missing.
  explicit TestReceiver(std::string outFolder);
  bool isValid() const { return valid_; }
  const std::string& outFolder() const { return out_; }
  void install(httplib::Server& server);
  // Called with every line the page logs (besides writing it to page.log).
  void onLog(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

  // Waits for /done until the time-out, or until stop() says the browser is gone. True when /done came.
  bool waitDone(std::chrono::milliseconds timeout, Done* done);
  // Wakes a waitDone early (it then answers false unless /done has come).
  void stop();

  // Shots written so far (file names, in the order they came) and the number of lines logged.
  std::vector<std::string> shots() const;
  std::size_t logLines() const;

 private:
  void appendLog(const std::string& text);

  std::string out_;
  bool valid_ = false;
  std::function<void(const std::string&)> sink_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool stopped_ = false;
  Done result_;
  std::vector<std::string> shots_;
  std::size_t logLines_ = 0;
};

// Longest body a page may post: a screenshot of a large canvas.
constexpr std::size_t kMaxPostBytes = 64u << 20;

}  // namespace webserve
