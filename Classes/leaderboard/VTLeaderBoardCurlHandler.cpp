// The parts of the leaderboard client that both builds share: the singleton, the addresses, the
// time-outs and the checks of an answer. The transports and JSON readers are in native/ and web/.
#include "leaderboard/VTLeaderBoardCurlHandler.h"

#include <atomic>
#include <mutex>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardProtocol.h"
#include "services/VTTextFormat.h"
#include "services/VTTextManager.h"

namespace {

constexpr const char* kUpdateKey = "leaderboard_server_update";
constexpr const char* kDownloadKey = "leaderboard_server_download";

// Both time-outs are atomic because setTimeouts may run on one thread while a worker reads them on
// another. Each is atomic only by itself: a request that starts between the two stores gets the
// new connect limit with the old total one.
std::atomic<long> connectTimeoutMs{VTLeaderBoardCurlHandler::kDefaultConnectTimeoutMs};
std::atomic<long> totalTimeoutMs{VTLeaderBoardCurlHandler::kDefaultTotalTimeoutMs};

// The mutex is created on first use and never deleted, so it outlasts the static destructors and
// can still be locked while the process ends.
std::mutex& handlerLock() {
  static auto* lock = new std::mutex();
  return *lock;
}
VTLeaderBoardCurlHandler* sharedInstance = nullptr;

}  // namespace

namespace vtleaderboard {

void logNotJson() { engine::log("leaderboard: the ranking reply is not JSON"); }

// A transfer error is tested before the status, since the status has no meaning when the exchange
// broke off. Other 2xx answers, such as 204, are refused too.
bool acceptAnswer(const char* what, const char* transferError, long status) {
  if (transferError) {
    engine::log("leaderboard: %s failed: %s", what, transferError);
    return false;
  }
  if (status != 200) {
    engine::log("leaderboard: %s answered HTTP %ld", what, status);
    return false;
  }
  return true;
}

bool acceptReplySize(std::size_t size) {
  // One byte is kept for the terminating zero, so 16383 bytes pass and 16384 do not.
  if (size <= VTLeaderBoardCurlHandler::kReplyBufferSize - 1) return true;
  engine::log("leaderboard: the ranking reply is larger than %zu bytes",
              VTLeaderBoardCurlHandler::kReplyBufferSize - 1);
  return false;
}

// Decodes each sequence into a code point and then checks its range. `text` must be non-null and
// zero-terminated; an empty text passes. For C3 A9 the lead gives 3 with one byte to follow, and
// (3 << 6) | 0x29 is 0xE9.
bool isUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p++;
    if (lead < 0x80) continue;
    int more = 0;
    unsigned long code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      code = lead & 0x07u;
    } else {
      return false;  // a continuation byte, an overlong two-byte lead or past U+10FFFF
    }
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0u) != 0x80u) return false;  // also the terminating zero
      code = (code << 6) | (*p & 0x3Fu);
    }
    // Indexed by the number of continuation bytes. E0 80 80 decodes to 0, below 0x800, and fails
    // as overlong; ED A0 80 decodes to 0xD800 and fails as a surrogate.
    const unsigned long least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace vtleaderboard

VTLeaderBoardCurlHandler* VTLeaderBoardCurlHandler::sharedHandler() {
  // Held across the construction as well, so two first callers cannot both run the transport's
  // global set-up.
  std::lock_guard<std::mutex> lock(handlerLock());
  if (!sharedInstance) sharedInstance = new VTLeaderBoardCurlHandler();
  return sharedInstance;
}

void VTLeaderBoardCurlHandler::purgeSharedHandler() {
  std::lock_guard<std::mutex> lock(handlerLock());
  // Pointers obtained earlier dangle from here on; the next sharedHandler() builds a new instance.
  // Deleting null does nothing.
  delete sharedInstance;
  sharedInstance = nullptr;
}

VTLeaderBoardCurlHandler::Addresses VTLeaderBoardCurlHandler::addressesFromTextTable() {
  VTTextManager* texts = VTTextManager::shareManager();
  const char* update = texts->getStringByName(kUpdateKey);
  const char* download = texts->getStringByName(kDownloadKey);
  // A std::string cannot be built from null, so a missing text becomes an empty address.
  return Addresses{update ? update : "", download ? download : ""};
}

void VTLeaderBoardCurlHandler::setTimeouts(long connectMs, long totalMs) {
  connectTimeoutMs = connectMs;
  totalTimeoutMs = totalMs;
}
long VTLeaderBoardCurlHandler::getConnectTimeoutMs() { return connectTimeoutMs.load(); }
long VTLeaderBoardCurlHandler::getTotalTimeoutMs() { return totalTimeoutMs.load(); }

std::string VTLeaderBoardCurlHandler::escapeUrlText(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char* p = text ? text : ""; *p; ++p) {
    // Unsigned, because a negative char would make `c >> 4` index in front of kHex. The byte 0xE9
    // becomes "%E9".
    const auto c = static_cast<unsigned char>(*p);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

bool VTLeaderBoardCurlHandler::buildDownloadUrl(const std::string& layout, const char* rid, int count, const char* uid,
                                                std::string* url) {
  std::string filled;
  // The texts are escaped before they are filled in, so a '&' or '%' in a uid cannot change the
  // structure of the address.
  if (!vtFormatTextIntText(layout.c_str(), escapeUrlText(rid), count, escapeUrlText(uid), &filled)) {
    engine::log("leaderboard: the download address must hold %%s, %%d and %%s in that order: %s", layout.c_str());
    return false;
  }
  // The limit applies to the filled address, where each escaped byte counts as three characters.
  if (filled.size() > kMaxUrlLength) {
    engine::log("leaderboard: the download address has %zu characters, more than %zu", filled.size(), kMaxUrlLength);
    return false;
  }
  // `url` is written only on success and may be null when only the check is wanted.
  if (url) *url = std::move(filled);
  return true;
}
