/*
 * Speaks the DevTools protocol over a pair of pipe descriptors, matching answers to commands by
 * number. Everything read passes through receive(), which cuts the byte stream into messages and
 * keeps the unfinished rest in buffer_. call() sends a command and reads until its own answer
 * arrives, setting events aside in events_, where waitForEvent() looks before it reads on.
 * attachToPage() and evaluate() are built on call(), and the session id from the former directs
 * later commands to that page.
 */
#include "DevTools.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace webserve {

namespace {

constexpr std::size_t kLongestMessage = 256u << 20;  // a screenshot of a large screen as base64

}  // namespace

bool DevTools::send(const Json& message, std::string* error) {
  std::string text = message.dump();
  // The NUL ends the message. It cannot occur earlier, since dump() escapes control characters
  // inside strings.
  text.push_back('\0');
  std::size_t sent = 0;
  // A pipe may take only part of a large message, so writing goes on from where the last write
  // stopped.
  while (sent < text.size()) {
    const ssize_t n = write(in_, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = std::string("the browser's DevTools pipe is closed: ") + std::strerror(errno);
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool DevTools::receive(std::chrono::steady_clock::time_point deadline, Json* message, std::string* error) {
  for (;;) {
    // The buffer is searched before the clock is checked, so a message that has already arrived is
    // returned even when the deadline has passed.
    const std::size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      const std::string text = buffer_.substr(0, end);
      // One read can bring several messages or part of one. With "{A}", a NUL and "{B" in the
      // buffer, this call returns {A} and "{B" waits for its remainder. Removing the text before
      // parsing keeps a malformed message from being met again.
      buffer_.erase(0, end + 1);
      *message = Json::parse(text, nullptr, false);
      if (message->is_discarded()) {
        if (error) *error = "the browser sent a message that is not JSON";
        return false;
      }
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (error) *error = "no answer from the browser in time";
      return false;
    }
    pollfd p{out_, POLLIN, 0};
    // Waits in slices of at most a second, which also keeps the value within an int. A slice that
    // ends with nothing to read goes back to the deadline check.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      if (error) *error = "the browser closed its DevTools pipe";
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    if (buffer_.size() > kLongestMessage) {
      if (error) *error = "the browser sent an overlong message";
      return false;
    }
  }
}

bool DevTools::pump(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  std::string why;
  for (;;) {
    Json message;
    // The word "closed" in receive()'s error text is what tells a lost pipe from a time-out, so
    // rewording that message changes the result here. A time-out is the normal end and gives true.
    if (!receive(deadline, &message, &why)) return why.find("closed") == std::string::npos;
  }
}

DevTools::Json DevTools::call(const std::string& method, const Json& params, const std::string& session,
                              std::string* error, std::chrono::milliseconds timeout) {
  // Numbers are not reused within one DevTools object. If call 7 times out and its answer comes
  // during call 8, the ids differ and the late answer is skipped.
  const int id = nextId_++;
  Json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) message["sessionId"] = session;
  std::string why;
  if (!send(message, &why)) {
    if (error) *error = method + ": " + why;
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Json answer;
    if (!receive(deadline, &answer, &why)) {
      if (error) *error = method + ": " + why;
      return nullptr;
    }
    // A message without an id is an event, not an answer. It is kept so that a waitForEvent() made
    // after this call can still find it.
    if (!answer.contains("id")) {
      events_.push_back(std::move(answer));
      continue;
    }
    if (answer["id"] != id) continue;  // the answer of a call given up on
    if (answer.contains("error")) {
      if (error) *error = method + ": " + answer["error"].value("message", std::string("failed"));
      return nullptr;
    }
    return answer.value("result", Json::object());
  }
}

std::string DevTools::attachToPage(std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const Json targets = call("Target.getTargets", Json::object(), "", error);
    if (targets.is_null()) return "";
    for (const Json& t : targets.value("targetInfos", Json::array())) {
      if (t.value("type", "") != "page") continue;
      // With flatten, the page's messages travel over the same pipes, marked by a sessionId, which
      // is what call() adds and waitForEvent() compares.
      const Json attached =
          call("Target.attachToTarget", {{"targetId", t.value("targetId", "")}, {"flatten", true}}, "", error);
      if (attached.is_null()) return "";
      return attached.value("sessionId", "");
    }
    usleep(100 * 1000);  // the first page is still being made
  }
  if (error) *error = "the browser shows no page";
  return "";
}

DevTools::Json DevTools::evaluate(const std::string& script, const std::string& session, std::string* error,
                                  std::chrono::milliseconds timeout) {
  const Json result =
      call("Runtime.evaluate", {{"expression", script}, {"awaitPromise", true}, {"returnByValue", true}}, session,
           error, timeout);
  if (result.is_null()) return nullptr;
  // A script that throws still gets a successful protocol answer, so it has to be recognised here
  // and not in call().
  if (result.contains("exceptionDetails")) {
    if (error) {
      const Json& details = result["exceptionDetails"];
      *error = "the page's script threw: " + (details.contains("exception")
                                                  ? details["exception"].value("description", details.value("text", ""))
                                                  : details.value("text", std::string("?")));
    }
    return nullptr;
  }
  // A script that yields undefined has no "value" and gives null as well, but leaves *error
  // untouched.
  return result.contains("result") ? result["result"].value("value", Json()) : Json();
}

bool DevTools::waitForEvent(const std::string& method, const std::string& session, std::chrono::milliseconds timeout,
                            const std::function<bool(const Json&)>& accept, Json* event) {
  auto matches = [&](const Json& e) {
    return e.value("method", "") == method && (session.empty() || e.value("sessionId", "") == session) &&
           (!accept || accept(e));
  };
  // Kept events are tried first, oldest first, so one that arrived during an earlier call() counts
  // at once. The match is removed, and a second wait needs a second event. To wait only for
  // something new, call clearEvents() beforehand.
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (!matches(*it)) continue;
    if (event) *event = *it;
    events_.erase(it);
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Json message;
    if (!receive(deadline, &message, nullptr)) return false;
    // An answer turning up here belongs to a call that has already returned without it, so it is
    // dropped.
    if (message.contains("id")) continue;
    if (matches(message)) {
      if (event) *event = std::move(message);
      return true;
    }
    events_.push_back(std::move(message));
    // Keeps a long wait on a talkative page from growing the queue without limit: past 10000
    // events the oldest is forgotten.
    if (events_.size() > 10000) events_.pop_front();
  }
}

}  // namespace webserve
