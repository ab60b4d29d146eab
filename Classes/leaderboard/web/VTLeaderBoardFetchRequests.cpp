// The browser build's leaderboard requests, through the browser's fetch (Emscripten's
// emscripten_fetch, linked with -sFETCH=1). The page has no threads: both requests are
// asynchronous and their call-backs run later on the main thread, from the browser's event loop.
// The browser has no connect time-out of its own; the total time-out bounds both requests.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "leaderboard/VTLeaderBoardProtocol.h"

namespace {

// One request in flight; owned by the fetch (its userData) until a call-back runs.
struct Pending {
  const char* what = "";
  VTLeaderBoardCurlHandler::UpdateDone updateDone;
  VTLeaderBoardCurlHandler::DownloadDone downloadDone;
  // The upload's form. The fetch reads it from our memory when it sends, which may be after
  // emscripten_fetch returns, so it lives as long as the request.
  std::string body;
};

// The multipart form of the upload, as a browser form would send it.
std::string multipartBody(const std::string& boundary, const std::pair<const char*, std::string>* fields,
                          std::size_t count) {
  std::string body;
  for (std::size_t i = 0; i < count; ++i) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + std::string(fields[i].first) + "\"\r\n\r\n";
    body += fields[i].second + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

// A boundary that none of the texts holds.
std::string boundaryFor(const std::pair<const char*, std::string>* fields, std::size_t count) {
  std::string boundary = "----vantrel-form-boundary";
  for (bool clash = true; clash;) {
    clash = false;
    for (std::size_t i = 0; i < count && !clash; ++i) clash = fields[i].second.find(boundary) != std::string::npos;
    if (clash) boundary += '-';
  }
  return boundary;
}

// Why a fetch ended in its error call-back, or null when the server's status says it all.
const char* failureOf(const emscripten_fetch_t* fetch) {
  if (fetch->status == 0)
    return "no answer (refused, unreachable, timed out, or not allowed for this page by the server's CORS "
           "setting)";
  if (fetch->status >= 200 && fetch->status < 300) return "the reply did not arrive in time";
  return nullptr;
}

void finishUpload(emscripten_fetch_t* fetch, bool succeeded) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  const char* failure = succeeded ? nullptr : failureOf(fetch);
  const long status = fetch->status;
  emscripten_fetch_close(fetch);
  const bool ok = vtleaderboard::acceptAnswer(pending->what, failure, status);
  // A failure with a status of its own is the server's answer; without, none came.
  const int result = ok ? 0 : failure ? VTLeaderBoardCurlHandler::kUploadUnanswered : -1;
  if (pending->updateDone) pending->updateDone(result);
}

void finishDownload(emscripten_fetch_t* fetch, bool succeeded) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  const char* failure = succeeded ? nullptr : failureOf(fetch);
  const long status = fetch->status;
  std::optional<VTLeaderBoardItemList> lines;
  if (vtleaderboard::acceptAnswer(pending->what, failure, status) &&
      vtleaderboard::acceptReplySize(static_cast<std::size_t>(fetch->numBytes)))
    lines = VTLeaderBoardCurlHandler::parseLeaderBoardReply(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  emscripten_fetch_close(fetch);
  if (pending->downloadDone) pending->downloadDone(std::move(lines));
}

void start(const char* method, const std::string& url, std::unique_ptr<Pending> pending, const char* const* headers,
           void (*onsuccess)(emscripten_fetch_t*), void (*onerror)(emscripten_fetch_t*)) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(VTLeaderBoardCurlHandler::getTotalTimeoutMs());
  attr.requestHeaders = headers;
  if (!pending->body.empty()) {
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
  }
  attr.onsuccess = onsuccess;
  attr.onerror = onerror;
  attr.userData = pending.release();
  emscripten_fetch(&attr, url.c_str());
}

}  // namespace

VTLeaderBoardCurlHandler::VTLeaderBoardCurlHandler() = default;

VTLeaderBoardCurlHandler::~VTLeaderBoardCurlHandler() = default;

void VTLeaderBoardCurlHandler::startWorker(void (*body)(void*), void* job) { body(job); }

VTLeaderBoardItemList VTLeaderBoardCurlHandler::parseLeaderBoardReply(const char* data, std::size_t size) {
  return vtleaderboard::readReplyWithNlohmann(data, size);
}

void VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid,
                                                    const char* nickname, int avatar, int score, UpdateDone done) {
  std::string value;
  if (!vtleaderboard::writeScoreWithNlohmann(nickname, avatar, score, &value)) {
    if (done) done(-1);
    return;
  }
  const std::pair<const char*, std::string> fields[] = {
      {"rid", rid ? rid : ""}, {"uid", uid ? uid : ""}, {"value", std::move(value)}};
  const std::size_t count = sizeof fields / sizeof fields[0];
  const std::string boundary = boundaryFor(fields, count);
  // A form's content type: the browser sends it without asking the server first.
  const std::string type = "multipart/form-data; boundary=" + boundary;
  const char* const headers[] = {"Content-Type", type.c_str(), nullptr};
  auto pending = std::make_unique<Pending>();
  pending->what = vtleaderboard::kUploadWhat;
  pending->updateDone = std::move(done);
  pending->body = multipartBody(boundary, fields, count);
  start(
      "POST", at.update, std::move(pending), headers, [](emscripten_fetch_t* f) { finishUpload(f, true); },
      [](emscripten_fetch_t* f) { finishUpload(f, false); });
}

void VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const Addresses& at, const char* rid, int count, const char* uid,
                                                      DownloadDone done) {
  std::string url;
  if (!buildDownloadUrl(at.download, rid, count, uid, &url)) {
    if (done) done(std::nullopt);
    return;
  }
  auto pending = std::make_unique<Pending>();
  pending->what = vtleaderboard::kDownloadWhat;
  pending->downloadDone = std::move(done);
  start(
      "GET", url, std::move(pending), nullptr, [](emscripten_fetch_t* f) { finishDownload(f, true); },
      [](emscripten_fetch_t* f) { finishDownload(f, false); });
}
