// The native build's leaderboard requests, with libcurl on the panel's worker thread.
#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "leaderboard/VTLeaderBoardProtocol.h"

namespace {

// Both deleters let every early return in the requests free what was made so far. In upload() the
// form is declared after the handle, so it is freed first, once the transfer has ended.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;

// The options both requests share: no signals (the worker is a thread), the time-outs, and the
// TLS checks on (they are libcurl's defaults; set so that no later change turns them off).
void commonOptions(CURL* curl) {
  // Without this libcurl may time out name lookups with SIGALRM, which acts on the whole process
  // and not just on the worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, VTLeaderBoardCurlHandler::getConnectTimeoutMs());
  // The total includes the connecting: with the defaults, a connection that takes 4000 ms leaves
  // 6000 ms for the rest.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, VTLeaderBoardCurlHandler::getTotalTimeoutMs());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to name the host in the address.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

// Runs the request; true on a completed transfer with HTTP status 200, else a log line.
// `answered`: whether the server answered at all (any HTTP status).
bool perform(CURL* curl, const char* what, bool* answered = nullptr) {
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // The status stays 0 when the transfer failed; acceptAnswer() then gets the error text instead.
  if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // HTTP errors still count as CURLE_OK because CURLOPT_FAILONERROR is not set. A 500 thus gives
  // answered = true with a false return, which upload() turns into -1; a refused connection leaves
  // answered false and becomes kUploadUnanswered.
  if (answered) *answered = code == CURLE_OK;
  return vtleaderboard::acceptAnswer(what, code == CURLE_OK ? nullptr : curl_easy_strerror(code), status);
}

// The upload; 0, -1 or kUploadUnanswered.
int upload(const VTLeaderBoardCurlHandler::Addresses& at, const char* rid, const char* uid, const char* nickname,
           int avatar, int score) {
  CurlPtr curl(curl_easy_init());
  if (!curl) return -1;
  std::string value;
  if (!vtleaderboard::writeScoreWithJansson(nickname, avatar, score, &value)) return -1;

  std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(curl.get()));
  // A null rid or uid is sent as an empty field, so the form has the same three parts each time.
  const struct {
    const char* name;
    const char* contents;
  } fields[] = {{"rid", rid ? rid : ""}, {"uid", uid ? uid : ""}, {"value", value.c_str()}};
  for (const auto& field : fields) {
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, field.name);
    // libcurl copies the contents here, so the strings need not outlive the loop.
    curl_mime_data(part, field.contents, CURL_ZERO_TERMINATED);
  }
  curl_easy_setopt(curl.get(), CURLOPT_URL, at.update.c_str());
  // With no write call-back libcurl would print the reply to stdout.
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &VTLeaderBoardCurlHandler::updateLeaderBoardCallback);
  // The handle only refers to the form, which therefore has to live until perform() returns.
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  commonOptions(curl.get());
  bool answered = false;
  if (perform(curl.get(), vtleaderboard::kUploadWhat, &answered)) return 0;
  return answered ? -1 : VTLeaderBoardCurlHandler::kUploadUnanswered;
}

}  // namespace

VTLeaderBoardCurlHandler::VTLeaderBoardCurlHandler() { curl_global_init(CURL_GLOBAL_ALL); }

VTLeaderBoardCurlHandler::~VTLeaderBoardCurlHandler() { curl_global_cleanup(); }

void VTLeaderBoardCurlHandler::startWorker(void (*body)(void*), void* job) { std::thread(body, job).detach(); }

VTLeaderBoardItemList VTLeaderBoardCurlHandler::parseLeaderBoardReply(const char* data, std::size_t size) {
  return vtleaderboard::readReplyWithJansson(data, size);
}

std::size_t VTLeaderBoardCurlHandler::updateLeaderBoardCallback(char*, std::size_t size, std::size_t count, void*) {
  // Claiming all bytes as consumed keeps the transfer going; a smaller number would make libcurl
  // abort it, and the upload would count as unanswered.
  return size * count;
}

std::size_t VTLeaderBoardCurlHandler::downloadLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count,
                                                                  void* data) {
  auto* reply = static_cast<ReplyBuffer*>(data);
  // length never passes 16383, so the unsigned subtraction below cannot wrap. With 16000 bytes
  // held, 383 more fit and put the zero in the last byte; a chunk of 384 is refused whole.
  const std::size_t n = size * count;
  // One byte stays free for the terminating zero.
  if (n > sizeof reply->bytes - 1 - reply->length) {
    reply->overflowed = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  std::memcpy(reply->bytes + reply->length, bytes, n);
  reply->length += n;
  reply->bytes[reply->length] = '\0';
  return n;
}

void VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid,
                                                    const char* nickname, int avatar, int score, UpdateDone done) {
  // The code is passed on as it is, so `done` can tell -2 from -1.
  const int result = upload(at, rid, uid, nickname, avatar, score);
  if (done) done(result);
}

void VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const Addresses& at, const char* rid, int count, const char* uid,
                                                      DownloadDone done) {
  std::optional<VTLeaderBoardItemList> lines = downloadLeaderBoardMsg(at, rid, count, uid);
  if (done) done(std::move(lines));
}

int VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const char* rid, const char* uid, const char* nickname, int avatar,
                                                   int score) {
  return updateLeaderBoardMsg(addressesFromTextTable(), rid, uid, nickname, avatar, score);
}

int VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid,
                                                   const char* nickname, int avatar, int score) {
  // Folds kUploadUnanswered into -1, unlike the call-back form.
  return upload(at, rid, uid, nickname, avatar, score) == 0 ? 0 : -1;
}

std::optional<VTLeaderBoardItemList> VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const char* rid, int count,
                                                                                      const char* uid) {
  return downloadLeaderBoardMsg(addressesFromTextTable(), rid, count, uid);
}

std::optional<VTLeaderBoardItemList> VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const Addresses& at,
                                                                                      const char* rid, int count,
                                                                                      const char* uid) {
  std::string url;
  if (!buildDownloadUrl(at.download, rid, count, uid, &url)) return std::nullopt;
  CurlPtr curl(curl_easy_init());
  if (!curl) return std::nullopt;
  // Starts with length 0, so a 200 answer with an empty body reaches the parser as zero bytes.
  auto reply = std::make_unique<ReplyBuffer>();
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &VTLeaderBoardCurlHandler::downloadLeaderBoardCallback);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, reply.get());
  commonOptions(curl.get());
  const bool ok = perform(curl.get(), vtleaderboard::kDownloadWhat);
  // Tested before `ok`, since a refused chunk also makes perform() fail and the size would then go
  // unlogged. The full buffer size passed here leaves no room for the zero, so it is rejected and
  // logged.
  if (reply->overflowed) {
    vtleaderboard::acceptReplySize(VTLeaderBoardCurlHandler::kReplyBufferSize);  // its log line
    return std::nullopt;
  }
  if (!ok) return std::nullopt;
  // A reply that is not JSON still yields a list, holding just an empty own line; nullopt is kept
  // for failed requests.
  return parseLeaderBoardReply(reply->bytes, reply->length);
}
