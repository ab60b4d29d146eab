/*
 * Takes what a page posts back: pictures are checked and written as numbered files, log text is
 * appended to page.log, and the first final report becomes the result. The handlers run on the
 * server's threads while another thread can sit in waitDone() until a report comes, stop() is
 * called or the time runs out. One mutex guards the shot list, the log and the result. The
 * handlers point to this object, so it must outlive the server's use of it.
 */
#include "TestReceiver.h"

#include <httplib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace webserve {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr long kMaxFrame = 99999999;

// For "/a/b" this makes "/a", then "/a/b"; starting at 1 avoids an empty name for the leading
// slash. EEXIST is also what a plain file in the way gives, so the stat at the end decides.
bool makeFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The frame number of ?frame=K: 1 to kMaxFrame, digits only; 0 when it is anything else.
long frameOf(const httplib::Request& req) {
  if (!req.has_param("frame")) return 0;
  const std::string text = req.get_param_value("frame");
  // At most eight digits, so strtol cannot overflow. "007" is accepted as 7, while "0" passes here
  // and is refused by the range test.
  if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long frame = std::strtol(text.c_str(), nullptr, 10);
  return frame >= 1 && frame <= kMaxFrame ? frame : 0;
}

// Written beside and renamed, so a reader never sees half a picture.
bool writeFile(const std::string& path, const std::string& data) {
  const std::string part = path + ".part";
  {
    // The inner scope closes the stream, and so hands over its buffered bytes, before the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) return false;
  }
  return std::rename(part.c_str(), path.c_str()) == 0;
}

void refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain");
}

}  // namespace

TestReceiver::TestReceiver(std::string outFolder) : out_(std::move(outFolder)) {
  while (out_.size() > 1 && out_.back() == '/') out_.pop_back();
  valid_ = !out_.empty() && makeFolders(out_);
}

// Takes mutex_ itself, so it must not be called with the lock held. sink_ runs under the lock too
// and must not call back into methods that take it, such as shots() or logLines().
void TestReceiver::appendLog(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::ofstream log(out_ + "/page.log", std::ios::binary | std::ios::app);
  std::size_t start = 0;
  // "a\r\n\nb" gives the three lines "a", "" and "b". A newline at the very end adds no empty
  // line, since start then equals the size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    log << line << '\n';
    ++logLines_;
    if (sink_) sink_(line);
    start = end + 1;
  }
}

void TestReceiver::install(httplib::Server& server) {
  server.Post("/shot", [this](const httplib::Request& req, httplib::Response& res) {
    const long frame = frameOf(req);
    if (frame == 0) {
      appendLog("vantrel-web: a shot without a frame number 1 to 99999999 was refused");
      return refuse(res, 400, "frame wants 1 to 99999999");
    }
    // The size is tested first so memcmp does not read past a short body. Only the signature is
    // checked, not the picture behind it.
    if (req.body.size() < sizeof kPngSignature || std::memcmp(req.body.data(), kPngSignature, sizeof kPngSignature)) {
      appendLog("vantrel-web: the shot of frame " + std::to_string(frame) + " is not a PNG, refused");
      return refuse(res, 400, "the body is not a PNG");
    }
    char name[32];
    // Padded to five digits: 7 gives frame-00007.png, 99999999 gives frame-99999999.png. Names
    // sort in frame order up to 99999.
    std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
    if (!writeFile(out_ + "/" + name, req.body)) {
      appendLog(std::string("vantrel-web: cannot write ") + name + ": " + std::strerror(errno));
      return refuse(res, 500, "cannot write the shot");
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A second shot of the same frame replaces the file but is listed again.
      shots_.push_back(name);
    }
    res.set_content("ok\n", "text/plain");
  });
  server.Post("/log", [this](const httplib::Request& req, httplib::Response& res) {
    appendLog(req.body);
    res.set_content("ok\n", "text/plain");
  });
  server.Post("/done", [this](const httplib::Request& req, httplib::Response& res) {
    Done done;
    // Without a newline find gives npos, and the whole body is the summary.
    done.summary = req.body.substr(0, req.body.find('\n'));
    // Either sign of failure is enough: a body starting "error=" gives ok false even without
    // status=error.
    done.ok =
        !(req.has_param("status") && req.get_param_value("status") == "error") && done.summary.rfind("error=", 0) != 0;
    if (done.summary.size() > 4096) done.summary.resize(4096);
    done.at = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The first report wins; later ones are still answered "ok" but change nothing.
      if (!done_) {
        done_ = true;
        result_ = done;
      }
    }
    changed_.notify_all();
    res.set_content("ok\n", "text/plain");
  });
}

bool TestReceiver::waitDone(std::chrono::milliseconds timeout, Done* done) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before waiting, so a report that came earlier returns at once. False
  // means time-out or stop(), and *done is then left as it was.
  changed_.wait_for(lock, timeout, [this] { return done_ || stopped_; });
  if (done_ && done) *done = result_;
  return done_;
}

void TestReceiver::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

std::vector<std::string> TestReceiver::shots() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shots_;
}

std::size_t TestReceiver::logLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logLines_;
}

}  // namespace webserve
