#pragma once
// The embedded store: one SQLite file in write-ahead-log mode. One connection writes (under a
// lock, so uploads never wait on SQLite's busy handler); readers take a connection of their own
// from a small pool and run concurrently with the writer.
//
//   auto store = vtlb::SqliteScoreStore::open("/var/lib/vantrel/leaderboard.sqlite", &error);
//
// Every commit is synced (synchronous=FULL): an accepted upload survives a crash of the process
// or of the machine.
#include <memory>
#include <mutex>
#include <vector>

#include "ScoreStore.h"

struct sqlite3;

namespace vtlb {

class SqliteScoreStore : public ScoreStore {
 public:
  // Opens (creating when missing) the file and its table; null with `error` on failure.
  static std::unique_ptr<SqliteScoreStore> open(const std::string& path, std::string* error);
  ~SqliteScoreStore() override;

  bool submit(const ScoreUpload& upload, std::string* error) override;
  bool ranking(const TopQuery& query, Ranking* out, std::string* error) override;
  bool secret(std::string* out, std::string* error) override;
  std::string describe() const override { return "sqlite " + path; }

 private:
  explicit SqliteScoreStore(std::string path) : path(std::move(path)) {}
  sqlite3* takeReader(std::string* error);
  void giveBackReader(sqlite3* db);

  std::string path;
  std::mutex writeLock;
  sqlite3* writer = nullptr;
  std::mutex poolLock;
  std::vector<sqlite3*> idleReaders;
};

}  // namespace vtlb
