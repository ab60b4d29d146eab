// The client's two requests against the real server, its address filling on bytes, and every
// way a server can fail it (a misbehaving server on loopback). The reply readers: reply_readers_test.cpp.
#include <gtest/gtest.h>

#include "tests/leaderboard/LeaderboardFixture.h"
#include "tests/support/FaultServer.h"

namespace lbtest {
namespace {

using vttest::FaultServer;

// Tests that talk to the real server must call startServer() first, since that is what fills `at`.
// The others pass addresses or layouts of their own.
class CurlHandlerTest : public LeaderboardFixture {};

TEST_F(CurlHandlerTest, UploadThenDownload) {
  startServer();
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "dev-ada", "Ada", 3, 500), 0);
  auto lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, "dev-ada");
  ASSERT_TRUE(lines.has_value());
  // A single player still gives two entries: the ranking row, then the requester's own line. Rows
  // count their rank from 0 and the own line counts from 1, so the same player is 0 in front and 1
  // at the back.
  ASSERT_EQ(lines->size(), 2u);
  const VTLeaderBoardItemData& row = *lines->front();
  EXPECT_EQ(row.uid, "dev-ada");
  EXPECT_EQ(row.nickname, "Ada");
  EXPECT_EQ(row.avatar, 3);
  EXPECT_EQ(row.score, 500);
  EXPECT_EQ(row.rankIndex, 0);
  const VTLeaderBoardItemData& own = *lines->back();
  EXPECT_EQ(own.uid, "dev-ada");
  EXPECT_EQ(own.rankIndex, 1);
  EXPECT_EQ(own.score, 500);
}

TEST_F(CurlHandlerTest, ThirtyRowsThenTheOwnLine) {
  startServer();
  seedPlayers(35);
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "me", "Me", 1, 968),
            0);  // between p31 (969) and p32 (968: "me" < "p32")
  auto lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, "me");
  ASSERT_TRUE(lines.has_value());
  // The own line comes on top of the 30 requested rows, even though this player ranks below all of
  // them.
  ASSERT_EQ(lines->size(), 31u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ((*lines)[i]->rankIndex, i);
    EXPECT_EQ((*lines)[i]->nickname, "Player " + std::to_string(i));
    EXPECT_EQ((*lines)[i]->score, 1000 - i);
    // Other players' rows carry their opaque ids, never their uids.
    EXPECT_EQ((*lines)[i]->uid.size(), 24u);
    EXPECT_NE((*lines)[i]->uid, "p" + std::to_string(i));
  }
  EXPECT_EQ(lines->back()->uid, "me");
  // The 32 players p0 to p31 score higher, which makes "me" number 33 counting from 1.
  EXPECT_EQ(lines->back()->rankIndex, 33);
}

TEST_F(CurlHandlerTest, NullNicknamesAreStarsInRowsAndEmptyInTheOwnLine) {
  startServer();
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "anon", nullptr, 0, 10), 0);
  auto lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, "anon");
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ(lines->front()->nickname, "**");
  EXPECT_EQ(lines->back()->nickname, "");
}

TEST_F(CurlHandlerTest, ABetterScoreCountsAndAWorseOneDoesNot) {
  startServer();
  // The steps build on each other because they share one uid and one server, so their order
  // matters. `kept` is the highest score so far: 300 after 500 leaves 500, then 800 replaces it
  // and the final 0 changes nothing. An upload that does not count still returns 0.
  const struct {
    int upload;
    int kept;
  } steps[] = {{500, 500}, {300, 500}, {800, 800}, {800, 800}, {0, 800}};
  for (const auto& step : steps) {
    ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "dev", "Dev", 2, step.upload), 0);
    auto lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, "dev");
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->back()->score, step.kept) << "after " << step.upload;
  }
}

TEST_F(CurlHandlerTest, TextsInTheAddressAreEscaped) {
  startServer();
  // Unescaped, the & would end the uid parameter and the # would cut off the rest of the query.
  // The last character adds bytes outside ASCII.
  const char* uid = "a&b=c d/?#%玩";
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", uid, "Q", 1, 7), 0);
  auto lines = curl->downloadLeaderBoardMsg(at, "corvatine", 30, uid);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->back()->uid, uid);
  EXPECT_EQ(lines->back()->rankIndex, 1);
  std::string url;
  // Only the filled-in texts are escaped; the & signs of the layout itself stay separators.
  ASSERT_TRUE(VTLeaderBoardCurlHandler::buildDownloadUrl("h?rid=%s&count=%d&uid=%s", "x y", 30, "a&b", &url));
  EXPECT_EQ(url, "h?rid=x%20y&count=30&uid=a%26b");
}

TEST_F(CurlHandlerTest, OnlyATextAnIntegerAndATextFillTheAddress) {
  // The layout comes from the text table, so its placeholders must match the arguments exactly in
  // type, number and order. A doubled percent sign is a literal one and is allowed, while widths,
  // length modifiers, other conversions and a lone percent at the end are refused.
  const struct {
    const char* layout;
    bool accepted;
  } cases[] = {
      {"http://h/top?rid=%s&count=%d&uid=%s", true},
      {"%s%d%s", true},
      {"100%%/%s/%d/%s", true},
      {"%d%s%s", false},
      {"%s%s%d", false},
      {"%s%d", false},
      {"%s%d%s%s", false},
      {"%s%d%n", false},
      {"%s%x%s", false},
      {"%5s%d%s", false},
      {"%s%ld%s", false},
      {"%s%d%s%", false},
      {"", false},
  };
  for (const auto& c : cases) {
    logs.clear();
    // A marker value: a refused layout must leave the caller's string untouched.
    std::string url = "unchanged";
    EXPECT_EQ(VTLeaderBoardCurlHandler::buildDownloadUrl(c.layout, "r", 3, "u", &url), c.accepted) << c.layout;
    if (!c.accepted) {
      EXPECT_EQ(url, "unchanged");
      EXPECT_TRUE(logs.contains("download address must hold")) << c.layout;
    }
  }
}

TEST_F(CurlHandlerTest, AnAddressOverItsLimitIsAFailure) {
  const std::string base = "http://127.0.0.1:9/top?rid=%s&count=%d&uid=%s";
  std::string url;
  // The 6 removes the three two-character placeholders, the 9 is the length of "corvatine" and the
  // 2 that of "30". With a limit of 127 and a base of 45 characters, that leaves 77 for the uid.
  // The letter u needs no escaping, so each one adds exactly one character to the address.
  std::string uid(VTLeaderBoardCurlHandler::kMaxUrlLength - (base.size() - 6) - 9 - 2, 'u');  // exactly at the limit
  ASSERT_TRUE(VTLeaderBoardCurlHandler::buildDownloadUrl(base, "corvatine", 30, uid.c_str(), &url));
  EXPECT_EQ(url.size(), VTLeaderBoardCurlHandler::kMaxUrlLength);
  // One character more makes 128, the first length that is refused.
  uid += "u";
  EXPECT_FALSE(VTLeaderBoardCurlHandler::buildDownloadUrl(base, "corvatine", 30, uid.c_str(), &url));
  EXPECT_TRUE(logs.contains("more than 127"));
  // The same through the request: nothing is sent.
  EXPECT_FALSE(curl->downloadLeaderBoardMsg(addressesAt("http://127.0.0.1:9"), "corvatine", 30, uid.c_str()));
}

TEST_F(CurlHandlerTest, EveryServerFaultEndsInAFailureWithALogLine) {
  // Each case makes two requests, each bounded by the fixture's 1500 ms total time-out, so the
  // eight cases take about 24 seconds at worst.
  const struct {
    FaultServer::Mode mode;
    const char* logged;
    bool uploadAnswered;            // the upload's own reply is never read, only its status
    bool downloadReadsOwnLineOnly;  // the transfer works but the reply is not a ranking
  } cases[] = {
      {FaultServer::Mode::Refuse, "ranking download failed", false, false},
      {FaultServer::Mode::Silent, "ranking download failed", false, false},
      {FaultServer::Mode::Hold, "ranking download failed", false, false},
      {FaultServer::Mode::Trickle, "ranking download failed", false, false},
      {FaultServer::Mode::Garbage, "ranking download failed", false, false},
      {FaultServer::Mode::Oversize, "larger than 16383 bytes", true, false},
      {FaultServer::Mode::ServerError, "ranking download answered HTTP 500", false, false},
      {FaultServer::Mode::TruncatedJson, "not JSON", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FaultServer::modeName(c.mode));
    FaultServer fault(c.mode);
    // Stops the whole test, not just this case, because the address below is useless without a
    // port.
    ASSERT_GT(fault.port(), 0);
    const auto where = addressesAt(fault.base());
    // Clearing here ties the expected log line to this case and not to an earlier one.
    logs.clear();
    // A broken transfer and an HTTP 500 both give -1. An oversized or cut-off body still gives 0,
    // since the status arrived.
    EXPECT_EQ(curl->updateLeaderBoardMsg(where, "corvatine", "dev", "Dev", 1, 5), c.uploadAnswered ? 0 : -1);
    auto lines = curl->downloadLeaderBoardMsg(where, "corvatine", 30, "dev");
    if (c.downloadReadsOwnLineOnly) {
      ASSERT_TRUE(lines.has_value());
      // An unreadable ranking still yields a list holding just the own line, whereas a failed
      // transfer yields no list at all.
      EXPECT_EQ(lines->size(), 1u);
    } else {
      EXPECT_FALSE(lines.has_value());
    }
    // The emptiness check keeps back() from being called on an empty log while the failure message
    // is built.
    EXPECT_TRUE(logs.contains(c.logged)) << "log: " << (logs.lines().empty() ? "" : logs.lines().back());
  }
}

}  // namespace
}  // namespace lbtest
