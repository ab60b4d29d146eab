#pragma once
// The embedded store: one SQLite file in write-ahead-log mode. One connection writes; readers take
// a connection of their own from a small pool and run concurrently with the writer.
//
//   auto store = vtlb::SqliteScoreStore::open("/var/lib/vantrel/leaderboard.sqlite", &error);
//
// Every commit is synced (synchronous=FULL) and an upload is acknowledged only once its commit is:
// an accepted upload survives a crash of the process or of the machine. Uploads commit in groups:
// those that arrive while one commit syncs wait and go together in the next, so the rate of
// uploads is not the rate of syncs.
//
// A player's rank counts the players ahead without reading them: besides the scores, the file
// keeps how many players have each score, grouped at three levels (score >> 20, score >> 10 and
// the score), updated with every better score. A rank then sums at most a few thousand counts,
// plus the players of the same score whose uid comes first (read off the index: the one part
// that grows, with the number of players tied on one score).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ScoreStore.h"

struct sqlite3;

namespace vtlb {

class SqliteScoreStore : public ScoreStore {
 public:
  // Opens (creating when missing) the file and its tables; null with `error` on failure.
  static std::unique_ptr<SqliteScoreStore> open(const std::string& path, std::string* error);
  ~SqliteScoreStore() override;

  bool submit(const ScoreUpload& upload, std::string* error) override;
  bool submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) override;
  bool ranking(const TopQuery& query, Ranking* out, std::string* error) override;
  bool secret(std::string* out, std::string* error) override;
  std::string describe() const override { return "sqlite " + path; }

 private:
  struct Writes;
  struct Pending;
  struct Reader;
  explicit SqliteScoreStore(std::string path);
  std::unique_ptr<Reader> takeReader(std::string* error);
  void giveBackReader(std::unique_ptr<Reader> reader);
  // One transaction of uploads (the write lock held); false when the commit failed.
  bool commit(const std::vector<const ScoreUpload*>& uploads, std::vector<std::string>* errors, std::string* error);
  bool apply(const ScoreUpload& upload, std::string* error);

  std::string path;
  std::mutex writeLock;
  sqlite3* writer = nullptr;
  std::unique_ptr<Writes> writes;
  std::mutex queueLock;
  std::condition_variable committed;
  std::vector<Pending*> queue;
  bool committing = false;
  std::mutex poolLock;
  std::vector<std::unique_ptr<Reader>> idleReaders;
};

}  // namespace vtlb
