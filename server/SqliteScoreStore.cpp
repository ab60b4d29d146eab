#include "SqliteScoreStore.h"

#include <sqlite3.h>

#include "PlayerIds.h"

namespace vtlb {
namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " rid TEXT NOT NULL, uid TEXT NOT NULL, nickname TEXT, avatar INTEGER NOT NULL, score INTEGER NOT NULL,"
    " PRIMARY KEY (rid, uid)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (rid, score DESC, uid);"
    "CREATE TABLE IF NOT EXISTS server_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;";

constexpr const char* kUpsert =
    "INSERT INTO scores (rid, uid, nickname, avatar, score) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (rid, uid) DO UPDATE SET nickname = excluded.nickname, avatar = excluded.avatar,"
    " score = max(score, excluded.score)";
constexpr const char* kTop =
    "SELECT uid, nickname, avatar, score FROM scores WHERE rid = ?1 ORDER BY score DESC, uid ASC LIMIT ?2";
constexpr const char* kOwn = "SELECT nickname, avatar, score FROM scores WHERE rid = ?1 AND uid = ?2";
constexpr const char* kAhead =
    "SELECT count(*) FROM scores WHERE rid = ?1 AND (score > ?2 OR (score = ?2 AND uid < ?3))";

std::string lastError(sqlite3* db, const char* what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// A prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt; }
  void text(int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void integer(int index, std::int64_t value) { sqlite3_bind_int64(stmt, index, value); }
  std::optional<std::string> columnText(int column) const {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
  }

 private:
  sqlite3_stmt* stmt = nullptr;
};

sqlite3* openConnection(const std::string& path, bool create, std::string* error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = lastError(db, "cannot open the score file");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

bool run(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = std::string(sql) + ": " + (message ? message : "failed");
  sqlite3_free(message);
  return false;
}

}  // namespace

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::open(const std::string& path, std::string* error) {
  std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(path));
  store->writer = openConnection(path, true, error);
  if (!store->writer) return nullptr;
  if (!run(store->writer, "PRAGMA journal_mode=WAL", error) || !run(store->writer, "PRAGMA synchronous=FULL", error) ||
      !run(store->writer, kSchema, error)) {
    return nullptr;
  }
  return store;
}

SqliteScoreStore::~SqliteScoreStore() {
  for (sqlite3* db : idleReaders) sqlite3_close(db);
  // The last connection to close folds the log back into the file.
  sqlite3_close(writer);
}

sqlite3* SqliteScoreStore::takeReader(std::string* error) {
  {
    std::lock_guard<std::mutex> lock(poolLock);
    if (!idleReaders.empty()) {
      sqlite3* db = idleReaders.back();
      idleReaders.pop_back();
      return db;
    }
  }
  return openConnection(path, false, error);
}

void SqliteScoreStore::giveBackReader(sqlite3* db) {
  std::lock_guard<std::mutex> lock(poolLock);
  idleReaders.push_back(db);
}

bool SqliteScoreStore::submit(const ScoreUpload& upload, std::string* error) {
  std::lock_guard<std::mutex> lock(writeLock);
  Statement upsert(writer, kUpsert);
  if (!upsert.get()) {
    if (error) *error = lastError(writer, "prepare");
    return false;
  }
  upsert.text(1, upload.rid);
  upsert.text(2, upload.uid);
  if (upload.nickname) {
    upsert.text(3, *upload.nickname);
  } else {
    sqlite3_bind_null(upsert.get(), 3);
  }
  upsert.integer(4, upload.avatar);
  upsert.integer(5, upload.score);
  if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
    if (error) *error = lastError(writer, "store the score");
    return false;
  }
  return true;
}

bool SqliteScoreStore::ranking(const TopQuery& query, Ranking* out, std::string* error) {
  sqlite3* db = takeReader(error);
  if (!db) return false;
  Ranking result;
  bool ok = run(db, "BEGIN", error);
  if (ok) {
    Statement top(db, kTop);
    Statement own(db, kOwn);
    Statement ahead(db, kAhead);
    ok = top.get() && own.get() && ahead.get();
    if (ok) {
      top.text(1, query.rid);
      top.integer(2, query.count);
      int step;
      while ((step = sqlite3_step(top.get())) == SQLITE_ROW) {
        RankedPlayer player;
        player.uid = top.columnText(0).value_or("");
        player.nickname = top.columnText(1);
        player.avatar = sqlite3_column_int(top.get(), 2);
        player.score = sqlite3_column_int64(top.get(), 3);
        player.rank = static_cast<std::int64_t>(result.top.size()) + 1;
        result.top.push_back(std::move(player));
      }
      ok = step == SQLITE_DONE;
    }
    if (ok) {
      result.own.uid = query.uid;
      own.text(1, query.rid);
      own.text(2, query.uid);
      const int step = sqlite3_step(own.get());
      if (step == SQLITE_ROW) {
        result.own.nickname = own.columnText(0);
        result.own.avatar = sqlite3_column_int(own.get(), 1);
        result.own.score = sqlite3_column_int64(own.get(), 2);
        ahead.text(1, query.rid);
        ahead.integer(2, result.own.score);
        ahead.text(3, query.uid);
        ok = sqlite3_step(ahead.get()) == SQLITE_ROW;
        if (ok) result.own.rank = sqlite3_column_int64(ahead.get(), 0) + 1;
      } else {
        ok = step == SQLITE_DONE;
      }
    }
    if (!ok && error) *error = lastError(db, "read the ranking");
    run(db, ok ? "COMMIT" : "ROLLBACK", nullptr);
  }
  giveBackReader(db);
  if (ok && out) *out = std::move(result);
  return ok;
}

bool SqliteScoreStore::secret(std::string* out, std::string* error) {
  std::lock_guard<std::mutex> lock(writeLock);
  const std::string fresh = newServerSecret();
  if (fresh.empty()) {
    if (error) *error = "no random bytes for the server secret";
    return false;
  }
  Statement keep(writer, "INSERT OR IGNORE INTO server_settings (name, value) VALUES ('player_id_secret', ?1)");
  Statement read(writer, "SELECT value FROM server_settings WHERE name = 'player_id_secret'");
  if (!keep.get() || !read.get()) {
    if (error) *error = lastError(writer, "prepare");
    return false;
  }
  keep.text(1, fresh);
  if (sqlite3_step(keep.get()) != SQLITE_DONE || sqlite3_step(read.get()) != SQLITE_ROW) {
    if (error) *error = lastError(writer, "keep the server secret");
    return false;
  }
  *out = read.columnText(0).value_or("");
  return !out->empty();
}

}  // namespace vtlb
