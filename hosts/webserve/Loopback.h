#pragma once
// The one HTTP server of vantrel-web-serve and vantrel-web-run: the page folder (StaticSite), in test
// mode the page's answers (TestReceiver), on 127.0.0.1 only, on a thread of its own.
//
//   webserve::Loopback loopback(site, &receiver);  // receiver may be null: files only
//   int port = loopback.start(0, &error);          // 0: any free port
//   ...
//   loopback.stop();
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace webserve {

class StaticSite;
class TestReceiver;

class Loopback {
 public:
  Loopback(StaticSite& site, TestReceiver* receiver);
  ~Loopback();
  Loopback(const Loopback&) = delete;
  Loopback& operator=(const Loopback&) = delete;

  // The port listened on, or 0 with the reason in error (a port in use, ...).
  int start(int port, std::string* error);
  void stop();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
};

}  // namespace webserve
