#pragma once
// Where the leaderboard keeps its scores: the best score of each player per game, with the
// player's latest nickname and avatar. Rankings are best score first; equal scores are ordered by
// uid (byte order), the same in every store, so every server process answers the same ranking.
//
// Implementations are shared by all request threads and must be safe to call concurrently.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LeaderboardRequests.h"

namespace vtlb {

struct RankedPlayer {
  std::string uid;
  std::optional<std::string> nickname;
  int avatar = 0;
  std::int64_t score = 0;
  std::int64_t rank = 0;  // 1 for the best; 0 for a player with no score yet
};

struct Ranking {
  std::vector<RankedPlayer> top;
  RankedPlayer own;  // the requesting player; rank 0 when unknown
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // Keeps the better of the stored and the uploaded score; nickname and avatar become the
  // uploaded ones. False (with `error`) when the store cannot be reached or written.
  virtual bool submit(const ScoreUpload& upload, std::string* error) = 0;
  // The same for many uploads at once (seeding, imports): all or, on failure, an unknown part.
  virtual bool submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) = 0;
  // The best `query.count` players of `query.rid` and the requesting player.
  virtual bool ranking(const TopQuery& query, Ranking* out, std::string* error) = 0;
  // The server's secret for the players' opaque ids (PlayerIds): made on the first start and kept
  // in the store itself, so that every process on one store shows the same ids, across restarts.
  // False (with `error`) when the store cannot be read or written.
  virtual bool secret(std::string* out, std::string* error) = 0;
  // A short description for the start-up line ("sqlite /path", "redis host:port").
  virtual std::string describe() const = 0;
};

}  // namespace vtlb
