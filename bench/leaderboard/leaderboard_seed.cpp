// leaderboard_seed: fills a store with many players straight through the store's own code (no
// HTTP), then times rankings on it: a player's own rank, the top 30, and both as one ranking
// request needs them.
//
//   leaderboard_seed (--sqlite FILE | --redis HOST:PORT|unix:PATH [--redis-volatile])
//                    [--players 1000000] [--batch 5000] [--rankings 20000] [--seed-only] [--time-only]
//
// Players are "player-0" .. "player-(N-1)", scores drawn from a fixed seed between 0 and 10 N
// (so some are tied), nicknames "P<n>". Prints the seeding rate and, for each kind of ranking,
// p50, p99 and the largest time in milliseconds over --rankings random players.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RedisScoreStore.h"
#include "SqliteScoreStore.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string sqlite;
  std::string redis;
  bool redisVolatile = false;
  long players = 1000000;
  long batch = 5000;
  long rankings = 20000;
  bool seed = true;
  bool time = true;
};

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--redis-volatile") {
      o->redisVolatile = true;
    } else if (arg == "--seed-only") {
      o->time = false;
    } else if (arg == "--time-only") {
      o->seed = false;
    } else if (i + 1 < argc && arg == "--sqlite") {
      o->sqlite = argv[++i];
    } else if (i + 1 < argc && arg == "--redis") {
      o->redis = argv[++i];
    } else if (i + 1 < argc && (arg == "--players" || arg == "--batch" || arg == "--rankings")) {
      const long value = std::atol(argv[++i]);
      if (value < 1) return false;
      (arg == "--players" ? o->players : arg == "--batch" ? o->batch : o->rankings) = value;
    } else {
      return false;
    }
  }
  return o->sqlite.empty() != o->redis.empty();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  (%zu)\n", what, times[times.size() / 2],
              times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: leaderboard_seed (--sqlite FILE | --redis ADDRESS [--redis-volatile]) [--players N]\n"
                 "                        [--batch N] [--rankings N] [--seed-only] [--time-only]\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<vtlb::ScoreStore> store;
  if (!o.sqlite.empty()) {
    store = vtlb::SqliteScoreStore::open(o.sqlite, &error);
  } else {
    auto redis = vtlb::RedisScoreStore::open(o.redis, o.redisVolatile, &error);
    // Timed as reads of Redis, not of the rows a server process keeps for a while.
    if (redis) redis->keepTopFor(std::chrono::milliseconds(0));
    store = std::move(redis);
  }
  if (!store) {
    std::fprintf(stderr, "leaderboard_seed: %s\n", error.c_str());
    return 1;
  }
  std::printf("store: %s\n", store->describe().c_str());

  if (o.seed) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long> score(0, 10 * o.players);
    const auto began = Clock::now();
    std::vector<vtlb::ScoreUpload> batch;
    for (long p = 0; p < o.players; ++p) {
      vtlb::ScoreUpload upload;
      upload.rid = "corvatine";
      upload.uid = "player-" + std::to_string(p);
      upload.nickname = "P" + std::to_string(p);
      upload.avatar = static_cast<int>(p % 14);
      upload.score = score(random);
      batch.push_back(std::move(upload));
      if (static_cast<long>(batch.size()) == o.batch || p + 1 == o.players) {
        if (!store->submitMany(batch, &error)) {
          std::fprintf(stderr, "leaderboard_seed: %s\n", error.c_str());
          return 1;
        }
        batch.clear();
      }
    }
    const double seconds = ms(Clock::now() - began) / 1000;
    std::printf("seeded %ld players in %.1f s (%.0f a second)\n", o.players, seconds,
                static_cast<double>(o.players) / seconds);
  }

  if (o.time) {
    std::mt19937 random(7);
    std::uniform_int_distribution<long> player(0, o.players - 1);
    const struct {
      const char* what;
      int count;
      bool known;
    } kinds[] = {{"own rank (count 1, a seeded player)", 1, true},
                 {"top 30 (a player with no score)", 30, false},
                 {"top 30 and own rank", 30, true}};
    for (const auto& kind : kinds) {
      std::vector<double> times;
      times.reserve(static_cast<std::size_t>(o.rankings));
      for (long i = 0; i < o.rankings; ++i) {
        vtlb::TopQuery query{"corvatine", kind.count,
                             kind.known ? "player-" + std::to_string(player(random)) : "nobody-" + std::to_string(i)};
        vtlb::Ranking ranking;
        const auto began = Clock::now();
        if (!store->ranking(query, &ranking, &error)) {
          std::fprintf(stderr, "leaderboard_seed: %s\n", error.c_str());
          return 1;
        }
        times.push_back(ms(Clock::now() - began));
        if (kind.known && ranking.own.rank == 0) {
          std::fprintf(stderr, "leaderboard_seed: %s has no rank\n", query.uid.c_str());
          return 1;
        }
      }
      report(kind.what, times);
    }
  }
  return 0;
}
