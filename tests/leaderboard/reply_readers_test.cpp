// The ranking reply's two readers (jansson in the native build, nlohmann-json in the browser's; this
// target compiles the browser's reader file too) on the table of replies, on hostile replies where
// they must agree line for line, and the score upload's text of both writers.
#include <gtest/gtest.h>
#include <jansson.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "leaderboard/VTLeaderBoardProtocol.h"
#include "tests/leaderboard/ReplyCase.h"

namespace lbtest {
namespace {

using Reader = VTLeaderBoardItemList (*)(const char*, std::size_t);

// The three functions share one signature, so the table test can run the same checks on each of
// them; the name serves as the trace printed beside a failure.
const struct {
  const char* name;
  Reader read;
} kReaders[] = {
    {"this build's", &VTLeaderBoardCurlHandler::parseLeaderBoardReply},
    {"jansson", &vtleaderboard::readReplyWithJansson},
    {"nlohmann-json", &vtleaderboard::readReplyWithNlohmann},
};

// Flattens a list into one string, so a single comparison covers the fields, the number of lines
// and their order. A line with blank texts and zero numbers gives "[|||0|0|0]", and an empty list
// gives an empty string.
std::string describe(const VTLeaderBoardItemList& lines) {
  std::string text;
  for (const auto& line : lines)
    text += "[" + line->uid + "|" + line->nickname + "|" + line->info + "|" + std::to_string(line->avatar) + "|" +
            std::to_string(line->rankIndex) + "|" + std::to_string(line->score) + "]";
  return text;
}

std::string printable(const std::string& bytes) {
  std::string text;
  // The byte is unsigned so that 0xE7 reaches %02X as 231; as a signed char it would widen to a
  // negative int and print as FFFFFFE7.
  for (unsigned char c : bytes.substr(0, 80)) {
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  // The full size is added when the text was cut, so a reply of exactly 80 bytes is shown whole
  // without a suffix.
  return bytes.size() > 80 ? text + "... (" + std::to_string(bytes.size()) + " bytes)" : text;
}

TEST(ReplyReadersTest, RepliesAreReadSafely) {
  engine::LogCapture logs;
  logs.setEcho(false);
  for (const auto& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    for (const ReplyCase& c : replyCases()) {
      VTLeaderBoardItemList lines = reader.read(c.reply.data(), c.reply.size());
      // An ASSERT, because the checks below call front() and back(), which need a list of the
      // expected length.
      ASSERT_EQ(lines.size(), c.lines) << c.name;
      // With a single line the front is also the back, which is the player's own line with a blank
      // nickname, so firstNickname is compared from two lines upwards.
      if (c.lines > 1) {
        EXPECT_EQ(lines.front()->nickname, c.firstNickname) << c.name;
      }
      EXPECT_EQ(lines.back()->nickname, "") << c.name;
      EXPECT_EQ(lines.back()->rankIndex, c.ownRank) << c.name;
    }
    const std::string& hugeReply = replyCases()[kHugeIntegersCase].reply;
    VTLeaderBoardItemList huge = reader.read(hugeReply.data(), hugeReply.size());
    // Numbers outside the int range are expected to stop at its limits instead of wrapping round.
    EXPECT_EQ(huge.front()->score, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(huge.front()->avatar, -2147483647 - 1);
    // Without any reply there is still one line, the player's own, so a caller can use back().
    EXPECT_EQ(reader.read(nullptr, 0).size(), 1u);
  }
}

TEST(ReplyReadersTest, BothBuildsReadEveryHostileReplyAlike) {
  engine::LogCapture logs;
  logs.setEcho(false);
  std::vector<std::string> replies = hostileReplies();
  for (const ReplyCase& c : replyCases()) replies.push_back(c.reply);
  int refused = 0;
  for (const std::string& reply : replies) {
    // Cleared before each reader runs, so a "not JSON" found afterwards belongs to that reader and
    // that reply.
    logs.clear();
    const std::string native = describe(vtleaderboard::readReplyWithJansson(reply.data(), reply.size()));
    const bool nativeRefused = logs.contains("not JSON");
    logs.clear();
    const std::string web = describe(vtleaderboard::readReplyWithNlohmann(reply.data(), reply.size()));
    const bool webRefused = logs.contains("not JSON");
    EXPECT_EQ(native, web) << printable(reply);
    EXPECT_EQ(nativeRefused, webRefused) << printable(reply);
    refused += nativeRefused ? 1 : 0;
  }
  // The list holds both kinds: readable replies and ones jansson refuses.
  EXPECT_GT(refused, 20);
  // The cast comes before the subtraction to keep it in int; in size_t a list shorter than 20
  // would wrap to a huge bound.
  EXPECT_LT(refused, static_cast<int>(replies.size()) - 20);
}

// What a score text says, read back with jansson.
struct Score {
  // The numbers start at -1 so that unparsable text cannot pass for a match: no row of the number
  // table expects a score of -1.
  bool hasNickname = false;
  std::string nickname;
  long long avatar = -1, score = -1;
  bool operator==(const Score& o) const {
    return hasNickname == o.hasNickname && nickname == o.nickname && avatar == o.avatar && score == o.score;
  }
};

Score readScore(const std::string& text) {
  Score read;
  json_error_t error;
  json_t* value = json_loads(text.c_str(), 0, &error);
  EXPECT_TRUE(json_is_object(value)) << text;
  // The failed check above does not stop the function, so a null value has to leave here.
  if (!value) return read;
  json_t* nickname = json_object_get(value, "nickname");
  read.hasNickname = json_is_string(nickname);
  // Copies by length, so a zero byte inside the nickname would not cut it short.
  if (read.hasNickname) read.nickname.assign(json_string_value(nickname), json_string_length(nickname));
  read.avatar = json_integer_value(json_object_get(value, "avatar"));
  read.score = json_integer_value(json_object_get(value, "score"));
  // json_integer_value gives 0 for a missing member, which would look right for the row {0, 0};
  // counting the members shows the difference.
  EXPECT_EQ(json_object_size(value), read.hasNickname ? 3u : 2u) << text;
  // The values from json_object_get are borrowed from this object, so it is released after they
  // have been copied out.
  json_decref(value);
  return read;
}

TEST(ReplyReadersTest, BothBuildsWriteTheSameScore) {
  const struct {
    const char* nickname;
    bool sent;
  } cases[] = {
      {"Ada", true},
      {"", true},
      {"\xE7\x8E\xA9\xE5\xAE\xB6 \xF0\x9F\x98\x80", true},
      {"quote \" backslash \\ slash / tab \t newline \n bell \x07 del \x7F", true},
      {nullptr, false},
      {"bad \xFF byte", false},
      {"overlong \xC0\xAF", false},
      {"surrogate \xED\xA0\x80", false},
      {"cut \xE7\x8E", false},
  };
  // Zero, an ordinary avatar with the largest int, and a negative avatar with the smallest int.
  const int numbers[][2] = {{0, 0}, {13, 2147483647}, {-1, -2147483647 - 1}};
  for (const auto& c : cases) {
    for (const auto& n : numbers) {
      std::string native, web;
      // Success is expected for the unsendable nicknames too: a null or invalid UTF-8 name is left
      // out and the score is still written.
      ASSERT_TRUE(vtleaderboard::writeScoreWithJansson(c.nickname, n[0], n[1], &native));
      ASSERT_TRUE(vtleaderboard::writeScoreWithNlohmann(c.nickname, n[0], n[1], &web));
      Score expected;
      expected.hasNickname = c.sent;
      // Guarded because assigning a null pointer to a std::string is undefined.
      if (c.sent) expected.nickname = c.nickname;
      expected.avatar = n[0];
      expected.score = n[1];
      EXPECT_TRUE(readScore(native) == expected) << native;
      EXPECT_TRUE(readScore(web) == expected) << web;
      // One space of indent per level, as before.
      EXPECT_NE(web.find("\n \"score\": "), std::string::npos) << web;
      EXPECT_NE(native.find("\n \"score\": "), std::string::npos) << native;
      // The browser's text is also read by the library that wrote it.
      EXPECT_TRUE(nlohmann::json::accept(web)) << web;
    }
  }
}

}  // namespace
}  // namespace lbtest
