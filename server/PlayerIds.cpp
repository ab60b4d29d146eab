#include "PlayerIds.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <unordered_map>

namespace vtlb {
namespace {

std::string hex(const unsigned char* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

}  // namespace

std::string PlayerIds::of(const std::string& rid, const std::string& uid) const {
  // The game id and the uid, separated by a byte that neither may hold (both are clean UTF-8).
  std::string message = rid;
  message.push_back('\0');
  message += uid;
  // Most answers show the same top rows: each request thread remembers the ids it made lately
  // (for this secret), as a digest costs far more than a look-up.
  struct Cache {
    const PlayerIds* owner = nullptr;
    std::string secret;
    std::unordered_map<std::string, std::string> ids;
  };
  thread_local Cache cache;
  if (cache.owner != this || cache.secret != secret_) {
    cache.owner = this;
    cache.secret = secret_;
    cache.ids.clear();
  }
  if (auto found = cache.ids.find(message); found != cache.ids.end()) return found->second;
  if (cache.ids.size() >= kCachedIds) cache.ids.clear();
  std::string id = digest(message);
  cache.ids.emplace(std::move(message), id);
  return id;
}

std::string PlayerIds::digest(const std::string& message) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, secret_.data(), secret_.size(),
                 reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, sizeof digest,
                 &length) ||
      length < kIdBytes) {
    // Never the uid itself: a line without an id is better than a leaked one.
    return std::string(kIdBytes * 2, '0');
  }
  return hex(digest, kIdBytes);
}

std::string newServerSecret() {
  unsigned char bytes[32];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    got += static_cast<std::size_t>(n);
  }
  return hex(bytes, sizeof bytes);
}

}  // namespace vtlb
