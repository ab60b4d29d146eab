// The server's input checks, called directly on bytes: what is accepted and what is refused.
#include <gtest/gtest.h>
#include <jansson.h>

#include "LeaderboardRequests.h"
#include "LeaderboardService.h"

namespace {

// Hands literal input to the vtlb check functions and compares the verdicts with the expected
// ones, with no server or store running. An upload is checked at three levels: the whole form, its
// separate fields, and the JSON value alone. Results and the reason for a refusal come back
// through pointers, which may be null when the caller needs just the verdict. The known games are
// passed in, so a rid outside this set is refused.
const std::set<std::string> kGames = {"corvatine"};

struct ValueCase {
  const char* value;
  bool accepted;
};

// The name may be missing, null or empty and has at most 20 characters, counted as characters:
// twenty Chinese ones take 60 bytes and still pass. Avatar (0 to 13) and score (0 to 2147483647)
// are required and must be JSON integers, so 1.0 and "1" are refused.
TEST(RequestChecks, UploadValues) {
  const ValueCase cases[] = {
      {R"({"nickname":"Ada","avatar":3,"score":500})", true},
      {R"({"avatar":0,"score":0})", true},                            // no name
      {R"({"nickname":null,"avatar":13,"score":2147483647})", true},  // null name, both maxima
      {R"({"nickname":"","avatar":1,"score":1})", true},              // empty name
      {R"({"nickname":"一二三四五六七八九十一二三四五六七八九十","avatar":1,"score":1})", true},  // 20 characters
      {R"({"nickname":"一二三四五六七八九十一二三四五六七八九十一","avatar":1,"score":1})", false},
      {R"({"nickname":"abcdefghijklmnopqrstu","avatar":1,"score":1})", false},  // 21 characters
      {R"({"nickname":"a\nb","avatar":1,"score":1})", false},                   // control character
      {R"({"nickname":"a\u0000b","avatar":1,"score":1})", false},
      {R"({"nickname":7,"avatar":1,"score":1})", false},
      {R"({"avatar":14,"score":1})", false},
      {R"({"avatar":-1,"score":1})", false},
      {R"({"avatar":1.0,"score":1})", false},
      {R"({"avatar":"1","score":1})", false},
      {R"({"avatar":1,"score":-1})", false},
      {R"({"avatar":1,"score":2147483648})", false},
      {R"({"avatar":1,"score":99999999999999999999999})", false},
      {R"({"avatar":1,"score":true})", false},
      {R"({"avatar":1})", false},
      {R"({"score":1})", false},
      {R"({"avatar":1,"score":1,"extra":0})", false},
      {R"({"avatar":1,"avatar":2,"score":1})", false},  // duplicate member
      {R"([1,2])", false},
      {R"({"avatar":1,"score":1} trailing)", false},
      {"", false},
      {"{", false},
  };
  for (const ValueCase& c : cases) {
    vtlb::ScoreUpload upload;
    std::string reason;
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each row that fails.
    EXPECT_EQ(vtlb::checkUploadValue(c.value, &upload, &reason), c.accepted) << c.value << " -> " << reason;
    if (!c.accepted) {
      EXPECT_FALSE(reason.empty()) << c.value;
    }
  }
}

TEST(RequestChecks, InvalidUtf8InsideJsonIsRefused) {
  // 0xC3 opens a two-byte sequence whose second byte must lie in 0x80..0xBF, and 0x28 doesn't.
  const std::string value = "{\"nickname\":\"\xC3\x28\",\"avatar\":1,\"score\":1}";
  EXPECT_FALSE(vtlb::checkUploadValue(value, nullptr, nullptr));
  // One byte over the limit. Spaces alone aren't JSON either, so the exact reason below is what
  // shows that the length was refused and not the syntax.
  const std::string big(vtlb::kMaxValueBytes + 1, ' ');
  std::string reason;
  EXPECT_FALSE(vtlb::checkUploadValue(big, nullptr, &reason));
  EXPECT_EQ(reason, "value too long");
}

TEST(RequestChecks, AcceptedUploadCarriesItsFields) {
  vtlb::ScoreUpload upload;
  ASSERT_TRUE(
      vtlb::checkUpload(kGames, "corvatine", "dev-1", R"({"nickname":"Ada","avatar":4,"score":77})", &upload, nullptr));
  EXPECT_EQ(upload.rid, "corvatine");
  EXPECT_EQ(upload.uid, "dev-1");
  ASSERT_TRUE(upload.nickname.has_value());
  EXPECT_EQ(*upload.nickname, "Ada");
  EXPECT_EQ(upload.avatar, 4);
  EXPECT_EQ(upload.score, 77);
  // Reuses the upload that still holds "Ada", so a value without a nickname has to clear the
  // field, not just leave it alone.
  ASSERT_TRUE(vtlb::checkUpload(kGames, "corvatine", "dev-1", R"({"avatar":4,"score":77})", &upload, nullptr));
  EXPECT_FALSE(upload.nickname.has_value());
}

TEST(RequestChecks, UploadForms) {
  const std::string good = R"({"avatar":1,"score":1})";
  // A multimap keeps both uid parts of the repeated case; a map would drop the second and turn it
  // into a good form.
  struct FormCase {
    std::multimap<std::string, std::string> parts;
    bool accepted;
  };
  const FormCase cases[] = {
      {{{"rid", "corvatine"}, {"uid", "u"}, {"value", good}}, true},
      {{{"rid", "other"}, {"uid", "u"}, {"value", good}}, false},
      {{{"rid", "corvatine"}, {"uid", ""}, {"value", good}}, false},
      {{{"rid", "corvatine"}, {"uid", std::string(65, 'u')}, {"value", good}}, false},
      {{{"rid", "corvatine"}, {"uid", std::string(64, 'u')}, {"value", good}}, true},
      {{{"rid", "corvatine"}, {"uid", "a\xff"}, {"value", good}}, false},
      {{{"rid", "corvatine"}, {"uid", "u"}}, false},
      {{{"rid", "corvatine"}, {"uid", "u"}, {"uid", "v"}, {"value", good}}, false},
      {{{"rid", "corvatine"}, {"uid", "u"}, {"value", good}, {"more", "x"}}, false},
  };
  // The rows pin the uid length at 1 to 64 bytes, and rid, uid and value at exactly one part each
  // with nothing added.
  for (const FormCase& c : cases) {
    std::string reason;
    EXPECT_EQ(vtlb::checkUploadForm(kGames, c.parts, nullptr, &reason), c.accepted) << reason;
  }
}

TEST(RequestChecks, RankingQueries) {
  // For refused rows count and uid are fillers that are not compared.
  struct QueryCase {
    const char* query;
    bool accepted;
    int count;
    const char* uid;
  };
  // Count runs from 1 to 100 in plain digits, with no sign or leading zero. Parameters are split
  // before percent-decoding: a%26b%3Dc%20d stays one uid, "a&b=c d", where decoding first would
  // cut it at the &.
  const QueryCase cases[] = {
      {"rid=corvatine&count=30&uid=vantrel-110", true, 30, "vantrel-110"},
      {"rid=corvatine&count=1&uid=a%26b%3Dc%20d", true, 1, "a&b=c d"},
      {"rid=corvatine&count=100&uid=%E7%8E%A9", true, 100, "玩"},
      {"rid=corvatine&count=0&uid=u", false, 0, ""},
      {"rid=corvatine&count=101&uid=u", false, 0, ""},
      {"rid=corvatine&count=-5&uid=u", false, 0, ""},
      {"rid=corvatine&count=3x&uid=u", false, 0, ""},
      {"rid=corvatine&count=&uid=u", false, 0, ""},
      {"rid=corvatine&count=0030&uid=u", false, 0, ""},
      {"rid=nope&count=30&uid=u", false, 0, ""},
      {"rid=corvatine&count=30", false, 0, ""},
      {"rid=corvatine&count=30&uid=", false, 0, ""},
      {"rid=corvatine&count=30&uid=u&uid=v", false, 0, ""},
      {"rid=corvatine&count=30&uid=u&debug=1", false, 0, ""},
      {"rid=corvatine&count=30&uid=%0A", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const QueryCase& c : cases) {
    vtlb::TopQuery query;
    std::string reason;
    EXPECT_EQ(vtlb::checkTopQueryText(kGames, c.query, &query, &reason), c.accepted) << c.query << " -> " << reason;
    if (c.accepted) {
      EXPECT_EQ(query.count, c.count) << c.query;
      EXPECT_EQ(query.uid, c.uid) << c.query;
    }
  }
}

// Counts code points: the second text is 3 + 3 + 4 = 10 bytes but 3 characters. Empty text counts
// as 0 and isn't an error, so a field that must not be empty needs its own test.
TEST(RequestChecks, Utf8Counting) {
  EXPECT_EQ(vtlb::countCleanCharacters("abc"), 3u);
  EXPECT_EQ(vtlb::countCleanCharacters("玩家😀"), 3u);
  EXPECT_EQ(vtlb::countCleanCharacters(""), 0u);
  // In order: two overlong forms of "/", the surrogate U+D800, U+110000 just above the Unicode
  // range, a sequence cut short, a lone continuation byte, and the control character DEL.
  const char* invalid[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE7\x8E", "\x80", "a\x7F"};
  for (const char* text : invalid) {
    EXPECT_FALSE(vtlb::countCleanCharacters(text).has_value()) << text;
  }
}

// An origin is http or https, a host and an optional port from 1 to 65535 without leading zeros. A
// path is refused even when it's just "/", since browsers send the Origin header without one.
TEST(RequestChecks, AllowedOrigins) {
  const struct {
    const char* origin;
    bool accepted;
  } cases[] = {
      {"http://127.0.0.1:8000", true},
      {"https://play.example.org", true},
      {"http://localhost", true},
      {"http://[::1]:8080", true},
      {"http://h:65535", true},
      {"http://h:1", true},
      {"", false},
      {"*", false},
      {"null", false},
      {"127.0.0.1:8000", false},
      {"ftp://h", false},
      {"http://", false},
      {"http://h/", false},
      {"http://h/game", false},
      {"http://h:", false},
      {"http://h:0", false},
      {"http://h:080", false},
      {"http://h:65536", false},
      {"http://h:80x", false},
      {"http://h h", false},
      {"http://user@h", false},
      {"http://h?x", false},
      {"http://[::1", false},
      {"http://[]", false},
      {"http://[zz]", false},
      {"http://h\r\nSet-Cookie: x", false},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(vtlb::checkOrigin(c.origin, &reason), c.accepted) << c.origin;
    if (!c.accepted) {
      EXPECT_FALSE(reason.empty()) << c.origin;
    }
  }
}

}  // namespace

// The ranking answer's text: valid JSON whatever the names hold, each row under its id, the own
// line under its uid with its rank.
TEST(RankingJson, NamesOfAnyTextAndTheOwnLine) {
  vtlb::Ranking ranking;
  vtlb::RankedPlayer a;
  a.uid = "uid-a";
  a.nickname = "q\"b\\s/\x01 \xE6\xB0\xB4\xF0\x9F\x90\x9F";
  a.avatar = 13;
  a.score = 2147483647;
  vtlb::RankedPlayer b;
  b.uid = "uid-b";
  b.score = 0;
  ranking.top = {a, b};
  ranking.own = b;
  ranking.own.rank = 2;
  const vtlb::PlayerIds ids(std::string(64, 's'));
  const std::string text = vtlb::rankingJson(ranking, {"corvatine", 30, "uid-b"}, ids);
  json_error_t error;
  json_t* root = json_loads(text.c_str(), JSON_REJECT_DUPLICATES, &error);
  ASSERT_NE(root, nullptr) << error.text << ": " << text;
  json_t* rank = json_object_get(root, "rank");
  ASSERT_EQ(json_array_size(rank), 2u);
  json_t* first = json_array_get(rank, 0);
  EXPECT_EQ(std::string(json_string_value(json_object_get(first, "nickname"))), *a.nickname);
  EXPECT_EQ(std::string(json_string_value(json_object_get(first, "uid"))), ids.of("corvatine", "uid-a"));
  EXPECT_EQ(json_integer_value(json_object_get(first, "score")), 2147483647);
  EXPECT_EQ(json_integer_value(json_object_get(first, "avatar")), 13);
  EXPECT_EQ(std::string(json_string_value(json_object_get(first, "info"))), "");
  json_t* second = json_array_get(rank, 1);
  EXPECT_TRUE(json_is_null(json_object_get(second, "nickname")));
  EXPECT_EQ(std::string(json_string_value(json_object_get(second, "uid"))), "uid-b");
  json_t* own = json_object_get(root, "myRankInfo");
  EXPECT_EQ(std::string(json_string_value(json_object_get(own, "uid"))), "uid-b");
  EXPECT_EQ(json_integer_value(json_object_get(own, "rankIndex")), 2);
  json_decref(root);
}
