#pragma once
// The leaderboard's two web requests, made with libcurl and read with jansson:
//   upload   a multipart POST of rid, uid and value = {"nickname", "avatar", "score"} to the text
//            under "leaderboard_server_update";
//   download a GET of the text under "leaderboard_server_download" filled with rid, count and
//            uid (a "%s", "%d", "%s" layout; both texts URL-escaped), whose JSON reply gives the
//            ranking ("rank", best first) and the player's own line ("myRankInfo").
//
//   VTLeaderBoardCurlHandler* curl = VTLeaderBoardCurlHandler::sharedHandler();   // GL thread, once
//   VTLeaderBoardCurlHandler::Addresses at = VTLeaderBoardCurlHandler::addressesFromTextTable();
//   // ... on the worker thread:
//   curl->updateLeaderBoardMsg(at, "corvatine", uid, name, head, score);
//   std::optional<VTLeaderBoardItemList> lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, uid);
//
// Both requests block. They have a connect time-out and a total time-out and use no signals, so a
// dead or slow server cannot hold a thread for ever. TLS peer and host checks stay on. A reply
// over kReplyBufferSize bytes, a download address over kMaxUrlLength characters, an address text
// of another layout and an HTTP status other than 200 are failures with a log line.
//
// Threads: the forms that take Addresses may run on any thread; the forms without read the text
// table and so belong to the GL thread. sharedHandler() runs libcurl's global initialisation and
// must first be called on the GL thread before any worker starts.
#include <cstddef>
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

  static VTLeaderBoardCurlHandler* sharedHandler();
  // Runs libcurl's global clean-up and forgets the singleton; no request may be running (tests).
  static void purgeSharedHandler();
  static Addresses addressesFromTextTable();

  // 0 when the upload went through (HTTP 200), -1 otherwise.
  int updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid, const char* nickname, int avatar,
                           int score);
  int updateLeaderBoardMsg(const char* rid, const char* uid, const char* nickname, int avatar, int score);
  // The lines (ranking rows, own line last), or nothing when the request failed.
  std::optional<VTLeaderBoardItemList> downloadLeaderBoardMsg(const Addresses& at, const char* rid, int count,
                                                              const char* uid);
  std::optional<VTLeaderBoardItemList> downloadLeaderBoardMsg(const char* rid, int count, const char* uid);

  // The libcurl write call-backs: the upload's reply is dropped; the download's is collected into
  // the ReplyBuffer given as `data`, refusing (and so failing the transfer) what does not fit.
  static std::size_t updateLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count, void* data);
  static std::size_t downloadLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count, void* data);

  // Reads a ranking reply of `size` bytes: every element of "rank" becomes a line (missing
  // nickname "**"), then "myRankInfo" the last (missing nickname ""); missing texts are empty,
  // missing integers 0, integers beyond int are clamped. A reply that is not JSON gives only an
  // empty own line. Any bytes are safe here (fuzzing entry point).
  static VTLeaderBoardItemList parseLeaderBoardReply(const char* data, std::size_t size);
  // The download address: `layout` filled with the escaped rid, the count and the escaped uid.
  // False with a log line for another layout or an address over kMaxUrlLength characters.
  static bool buildDownloadUrl(const std::string& layout, const char* rid, int count, const char* uid,
                               std::string* url);

  // Time-outs of both requests, in milliseconds (defaults below); any thread.
  static void setTimeouts(long connectMs, long totalMs);
  static long getConnectTimeoutMs();
  static long getTotalTimeoutMs();

  static constexpr std::size_t kReplyBufferSize = 16384;
  static constexpr std::size_t kMaxUrlLength = 127;
  static constexpr long kDefaultConnectTimeoutMs = 5000;
  static constexpr long kDefaultTotalTimeoutMs = 10000;

  // The collected download reply.
  struct ReplyBuffer {
    char bytes[kReplyBufferSize];
    std::size_t length = 0;
    bool overflowed = false;
  };

  ~VTLeaderBoardCurlHandler();

 private:
  VTLeaderBoardCurlHandler();
};
