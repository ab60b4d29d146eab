#pragma once
// The DevTools protocol of a Chromium started with BrowserOptions::devtools: commands to the
// browser or to one page (a session), their answers, and the events the browser sends meanwhile.
// Messages are JSON, one after the other on two pipes, each ended by a NUL.
//
//   webserve::DevTools tools(browser.devtoolsIn(), browser.devtoolsOut());
//   std::string page = tools.attachToPage(&error);
//   tools.call("Emulation.setCPUThrottlingRate", {{"rate", 4}}, page);
//   tools.call("Page.navigate", {{"url", url}}, page);
//   nlohmann::json v = tools.evaluate("document.title", page);
//
// Every wait is bounded (the time-out of the call); a browser that goes away fails the call.
#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace webserve {

class DevTools {
 public:
  using Json = nlohmann::json;

  DevTools(int in, int out) : in_(in), out_(out) {}

  // Sends one command (to the page of `session`, or the browser when empty) and waits for its
  // answer. The result object, or a null Json with *error set (the protocol's message, a time-out,
  // the pipe closed).
  Json call(const std::string& method, const Json& params = Json::object(), const std::string& session = "",
            std::string* error = nullptr, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Attaches to the browser's first page; its session id, or "" with *error set.
  std::string attachToPage(std::string* error);
  // Runs a script in the page and gives its value (promises awaited), or null with *error set
  // (also when the script threw).
  Json evaluate(const std::string& script, const std::string& session, std::string* error = nullptr,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Waits for an event named `method` (for the session, when given) that `accept` takes (any
  // when empty); true when it came in time. Events seen meanwhile are kept for later waits.
  bool waitForEvent(const std::string& method, const std::string& session, std::chrono::milliseconds timeout,
                    const std::function<bool(const Json&)>& accept = {}, Json* event = nullptr);
  // Forgets the events kept so far.
  void clearEvents() { events_.clear(); }
  // Reads what the browser sends for up to `time`, dropping its events (so that a browser that
  // reports much, the network's events say, never waits on a full pipe). False once the pipe is
  // closed.
  bool pump(std::chrono::milliseconds time);

 private:
  bool send(const Json& message, std::string* error);
  // Reads one message until the deadline; false on a time-out or a closed pipe (*error set).
  bool receive(std::chrono::steady_clock::time_point deadline, Json* message, std::string* error);

  int in_;
  int out_;
  int nextId_ = 1;
  std::string buffer_;
  std::deque<Json> events_;
};

}  // namespace webserve
