#include "RedisScoreStore.h"

#include <hiredis/hiredis.h>
#include <jansson.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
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

bool RedisScoreStore::submit(const ScoreUpload& upload, std::string* error) {
  redisContext* context = take(error);
  if (!context) return false;
  const bool sent = append(context, {"MULTI"}) &&
                    append(context, {"ZADD", scoresKey(upload.rid), "LT", std::to_string(-upload.score), upload.uid}) &&
                    append(context, {"HSET", playersKey(upload.rid), upload.uid, profileJson(upload)}) &&
                    append(context, {"EXEC"});
  bool ok = sent;
  ReplyPtr exec;
  for (int i = 0; ok && i < 4; ++i) {
    ReplyPtr reply = nextReply(context);
    ok = reply && reply->type != REDIS_REPLY_ERROR;
    if (i == 3) exec = std::move(reply);
  }
  ok = ok && exec && exec->type == REDIS_REPLY_ARRAY && exec->elements == 2 &&
       exec->element[0]->type == REDIS_REPLY_INTEGER && exec->element[1]->type == REDIS_REPLY_INTEGER;
  const bool healthy = context->err == 0;
  if (!ok) fail(error, std::string("Redis refused the upload") + (context->err ? ": " : "") + context->errstr);
  // A connection with replies still unread would hand them to the next request.
  giveBack(context, healthy && ok);
  return ok;
}

bool RedisScoreStore::ranking(const TopQuery& query, Ranking* out, std::string* error) {
  redisContext* context = take(error);
  if (!context) return false;
  const std::string scores = scoresKey(query.rid);
  const std::string players = playersKey(query.rid);
  Ranking result;
  result.own.uid = query.uid;
  bool ok = append(context, {"ZRANGE", scores, "0", std::to_string(query.count - 1), "WITHSCORES"}) &&
            append(context, {"ZRANK", scores, query.uid}) && append(context, {"ZSCORE", scores, query.uid}) &&
            append(context, {"HGET", players, query.uid});
  ReplyPtr range, rank, score, profile;
  if (ok) {
    range = nextReply(context);
    rank = nextReply(context);
    score = nextReply(context);
    profile = nextReply(context);
    ok = range && rank && score && profile && range->type == REDIS_REPLY_ARRAY && range->elements % 2 == 0;
  }
  if (ok && rank->type == REDIS_REPLY_INTEGER && score->type == REDIS_REPLY_STRING) {
    result.own.rank = rank->integer + 1;
    result.own.score = storedScore(score->str);
    readProfile(profile.get(), &result.own);
  }
  if (ok && range->elements > 0) {
    std::vector<std::string> fetch = {"HMGET", players};
    for (std::size_t i = 0; i < range->elements; i += 2) {
      RankedPlayer player;
      player.uid.assign(range->element[i]->str, range->element[i]->len);
      player.score = storedScore(range->element[i + 1]->str);
      player.rank = static_cast<std::int64_t>(result.top.size()) + 1;
      fetch.push_back(player.uid);
      result.top.push_back(std::move(player));
    }
    ReplyPtr profiles;
    ok = append(context, fetch) && (profiles = nextReply(context)) && profiles->type == REDIS_REPLY_ARRAY &&
         profiles->elements == result.top.size();
    for (std::size_t i = 0; ok && i < result.top.size(); ++i) readProfile(profiles->element[i], &result.top[i]);
  }
  const bool healthy = context->err == 0;
  if (!ok) fail(error, std::string("Redis did not give the ranking") + (context->err ? ": " : "") + context->errstr);
  giveBack(context, healthy && ok);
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
