#include "leaderboard/VTLeaderBoardCurlHandler.h"

#include <curl/curl.h>
#include <jansson.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/base/Log.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"

namespace {

constexpr const char* kUpdateKey = "leaderboard_server_update";
constexpr const char* kDownloadKey = "leaderboard_server_download";
constexpr const char* kMissingNickname = "**";

std::atomic<long> connectTimeoutMs{VTLeaderBoardCurlHandler::kDefaultConnectTimeoutMs};
std::atomic<long> totalTimeoutMs{VTLeaderBoardCurlHandler::kDefaultTotalTimeoutMs};

std::mutex& handlerLock() {
  static auto* lock = new std::mutex();
  return *lock;
}
VTLeaderBoardCurlHandler* sharedInstance = nullptr;

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct JsonDeleter {
  void operator()(json_t* json) const { json_decref(json); }
};
struct TextDeleter {
  void operator()(char* text) const { std::free(text); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// The options both requests share: no signals (the worker is a thread), the time-outs, and the
// TLS checks on (they are libcurl's defaults; set so that no later change turns them off).
void commonOptions(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

// Runs the request; true on a completed transfer with HTTP status 200, else a log line.
bool perform(CURL* curl, const char* what) {
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    engine::log("leaderboard: %s failed: %s", what, curl_easy_strerror(code));
    return false;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    engine::log("leaderboard: %s answered HTTP %ld", what, status);
    return false;
  }
  return true;
}

std::string stringMember(json_t* object, const char* name, const char* missing) {
  json_t* value = json_object_get(object, name);
  if (!json_is_string(value)) return missing;
  return std::string(json_string_value(value), json_string_length(value));
}

int intMember(json_t* object, const char* name) {
  json_t* value = json_object_get(object, name);
  if (!json_is_integer(value)) return 0;
  const json_int_t number = json_integer_value(value);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

engine::RefPtr<VTLeaderBoardItemData> readLine(json_t* object, const char* missingNickname) {
  engine::RefPtr<VTLeaderBoardItemData> item = VTLeaderBoardItemData::make();
  item->uid = stringMember(object, "uid", "");
  item->nickname = stringMember(object, "nickname", missingNickname);
  item->score = intMember(object, "score");
  item->info = stringMember(object, "info", "");
  item->avatar = intMember(object, "avatar");
  return item;
}

}  // namespace

VTLeaderBoardCurlHandler::VTLeaderBoardCurlHandler() { curl_global_init(CURL_GLOBAL_ALL); }

VTLeaderBoardCurlHandler::~VTLeaderBoardCurlHandler() { curl_global_cleanup(); }

VTLeaderBoardCurlHandler* VTLeaderBoardCurlHandler::sharedHandler() {
  std::lock_guard<std::mutex> lock(handlerLock());
  if (!sharedInstance) sharedInstance = new VTLeaderBoardCurlHandler();
  return sharedInstance;
}

void VTLeaderBoardCurlHandler::purgeSharedHandler() {
  std::lock_guard<std::mutex> lock(handlerLock());
  delete sharedInstance;
  sharedInstance = nullptr;
}

VTLeaderBoardCurlHandler::Addresses VTLeaderBoardCurlHandler::addressesFromTextTable() {
  VTTextManager* texts = VTTextManager::shareManager();
  const char* update = texts->getStringByName(kUpdateKey);
  const char* download = texts->getStringByName(kDownloadKey);
  return Addresses{update ? update : "", download ? download : ""};
}

void VTLeaderBoardCurlHandler::setTimeouts(long connectMs, long totalMs) {
  connectTimeoutMs = connectMs;
  totalTimeoutMs = totalMs;
}
long VTLeaderBoardCurlHandler::getConnectTimeoutMs() { return connectTimeoutMs.load(); }
long VTLeaderBoardCurlHandler::getTotalTimeoutMs() { return totalTimeoutMs.load(); }

std::size_t VTLeaderBoardCurlHandler::updateLeaderBoardCallback(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

std::size_t VTLeaderBoardCurlHandler::downloadLeaderBoardCallback(char* bytes, std::size_t size, std::size_t count,
                                                                  void* data) {
  auto* reply = static_cast<ReplyBuffer*>(data);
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

int VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const char* rid, const char* uid, const char* nickname, int avatar,
                                                   int score) {
  return updateLeaderBoardMsg(addressesFromTextTable(), rid, uid, nickname, avatar, score);
}

int VTLeaderBoardCurlHandler::updateLeaderBoardMsg(const Addresses& at, const char* rid, const char* uid,
                                                   const char* nickname, int avatar, int score) {
  CurlPtr curl(curl_easy_init());
  if (!curl) return -1;
  JsonPtr value(json_object());
  // A null nickname leaves the member out: the server stores "no name".
  if (nickname) json_object_set_new(value.get(), "nickname", json_string(nickname));
  json_object_set_new(value.get(), "avatar", json_integer(avatar));
  json_object_set_new(value.get(), "score", json_integer(score));
  std::unique_ptr<char, TextDeleter> text(json_dumps(value.get(), JSON_INDENT(1)));
  if (!text) {
    engine::log("leaderboard: the score could not be written as JSON");
    return -1;
  }

  std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(curl.get()));
  const struct {
    const char* name;
    const char* contents;
  } fields[] = {{"rid", rid ? rid : ""}, {"uid", uid ? uid : ""}, {"value", text.get()}};
  for (const auto& field : fields) {
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, field.name);
    curl_mime_data(part, field.contents, CURL_ZERO_TERMINATED);
  }
  curl_easy_setopt(curl.get(), CURLOPT_URL, at.update.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &VTLeaderBoardCurlHandler::updateLeaderBoardCallback);
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  commonOptions(curl.get());
  return perform(curl.get(), "score upload") ? 0 : -1;
}

std::optional<VTLeaderBoardItemList> VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const char* rid, int count,
                                                                                      const char* uid) {
  return downloadLeaderBoardMsg(addressesFromTextTable(), rid, count, uid);
}

bool VTLeaderBoardCurlHandler::buildDownloadUrl(const std::string& layout, const char* rid, int count, const char* uid,
                                                std::string* url) {
  auto escape = [](const char* text) {
    std::unique_ptr<char, void (*)(char*)> escaped(curl_easy_escape(nullptr, text ? text : "", 0),
                                                   [](char* p) { curl_free(p); });
    return std::string(escaped ? escaped.get() : "");
  };
  std::string filled;
  if (!vtFormatTextIntText(layout.c_str(), escape(rid), count, escape(uid), &filled)) {
    engine::log("leaderboard: the download address must hold %%s, %%d and %%s in that order: %s", layout.c_str());
    return false;
  }
  if (filled.size() > kMaxUrlLength) {
    engine::log("leaderboard: the download address has %zu characters, more than %zu", filled.size(), kMaxUrlLength);
    return false;
  }
  if (url) *url = std::move(filled);
  return true;
}

std::optional<VTLeaderBoardItemList> VTLeaderBoardCurlHandler::downloadLeaderBoardMsg(const Addresses& at,
                                                                                      const char* rid, int count,
                                                                                      const char* uid) {
  std::string url;
  if (!buildDownloadUrl(at.download, rid, count, uid, &url)) return std::nullopt;
  CurlPtr curl(curl_easy_init());
  if (!curl) return std::nullopt;
  auto reply = std::make_unique<ReplyBuffer>();
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &VTLeaderBoardCurlHandler::downloadLeaderBoardCallback);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, reply.get());
  commonOptions(curl.get());
  const bool ok = perform(curl.get(), "ranking download");
  if (reply->overflowed) {
    engine::log("leaderboard: the ranking reply is larger than %zu bytes", kReplyBufferSize - 1);
    return std::nullopt;
  }
  if (!ok) return std::nullopt;
  return parseLeaderBoardReply(reply->bytes, reply->length);
}

VTLeaderBoardItemList VTLeaderBoardCurlHandler::parseLeaderBoardReply(const char* data, std::size_t size) {
  VTLeaderBoardItemList lines;
  json_error_t error;
  JsonPtr root(data ? json_loadb(data, size, 0, &error) : nullptr);
  if (!root) engine::log("leaderboard: the ranking reply is not JSON");
  json_t* rank = json_object_get(root.get(), "rank");
  if (json_is_array(rank)) {
    for (std::size_t i = 0; i < json_array_size(rank); ++i) {
      engine::RefPtr<VTLeaderBoardItemData> line = readLine(json_array_get(rank, i), kMissingNickname);
      line->rankIndex = static_cast<int>(i);
      lines.push_back(std::move(line));
    }
  }
  json_t* own = json_object_get(root.get(), "myRankInfo");
  engine::RefPtr<VTLeaderBoardItemData> mine = readLine(own, "");
  mine->rankIndex = intMember(own, "rankIndex");
  lines.push_back(std::move(mine));
  return lines;
}
