#include "Loopback.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

#include "StaticSite.h"
#include "TestReceiver.h"

namespace webserve {

Loopback::Loopback(StaticSite& site, TestReceiver* receiver) : server_(std::make_unique<httplib::Server>()) {
  // No SO_REUSEPORT (the library's default): a second server on the same port would take half the
  // requests.
  server_->set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(kMaxPostBytes);
  if (receiver) receiver->install(*server_);
  site.install(*server_);
}

Loopback::~Loopback() { stop(); }

int Loopback::start(int port, std::string* error) {
  int bound = 0;
  if (port == 0) {
    bound = server_->bind_to_any_port("127.0.0.1");
  } else if (server_->bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return 0;
  }
  finished_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    finished_ = true;  // over: stopped, or the socket failed
  });
  // The library's stop() does nothing until its loop runs, so a stop right after the start would be
  // lost and the join below would wait for ever: the start returns once the loop runs.
  while (!server_->is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void Loopback::stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

}  // namespace webserve
