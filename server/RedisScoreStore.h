#pragma once
// The shared store: the ranking of each game is a Redis sorted set, so any number of server
// processes can serve one ranking. Keys, for game RID:
//   "vantrel:lb:RID:scores"   sorted set, member uid, score = -(best score), so that ascending
//                             order is best first and equal scores come in uid byte order
//   "vantrel:lb:RID:players"  hash uid -> JSON {"nickname": text or null, "avatar": n}
//   "vantrel:lb:secret"       the server secret of the players' opaque ids (hex)
//
//   auto store = vtlb::RedisScoreStore::open("127.0.0.1:6379", false, &error);   // or "unix:/run/redis.sock"
//
// Redis runs every command on one core, and what a command costs it is mostly the reading,
// parsing and answering of the command itself: so requests that arrive while one batch is at
// Redis wait and go together in the next, one write and one read for all of them. The uploads of
// a batch become one HSET of their profiles and one ZADD LT of their scores per game (LT keeps
// the better score; the HSET goes first, so a score never shows without its profile); each
// upload is answered only once Redis has acknowledged its batch. A ranking asks for the asker's
// own rank, score and profile in the same way (ZRANK, ZSCORE, HGET), and takes the best rows
// from a copy of the top kMaxCount + 1 rows and their profiles that each process keeps for
// `topCacheMs` (one script, ZRANGE and HMGET, run by digest). An upload through this process that
// could change those rows (a score as good as the last of them, or a player among them) drops
// the copy at once, so a player always sees their own upload; another process's uploads show
// within `topCacheMs`. The asker's own row is put into the copied rows where their fresh rank
// says. With `topCacheMs` 0 every ranking reads its rows from Redis.
//
// Connections come from a pool; one that fails is dropped and a new one made on the next request.
//
// Every new connection (at start and after Redis went away) first asks Redis how it keeps its
// data (CONFIG GET appendonly / appendfsync / save, else INFO persistence). A Redis that keeps
// nothing on disk would lose every score at its next restart while the server answers 200: such
// a connection is refused with a line that says so, unless the store was opened with
// `allowVolatile` (--redis-volatile). Snapshots only, or an append-only file that is never
// synced, are allowed with a warning of what a crash can lose.
#include <chrono>
#include <condition_variable>
#include <map>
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

  // How long the best rows read from Redis are shown (0: read for every ranking). Set before the
  // first request.
  void keepTopFor(std::chrono::milliseconds time) { topCacheTime = time; }

  // Batches at Redis at once (each on its own connection).
  static constexpr int kBatchesInFlight = 1;

 private:
  struct Job;
  struct TopRows;
  struct TopCache {
    std::shared_ptr<const TopRows> rows;  // null: none kept
    std::uint64_t generation = 0;         // raised by every upload that could change the rows
    std::uint64_t rowsGeneration = 0;     // the generation `rows` were read at
    std::chrono::steady_clock::time_point readAt;
    bool reading = false;
    std::uint64_t reads = 0;  // reads finished
    std::string lastError;    // of the last read, empty when it succeeded
  };
  explicit RedisScoreStore(std::string address) : address(std::move(address)) {}
  redisContext* connect(std::string* error);
  // Asks Redis how it persists; false with `error` for a Redis that keeps nothing (unless allowed).
  bool checkPersistence(redisContext* context, std::string* error);
  redisContext* take(std::string* error);
  void giveBack(redisContext* context, bool healthy);
  // Queues `job` and returns once its batch has been answered (or failed).
  void run(Job& job);
  // Sends a batch and hands each job its answer.
  void runBatch(const std::vector<Job*>& batch);
  // The best rows of `rid` (kMaxCount + 1, or `count` when nothing is kept), read at most
  // topCacheTime ago and after every upload of this process that could change them.
  std::shared_ptr<const TopRows> topRows(const std::string& rid, int count, std::string* error);
  std::shared_ptr<const TopRows> readTop(const std::string& rid, int count, std::string* error);
  // After an acknowledged upload: drops the kept rows it could change.
  void uploaded(const std::vector<Job*>& uploads);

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

  std::mutex batchLock;
  std::vector<Job*> queued;  // waiting for the next batch
  int batchesInFlight = 0;

  std::chrono::milliseconds topCacheTime{1000};
  std::mutex topLock;
  std::condition_variable topRead;
  std::map<std::string, TopCache> tops;  // by game id
};

}  // namespace vtlb
