/*
 * Stores scores in one SQLite file through a single writing connection and a pool of reading ones.
 * An upload goes from submit into a queue; one waiting thread commits the whole queue as one
 * transaction, and apply changes the score row and its group counts together. ranking borrows a
 * reader and takes the best rows and the player's rank from one snapshot. Ranks are right only
 * while every change of a score also moves its counts, so apply runs inside a savepoint that
 * undoes both.
 */
#include "SqliteScoreStore.h"

#include <sqlite3.h>

#include "PlayerIds.h"

namespace vtlb {
namespace {

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// The index scores_by_rank has the order of a ranking, so the best rows are read from its start
// without a sort, and players tied on one score lie together in uid order.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " rid TEXT NOT NULL, uid TEXT NOT NULL, nickname TEXT, avatar INTEGER NOT NULL, score INTEGER NOT NULL,"
    " PRIMARY KEY (rid, uid)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (rid, score DESC, uid);"
    "CREATE TABLE IF NOT EXISTS server_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS rank_counts (rid TEXT NOT NULL, level INTEGER NOT NULL, bucket INTEGER NOT NULL,"
    " players INTEGER NOT NULL, PRIMARY KEY (rid, level, bucket)) WITHOUT ROWID;";

// The counts of a file made before they were kept, built once.
constexpr const char* kBuildCounts =
    "INSERT OR IGNORE INTO server_settings (name, value) VALUES ('rank_counts', 'building');"
    "DELETE FROM rank_counts WHERE (SELECT value FROM server_settings WHERE name = 'rank_counts') = 'building';"
    "INSERT INTO rank_counts (rid, level, bucket, players)"
    " SELECT rid, 0, score >> 20, count(*) FROM scores"
    " WHERE (SELECT value FROM server_settings WHERE name = 'rank_counts') = 'building' GROUP BY rid, score >> 20;"
    "INSERT INTO rank_counts (rid, level, bucket, players)"
    " SELECT rid, 1, score >> 10, count(*) FROM scores"
    " WHERE (SELECT value FROM server_settings WHERE name = 'rank_counts') = 'building' GROUP BY rid, score >> 10;"
    "INSERT INTO rank_counts (rid, level, bucket, players)"
    " SELECT rid, 2, score, count(*) FROM scores"
    " WHERE (SELECT value FROM server_settings WHERE name = 'rank_counts') = 'building' GROUP BY rid, score;"
    "UPDATE server_settings SET value = 'kept' WHERE name = 'rank_counts';";

constexpr const char* kOldScore = "SELECT score FROM scores WHERE rid = ?1 AND uid = ?2";
// ?4 is a change, not a total: 1 adds a player to a group and -1 takes one out. A group that falls
// to 0 keeps its row, which adds nothing to a sum.
constexpr const char* kCount =
    "INSERT INTO rank_counts (rid, level, bucket, players) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (rid, level, bucket) DO UPDATE SET players = players + excluded.players";

// The two-argument max keeps the better score: 900 stored and 700 uploaded leaves 900, while the
// nickname and avatar are still replaced.
constexpr const char* kUpsert =
    "INSERT INTO scores (rid, uid, nickname, avatar, score) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (rid, uid) DO UPDATE SET nickname = excluded.nickname, avatar = excluded.avatar,"
    " score = max(score, excluded.score)";
constexpr const char* kTop =
    "SELECT uid, nickname, avatar, score FROM scores WHERE rid = ?1 ORDER BY score DESC, uid ASC LIMIT ?2";
constexpr const char* kOwn = "SELECT nickname, avatar, score FROM scores WHERE rid = ?1 AND uid = ?2";
// The players ahead of score ?2 and uid ?3: the counts of the higher groups of the score's own
// groups at each level, and those of the same score before the uid.
constexpr const char* kAhead =
    "SELECT (SELECT coalesce(sum(players), 0) FROM rank_counts WHERE rid = ?1 AND level = 0 AND bucket > (?2 >> 20))"
    " + (SELECT coalesce(sum(players), 0) FROM rank_counts WHERE rid = ?1 AND level = 1"
    "    AND bucket > (?2 >> 10) AND bucket < (((?2 >> 20) + 1) << 10))"
    " + (SELECT coalesce(sum(players), 0) FROM rank_counts WHERE rid = ?1 AND level = 2"
    "    AND bucket > ?2 AND bucket < (((?2 >> 10) + 1) << 10))"
    " + (SELECT count(*) FROM scores WHERE rid = ?1 AND score = ?2 AND uid < ?3)";

// SQLite keeps only the message of the latest call on a connection, so this must run before any
// other call on `db`.
std::string lastError(sqlite3* db, const char* what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// A prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  // A failed prepare leaves `stmt` null, which the owners test through get() before they use the
  // statement.
  Statement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  }
  ~Statement() { finalize(); }
  // May run twice, since finalising a null statement does nothing. Owners call it early when the
  // connection must close before their members are destroyed.
  void finalize() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt; }
  // sqlite3_reset alone keeps the old bindings; clearing them makes a parameter that is not bound
  // again NULL instead of the previous call's value.
  void reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  void text(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive this call.
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void integer(int index, std::int64_t value) { sqlite3_bind_int64(stmt, index, value); }
  std::optional<std::string> columnText(int column) const {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    // The text is fetched before its length, because fetching may convert the value and so change
    // the byte count. An empty text stays distinct from NULL, which has returned nullopt above.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
  }

 private:
  sqlite3_stmt* stmt = nullptr;
};

sqlite3* openConnection(const std::string& path, bool create, std::string* error) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use one at
  // once: the writer is guarded by writeLock, and a reader belongs to one thread while it is out
  // of the pool.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = lastError(db, "cannot open the score file");
    // A failed open can still hand back a handle, which holds the message and has to be closed.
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

// The writer's statements, kept for the life of the store and used only under writeLock. They can
// be prepared only once the schema exists.
struct SqliteScoreStore::Writes {
  explicit Writes(sqlite3* db) : old(db, kOldScore), upsert(db, kUpsert), count(db, kCount) {}
  bool ready() const { return old.get() && upsert.get() && count.get(); }
  Statement old, upsert, count;
};

// A reading connection with its statements prepared once.
struct SqliteScoreStore::Reader {
  explicit Reader(sqlite3* db)
      : db(db), begin(db, "BEGIN"), end(db, "COMMIT"), top(db, kTop), own(db, kOwn), ahead(db, kAhead) {}
  // The body finalises the statements by hand because members are destroyed after it, and
  // sqlite3_close refuses a connection that still has statements.
  ~Reader() {
    begin.finalize();
    end.finalize();
    top.finalize();
    own.finalize();
    ahead.finalize();
    sqlite3_close(db);
  }
  bool ready() const { return begin.get() && end.get() && top.get() && own.get() && ahead.get(); }
  sqlite3* db;
  Statement begin, end, top, own, ahead;
};

// An upload waiting for its group's commit.
struct SqliteScoreStore::Pending {
  // Points at the argument of the submit call that is waiting. That call returns only after `done`
  // is set under queueLock, so the pointer and this object outlast the commit.
  const ScoreUpload* upload = nullptr;
  bool done = false;
  bool ok = false;
  std::string error;
};

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::open(const std::string& path, std::string* error) {
  std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(path));
  store->writer = openConnection(path, true, error);
  if (!store->writer) return nullptr;
  // BEGIN IMMEDIATE takes the write lock before the counts are looked at, so two processes
  // starting on one file cannot both build them. An early return destroys the store, which closes
  // the writer and drops the open transaction.
  if (!run(store->writer, "PRAGMA journal_mode=WAL", error) || !run(store->writer, "PRAGMA synchronous=FULL", error) ||
      !run(store->writer, kSchema, error) || !run(store->writer, "BEGIN IMMEDIATE", error)) {
    return nullptr;
  }
  // The first insert writes 'building' only if the setting is absent. On a file already marked
  // 'kept' the remaining statements therefore select nothing and the counts stay as they are.
  if (!run(store->writer, kBuildCounts, error) || !run(store->writer, "COMMIT", error)) {
    run(store->writer, "ROLLBACK", nullptr);
    return nullptr;
  }
  store->writes = std::make_unique<Writes>(store->writer);
  if (!store->writes->ready()) {
    if (error) *error = lastError(store->writer, "prepare");
    return nullptr;
  }
  return store;
}

SqliteScoreStore::SqliteScoreStore(std::string path) : path(std::move(path)) {}

SqliteScoreStore::~SqliteScoreStore() {
  // Statements go before their connection, or the close below would be refused.
  writes.reset();
  idleReaders.clear();
  // The last connection to close folds the log back into the file.
  sqlite3_close(writer);
}

std::unique_ptr<SqliteScoreStore::Reader> SqliteScoreStore::takeReader(std::string* error) {
  {
    // Held only to look into the pool, so opening a file never delays other threads.
    std::lock_guard<std::mutex> lock(poolLock);
    if (!idleReaders.empty()) {
      std::unique_ptr<Reader> reader = std::move(idleReaders.back());
      idleReaders.pop_back();
      return reader;
    }
  }
  sqlite3* db = openConnection(path, false, error);
  if (!db) return nullptr;
  auto reader = std::make_unique<Reader>(db);
  if (!reader->ready()) {
    if (error) *error = lastError(db, "prepare");
    // Destroying the reader also closes `db`, so the message is taken first.
    return nullptr;
  }
  return reader;
}

void SqliteScoreStore::giveBackReader(std::unique_ptr<Reader> reader) {
  std::lock_guard<std::mutex> lock(poolLock);
  // The pool grows only when no reader is idle, so it holds no more than were once in use
  // together.
  idleReaders.push_back(std::move(reader));
}

bool SqliteScoreStore::apply(const ScoreUpload& upload, std::string* error) {
  Statement& old = writes->old;
  old.reset();
  old.text(1, upload.rid);
  old.text(2, upload.uid);
  // The old score has to be read before the upsert replaces it, since the counts need to know
  // which groups the player leaves.
  const int found = sqlite3_step(old.get());
  if (found != SQLITE_ROW && found != SQLITE_DONE) {
    if (error) *error = lastError(writer, "read the score");
    return false;
  }
  const bool had = found == SQLITE_ROW;
  const std::int64_t before = had ? sqlite3_column_int64(old.get(), 0) : 0;
  old.reset();

  Statement& upsert = writes->upsert;
  upsert.reset();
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
  // A score that is equal or worse leaves the row's score alone, so the counts must stay too.
  if (had && upload.score <= before) return true;
  // The player moves to a better score: out of the old score's groups, into the new one's.
  Statement& count = writes->count;
  // Side 0 takes the player out of the old groups and side 1 puts them into the new ones; a new
  // player has no old groups and starts at side 1.
  for (int side = had ? 0 : 1; side < 2; ++side) {
    const std::int64_t score = side == 0 ? before : upload.score;
    // Going from 900 to 2000 takes one from groups 0, 0 and 900 and adds one to groups 0, 1 and
    // 2000, so the top level ends unchanged.
    const std::int64_t buckets[3] = {score >> 20, score >> 10, score};
    for (int level = 0; level < 3; ++level) {
      count.reset();
      count.text(1, upload.rid);
      count.integer(2, level);
      count.integer(3, buckets[level]);
      count.integer(4, side == 0 ? -1 : 1);
      if (sqlite3_step(count.get()) != SQLITE_DONE) {
        if (error) *error = lastError(writer, "count the score");
        return false;
      }
    }
  }
  return true;
}

bool SqliteScoreStore::commit(const std::vector<const ScoreUpload*>& uploads, std::vector<std::string>* errors,
                              std::string* error) {
  // Taken here, so callers must not hold it. It also keeps submitMany and secret off the writer
  // during a group's commit.
  std::lock_guard<std::mutex> lock(writeLock);
  // Taking the write lock at the start keeps other processes from changing a score between the
  // read in apply and its count updates.
  if (!run(writer, "BEGIN IMMEDIATE", error)) return false;
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    // A failed statement undoes only itself; the others still commit.
    if (!run(writer, "SAVEPOINT one", error)) break;
    if (!apply(*uploads[i], errors ? &(*errors)[i] : nullptr)) {
      // Rolling back to a savepoint leaves it open, so the release below is needed in both cases.
      run(writer, "ROLLBACK TO one", nullptr);
      // Callers read an empty entry as success, so a failed upload must leave some text.
      if (errors && (*errors)[i].empty()) (*errors)[i] = "store the score: failed";
    }
    run(writer, "RELEASE one", nullptr);
  }
  if (!run(writer, "COMMIT", error)) {
    // A failed commit can leave the transaction open, and the next BEGIN would then fail.
    run(writer, "ROLLBACK", nullptr);
    return false;
  }
  return true;
}

bool SqliteScoreStore::submit(const ScoreUpload& upload, std::string* error) {
  Pending me;
  me.upload = &upload;
  std::unique_lock<std::mutex> lock(queueLock);
  queue.push_back(&me);
  while (!me.done) {
    // While one thread commits, later uploads queue up: if B and C arrive during A's sync,
    // whichever wakes first commits both, and the other finds itself done. The loop also absorbs
    // spurious wakes.
    if (committing) {
      committed.wait(lock);
      continue;
    }
    // No commit under way: this thread commits every upload waiting, its own among them.
    committing = true;
    std::vector<Pending*> group;
    group.swap(queue);
    // Released during the sync so that others can join the next group.
    lock.unlock();
    std::vector<const ScoreUpload*> uploads;
    for (Pending* pending : group) uploads.push_back(pending->upload);
    std::vector<std::string> errors(group.size());
    std::string failure;
    const bool synced = commit(uploads, &errors, &failure);
    lock.lock();
    for (std::size_t i = 0; i < group.size(); ++i) {
      group[i]->ok = synced && errors[i].empty();
      group[i]->error = synced ? errors[i] : failure;
      group[i]->done = true;
    }
    committing = false;
    committed.notify_all();
  }
  if (!me.ok && error) *error = me.error;
  return me.ok;
}

bool SqliteScoreStore::submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) {
  std::vector<const ScoreUpload*> all;
  for (const ScoreUpload& upload : uploads) all.push_back(&upload);
  std::vector<std::string> errors(all.size());
  if (!commit(all, &errors, error)) return false;
  // Reports the first failure only; the other uploads of the batch are already committed.
  for (const std::string& failure : errors) {
    if (!failure.empty()) {
      if (error) *error = failure;
      return false;
    }
  }
  return true;
}

bool SqliteScoreStore::ranking(const TopQuery& query, Ranking* out, std::string* error) {
  std::unique_ptr<Reader> reader = takeReader(error);
  if (!reader) return false;
  // One read transaction: the rows and the rank from the same state of the file.
  reader->begin.reset();
  bool ok = sqlite3_step(reader->begin.get()) == SQLITE_DONE;
  Ranking result;
  if (ok) {
    Statement& top = reader->top;
    top.reset();
    top.text(1, query.rid);
    top.integer(2, query.count);
    int step;
    while ((step = sqlite3_step(top.get())) == SQLITE_ROW) {
      RankedPlayer player;
      player.uid = top.columnText(0).value_or("");
      player.nickname = top.columnText(1);
      player.avatar = sqlite3_column_int(top.get(), 2);
      player.score = sqlite3_column_int64(top.get(), 3);
      // The position is the rank, because the query orders ties by uid just as the count of
      // players ahead does.
      player.rank = static_cast<std::int64_t>(result.top.size()) + 1;
      result.top.push_back(std::move(player));
    }
    ok = step == SQLITE_DONE;
    top.reset();
  }
  if (ok) {
    // Set even for a player with no score, whose rank then stays 0.
    result.own.uid = query.uid;
    Statement& own = reader->own;
    own.reset();
    own.text(1, query.rid);
    own.text(2, query.uid);
    const int step = sqlite3_step(own.get());
    if (step == SQLITE_ROW) {
      result.own.nickname = own.columnText(0);
      result.own.avatar = sqlite3_column_int(own.get(), 1);
      result.own.score = sqlite3_column_int64(own.get(), 2);
      Statement& ahead = reader->ahead;
      // For score 3000000 the query sums top-level groups above 2, middle groups 2930 to 3071 and
      // single scores 3000001 to 3000319, then adds ties with a smaller uid. The ranges meet
      // without overlapping, so nobody is counted twice.
      ahead.reset();
      ahead.text(1, query.rid);
      ahead.integer(2, result.own.score);
      ahead.text(3, query.uid);
      ok = sqlite3_step(ahead.get()) == SQLITE_ROW;
      if (ok) result.own.rank = sqlite3_column_int64(ahead.get(), 0) + 1;
      ahead.reset();
    } else {
      ok = step == SQLITE_DONE;
    }
    own.reset();
  }
  // Read before the COMMIT below overwrites the message.
  if (!ok && error) *error = lastError(reader->db, "read the ranking");
  reader->end.reset();
  // The reader must go back to the pool outside a transaction, or its next BEGIN would fail.
  if (sqlite3_step(reader->end.get()) != SQLITE_DONE) run(reader->db, "ROLLBACK", nullptr);
  reader->end.reset();
  giveBackReader(std::move(reader));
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
  // The insert is ignored when a secret exists, and the read returns whichever was stored first.
  // Two processes starting together therefore end with the same one.
  if (sqlite3_step(keep.get()) != SQLITE_DONE || sqlite3_step(read.get()) != SQLITE_ROW) {
    if (error) *error = lastError(writer, "keep the server secret");
    return false;
  }
  *out = read.columnText(0).value_or("");
  return !out->empty();
}

}  // namespace vtlb
