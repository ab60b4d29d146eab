// The real server process on loopback, with each store: uploads and rankings, what bad requests
// get, one log line per request, SIGTERM, restarts, and two processes sharing one Redis.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <jansson.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/support/LeaderboardServerProcess.h"

namespace {

using vttest::LeaderboardServerProcess;
using vttest::RedisProcess;
using vttest::TempFolder;

enum class Store { Sqlite, Redis };

// Joins the text without escaping, so a nickname with a quote or backslash would break the JSON.
// The score is a long long so that a value beyond the 32-bit range can be sent.
std::string value(const std::string& nickname, int avatar, long long score) {
  return "{\"nickname\":\"" + nickname + "\",\"avatar\":" + std::to_string(avatar) +
         ",\"score\":" + std::to_string(score) + "}";
}

// Returns the HTTP status, or -1 when no response came, so a comparison with 200 also catches a
// lost connection.
int upload(httplib::Client& http, const std::string& uid, const std::string& json, std::string* body = nullptr) {
  // Each item is name, content, file name and content type; an empty file name makes it an
  // ordinary field.
  httplib::MultipartFormDataItems form = {{"rid", "corvatine", "", ""}, {"uid", uid, "", ""}, {"value", json, "", ""}};
  auto res = http.Post("/leaderboard/update", form);
  if (!res) return -1;
  if (body) *body = res->body;
  return res->status;
}

// The ranking reply, parsed; null when the request failed.
std::shared_ptr<json_t> ranking(httplib::Client& http, int count, const std::string& uid, int* status = nullptr) {
  // The uid is percent-encoded, so characters such as & can't end the parameter early. The
  // temporary string lives to the end of the whole expression, which keeps c_str() valid during
  // the call.
  auto res = http.Get(("/leaderboard/top?rid=corvatine&count=" + std::to_string(count) +
                       "&uid=" + httplib::detail::encode_query_param(uid))
                          .c_str());
  // Set before the early return, so a caller that gets null can still tell a refusal from a failed
  // connection.
  if (status) *status = res ? res->status : -1;
  if (!res || res->status != 200) return nullptr;
  // json_loads returns a new reference, and json_decref as deleter gives it back. Text that
  // doesn't parse gives a pointer that tests false.
  return std::shared_ptr<json_t>(json_loads(res->body.c_str(), 0, nullptr), json_decref);
}

// Looks up a borrowed reference, valid only while the reply is alive. A missing member gives "?"
// and JSON null gives "null", so the tests can tell the two apart; a string "null" would look the
// same as JSON null.
std::string member(json_t* object, const char* name) {
  json_t* v = json_object_get(object, name);
  if (json_is_string(v)) return json_string_value(v);
  if (json_is_integer(v)) return std::to_string(json_integer_value(v));
  if (json_is_null(v)) return "null";
  return "?";
}

// "KEY:score" of every ranking row, in order (KEY the member `key`: "uid" or "nickname").
std::vector<std::string> rows(json_t* reply, const char* key = "uid") {
  std::vector<std::string> out;
  json_t* rank = json_object_get(reply, "rank");
  for (std::size_t i = 0; i < json_array_size(rank); ++i) {
    out.push_back(member(json_array_get(rank, i), key) + ":" + member(json_array_get(rank, i), "score"));
  }
  return out;
}

// "nickname:score" of every ranking row: other players' uids are not in the answer.
std::vector<std::string> names(json_t* reply) { return rows(reply, "nickname"); }

class ServerTest : public ::testing::TestWithParam<Store> {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a started
  // server and a client.
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    if (GetParam() == Store::Redis) {
      redis = std::make_unique<RedisProcess>(folder.path());
      ASSERT_TRUE(redis->ready()) << "redis-server did not start";
    }
    ASSERT_TRUE(startServer(server));
    http = std::make_unique<httplib::Client>("127.0.0.1", server.port());
  }
  // Can be called again after a stop: the store stays the same while the log gets a new number, so
  // a restart writes to server-2.log and finds the earlier scores.
  bool startServer(LeaderboardServerProcess& process) {
    const std::vector<std::string> store = GetParam() == Store::Redis
                                               ? std::vector<std::string>{"--redis", redis->address()}
                                               : std::vector<std::string>{"--sqlite", folder.file("scores.sqlite")};
    return process.start(store, folder.file("server-" + std::to_string(++started) + ".log"));
  }

  // Members are destroyed in reverse order: the client, the server, Redis, and last the folder
  // that holds their files.
  TempFolder folder{"lbserver"};
  std::unique_ptr<RedisProcess> redis;
  LeaderboardServerProcess server;
  std::unique_ptr<httplib::Client> http;
  int started = 0;
};

TEST_P(ServerTest, UploadThenRankingWithOwnLine) {
  ASSERT_EQ(upload(*http, "ada", value("Ada", 3, 500)), 200);
  ASSERT_EQ(upload(*http, "bob", value("Bob", 4, 900)), 200);
  ASSERT_EQ(upload(*http, "cy", "{\"avatar\":5,\"score\":700}"), 200);
  auto reply = ranking(*http, 30, "ada");
  ASSERT_TRUE(reply);
  EXPECT_EQ(names(reply.get()), (std::vector<std::string>{"Bob:900", "null:700", "Ada:500"}));
  json_t* first = json_array_get(json_object_get(reply.get(), "rank"), 0);
  EXPECT_EQ(member(first, "nickname"), "Bob");
  EXPECT_EQ(member(first, "avatar"), "4");
  EXPECT_EQ(member(first, "info"), "");
  EXPECT_EQ(member(json_array_get(json_object_get(reply.get(), "rank"), 1), "nickname"), "null");
  json_t* own = json_object_get(reply.get(), "myRankInfo");
  EXPECT_EQ(member(own, "uid"), "ada");
  EXPECT_EQ(member(own, "rankIndex"), "3");
  EXPECT_EQ(member(own, "score"), "500");
  EXPECT_EQ(member(own, "nickname"), "Ada");
  // Fewer rows when asked for fewer; an unknown player gets rank 0.
  auto two = ranking(*http, 2, "nobody");
  ASSERT_TRUE(two);
  EXPECT_EQ(rows(two.get()).size(), 2u);
  EXPECT_EQ(member(json_object_get(two.get(), "myRankInfo"), "rankIndex"), "0");
  EXPECT_EQ(member(json_object_get(two.get(), "myRankInfo"), "nickname"), "null");
}

TEST_P(ServerTest, KeepsTheBestScoreAndTheLatestName) {
  ASSERT_EQ(upload(*http, "ada", value("Ada", 3, 500)), 200);
  ASSERT_EQ(upload(*http, "ada", value("Ada2", 6, 300)), 200);  // worse: score stays, name follows
  auto reply = ranking(*http, 30, "ada");
  ASSERT_TRUE(reply);
  EXPECT_EQ(rows(reply.get()), (std::vector<std::string>{"ada:500"}));  // the own row keeps its uid
  EXPECT_EQ(member(json_object_get(reply.get(), "myRankInfo"), "nickname"), "Ada2");
  EXPECT_EQ(member(json_object_get(reply.get(), "myRankInfo"), "avatar"), "6");
  ASSERT_EQ(upload(*http, "ada", value("Ada2", 6, 800)), 200);  // better
  reply = ranking(*http, 30, "ada");
  EXPECT_EQ(rows(reply.get()), (std::vector<std::string>{"ada:800"}));
}

TEST_P(ServerTest, EqualScoresRankByUidAndRanksCountEveryPlayer) {
  for (const char* uid : {"c", "a", "b"}) ASSERT_EQ(upload(*http, uid, value(uid, 0, 100)), 200);
  ASSERT_EQ(upload(*http, "z", value("z", 0, 2147483647)), 200);
  ASSERT_EQ(upload(*http, "y", value("y", 0, 0)), 200);
  auto reply = ranking(*http, 30, "b");
  ASSERT_TRUE(reply);
  EXPECT_EQ(names(reply.get()), (std::vector<std::string>{"z:2147483647", "a:100", "b:100", "c:100", "y:0"}));
  EXPECT_EQ(member(json_object_get(reply.get(), "myRankInfo"), "rankIndex"), "3");
}

TEST_P(ServerTest, BadRequestsGetA4xxWithAReason) {
  struct Case {
    const char* name;
    // The request is a function, so one table can mix methods, body types and paths.
    std::function<httplib::Result(httplib::Client&)> send;
    int status;
  };
  // The upload cases that send this value are wrong in just one other place, so their status can
  // be traced to that place.
  const std::string good = value("Ada", 1, 1);
  auto form = [](const std::string& rid, const std::string& uid, const std::string& json) {
    return httplib::MultipartFormDataItems{{"rid", rid, "", ""}, {"uid", uid, "", ""}, {"value", json, "", ""}};
  };
  const Case cases[] = {
      {"unknown rid", [&](httplib::Client& c) { return c.Post("/leaderboard/update", form("x", "u", good)); }, 400},
      {"avatar 14",
       [&](httplib::Client& c) { return c.Post("/leaderboard/update", form("corvatine", "u", value("a", 14, 1))); },
       400},
      {"score 2^31",
       [&](httplib::Client& c) {
         // 2^31 is one more than the highest accepted score and needs the LL suffix to stay in one
         // type with the parameter.
         return c.Post("/leaderboard/update", form("corvatine", "u", value("a", 1, 2147483648LL)));
       },
       400},
      {"21 characters",
       [&](httplib::Client& c) {
         return c.Post("/leaderboard/update", form("corvatine", "u", value(std::string(21, 'n'), 1, 1)));
       },
       400},
      {"not JSON", [&](httplib::Client& c) { return c.Post("/leaderboard/update", form("corvatine", "u", "{oops")); },
       400},
      {"bad UTF-8 uid",
       [&](httplib::Client& c) { return c.Post("/leaderboard/update", form("corvatine", "\xff\xfe", good)); }, 400},
      {"missing value",
       [&](httplib::Client& c) {
         return c.Post("/leaderboard/update",
                       httplib::MultipartFormDataItems{{"rid", "corvatine", "", ""}, {"uid", "u", "", ""}});
       },
       400},
      {"not a form",
       [&](httplib::Client& c) {
         // The content type decides here: 415 and not the 400 that a form with missing parts gets.
         return c.Post("/leaderboard/update", "rid=corvatine", "application/x-www-form-urlencoded");
       },
       415},
      {"body too large",
       [&](httplib::Client& c) {
         // 20000 spaces aren't valid JSON either, so 413 instead of 400 shows that the size is
         // judged before the content.
         return c.Post("/leaderboard/update", form("corvatine", "u", std::string(20000, ' ')));
       },
       413},
      {"GET on update", [&](httplib::Client& c) { return c.Get("/leaderboard/update"); }, 405},
      {"POST on top", [&](httplib::Client& c) { return c.Post("/leaderboard/top", "", "text/plain"); }, 405},
      {"count 101", [&](httplib::Client& c) { return c.Get("/leaderboard/top?rid=corvatine&count=101&uid=u"); }, 400},
      {"count abc", [&](httplib::Client& c) { return c.Get("/leaderboard/top?rid=corvatine&count=abc&uid=u"); }, 400},
      {"no uid", [&](httplib::Client& c) { return c.Get("/leaderboard/top?rid=corvatine&count=3"); }, 400},
      {"unknown path", [&](httplib::Client& c) { return c.Get("/admin"); }, 404},
  };
  for (const Case& c : cases) {
    auto res = c.send(*http);
    // A refusal must still be a full HTTP response; a connection closed without one gives an empty
    // result and fails here.
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    EXPECT_FALSE(res->body.empty()) << c.name;
  }
  // Nothing of it reached the ranking, and the server still serves.
  auto reply = ranking(*http, 30, "u");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(rows(reply.get()).empty());
}

TEST_P(ServerTest, OneLogLinePerRequestAndACleanStop) {
  ASSERT_EQ(upload(*http, "ada", value("Ada", 3, 500)), 200);
  ASSERT_TRUE(ranking(*http, 30, "ada"));
  int status = 0;
  // The reply is null for a refused count of 0, so only the status is of use.
  ranking(*http, 0, "ada", &status);
  EXPECT_EQ(status, 400);
  // Stop comes before the log is read, because the line about stopping is written during the
  // shutdown. The exit code must be 0.
  EXPECT_EQ(server.stop(), 0);
  int requests = 0;
  bool stopped = false;
  for (const std::string& line : server.logLines()) {
    // The space and the slashes matter: they match a request path but not the "vantrel-leaderboard
    // stopped" line.
    if (line.find(" /leaderboard/") != std::string::npos) ++requests;
    if (line.find("vantrel-leaderboard stopped") != std::string::npos) stopped = true;
    // The two ranking requests carried uid=ada in their query, so a log that wrote the full target
    // would fail here.
    EXPECT_EQ(line.find("uid="), std::string::npos) << "the log carries no player ids: " << line;
  }
  // One upload, one ranking and one refused ranking: a refused request is logged too.
  EXPECT_EQ(requests, 3);
  EXPECT_TRUE(stopped);
}

TEST_P(ServerTest, ARestartKeepsTheRanking) {
  // p0 to p4 get 0, 100, 200, 300 and 400, so p2 stands behind p4 and p3 at rank 3.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(upload(*http, "p" + std::to_string(i), value("P", i, 100 * i)), 200);
  auto before = ranking(*http, 30, "p2");
  ASSERT_TRUE(before);
  // The first process must be gone before the next one starts on the same store.
  ASSERT_EQ(server.stop(), 0);
  ASSERT_TRUE(startServer(server));
  // A new client, because the restarted server may listen on another port than the one http was
  // made for.
  httplib::Client again("127.0.0.1", server.port());
  auto after = ranking(again, 30, "p2");
  ASSERT_TRUE(after);
  EXPECT_EQ(rows(after.get()), rows(before.get()));
  EXPECT_EQ(member(json_object_get(after.get(), "myRankInfo"), "rankIndex"), "3");
}

// Reading the board gives nobody another player's uid: each row carries the player's opaque id,
// the same for every asker and across a restart, and only the asker's own lines carry a uid.
TEST_P(ServerTest, RowsShowOpaqueIdsAndOnlyTheOwnLinesTheUid) {
  ASSERT_EQ(upload(*http, "uid-ada", value("Ada", 1, 500)), 200);
  ASSERT_EQ(upload(*http, "uid-bob", value("Bob", 2, 900)), 200);
  auto asAda = ranking(*http, 30, "uid-ada");
  auto asBob = ranking(*http, 30, "uid-bob");
  auto asNobody = ranking(*http, 30, "uid-cy");
  ASSERT_TRUE(asAda && asBob && asNobody);
  const auto adaSees = rows(asAda.get());
  const auto bobSees = rows(asBob.get());
  const auto nobodySees = rows(asNobody.get());
  ASSERT_EQ(adaSees.size(), 2u);
  ASSERT_EQ(bobSees.size(), 2u);
  // Bob first: Ada sees his id, he sees his uid; Ada second, the other way round.
  EXPECT_EQ(adaSees[1], "uid-ada:500");
  EXPECT_EQ(bobSees[0], "uid-bob:900");
  const std::string bobId = adaSees[0].substr(0, adaSees[0].find(':'));
  const std::string adaId = bobSees[1].substr(0, bobSees[1].find(':'));
  for (const std::string& id : {bobId, adaId}) {
    EXPECT_EQ(id.size(), 24u) << id;
    EXPECT_EQ(id.find("uid-"), std::string::npos) << id;
  }
  EXPECT_NE(bobId, adaId);
  EXPECT_EQ(nobodySees, (std::vector<std::string>{bobId + ":900", adaId + ":500"}));
  // The own line is the player's own, unchanged.
  EXPECT_EQ(member(json_object_get(asAda.get(), "myRankInfo"), "uid"), "uid-ada");
  EXPECT_EQ(member(json_object_get(asBob.get(), "myRankInfo"), "uid"), "uid-bob");
  // Asking with someone's id is asking as a player nobody is.
  auto asBobsId = ranking(*http, 30, bobId);
  ASSERT_TRUE(asBobsId);
  EXPECT_EQ(member(json_object_get(asBobsId.get(), "myRankInfo"), "rankIndex"), "0");
  EXPECT_EQ(rows(asBobsId.get()), nobodySees);
  // An upload under an id is a new player, not the one behind it.
  ASSERT_EQ(upload(*http, bobId, value("Mallory", 3, 1)), 200);
  auto after = ranking(*http, 30, "uid-bob");
  ASSERT_TRUE(after);
  EXPECT_EQ(names(after.get()).front(), "Bob:900");
  // The same ids after a restart (the secret is kept in the store).
  ASSERT_EQ(server.stop(), 0);
  ASSERT_TRUE(startServer(server));
  httplib::Client again("127.0.0.1", server.port());
  auto restarted = ranking(again, 2, "uid-cy");
  ASSERT_TRUE(restarted);
  EXPECT_EQ(rows(restarted.get()), nobodySees);
}

// The names returned here end up in the test names, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(Store::Sqlite, Store::Redis),
                         [](const auto& info) { return info.param == Store::Sqlite ? "Sqlite" : "Redis"; });

TEST(SharedRedis, TwoServerProcessesServeOneRanking) {
  TempFolder folder("lbshared");
  RedisProcess redis(folder.path());
  ASSERT_TRUE(redis.ready());
  LeaderboardServerProcess a, b;
  ASSERT_TRUE(a.start({"--redis", redis.address()}, folder.file("a.log")));
  ASSERT_TRUE(b.start({"--redis", redis.address()}, folder.file("b.log")));
  httplib::Client toA("127.0.0.1", a.port()), toB("127.0.0.1", b.port());
  for (int i = 0; i < 40; ++i) {
    httplib::Client& via = i % 2 ? toA : toB;
    ASSERT_EQ(upload(via, "p" + std::to_string(i), value("P" + std::to_string(i), i % 14, (i * 37) % 101)), 200);
  }
  ASSERT_EQ(upload(toA, "p3", value("P3", 3, 5000)), 200);  // through the other process than its first upload
  auto fromA = ranking(toA, 30, "p7");
  auto fromB = ranking(toB, 30, "p7");
  ASSERT_TRUE(fromA && fromB);
  EXPECT_EQ(rows(fromA.get()).size(), 30u);
  EXPECT_EQ(rows(fromA.get()), rows(fromB.get()));
  EXPECT_EQ(names(fromA.get()).front(), "P3:5000");
  EXPECT_EQ(member(json_object_get(fromA.get(), "myRankInfo"), "rankIndex"),
            member(json_object_get(fromB.get(), "myRankInfo"), "rankIndex"));
}

// Each process shows the best rows it read for a while (--top-cache), but never hides a player's
// own upload: the asker's row is shown as it is now, in its place among the kept rows by score,
// and an upload through the same process drops the kept rows at once. With --top-cache 0 every
// ranking reads its rows.
TEST(SharedRedis, KeptTopRowsStillShowTheAskerWhereTheirRankIs) {
  TempFolder folder("lbkepttop");
  RedisProcess redis(folder.path());
  ASSERT_TRUE(redis.ready());
  LeaderboardServerProcess a, keeping, reading;
  ASSERT_TRUE(a.start({"--redis", redis.address(), "--upload-limit-uid", "0"}, folder.file("a.log")));
  ASSERT_TRUE(keeping.start({"--redis", redis.address(), "--top-cache", "600"}, folder.file("keeping.log")));
  ASSERT_TRUE(reading.start({"--redis", redis.address(), "--top-cache", "0"}, folder.file("reading.log")));
  httplib::Client toA("127.0.0.1", a.port()), toKeeping("127.0.0.1", keeping.port()),
      toReading("127.0.0.1", reading.port());
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(upload(toA, "p" + std::to_string(i), value("P" + std::to_string(i), 1, 10 * (i + 1))), 200);
  auto before = ranking(toKeeping, 30, "p0");  // now kept by that process
  ASSERT_TRUE(before);
  EXPECT_EQ(names(before.get()), (std::vector<std::string>{"P4:50", "P3:40", "P2:30", "P1:20", "P0:10"}));

  // Through the other process: p0 takes the lead, a newcomer comes third.
  ASSERT_EQ(upload(toA, "p0", value("Zero", 2, 100)), 200);
  ASSERT_EQ(upload(toA, "new", value("New", 3, 35)), 200);
  auto own = ranking(toKeeping, 30, "p0");
  ASSERT_TRUE(own);
  const std::vector<std::string> ownRows = rows(own.get());
  ASSERT_EQ(ownRows.size(), 5u);  // the kept rows, the asker's row moved up by their new score
  EXPECT_EQ(ownRows.front(), "p0:100");
  EXPECT_EQ(names(own.get()).front(), "Zero:100");
  json_t* info = json_object_get(own.get(), "myRankInfo");
  EXPECT_EQ(member(info, "rankIndex"), "1");
  EXPECT_EQ(member(info, "nickname"), "Zero");
  // Someone else on the keeping process sees the kept rows (the newcomer is not among them yet).
  auto other = ranking(toKeeping, 30, "p4");
  ASSERT_TRUE(other);
  EXPECT_EQ(names(other.get()), (std::vector<std::string>{"P4:50", "P3:40", "P2:30", "P1:20", "P0:10"}));
  // The newcomer sees themselves among the kept rows, by their score; their rank is the fresh one.
  auto newcomer = ranking(toKeeping, 30, "new");
  ASSERT_TRUE(newcomer);
  EXPECT_EQ(names(newcomer.get()), (std::vector<std::string>{"P4:50", "P3:40", "New:35", "P2:30", "P1:20", "P0:10"}));
  EXPECT_EQ(member(json_object_get(newcomer.get(), "myRankInfo"), "rankIndex"), "4");
  // A process that keeps nothing reads the rows as they are now.
  auto fresh = ranking(toReading, 30, "p4");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(names(fresh.get()), (std::vector<std::string>{"Zero:100", "P4:50", "P3:40", "New:35", "P2:30", "P1:20"}));
  // An upload through the keeping process itself drops what it kept.
  ASSERT_EQ(upload(toKeeping, "p1", value("One", 1, 20)), 200);
  auto after = ranking(toKeeping, 30, "p4");
  ASSERT_TRUE(after);
  EXPECT_EQ(names(after.get()), (std::vector<std::string>{"Zero:100", "P4:50", "P3:40", "New:35", "P2:30", "One:20"}));
  LeaderboardServerProcess bad;
  EXPECT_FALSE(bad.start({"--redis", redis.address(), "--top-cache", "-1"}, folder.file("bad.log")));
}

// Uploads past a player's or an address's limit get 429 with the seconds to wait; rankings are
// not limited.
TEST(ServerLimits, UploadsPerUidAndPerAddress) {
  TempFolder folder("lblimits");
  LeaderboardServerProcess server;
  ASSERT_TRUE(
      server.start({"--sqlite", folder.file("a.sqlite"), "--upload-limit-uid", "2", "--upload-limit-address", "4"},
                   folder.file("a.log")));
  httplib::Client http("127.0.0.1", server.port());
  const httplib::MultipartFormDataItems form = {
      {"rid", "corvatine", "", ""}, {"uid", "ada", "", ""}, {"value", value("Ada", 1, 5), "", ""}};
  EXPECT_EQ(upload(http, "ada", value("Ada", 1, 5)), 200);
  EXPECT_EQ(upload(http, "ada", value("Ada", 1, 6)), 200);
  auto refused = http.Post("/leaderboard/update", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  const int wait = std::atoi(refused->get_header_value("Retry-After").c_str());
  EXPECT_GE(wait, 1);
  EXPECT_LE(wait, 30);  // two a minute: one more every 30 s
  EXPECT_EQ(upload(http, "bob", value("Bob", 1, 5)), 200);
  EXPECT_EQ(upload(http, "cy", value("Cy", 1, 5)), 200);
  // Four from this address: the fifth waits, whoever it is for.
  EXPECT_EQ(upload(http, "dee", value("Dee", 1, 5)), 429);
  auto reply = ranking(http, 30, "ada");
  ASSERT_TRUE(reply);
  EXPECT_EQ(names(reply.get()), (std::vector<std::string>{"Ada:6", "Bob:5", "Cy:5"}));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ranking(http, 30, "ada"));

  // No limit at all with 0.
  LeaderboardServerProcess open;
  ASSERT_TRUE(
      open.start({"--sqlite", folder.file("b.sqlite"), "--upload-limit-uid", "0", "--upload-limit-address", "0"},
                 folder.file("b.log")));
  httplib::Client toOpen("127.0.0.1", open.port());
  for (int i = 0; i < 30; ++i) ASSERT_EQ(upload(toOpen, "ada", value("Ada", 1, i)), 200) << i;
  LeaderboardServerProcess bad;
  EXPECT_FALSE(bad.start({"--upload-limit-uid", "-1"}, folder.file("c.log")));
}

// A Redis without anything on disk would lose every score at its restart: the server refuses it
// with a line that says why and how to fix it, unless told that losing them is acceptable.
TEST(ServerStart, RefusesARedisThatKeepsNothingUnlessTold) {
  TempFolder folder("lbvolatile");
  RedisProcess redis(folder.path(), RedisProcess::Persistence::Nothing);
  ASSERT_TRUE(redis.ready());
  LeaderboardServerProcess refused, told;
  EXPECT_FALSE(refused.start({"--redis", redis.address()}, folder.file("a.log")));
  std::string why;
  for (const std::string& line : refused.logLines())
    if (line.find("keeps nothing on disk") != std::string::npos) why = line;
  EXPECT_NE(why.find("appendonly yes"), std::string::npos) << why;
  EXPECT_NE(why.find("--redis-volatile"), std::string::npos) << why;
  ASSERT_TRUE(told.start({"--redis", redis.address(), "--redis-volatile"}, folder.file("b.log")));
  EXPECT_NE(told.banner().find("nothing on disk"), std::string::npos) << told.banner();
  bool warned = false;
  for (const std::string& line : told.logLines())
    warned = warned || line.find("loses every score") != std::string::npos;
  EXPECT_TRUE(warned);
}

// The question is asked again on every new connection: a Redis that stops keeping its data gets
// no more scores (503, with the reason in the log) until it keeps them again.
TEST(DurableRedis, AReconnectAsksAgainHowRedisPersists) {
  TempFolder folder("lbreask");
  RedisProcess redis(folder.path());
  ASSERT_TRUE(redis.ready());
  LeaderboardServerProcess server;
  ASSERT_TRUE(server.start({"--redis", redis.address()}, folder.file("server.log")));
  httplib::Client http("127.0.0.1", server.port());
  ASSERT_EQ(upload(http, "ada", value("Ada", 1, 5)), 200);

  const std::string socketPath = redis.address().substr(5);
  redisContext* admin = redisConnectUnix(socketPath.c_str());
  ASSERT_TRUE(admin && !admin->err);
  auto command = [&](const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    auto* reply =
        static_cast<redisReply*>(redisCommandArgv(admin, static_cast<int>(args.size()), argv.data(), lengths.data()));
    const bool ok = reply && reply->type != REDIS_REPLY_ERROR;
    freeReplyObject(reply);
    return ok;
  };
  ASSERT_TRUE(command({"CONFIG", "SET", "appendonly", "no"}));
  ASSERT_TRUE(command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"}));
  int status = 0;
  for (int i = 0; i < 3; ++i) status = upload(http, "bob", value("Bob", 1, 6));
  EXPECT_EQ(status, 503);
  bool said = false;
  for (const std::string& line : server.logLines())
    said = said || line.find("keeps nothing on disk") != std::string::npos;
  EXPECT_TRUE(said);

  ASSERT_TRUE(command({"CONFIG", "SET", "appendonly", "yes"}));
  EXPECT_EQ(upload(http, "bob", value("Bob", 1, 6)), 200);
  // Redis refuses to stop while it writes its first append-only file: let it finish.
  for (int i = 0; i < 400; ++i) {
    auto* info = static_cast<redisReply*>(redisCommand(admin, "INFO persistence"));
    const bool writing = !info || info->type != REDIS_REPLY_STRING ||
                         std::string(info->str, info->len).find("aof_rewrite_in_progress:0") == std::string::npos ||
                         std::string(info->str, info->len).find("aof_rewrite_scheduled:0") == std::string::npos;
    freeReplyObject(info);
    if (!writing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  redisFree(admin);
}

// Redis with its append-only file synced before every answer, killed in the middle of uploads and
// started again: every upload that was answered 200 is in the ranking afterwards; those made while it
// was down got 503. (With "appendfsync everysec" Redis holds back writing the file for up to two
// seconds while a slow background sync runs, and answers meanwhile: on a busy disk a kill then loses
// what it held back, so only "always" can promise every accepted score.)
TEST(DurableRedis, AKilledRedisLosesNoAcceptedScore) {
  TempFolder folder("lbdurable");
  RedisProcess redis(folder.path(), RedisProcess::Persistence::AppendOnlySyncedAlways);
  ASSERT_TRUE(redis.ready());
  LeaderboardServerProcess server;
  ASSERT_TRUE(server.start({"--redis", redis.address(), "--upload-limit-uid", "0", "--upload-limit-address", "0"},
                           folder.file("server.log")));
  EXPECT_NE(server.banner().find("append-only, fsync always"), std::string::npos) << server.banner();
  constexpr int kUploaders = 4;
  constexpr int kEach = 400;
  std::atomic<int> accepted{0};
  std::vector<std::vector<std::pair<std::string, int>>> kept(kUploaders);
  std::vector<int> refused(kUploaders, 0);
  std::vector<std::thread> uploaders;
  for (int t = 0; t < kUploaders; ++t) {
    uploaders.emplace_back([&, t] {
      httplib::Client http("127.0.0.1", server.port());
      for (int i = 0; i < kEach; ++i) {
        const std::string uid = "u" + std::to_string(t) + "-" + std::to_string(i);
        const int score = 1000 + t * kEach + i;
        const int status = upload(http, uid, value("P", 1, score));
        if (status == 200) {
          kept[t].emplace_back(uid, score);
          ++accepted;
        } else {
          ++refused[t];
          std::this_thread::sleep_for(std::chrono::milliseconds(10));  // Redis is down: wait a little
        }
      }
    });
  }
  // Kill Redis once a quarter of the uploads went through; start it again a little later.
  for (int i = 0; i < 2000 && accepted < kUploaders * kEach / 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  redis.kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(redis.restart());
  const int acceptedBeforeRestart = accepted;
  for (std::thread& t : uploaders) t.join();
  EXPECT_GT(accepted, acceptedBeforeRestart) << "no upload went through after the restart";

  httplib::Client http("127.0.0.1", server.port());
  int checked = 0, lost = 0, refusedTotal = 0;
  for (int t = 0; t < kUploaders; ++t) {
    refusedTotal += refused[t];
    for (const auto& [uid, score] : kept[t]) {
      auto reply = ranking(http, 1, uid);
      ASSERT_TRUE(reply) << uid;
      ++checked;
      if (member(json_object_get(reply.get(), "myRankInfo"), "score") != std::to_string(score)) ++lost;
    }
  }
  std::printf("durable Redis: %d uploads accepted, %d refused while it was down, %d lost\n", checked, refusedTotal,
              lost);
  EXPECT_GT(refusedTotal, 0) << "Redis was never seen down";
  EXPECT_GT(checked, kUploaders * kEach / 4);
  EXPECT_EQ(lost, 0);
}

// Each start must report failure: a Redis socket path that doesn't exist, two stores at once, and
// an SQLite file in a folder that doesn't exist. The same object is used again after a failed
// start.
TEST(ServerStart, RefusesBadOptionsAndAnUnreachableRedis) {
  TempFolder folder("lbopts");
  LeaderboardServerProcess server;
  EXPECT_FALSE(server.start({"--redis", "unix:" + folder.file("none.sock")}, folder.file("a.log")));
  EXPECT_FALSE(server.start({"--sqlite", folder.file("x"), "--redis", "127.0.0.1:1"}, folder.file("b.log")));
  EXPECT_FALSE(server.start({"--sqlite", folder.file("no/such/folder/x.sqlite")}, folder.file("c.log")));
}

TEST(ServerStart, ASecondServerCannotTakeAPortInUse) {
  TempFolder folder("lbport");
  LeaderboardServerProcess first, second;
  ASSERT_TRUE(first.start({"--sqlite", folder.file("a.sqlite")}, folder.file("a.log")));
  const std::string taken = "127.0.0.1:" + std::to_string(first.port());
  // The second server gets its own SQLite file, so the port is the one thing the two compete for.
  EXPECT_FALSE(second.start({"--sqlite", folder.file("b.sqlite"), "--listen", taken}, folder.file("b.log")));
  bool refused = false;
  // A false start alone could have other causes; the log line ties it to the port.
  for (const std::string& line : second.logLines())
    refused = refused || line.find("cannot listen") != std::string::npos;
  EXPECT_TRUE(refused);
}

// The browser build's page, served from another origin, reads the answers only when the server
// names that origin.
TEST(ServerCrossOrigin, OnlyANamedOriginMayReadTheAnswers) {
  TempFolder folder("lbcors");
  // These origins are just header text; the test never connects to their ports.
  const std::string page = "http://127.0.0.1:8123";
  const std::string other = "http://127.0.0.1:9999";
  LeaderboardServerProcess open, closed;
  // The option may be given more than once, and each value adds an allowed origin.
  ASSERT_TRUE(open.start(
      {"--sqlite", folder.file("a.sqlite"), "--allow-origin", page, "--allow-origin", "http://localhost:8123"},
      folder.file("a.log")));
  ASSERT_TRUE(closed.start({"--sqlite", folder.file("b.sqlite")}, folder.file("b.log")));
  httplib::Client toOpen("127.0.0.1", open.port());
  httplib::Client toClosed("127.0.0.1", closed.port());
  const std::string top = "/leaderboard/top?rid=corvatine&count=30&uid=u";
  const httplib::MultipartFormDataItems form = {
      {"rid", "corvatine", "", ""}, {"uid", "u", "", ""}, {"value", value("Ada", 1, 5), "", ""}};

  const struct {
    const char* what;
    httplib::Client* http;
    std::string origin;  // "" = no Origin header
    bool allowed;
  } cases[] = {
      {"named origin", &toOpen, page, true},     {"the other named origin", &toOpen, "http://localhost:8123", true},
      {"another origin", &toOpen, other, false}, {"same host, other scheme", &toOpen, "https://127.0.0.1:8123", false},
      {"no origin", &toOpen, "", false},         {"server without the setting", &toClosed, page, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers;
    // An empty origin means that the header is left out, not sent with an empty value.
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    auto posted = c.http->Post("/leaderboard/update", headers, form);
    auto got = c.http->Get(top.c_str(), headers);
    auto refused = c.http->Get("/leaderboard/top?rid=corvatine", headers);  // a 400 is readable too
    ASSERT_TRUE(posted && got && refused);
    EXPECT_EQ(posted->status, 200);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(refused->status, 400);
    for (const httplib::Result* res : {&posted, &got, &refused}) {
      // An absent header reads as "", which is what a disallowed origin expects. An allowed one
      // must get its own origin back, so the second named origin can't be answered with the first.
      EXPECT_EQ((*res)->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
      // Vary depends on the server's setting and not on this request's origin. Once answers differ
      // by Origin, a cache has to know it even for a request without one, or it could hand a
      // stored answer to the wrong page.
      EXPECT_EQ((*res)->has_header("Vary"), c.http == &toOpen);
    }

    // The preflight a browser would send before anything but a plain form or GET.
    headers.emplace("Access-Control-Request-Method", "POST");
    headers.emplace("Access-Control-Request-Headers", "content-type");
    // The headers still hold the Origin from above, so the preflight asks on behalf of the same
    // page.
    auto preflight = c.http->Options("/leaderboard/update", headers);
    ASSERT_TRUE(preflight);
    // The status is 204 even for an origin that isn't allowed; the missing headers checked below
    // are what tell the browser no. The status of the server without the setting isn't checked.
    if (c.http == &toOpen) {
      EXPECT_EQ(preflight->status, 204);
    }
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
    EXPECT_EQ(preflight->has_header("Access-Control-Allow-Methods"), c.allowed);
  }
}

TEST(ServerStart, RefusesAnOriginThatIsNotOne) {
  TempFolder folder("lborigin");
  LeaderboardServerProcess server;
  // A wildcard, an origin with a path, one without a scheme and an empty one. The store option is
  // valid, so the origin is what has to stop each start.
  for (const char* origin : {"*", "http://h/", "127.0.0.1:8000", ""}) {
    EXPECT_FALSE(server.start({"--sqlite", folder.file("a.sqlite"), "--allow-origin", origin}, folder.file("a.log")))
        << origin;
  }
}

}  // namespace
