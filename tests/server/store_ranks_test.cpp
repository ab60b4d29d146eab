// The stores' ranks against a plain sort of every player, with scores on both sides of the SQLite
// count groups' edges, ties, better and worse uploads; and a score file made before the counts
// were kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "RedisScoreStore.h"
#include "SqliteScoreStore.h"
#include "tests/support/LeaderboardServerProcess.h"

namespace {

using vttest::TempFolder;

// Feeds the same uploads to a score store and to a map of best scores, then asks the store for
// each player's rank and compares it with the map sorted by score. fill makes the uploads and
// expectRanksMatch compares, so a test has to send each upload to both sides or they drift apart.
// The threaded test keeps one map per thread and merges them after the join. The last test writes
// the score table with plain SQL before a store opens it.
struct Reference {
  std::map<std::string, std::int64_t> best;
  void upload(const std::string& uid, std::int64_t score) {
    auto [it, added] = best.emplace(uid, score);
    if (!added) it->second = std::max(it->second, score);
  }
  // uid -> rank (1 for the best), and the uids best first.
  std::vector<std::string> order() const {
    std::vector<std::string> uids;
    for (const auto& entry : best) uids.push_back(entry.first);
    std::sort(uids.begin(), uids.end(), [&](const std::string& a, const std::string& b) {
      const auto sa = best.at(a), sb = best.at(b);
      // Equal scores fall back to the smaller uid, so no two players share a rank: p0-0, p0-1 and
      // p0-2, all on 0, take three ranks in a row, and the store must order ties the same way.
      return sa != sb ? sa > sb : a < b;
    });
    return uids;
  }
};

vtlb::ScoreUpload makeUpload(const std::string& uid, std::int64_t score) {
  vtlb::ScoreUpload upload;
  upload.rid = "corvatine";
  upload.uid = uid;
  upload.nickname = "N" + uid;
  upload.avatar = 1;
  upload.score = score;
  return upload;
}

// A failed ASSERT leaves this helper only, not the test that called it. Just the first query asks
// for 30 rows and checks them; the others need no more than the player's own rank and score.
void expectRanksMatch(vtlb::ScoreStore& store, const Reference& reference) {
  const std::vector<std::string> order = reference.order();
  for (std::size_t i = 0; i < order.size(); ++i) {
    vtlb::Ranking ranking;
    std::string error;
    ASSERT_TRUE(store.ranking({"corvatine", i == 0 ? 30 : 1, order[i]}, &ranking, &error)) << error;
    ASSERT_EQ(ranking.own.rank, static_cast<std::int64_t>(i) + 1)
        << order[i] << " score " << reference.best.at(order[i]);
    ASSERT_EQ(ranking.own.score, reference.best.at(order[i]));
    if (i == 0) {
      ASSERT_EQ(ranking.top.size(), std::min<std::size_t>(30, order.size()));
      for (std::size_t k = 0; k < ranking.top.size(); ++k) EXPECT_EQ(ranking.top[k].uid, order[k]) << k;
    }
  }
  vtlb::Ranking none;
  // A uid that never uploaded is no error: the call succeeds and rank 0 says there is no entry.
  ASSERT_TRUE(store.ranking({"corvatine", 5, "nobody"}, &none, nullptr));
  EXPECT_EQ(none.own.rank, 0);
}

// Scores at and beside the edges of the groups (2^10 and 2^20 steps), ties, the extremes.
void fill(vtlb::ScoreStore& store, Reference* reference) {
  std::vector<std::int64_t> scores = {0, 1, 2147483647, 2147483646};
  // Each edge goes in with its neighbours: 1 << 10 gives 1023, 1024 and 1025, so a score counted
  // into the wrong group shows up as a wrong rank.
  for (std::int64_t edge : {1LL << 10, 3LL << 10, 1LL << 20, 5LL << 20, (7LL << 20) + (3LL << 10), 2047LL << 20}) {
    for (std::int64_t d : {-1, 0, 1}) scores.push_back(edge + d);
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> any(0, 2147483647), small(0, 5000);
  for (int i = 0; i < 150; ++i) scores.push_back(any(random));
  for (int i = 0; i < 150; ++i) scores.push_back(small(random));
  std::vector<vtlb::ScoreUpload> batch;
  int n = 0;
  for (std::int64_t score : scores) {
    for (int tie = 0; tie < (n % 7 == 0 ? 3 : 1); ++tie) {
      // 31 shares no factor with 1000, so n * 31 % 1000 stays distinct for the 322 scores, and the
      // uids follow neither score nor upload order: n = 7 gives p217, n = 33 gives p23. Each
      // seventh score goes to three players, which makes sure of ties.
      const std::string uid = "p" + std::to_string(n * 31 % 1000) + "-" + std::to_string(tie);
      batch.push_back(makeUpload(uid, score));
      reference->upload(uid, score);
    }
    ++n;
  }
  std::string error;
  ASSERT_TRUE(store.submitMany(batch, &error)) << error;
  // Better and worse uploads, one at a time: a player moves between the groups, or stays.
  for (std::size_t i = 0; i < batch.size(); i += 5) {
    // An odd index halves the score, which must leave the best alone; an even one adds i * 4096,
    // capped at 2147483647. At i = 10 player p217-1 goes from 3071 to 44031 and leaves its two
    // ties behind; at i = 5 half of 2147483646 changes nothing.
    const std::int64_t score =
        i % 2 ? batch[i].score / 2 : std::min<std::int64_t>(2147483647, batch[i].score + (i << 12));
    ASSERT_TRUE(store.submit(makeUpload(batch[i].uid, score), &error)) << error;
    reference->upload(batch[i].uid, score);
  }
}

TEST(StoreRanks, SqliteCountsAgreeWithASortOfEveryPlayer) {
  TempFolder folder("lbranks");
  std::string error;
  auto store = vtlb::SqliteScoreStore::open(folder.file("s.sqlite"), &error);
  ASSERT_TRUE(store) << error;
  Reference reference;
  fill(*store, &reference);
  expectRanksMatch(*store, reference);
  // The same after a restart.
  store.reset();
  store = vtlb::SqliteScoreStore::open(folder.file("s.sqlite"), &error);
  ASSERT_TRUE(store) << error;
  expectRanksMatch(*store, reference);
}

TEST(StoreRanks, RedisAgreesWithASortOfEveryPlayer) {
  TempFolder folder("lbranksredis");
  vttest::RedisProcess redis(folder.path());
  ASSERT_TRUE(redis.ready());
  std::string error;
  auto store = vtlb::RedisScoreStore::open(redis.address(), false, &error);
  ASSERT_TRUE(store) << error;
  Reference reference;
  fill(*store, &reference);
  expectRanksMatch(*store, reference);
}

// Many request threads at once: their uploads and rankings go to Redis together in batches, and
// each is answered with its own result. Every thread sees its own upload in its next ranking; the
// end result is the plain sort of every upload.
TEST(StoreRanks, RedisBatchesManyThreadsWithoutMixingThemUp) {
  TempFolder folder("lbranksbatch");
  vttest::RedisProcess redis(folder.path());
  ASSERT_TRUE(redis.ready());
  std::string error;
  auto store = vtlb::RedisScoreStore::open(redis.address(), false, &error);
  ASSERT_TRUE(store) << error;
  constexpr int kThreads = 16;
  constexpr int kEach = 60;
  // Sized up front so that each thread writes its own element, with no lock and no reallocation.
  // Failures are kept as text and checked after the join, so the worker loop holds no gtest
  // assertions.
  std::vector<Reference> seen(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::uniform_int_distribution<std::int64_t> any(0, 100000);
      for (int i = 0; i < kEach && failures[t].empty(); ++i) {
        // Its own players, and one player every thread uploads for.
        const std::string uid = i % 10 == 9 ? "shared" : "t" + std::to_string(t) + "-" + std::to_string(i % 20);
        const std::int64_t score = any(random);
        std::string why;
        if (!store->submit(makeUpload(uid, score), &why)) {
          failures[t] = "upload: " + why;
          break;
        }
        seen[t].upload(uid, score);
        vtlb::Ranking ranking;
        if (!store->ranking({"corvatine", 30, uid}, &ranking, &why)) {
          failures[t] = "ranking: " + why;
          break;
        }
        const bool shown = std::any_of(ranking.top.begin(), ranking.top.end(), [&](const vtlb::RankedPlayer& row) {
          return row.uid == uid && row.score == ranking.own.score;
        });
        // The score may be higher than the one just sent, from an earlier upload or, for the
        // shared player, from another thread, but not lower. A rank within the 30 rows must also
        // appear there with the same score, so own and top have to agree within one answer.
        if (ranking.own.uid != uid || ranking.own.rank == 0 || ranking.own.score < score ||
            (ranking.own.rank <= 30 && !shown) || ranking.own.nickname != "N" + uid) {
          failures[t] = uid + " sees rank " + std::to_string(ranking.own.rank) + " score " +
                        std::to_string(ranking.own.score) + " name " + ranking.own.nickname.value_or("(none)") +
                        (shown ? " in the rows" : " not in the rows") + " after uploading " + std::to_string(score) +
                        ", " + std::to_string(ranking.top.size()) + " rows, the last " +
                        (ranking.top.empty() ? "-" : std::to_string(ranking.top.back().score));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  Reference reference;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
    // The highest of the threads' best scores is the highest of all uploads, so merging the maps
    // loses nothing for the shared player.
    for (const auto& [uid, score] : seen[t].best) reference.upload(uid, score);
  }
  expectRanksMatch(*store, reference);
}

// A file written before the counts were kept: they are built when it is opened.
TEST(StoreRanks, AnOlderScoreFileGetsItsCounts) {
  TempFolder folder("lbranksold");
  const std::string file = folder.file("old.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::string sql =
      "CREATE TABLE scores (rid TEXT NOT NULL, uid TEXT NOT NULL, nickname TEXT, avatar INTEGER NOT NULL,"
      " score INTEGER NOT NULL, PRIMARY KEY (rid, uid)) WITHOUT ROWID;"
      "CREATE INDEX scores_by_rank ON scores (rid, score DESC, uid);";
  Reference reference;
  for (int i = 0; i < 200; ++i) {
    // The product fits 64 bits, and the remainder scatters the scores without repeats: i = 1 gives
    // 506952114, i = 5 gives 387276923. The largest possible remainder is 2147483646.
    const std::int64_t score = (static_cast<std::int64_t>(i) * 2654435761LL) % 2147483647;
    const std::string uid = "old" + std::to_string(i);
    sql += "INSERT INTO scores VALUES ('corvatine', '" + uid + "', 'N', 1, " + std::to_string(score) + ");";
    reference.upload(uid, score);
  }
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  std::string error;
  auto store = vtlb::SqliteScoreStore::open(file, &error);
  ASSERT_TRUE(store) << error;
  expectRanksMatch(*store, reference);
  // old3 goes from 1520856342 to one above the largest score the loop can make, so it takes rank 1
  // and those who were ahead of it move down by one. Counts built on opening must follow a later
  // upload too.
  ASSERT_TRUE(store->submit(makeUpload("old3", 2147483647), &error)) << error;
  reference.upload("old3", 2147483647);
  expectRanksMatch(*store, reference);
}

}  // namespace
