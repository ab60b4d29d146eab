#include "RedisScoreStore.h"

#include <hiredis/hiredis.h>
#include <jansson.h>
#include <openssl/evp.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "PlayerIds.h"

namespace vtlb {
namespace {

constexpr timeval kTimeout = {2, 0};

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

std::string scoresKey(const std::string& rid) { return "vantrel:lb:" + rid + ":scores"; }
std::string playersKey(const std::string& rid) { return "vantrel:lb:" + rid + ":players"; }

// Sends one command of binary-safe arguments into the pipeline.
bool append(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    pointers.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  return redisAppendCommandArgv(context, static_cast<int>(args.size()), pointers.data(), lengths.data()) == REDIS_OK;
}

ReplyPtr nextReply(redisContext* context) {
  void* reply = nullptr;
  if (redisGetReply(context, &reply) != REDIS_OK) return nullptr;
  return ReplyPtr(static_cast<redisReply*>(reply));
}

std::string profileJson(const ScoreUpload& upload) {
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

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

std::unique_ptr<RedisScoreStore> RedisScoreStore::open(const std::string& address, bool allowVolatile,
                                                       std::string* error, std::string* warning) {
  std::unique_ptr<RedisScoreStore> store(new RedisScoreStore(address));
  store->allowVolatile = allowVolatile;
  if (address.rfind("unix:", 0) == 0) {
    store->socketPath = address.substr(5);
  } else {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) {
      if (error) *error = "the Redis address is HOST:PORT or unix:PATH";
      return nullptr;
    }
    store->host = address.substr(0, colon);
    if (store->host.size() > 2 && store->host.front() == '[' && store->host.back() == ']') {
      store->host = store->host.substr(1, store->host.size() - 2);
    }
    char* end = nullptr;
    const long port = std::strtol(address.c_str() + colon + 1, &end, 10);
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

RedisScoreStore::~RedisScoreStore() {
  for (redisContext* context : idle) redisFree(context);
}

redisContext* RedisScoreStore::connect(std::string* error) {
  redisContext* context = socketPath.empty() ? redisConnectWithTimeout(host.c_str(), port, kTimeout)
                                             : redisConnectUnixWithTimeout(socketPath.c_str(), kTimeout);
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
  if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
      reply->element[1]->type != REDIS_REPLY_STRING)
    return std::nullopt;
  return std::string(reply->element[1]->str, reply->element[1]->len);
}

}  // namespace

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
    if (!allowVolatile) {
      return fail(error, std::string("Redis at ") + address + " keeps nothing on disk (appendonly no, save " +
                             (save ? "\"\"" : "unknown") +
                             "): a restart of Redis would lose every score while this server answers 200. "
                             "Turn on its append-only file (appendonly yes, appendfsync everysec or always), "
                             "or start with --redis-volatile if losing every score at a restart is acceptable");
    }
    loses = "it keeps nothing on disk: a restart of Redis loses every score (--redis-volatile)";
  }
  std::lock_guard<std::mutex> lock(persistenceLock);
  if (!persistence.empty() && persistence != kept) {
    std::fprintf(stderr, "store: Redis at %s now keeps %s (was %s)\n", address.c_str(), kept.c_str(),
                 persistence.c_str());
  }
  persistence = kept;
  warning = loses;
  return true;
}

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
  if (!healthy || context->err) {
    redisFree(context);
    return;
  }
  std::lock_guard<std::mutex> lock(poolLock);
  idle.push_back(context);
}

namespace {

// An upload: the better score and the latest profile, in one step of Redis.
//   KEYS: scores, players; ARGV: stored score (negated), uid, profile JSON
constexpr const char* kUploadScript =
    "redis.call('ZADD', KEYS[1], 'LT', ARGV[1], ARGV[2])\n"
    "redis.call('HSET', KEYS[2], ARGV[2], ARGV[3])\n"
    "return 1\n";

// A ranking: the best rows with their profiles and the asker's rank, score and profile, in one
// step (so one round trip, and one view of the set).
//   KEYS: scores, players; ARGV: last row index, uid
//   -> {top (uid, stored score, ...), rank or nil, stored score or nil, profiles (rows', then own)}
constexpr const char* kRankingScript =
    "local top = redis.call('ZRANGE', KEYS[1], 0, ARGV[1], 'WITHSCORES')\n"
    "local rank = redis.call('ZRANK', KEYS[1], ARGV[2])\n"
    "local score = redis.call('ZSCORE', KEYS[1], ARGV[2])\n"
    "local fields = {}\n"
    "for i = 1, #top, 2 do fields[#fields + 1] = top[i] end\n"
    "fields[#fields + 1] = ARGV[2]\n"
    "return {top, rank or false, score or false, redis.call('HMGET', KEYS[2], unpack(fields))}\n";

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

const std::string& uploadSha() {
  static const std::string sha = sha1Hex(kUploadScript);
  return sha;
}
const std::string& rankingSha() {
  static const std::string sha = sha1Hex(kRankingScript);
  return sha;
}

// Runs a script by its digest, sending it whole when Redis does not have it (first use, or after
// a restart or SCRIPT FLUSH). Null when the connection failed.
ReplyPtr runScript(redisContext* context, const char* script, const std::string& sha,
                   const std::vector<std::string>& keysAndArgs) {
  std::vector<std::string> args = {"EVALSHA", sha, "2"};
  args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
  if (!append(context, args)) return nullptr;
  ReplyPtr reply = nextReply(context);
  if (reply && reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0) {
    args[0] = "EVAL";
    args[1] = script;
    if (!append(context, args)) return nullptr;
    reply = nextReply(context);
  }
  return reply;
}

}  // namespace

bool RedisScoreStore::submit(const ScoreUpload& upload, std::string* error) {
  redisContext* context = take(error);
  if (!context) return false;
  ReplyPtr reply = runScript(
      context, kUploadScript, uploadSha(),
      {scoresKey(upload.rid), playersKey(upload.rid), std::to_string(-upload.score), upload.uid, profileJson(upload)});
  const bool ok = reply && reply->type == REDIS_REPLY_INTEGER;
  const bool healthy = context->err == 0;
  if (!ok) {
    fail(error, std::string("Redis refused the upload") + (context->err ? std::string(": ") + context->errstr
                                                           : reply && reply->type == REDIS_REPLY_ERROR
                                                               ? std::string(": ") + reply->str
                                                               : std::string()));
  }
  giveBack(context, healthy);
  return ok;
}

bool RedisScoreStore::submitMany(const std::vector<ScoreUpload>& uploads, std::string* error) {
  redisContext* context = take(error);
  if (!context) return false;
  // Pipelined, and loaded first so that EVALSHA finds it.
  bool ok = append(context, {"SCRIPT", "LOAD", kUploadScript});
  for (const ScoreUpload& upload : uploads) {
    ok = ok && append(context, {"EVALSHA", uploadSha(), "2", scoresKey(upload.rid), playersKey(upload.rid),
                                std::to_string(-upload.score), upload.uid, profileJson(upload)});
  }
  for (std::size_t i = 0; ok && i <= uploads.size(); ++i) {
    ReplyPtr reply = nextReply(context);
    ok = reply && reply->type != REDIS_REPLY_ERROR;
  }
  const bool healthy = context->err == 0;
  if (!ok) fail(error, std::string("Redis refused the uploads") + (context->err ? ": " : "") + context->errstr);
  giveBack(context, healthy && ok);
  return ok;
}

bool RedisScoreStore::ranking(const TopQuery& query, Ranking* out, std::string* error) {
  redisContext* context = take(error);
  if (!context) return false;
  Ranking result;
  result.own.uid = query.uid;
  ReplyPtr reply = runScript(context, kRankingScript, rankingSha(),
                             {scoresKey(query.rid), playersKey(query.rid), std::to_string(query.count - 1), query.uid});
  bool ok = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 4 &&
            reply->element[0]->type == REDIS_REPLY_ARRAY && reply->element[0]->elements % 2 == 0 &&
            reply->element[3]->type == REDIS_REPLY_ARRAY &&
            reply->element[3]->elements == reply->element[0]->elements / 2 + 1;
  if (ok) {
    const redisReply* top = reply->element[0];
    const redisReply* rank = reply->element[1];
    const redisReply* score = reply->element[2];
    const redisReply* profiles = reply->element[3];
    for (std::size_t i = 0; i < top->elements; i += 2) {
      RankedPlayer player;
      player.uid.assign(top->element[i]->str, top->element[i]->len);
      player.score = storedScore(top->element[i + 1]->str);
      player.rank = static_cast<std::int64_t>(result.top.size()) + 1;
      readProfile(profiles->element[i / 2], &player);
      result.top.push_back(std::move(player));
    }
    if (rank->type == REDIS_REPLY_INTEGER && score->type == REDIS_REPLY_STRING) {
      result.own.rank = rank->integer + 1;
      result.own.score = storedScore(score->str);
      readProfile(profiles->element[profiles->elements - 1], &result.own);
    }
  }
  const bool healthy = context->err == 0;
  if (!ok) fail(error, std::string("Redis did not give the ranking") + (context->err ? ": " : "") + context->errstr);
  giveBack(context, healthy);
  if (ok && out) *out = std::move(result);
  return ok;
}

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
  if (!ok)
    fail(error, std::string("Redis did not keep the server secret") + (context->err ? ": " : "") + context->errstr);
  giveBack(context, healthy && ok);
  return ok;
}

}  // namespace vtlb
