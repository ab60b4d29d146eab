/*
 * Keeps each game's scores in a Redis sorted set and its players' nicknames and avatars in a hash
 * beside it, over pooled hiredis connections. An upload or a player's own line becomes a job on
 * the calling thread's stack; concurrent jobs share pipelined batches, and one waiting thread
 * sends for the others. A ranking joins two reads: top rows, which may come from a short-lived
 * cache, and the asker's own line, read afresh. Acknowledged uploads raise a generation number
 * that outdates the cached rows they could change. The pool, the batch queue, the cache and the
 * persistence text have a lock each.
 */
#include "RedisScoreStore.h"

#include <hiredis/hiredis.h>
#include <jansson.h>
#include <openssl/evp.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "PlayerIds.h"

namespace vtlb {
namespace {

// Two seconds and no microseconds; it bounds connecting and, separately, the reads and writes on
// an open connection.
constexpr timeval kTimeout = {2, 0};

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

// A sorted set of uids by negated score; rid "corvatine" gives "vantrel:lb:corvatine:scores".
std::string scoresKey(const std::string& rid) { return "vantrel:lb:" + rid + ":scores"; }
// A hash from uid to the profile JSON that profileJson writes and readProfile reads.
std::string playersKey(const std::string& rid) { return "vantrel:lb:" + rid + ":players"; }

// Sends one command of binary-safe arguments into the pipeline.
bool append(redisContext* context, const std::vector<std::string>& args) {
  // hiredis copies the arguments into its output buffer, so these arrays need to live just for the
  // call. Passing lengths keeps spaces or zero bytes in a nickname or uid from splitting or
  // cutting an argument.
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    pointers.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  return redisAppendCommandArgv(context, static_cast<int>(args.size()), pointers.data(), lengths.data()) == REDIS_OK;
}

// Replies come back in the order the commands were appended, and the first read also flushes what
// is still buffered. Null means the connection failed; an error from Redis itself is a non-null
// reply of type REDIS_REPLY_ERROR, so callers must test both.
ReplyPtr nextReply(redisContext* context) {
  void* reply = nullptr;
  if (redisGetReply(context, &reply) != REDIS_OK) return nullptr;
  return ReplyPtr(static_cast<redisReply*>(reply));
}

std::string profileJson(const ScoreUpload& upload) {
  // json_object_set_new takes over the value's reference, so releasing the object releases
  // everything. A nickname that is not valid UTF-8 makes json_stringn return null and the key is
  // left out, which readProfile treats as no name.
  json_t* object = json_object();
  json_object_set_new(object, "nickname",
                      upload.nickname ? json_stringn(upload.nickname->data(), upload.nickname->size()) : json_null());
  json_object_set_new(object, "avatar", json_integer(upload.avatar));
  char* text = json_dumps(object, JSON_COMPACT);
  std::string result(text ? text : "{}");
  std::free(text);
  json_decref(object);
  return result;
}

// Fills nickname and avatar from a stored profile (missing or unreadable: no name, avatar 0).
void readProfile(const redisReply* reply, RankedPlayer* player) {
  // HGET and HMGET answer nil for a player without a profile, so this returns with the player's
  // fields as they were.
  if (!reply || reply->type != REDIS_REPLY_STRING) return;
  json_t* object = json_loadb(reply->str, reply->len, 0, nullptr);
  if (!object) return;
  json_t* nickname = json_object_get(object, "nickname");
  if (json_is_string(nickname))
    player->nickname = std::string(json_string_value(nickname), json_string_length(nickname));
  json_t* avatar = json_object_get(object, "avatar");
  if (json_is_integer(avatar)) player->avatar = static_cast<int>(json_integer_value(avatar));
  json_decref(object);
}

// A sorted-set score as stored ("-1234"), back to the game's score.
std::int64_t storedScore(const char* text) { return -std::strtoll(text, nullptr, 10); }

// Returns false so that a caller can report and leave in one statement; a null error pointer means
// the caller wants no text.
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

// Parses the address, then makes one real connection, so that an unreachable Redis or one with
// unacceptable persistence fails here and not at the first request. That connection becomes the
// first in the pool.
std::unique_ptr<RedisScoreStore> RedisScoreStore::open(const std::string& address, bool allowVolatile,
                                                       std::string* error, std::string* warning) {
  std::unique_ptr<RedisScoreStore> store(new RedisScoreStore(address));
  store->allowVolatile = allowVolatile;
  if (address.rfind("unix:", 0) == 0) {
    store->socketPath = address.substr(5);
  } else {
    // The last colon splits host from port, since an IPv6 host has colons of its own: "[::1]:6379"
    // gives "[::1]" and 6379. A colon at position 0 means an empty host and is refused.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) {
      if (error) *error = "the Redis address is HOST:PORT or unix:PATH";
      return nullptr;
    }
    store->host = address.substr(0, colon);
    // The brackets belong to the address notation, not to the host name to connect to: "[::1]"
    // becomes "::1".
    if (store->host.size() > 2 && store->host.front() == '[' && store->host.back() == ']') {
      store->host = store->host.substr(1, store->host.size() - 2);
    }
    char* end = nullptr;
    const long port = std::strtol(address.c_str() + colon + 1, &end, 10);
    // "host:6379x" stops at the x and is refused by the first test; "host:" parses as 0 and is
    // refused by the range.
    if (*end != '\0' || port < 1 || port > 65535) {
      if (error) *error = "the Redis port must be 1 to 65535";
      return nullptr;
    }
    store->port = static_cast<int>(port);
  }
  redisContext* first = store->connect(error);
  if (!first) return nullptr;
  store->giveBack(first, true);
  if (warning) *warning = store->warning;
  return store;
}

// Frees the idle connections alone; one taken by a running call is not in the pool, so calls must
// have returned before the store is destroyed.
RedisScoreStore::~RedisScoreStore() {
  for (redisContext* context : idle) redisFree(context);
}

// Opens and checks one connection, which the caller then owns and hands to giveBack. As the checks
// run for each new connection, a Redis restarted with other settings is noticed when the pool has
// to reconnect.
redisContext* RedisScoreStore::connect(std::string* error) {
  redisContext* context = socketPath.empty() ? redisConnectWithTimeout(host.c_str(), port, kTimeout)
                                             : redisConnectUnixWithTimeout(socketPath.c_str(), kTimeout);
  // A failed connect usually still returns a context, which carries the error text and must be
  // freed after that text is read; a null one means allocation failed.
  if (!context || context->err) {
    fail(error, std::string("cannot reach Redis at ") + address + ": " + (context ? context->errstr : "out of memory"));
    if (context) redisFree(context);
    return nullptr;
  }
  redisSetTimeout(context, kTimeout);
  ReplyPtr pong(static_cast<redisReply*>(redisCommand(context, "PING")));
  if (!pong || pong->type == REDIS_REPLY_ERROR) {
    fail(error, std::string("Redis at ") + address + " does not answer PING");
    redisFree(context);
    return nullptr;
  }
  if (!checkPersistence(context, error)) {
    redisFree(context);
    return nullptr;
  }
  return context;
}

namespace {

// The value of a one-name CONFIG GET reply ([name, value]); nothing when refused.
std::optional<std::string> configValue(const redisReply* reply) {
  // A refused CONFIG gives an error and an unknown name an empty array; both end as nothing. That
  // differs from an empty string, which for "save" means snapshots are switched off.
  if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
      reply->element[1]->type != REDIS_REPLY_STRING)
    return std::nullopt;
  return std::string(reply->element[1]->str, reply->element[1]->len);
}

}  // namespace

// Sorts Redis into append-only, snapshots or nothing on disk, and fails for the last unless
// allowVolatile is set. The three questions go in one round trip, so their replies must be read in
// the same order.
bool RedisScoreStore::checkPersistence(redisContext* context, std::string* error) {
  bool ok = append(context, {"CONFIG", "GET", "appendonly"}) && append(context, {"CONFIG", "GET", "appendfsync"}) &&
            append(context, {"CONFIG", "GET", "save"});
  ReplyPtr aofReply, fsyncReply, saveReply;
  if (ok) {
    aofReply = nextReply(context);
    fsyncReply = nextReply(context);
    saveReply = nextReply(context);
    ok = aofReply && fsyncReply && saveReply;
  }
  if (!ok) return fail(error, std::string("Redis at ") + address + " did not say how it persists: " + context->errstr);
  std::optional<std::string> aof = configValue(aofReply.get());
  std::optional<std::string> fsync = configValue(fsyncReply.get());
  std::optional<std::string> save = configValue(saveReply.get());
  if (!aof) {
    // CONFIG may be renamed away on a managed Redis; its INFO still tells the append-only file.
    ReplyPtr info(static_cast<redisReply*>(redisCommand(context, "INFO persistence")));
    if (!info || info->type != REDIS_REPLY_STRING) {
      return fail(error, std::string("Redis at ") + address + " did not say how it persists: " + context->errstr);
    }
    const std::string text(info->str, info->len);
    // With CONFIG refused, fsync and save stay unknown: an enabled append-only file is then
    // described as "append-only, fsync unknown", and a disabled one falls through to the "nothing
    // on disk" case.
    aof = text.find("aof_enabled:1") != std::string::npos ? "yes" : "no";
  }

  std::string kept;
  std::string loses;
  if (*aof == "yes") {
    kept = "append-only, fsync " + fsync.value_or("unknown");
    if (fsync && *fsync == "no") {
      loses =
          "its append-only file is synced only when the system likes (appendfsync no): a crash of the machine "
          "can lose the last half minute of scores; appendfsync everysec or always keeps them";
    }
  } else if (save && !save->empty()) {
    kept = "snapshots \"" + *save + "\"";
    loses = "it keeps only snapshots (save \"" + *save +
            "\"): a crash of Redis loses the scores since the last one; appendonly yes keeps them";
  } else {
    kept = "nothing on disk";
    // Failing here makes connect fail, which stops open at startup and also a later request that
    // needs a new connection.
    if (!allowVolatile) {
      return fail(error, std::string("Redis at ") + address + " keeps nothing on disk (appendonly no, save " +
                             (save ? "\"\"" : "unknown") +
                             "): a restart of Redis would lose every score while this server answers 200. "
                             "Turn on its append-only file (appendonly yes, appendfsync everysec or always), "
                             "or start with --redis-volatile if losing every score at a restart is acceptable");
    }
    loses = "it keeps nothing on disk: a restart of Redis loses every score (--redis-volatile)";
  }
  // Request threads open connections concurrently, hence the lock. The text is empty at the first
  // check, so a line is logged just when a later connection finds a different setting.
  std::lock_guard<std::mutex> lock(persistenceLock);
  if (!persistence.empty() && persistence != kept) {
    std::fprintf(stderr, "store: Redis at %s now keeps %s (was %s)\n", address.c_str(), kept.c_str(),
                 persistence.c_str());
  }
  persistence = kept;
  warning = loses;
  return true;
}

// Hands out the connection given back last, or opens a new one. The pool lock is released before
// connecting, as that can block for seconds and would hold up threads that could use or return an
// idle one.
redisContext* RedisScoreStore::take(std::string* error) {
  {
    std::lock_guard<std::mutex> lock(poolLock);
    if (!idle.empty()) {
      redisContext* context = idle.back();
      idle.pop_back();
      return context;
    }
  }
  return connect(error);
}

void RedisScoreStore::giveBack(redisContext* context, bool healthy) {
  // An unhealthy connection may still have replies on their way, which the next user would read as
  // answers to its own commands, so it is closed rather than pooled.
  if (!healthy || context->err) {
    redisFree(context);
    return;
  }
  std::lock_guard<std::mutex> lock(poolLock);
  idle.push_back(context);
}

// One request waiting for its batch: an upload, or the asker's own line of a ranking.
struct RedisScoreStore::Job {
  // A job lives on its caller's stack or in its caller's vector, and rid and uid point into the
  // caller's request; this works because the caller does not return before its job is answered.
  enum class Kind { Upload, OwnLine };
  Kind kind = Kind::Upload;
  const std::string* rid = nullptr;
  const std::string* uid = nullptr;
  std::int64_t score = 0;   // upload: the game's score
  std::string storedScore;  // upload: as kept in the sorted set ("-1234")
  std::string profile;      // upload: the profile JSON
  // The answer, set by the batch that carried the job.
  bool ok = false;
  std::string error;
  ReplyPtr rank, ownScore, ownProfile;  // own line: ZRANK, ZSCORE, HGET
  // Waiting for a batch leader: Done once answered, or Lead with the next batch to send.
  enum class State { Waiting, Done, Lead };
  // Guards state and next. The answer fields are written before state becomes Done under this
  // lock, so the waiting thread sees them complete.
  std::mutex stateLock;
  State state = State::Waiting;
  // The batch to send when state is Lead; this job is its first entry.
  std::vector<Job*> next;
  std::condition_variable wake;
};

// The best rows of one game as read from Redis, best first, with their profiles.
struct RedisScoreStore::TopRows {
  std::vector<RankedPlayer> rows;
};

namespace {

// The best rows with their profiles, in one step (one round trip, one view of the set).
//   KEYS: scores, players; ARGV: last row index -> {top (uid, stored score, ...), profiles}
constexpr const char* kTopScript =
    "local top = redis.call('ZRANGE', KEYS[1], 0, ARGV[1], 'WITHSCORES')\n"
    "local fields = {}\n"
    "for i = 1, #top, 2 do fields[#fields + 1] = top[i] end\n"
    "if #fields == 0 then return {top, {}} end\n"
    "return {top, redis.call('HMGET', KEYS[2], unpack(fields))}\n";

// Redis names a script by the lower-case hex SHA-1 of its text, 40 digits, so an edited script
// gets a new name and is sent whole once.
std::string sha1Hex(const char* text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text, std::strlen(text), digest, &length, EVP_sha1(), nullptr);
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

const std::string& topSha() {
  // Computed at the first call; the language makes this initialisation run once even when threads
  // arrive together.
  static const std::string sha = sha1Hex(kTopScript);
  return sha;
}

// Runs a script by its digest, sending it whole when Redis does not have it (first use, or after
// a restart or SCRIPT FLUSH). Null when the connection failed.
ReplyPtr runScript(redisContext* context, const char* script, const std::string& sha,
                   const std::vector<std::string>& keysAndArgs) {
  // The "2" tells Redis that the first two of keysAndArgs are KEYS and the rest ARGV.
  std::vector<std::string> args = {"EVALSHA", sha, "2"};
  args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
  if (!append(context, args)) return nullptr;
  ReplyPtr reply = nextReply(context);
  if (reply && reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0) {
    // EVAL also stores the script, so later EVALSHA calls find it. The key and argument positions
    // are the same for both commands, so just the first two entries change.
    args[0] = "EVAL";
    args[1] = script;
    if (!append(context, args)) return nullptr;
    reply = nextReply(context);
  }
  return reply;
}

// The arguments of one command, pointing into strings that outlive it.
class Command {
 public:
  Command& operator<<(const std::string& arg) {
    pointers_.push_back(arg.data());
    lengths_.push_back(arg.size());
    return *this;
  }
  Command& operator<<(const char* arg) {
    pointers_.push_back(arg);
    lengths_.push_back(std::strlen(arg));
    return *this;
  }
  bool appendTo(redisContext* context) {
    return redisAppendCommandArgv(context, static_cast<int>(pointers_.size()), pointers_.data(), lengths_.data()) ==
           REDIS_OK;
  }

 private:
  std::vector<const char*> pointers_;
  std::vector<std::size_t> lengths_;
};

// What went wrong with a reply (null: the connection).
std::string replyError(const redisContext* context, const redisReply* reply) {
  // A connection error takes precedence, as it also explains a missing reply.
  if (!reply || context->err) return context->err ? context->errstr : "no answer";
  if (reply->type == REDIS_REPLY_ERROR) return std::string(reply->str, reply->len);
  return "an unexpected answer";
}

}  // namespace

// Blocks until the job is answered. A caller that finds a free slot sends the queue itself; others
// wait. Say A, B and C queue while all slots are busy: a finishing leader gives A the batch [A, B,
// C], A sends it, passes on whatever queued since, then marks B and C Done.
void RedisScoreStore::run(Job& job) {
  std::vector<Job*> batch;
  {
    std::lock_guard<std::mutex> lock(batchLock);
    // Queued before the slot test, so a thread that takes a slot finds its own job in the batch;
    // an empty batch afterwards means another thread is in charge.
    queued.push_back(&job);
    if (batchesInFlight < kBatchesInFlight) {
      ++batchesInFlight;
      batch.swap(queued);
    }
  }
  if (batch.empty()) {
    // A batch leader answers this job, or hands it the next batch to lead.
    std::unique_lock<std::mutex> lock(job.stateLock);
    // The predicate covers both a spurious wake-up and an answer that came before the wait began.
    job.wake.wait(lock, [&] { return job.state != Job::State::Waiting; });
    if (job.state == Job::State::Done) return;
    batch.swap(job.next);
  }
  runBatch(batch);
  // What queued up meanwhile goes next, led by its first job, so that this one is answered now.
  std::vector<Job*> next;
  {
    std::lock_guard<std::mutex> lock(batchLock);
    // Testing the queue and giving up the slot happen under one lock; otherwise a job queued in
    // between would see no free slot and wait with nobody to wake it. When jobs are queued, the
    // slot passes to the next leader and the count stays.
    if (queued.empty()) {
      --batchesInFlight;
    } else {
      next.swap(queued);
    }
  }
  if (!next.empty()) {
    Job* leader = next.front();
    std::lock_guard<std::mutex> lock(leader->stateLock);
    leader->next.swap(next);
    leader->state = Job::State::Lead;
    leader->wake.notify_one();
  }
  for (Job* carried : batch) {
    if (carried == &job) continue;
    // Notify while holding the lock: the job is on the waiting thread's stack and may be gone as
    // soon as that thread can see Done. Nothing may touch the job after this block.
    std::lock_guard<std::mutex> lock(carried->stateLock);
    carried->state = Job::State::Done;
    carried->wake.notify_one();
  }
}

// Pipelines the commands of the whole batch on one connection, then reads the replies in exactly
// the order sent: two for each game with uploads, then three for each own line. It sets ok and
// error in the jobs but wakes nobody; that is left to run.
void RedisScoreStore::runBatch(const std::vector<Job*>& batch) {
  std::string error;
  redisContext* context = take(&error);
  if (!context) {
    // ok is false from the start, so the error text is enough.
    for (Job* job : batch) job->error = error;
    return;
  }
  // The uploads of each game together; the own lines after them.
  std::vector<std::pair<std::string, std::vector<Job*>>> games;
  std::vector<Job*> ownLines;
  for (Job* job : batch) {
    if (job->kind == Job::Kind::OwnLine) {
      ownLines.push_back(job);
      continue;
    }
    auto game = std::find_if(games.begin(), games.end(), [&](const auto& g) { return g.first == *job->rid; });
    if (game == games.end()) game = games.insert(games.end(), {*job->rid, {}});
    game->second.push_back(job);
  }
  std::vector<std::string> keys;  // outlive the commands
  // The commands keep pointers into these strings, so the vector must not reallocate. Two keys for
  // each game and each own line are reserved: one game and three own lines make 8.
  keys.reserve(2 * (games.size() + ownLines.size()));
  bool sent = true;
  for (const auto& [rid, uploads] : games) {
    // The profiles first: a score is never seen without its profile. In batch order, so that the
    // latest profile of a player who uploads twice wins (and ZADD LT keeps the better score).
    Command profiles, scores;
    profiles << "HSET" << keys.emplace_back(playersKey(rid));
    // LT replaces a score just when the new one is lower, and stored scores are negated: after 500
    // (-500), an upload of 300 (-300) changes nothing and 700 (-700) replaces it. New players are
    // still added.
    scores << "ZADD" << keys.emplace_back(scoresKey(rid)) << "LT";
    for (const Job* upload : uploads) {
      profiles << *upload->uid << upload->profile;
      // ZADD wants the score before the member, while HSET wants the field, here the uid, before
      // its value.
      scores << upload->storedScore << *upload->uid;
    }
    sent = sent && profiles.appendTo(context) && scores.appendTo(context);
  }
  for (const Job* own : ownLines) {
    const std::string& scoresName = keys.emplace_back(scoresKey(*own->rid));
    const std::string& playersName = keys.emplace_back(playersKey(*own->rid));
    sent = sent && (Command() << "ZRANK" << scoresName << *own->uid).appendTo(context) &&
           (Command() << "ZSCORE" << scoresName << *own->uid).appendTo(context) &&
           (Command() << "HGET" << playersName << *own->uid).appendTo(context);
  }

  std::vector<Job*> acknowledged;
  for (const auto& game : games) {
    // Once a read gives null the later ones are skipped, as the connection is no longer usable.
    ReplyPtr profiles = sent ? nextReply(context) : nullptr;
    ReplyPtr scores = profiles ? nextReply(context) : nullptr;
    const bool ok = profiles && scores && profiles->type == REDIS_REPLY_INTEGER && scores->type == REDIS_REPLY_INTEGER;
    // Blames the reply that went wrong: the scores' reply when the profiles' one is fine or when
    // both are missing, else the profiles' reply.
    const std::string why =
        ok ? std::string()
           : replyError(context, !profiles || profiles->type == REDIS_REPLY_INTEGER ? scores.get() : profiles.get());
    for (Job* upload : game.second) {
      upload->ok = ok;
      upload->error = why;
      if (ok) acknowledged.push_back(upload);
    }
  }
  for (Job* own : ownLines) {
    own->rank = sent ? nextReply(context) : nullptr;
    own->ownScore = own->rank ? nextReply(context) : nullptr;
    own->ownProfile = own->ownScore ? nextReply(context) : nullptr;
    const redisReply* replies[] = {own->rank.get(), own->ownScore.get(), own->ownProfile.get()};
    own->ok = true;
    for (const redisReply* reply : replies) {
      // Nil is not a failure here: a player without a score gets nil answers and the job is still
      // ok.
      if (!reply || reply->type == REDIS_REPLY_ERROR) {
        own->ok = false;
        own->error = replyError(context, reply);
        break;
      }
    }
  }
  // Comes before run wakes the uploaders, so a player told "ok" who then asks for the ranking is
  // not given cached rows that their upload has outdated.
  if (!acknowledged.empty()) uploaded(acknowledged);
  giveBack(context, context->err == 0);
}

// Outdates the cached rows of a game if an upload could show in them. With a full cache ending at
// 900, an outsider's 850 leaves it valid, while 900 does not, since a tie is settled by uid. A
// read in progress counts as changed because it may have missed the upload.
void RedisScoreStore::uploaded(const std::vector<Job*>& uploads) {
  std::lock_guard<std::mutex> lock(topLock);
  for (const Job* upload : uploads) {
    const auto cache = tops.find(*upload->rid);
    if (cache == tops.end()) continue;  // no rows kept or being read
    TopCache& top = cache->second;
    bool changes = top.reading || !top.rows || top.rows->rows.size() < static_cast<std::size_t>(kMaxCount) + 1 ||
                   upload->score >= top.rows->rows.back().score;
    // A player already in the rows matters even with a lower score, as the nickname or avatar may
    // be new. The loop runs just when the tests above were all false, which also means top.rows is
    // not null.
    for (std::size_t i = 0; !changes && i < top.rows->rows.size(); ++i) changes = top.rows->rows[i].uid == *upload->uid;
    if (changes) ++top.generation;
  }
}

std::shared_ptr<const RedisScoreStore::TopRows> RedisScoreStore::readTop(const std::string& rid, int count,
                                                                         std::string* error) {
  redisContext* context = take(error);
  if (!context) return nullptr;
  // ZRANGE includes its last index, so count 10 asks for 0 to 9.
  ReplyPtr reply =
      runScript(context, kTopScript, topSha(), {scoresKey(rid), playersKey(rid), std::to_string(count - 1)});
  // The whole shape is checked before any indexing: uid and score alternate in the first array,
  // and the second has one profile per pair, so 6 elements need 3 profiles.
  const bool ok = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 2 &&
                  reply->element[0]->type == REDIS_REPLY_ARRAY && reply->element[0]->elements % 2 == 0 &&
                  reply->element[1]->type == REDIS_REPLY_ARRAY &&
                  reply->element[1]->elements == reply->element[0]->elements / 2;
  std::shared_ptr<TopRows> top;
  if (ok) {
    top = std::make_shared<TopRows>();
    const redisReply* rows = reply->element[0];
    const redisReply* profiles = reply->element[1];
    top->rows.reserve(rows->elements / 2);
    for (std::size_t i = 0; i < rows->elements; i += 2) {
      RankedPlayer player;
      player.uid.assign(rows->element[i]->str, rows->element[i]->len);
      player.score = storedScore(rows->element[i + 1]->str);
      player.rank = static_cast<std::int64_t>(top->rows.size()) + 1;
      // The profiles have one entry where the rows have two: at i = 4, the third player, the
      // profile is at index 2.
      readProfile(profiles->element[i / 2], &player);
      top->rows.push_back(std::move(player));
    }
  } else {
    fail(error, "Redis did not give the ranking: " + replyError(context, reply.get()));
  }
  giveBack(context, context->err == 0);
  return top;
}

// Returns shared, read-only rows, which stay valid for the caller after the cache moves on. With
// caching off it reads exactly count rows; otherwise it reads kMaxCount + 1, so that ranking can
// drop the asker's old row and still fill the largest request.
std::shared_ptr<const RedisScoreStore::TopRows> RedisScoreStore::topRows(const std::string& rid, int count,
                                                                         std::string* error) {
  if (topCacheTime.count() <= 0) return readTop(rid, count, error);
  std::unique_lock<std::mutex> lock(topLock);
  // This reference is used again after the lock has been released and retaken, so entries must
  // stay where they are while other games are added.
  TopCache& top = tops[rid];
  for (;;) {
    if (top.rows && top.rowsGeneration == top.generation &&
        std::chrono::steady_clock::now() - top.readAt < topCacheTime)
      return top.rows;
    if (!top.reading) break;
    // One read at a time: it may do for this request too. When it fails, so does this request
    // (rather than every waiting request trying again, one after the other).
    const std::uint64_t reads = top.reads;
    // topRead is shared by all games, so a wake-up may concern another one; the count of finished
    // reads tells. The loop then tests the rows again, as an upload may have outdated them during
    // the read.
    topRead.wait(lock, [&] { return top.reads != reads; });
    if (!top.lastError.empty()) {
      fail(error, top.lastError);
      return nullptr;
    }
  }
  top.reading = true;
  // Taken before the read: if it is 7 and an upload raises it to 8 meanwhile, the rows are stored
  // as 7 and the next request reads again.
  const std::uint64_t generation = top.generation;
  // Age counts from the start of the read, as the rows may be that old.
  const auto began = std::chrono::steady_clock::now();
  // Released during the round trip so that uploads and other games are not held up; the reading
  // flag keeps a second read of this game from starting.
  lock.unlock();
  std::string why;
  std::shared_ptr<const TopRows> rows = readTop(rid, kMaxCount + 1, &why);
  lock.lock();
  top.reading = false;
  ++top.reads;
  top.lastError = rows ? std::string() : why;
  if (rows) {
    top.rows = rows;
    top.rowsGeneration = generation;
    top.readAt = began;
  }
  topRead.notify_all();
  if (!rows) fail(error, why);
  return rows;
}

bool RedisScoreStore::submit(const ScoreUpload& upload, std::string* error) {
  Job job;
  job.rid = &upload.rid;
  job.uid = &upload.uid;
  job.score = upload.score;
  // Redis sorts ascending with ties by uid, so storing 1234 as "-1234" puts the best score first
  // and gives it ZRANK 0.
  job.storedScore = std::to_string(-upload.score);
  job.profile = profileJson(upload);
  run(job);
  if (!job.ok) fail(error, "Redis refused the upload: " + job.error);
  return job.ok;
}

// Sends the uploads as one batch on the calling thread, outside the queue and its slots. On
// failure it reports the first failed upload; those of other games may have been stored.
bool RedisScoreStore::submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) {
  // Sized once: a job holds a mutex and cannot be moved, and the batch keeps pointers to the
  // elements.
  std::vector<Job> jobs(uploads.size());
  std::vector<Job*> batch;
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    jobs[i].rid = &uploads[i].rid;
    jobs[i].uid = &uploads[i].uid;
    jobs[i].score = uploads[i].score;
    jobs[i].storedScore = std::to_string(-uploads[i].score);
    jobs[i].profile = profileJson(uploads[i]);
    batch.push_back(&jobs[i]);
  }
  if (batch.empty()) return true;
  runBatch(batch);
  for (const Job& job : jobs) {
    if (!job.ok) return fail(error, "Redis refused the uploads: " + job.error);
  }
  return true;
}

// Joins the possibly cached top rows with the asker's line read now. The two reads happen at
// different moments, so the asker's row is placed again by score instead of being trusted where
// the cache has it.
bool RedisScoreStore::ranking(const TopQuery& query, Ranking* out, std::string* error) {
  std::shared_ptr<const TopRows> top = topRows(query.rid, query.count, error);
  if (!top) return false;
  Job own;
  own.kind = Job::Kind::OwnLine;
  own.rid = &query.rid;
  own.uid = &query.uid;
  run(own);
  if (!own.ok) return fail(error, "Redis did not give the ranking: " + own.error);

  Ranking result;
  result.own.uid = query.uid;
  if (own.rank->type == REDIS_REPLY_INTEGER && own.ownScore->type == REDIS_REPLY_STRING) {
    // ZRANK counts from 0, the shown rank from 1.
    result.own.rank = own.rank->integer + 1;
    result.own.score = storedScore(own.ownScore->str);
    readProfile(own.ownProfile.get(), &result.own);
  }
  // The kept rows with the asker's own row as it is now, in its place by score (then uid), so
  // that a player always sees their latest upload among the rows it reached.
  std::vector<const RankedPlayer*> order;
  order.reserve(top->rows.size() + 1);
  // A player without a score has rank 0 and counts as placed, so no row is inserted for them.
  bool placed = result.own.rank == 0;
  for (const RankedPlayer& row : top->rows) {
    if (row.uid == query.uid) continue;
    // The same order as in Redis. With kept rows A 900, B 700 and the asker at an old 500, a new
    // score of 800 gives A, asker, B.
    if (!placed && (result.own.score > row.score || (result.own.score == row.score && result.own.uid < row.uid))) {
      order.push_back(&result.own);
      placed = true;
    }
    order.push_back(&row);
  }
  if (!placed) order.push_back(&result.own);  // below every kept row: shown when they are fewer than asked
  const std::size_t shown = std::min<std::size_t>(order.size(), static_cast<std::size_t>(query.count));
  result.top.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    result.top.push_back(*order[i]);
    // Renumbered on the copy, as the inserted row shifts those below it: B in that example goes
    // from 2 to 3. The shared cached rows stay untouched.
    result.top.back().rank = static_cast<std::int64_t>(i) + 1;
  }
  if (out) *out = std::move(result);
  return true;
}

// Gives all processes on this Redis the same secret. SET with NX answers nil when the key exists,
// which is no error; the GET behind it returns whichever value was stored first, so the fresh one
// may go unused.
bool RedisScoreStore::secret(std::string* out, std::string* error) {
  const std::string fresh = newServerSecret();
  if (fresh.empty()) return fail(error, "no random bytes for the server secret");
  redisContext* context = take(error);
  if (!context) return false;
  const std::string key = "vantrel:lb:secret";
  // The first process to start sets it; every later one reads that one.
  bool ok = append(context, {"SET", key, fresh, "NX"}) && append(context, {"GET", key});
  ReplyPtr set, get;
  if (ok) {
    set = nextReply(context);
    get = nextReply(context);
    ok = set && get && set->type != REDIS_REPLY_ERROR && get->type == REDIS_REPLY_STRING && get->len > 0;
  }
  if (ok) out->assign(get->str, get->len);
  const bool healthy = context->err == 0;
  // The error text is read from the context, so this must come before giveBack, which may free it.
  if (!ok)
    fail(error, std::string("Redis did not keep the server secret") + (context->err ? ": " : "") + context->errstr);
  // Any failure closes the connection, since a reply may be left unread on it.
  giveBack(context, healthy && ok);
  return ok;
}

}  // namespace vtlb
