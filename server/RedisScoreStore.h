#pragma once
// The shared store: the ranking of each game is a Redis sorted set, so any number of server
// processes can serve one ranking. Keys, for game RID:
//   "vantrel:lb:RID:scores"   sorted set, member uid, score = -(best score), so that ascending
//                             order is best first and equal scores come in uid byte order
//   "vantrel:lb:RID:players"  hash uid -> JSON {"nickname": text or null, "avatar": n}
//   "vantrel:lb:secret"       the server secret of the players' opaque ids (hex)
// An upload is one script (ZADD LT keeps the better score, HSET the profile), a ranking another
// (the rows, their profiles and the asker's rank): one round trip each, run by digest (EVALSHA).
//
//   auto store = vtlb::RedisScoreStore::open("127.0.0.1:6379", &error);   // or "unix:/run/redis.sock"
//
// Connections come from a pool; one that fails is dropped and a new one made on the next request.
//
// Every new connection (at start and after Redis went away) first asks Redis how it keeps its
// data (CONFIG GET appendonly / appendfsync / save, else INFO persistence). A Redis that keeps
// nothing on disk would lose every score at its next restart while the server answers 200: such
// a connection is refused with a line that says so, unless the store was opened with
// `allowVolatile` (--redis-volatile). Snapshots only, or an append-only file that is never
// synced, are allowed with a warning of what a crash can lose.
#include <memory>
#include <mutex>
#include <vector>

#include "ScoreStore.h"

struct redisContext;

namespace vtlb {

class RedisScoreStore : public ScoreStore {
 public:
  // Connects once to check the address and how Redis persists; null with `error` when Redis does
  // not answer or keeps nothing on disk (unless `allowVolatile`). `warning`: what this Redis can
  // lose, empty when nothing acknowledged.
  static std::unique_ptr<RedisScoreStore> open(const std::string& address, bool allowVolatile, std::string* error,
                                               std::string* warning = nullptr);
  ~RedisScoreStore() override;

  bool submit(const ScoreUpload& upload, std::string* error) override;
  bool submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) override;
  bool ranking(const TopQuery& query, Ranking* out, std::string* error) override;
  bool secret(std::string* out, std::string* error) override;
  std::string describe() const override { return "redis " + address + ", " + persistence; }

 private:
  explicit RedisScoreStore(std::string address) : address(std::move(address)) {}
  redisContext* connect(std::string* error);
  // Asks Redis how it persists; false with `error` for a Redis that keeps nothing (unless allowed).
  bool checkPersistence(redisContext* context, std::string* error);
  redisContext* take(std::string* error);
  void giveBack(redisContext* context, bool healthy);

  std::string address;
  std::string host;
  int port = 0;
  std::string socketPath;  // set for "unix:PATH"
  bool allowVolatile = false;
  std::mutex persistenceLock;
  std::string persistence;  // as last seen: "append-only, fsync everysec"
  std::string warning;      // what it can lose, empty for nothing acknowledged
  std::mutex poolLock;
  std::vector<redisContext*> idle;
};

}  // namespace vtlb
