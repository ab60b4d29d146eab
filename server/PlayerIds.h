#pragma once
// What a ranking answer shows in place of another player's uid: a stable opaque id, derived from
// the uid with a secret of the server's (HMAC-SHA-256 over the game id and the uid, the first 12
// bytes in hex). Nobody who reads the board learns a uid, so nobody can post as another player;
// the same player keeps the same id in every answer, from every process that shares the secret,
// across restarts.
//
//   vtlb::PlayerIds ids(secret);          // the store's secret (ScoreStore::secret)
//   std::string shown = ids.of("corvatine", uid);   // 24 hex digits
#include <string>

namespace vtlb {

class PlayerIds {
 public:
  // `secret`: at least 16 bytes.
  explicit PlayerIds(std::string secret) : secret_(std::move(secret)) {}
  std::string of(const std::string& rid, const std::string& uid) const;

  static constexpr std::size_t kIdBytes = 12;
  // Ids each thread keeps at hand.
  static constexpr std::size_t kCachedIds = 4096;

 private:
  std::string digest(const std::string& message) const;
  std::string secret_;
};

// A new random secret for a store that has none yet (32 bytes from the kernel, in hex); empty
// when the kernel gives no random bytes.
std::string newServerSecret();

}  // namespace vtlb
