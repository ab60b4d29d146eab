#pragma once
// The leaderboard's two web requests:
//   upload   a multipart POST of rid, uid and value = {"nickname", "avatar", "score"} to the text
//            under "leaderboard_server_update";
//   download a GET of the text under "leaderboard_server_download" filled with rid, count and
//            uid (a "%s", "%d", "%s" layout; both texts URL-escaped), whose JSON reply gives the
//            ranking ("rank", best first) and the player's own line ("myRankInfo").
// The native build makes them with libcurl and reads them with jansson (native/), the browser
// build with the browser's fetch and nlohmann-json (web/); the address, the checks of an answer
// and the reply's rules are shared (here and VTLeaderBoardProtocol.h).
//
//   VTLeaderBoardCurlHandler* curl = VTLeaderBoardCurlHandler::sharedHandler();   // GL thread, once
//   VTLeaderBoardCurlHandler::Addresses at = VTLeaderBoardCurlHandler::addressesFromTextTable();
//   VTLeaderBoardCurlHandler::startWorker(&body, job);   // native: a detached thread; web: at once
//   // ... in body:
//   curl->updateLeaderBoardMsg(at, "corvatine", uid, name, head, score, [=](int) {
//     curl->downloadLeaderBoardMsg(at, "corvatine", 30, uid, [](std::optional<VTLeaderBoardItemList> lines) {});
//   });
//
// Natively the requests block the worker and the call-backs run on it before the call returns; in
// the browser the calls return at once and the call-backs come later from the browser's event loop
// on the main thread. Either way each call-back runs exactly once. The requests have a connect
// time-out and a total time-out (the browser knows only the total one) and, natively, use no
// signals, so a dead or slow server cannot hold a worker for ever. TLS peer and host checks stay on.
// A reply over kReplyBufferSize bytes, a download address over kMaxUrlLength characters, an address
// text of another layout and an HTTP status other than 200 are failures with a log line.
//
// Threads: the forms that take Addresses may run on any thread; the forms without read the text
// table and so belong to the GL thread. sharedHandler() runs the transport's global set-up and
// must first be called on the GL thread before any worker starts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "leaderboard/VTLeaderBoardItemData.h"

class VTLeaderBoardCurlHandler {
 public:
  // The two server addresses, read from the text table on the GL thread.
  struct Addresses {
    std::string update;
    std::string download;  // the layout with "%s", "%d", "%s"
  };

  using UpdateDone = std::function<void(int result)>;
  using DownloadDone = std::function<void(std::optional<VTLeaderBoardItemList> lines)>;

  static VTLeaderBoardCurlHandler* sharedHandler();
  // Runs the transport's global clean-up and forgets the singleton; no request may be running (tests).
  static void purgeSharedHandler();
  static Addresses addressesFromTextTable();
  // Runs body(job) as one opening's worker: natively on a detached thread, in the browser at once
  // (its requests do not block there).
  static void startWorker(void (*body)(void*), void* job);

  // The upload; `done` gets 0 when it went through (HTTP 200), kUploadUnanswered when no answer
  // came (refused, unreachable, timed out, not HTTP), -1 for any other failure (an answer other
  // than 200).
  void updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid, const char* nickname, int avatar,
                            int score, UpdateDone done);
  // The download; `done` gets the lines (ranking rows, own line last), or nothing when it failed.
  void downloadLeaderBoardMsg(const Addresses& at, const char* rid, int count, const char* uid, DownloadDone done);

#ifndef __EMSCRIPTEN__
  // The same, blocking, with the result returned (native only: the browser cannot wait): 0 or -1.
  int updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid, const char* nickname, int avatar,
                           int score);
  int updateLeaderBoardMsg(const char* rid, const char* uid, const char* nickname, int avatar, int score);
  std::optional<VTLeaderBoardItemList> downloadLeaderBoardMsg(const Addresses& at, const char* rid, int count,
                                                              const char* uid);
  std::optional<VTLeaderBoardItemList> downloadLeaderBoardMsg(const char* rid, int count, const char* uid);

  // The libcurl write call-backs: the upload's reply is dropped; the download's is collected into
  // the ReplyBuffer given as `data`, refusing (and so failing the transfer) what does not fit.
  static std::size_t updateLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count, void* data);
  static std::size_t downloadLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count, void* data);
#endif

  // Reads a ranking reply of `size` bytes: every element of "rank" becomes a line (missing
  // nickname "**"), then "myRankInfo" the last (missing nickname ""); missing texts are empty,
  // missing integers 0, integers beyond int are clamped. A reply that is not JSON gives only an
  // empty own line. Any bytes are safe here (fuzzing entry point). The build's own JSON library
  // reads it (see VTLeaderBoardProtocol.h).
  static VTLeaderBoardItemList parseLeaderBoardReply(const char* data, std::size_t size);
  // The download address: `layout` filled with the escaped rid, the count and the escaped uid.
  // False with a log line for another layout or an address over kMaxUrlLength characters.
  static bool buildDownloadUrl(const std::string& layout, const char* rid, int count, const char* uid,
                               std::string* url);

  // The text with every byte but A-Z a-z 0-9 - . _ ~ written as %XX (upper-case hex digits).
  static std::string escapeUrlText(const char* text);

  // Time-outs of both requests, in milliseconds (defaults below); any thread.
  static void setTimeouts(long connectMs, long totalMs);
  static long getConnectTimeoutMs();
  static long getTotalTimeoutMs();

  static constexpr int kUploadUnanswered = -2;
  static constexpr std::size_t kReplyBufferSize = 16384;
  static constexpr std::size_t kMaxUrlLength = 127;
  static constexpr long kDefaultConnectTimeoutMs = 5000;
  static constexpr long kDefaultTotalTimeoutMs = 10000;

#ifndef __EMSCRIPTEN__
  // The collected download reply.
  struct ReplyBuffer {
    char bytes[kReplyBufferSize];
    std::size_t length = 0;
    bool overflowed = false;
  };
#endif

  ~VTLeaderBoardCurlHandler();

 private:
  VTLeaderBoardCurlHandler();
};
