/*
 * Supplies ranking replies as exact bytes, in std::string because some of them contain NUL. The
 * table with expected values is built once and shared by reference, while the hostile list is
 * built anew on each call and carries no expected values, since its replies are for comparing
 * readers with each other. That list starts from fixed texts and two small builders, then adds NUL
 * bytes at chosen places, deep nesting and long replies.
 */
#pragma once
// Ranking replies for the reply readers: a table of replies with what they must give, and a list
// of hostile replies (every way of writing JSON that one library may read differently from
// another) on which the two builds' readers must agree line for line.
#include <cstddef>
#include <string>
#include <vector>

namespace lbtest {

struct ReplyCase {
  const char* name;
  std::string reply;
  // Counts the own line too, which ends the list: three rows give 4, and a reply without rows
  // still gives 1.
  std::size_t lines;
  // Nickname of the first line returned: a row's if there is one, with ** where the row has no
  // usable nickname, else the own line's, which is empty in these cases.
  const char* firstNickname;
  int ownRank;
};

inline const std::vector<ReplyCase>& replyCases() {
  // sizeof also counts the literal's closing NUL, so the table takes one byte less and keeps the
  // NUL between a and b.
  static const char kNulInside[] = "{\"rank\":[{\"nickname\":\"a\0b\"}]}";
  // kHugeIntegersCase names the last entry by its index, 8, so inserting or reordering entries
  // must keep the two in step. That entry's 99999999999 must come out as 2147483647, the largest
  // 32-bit int.
  static const std::vector<ReplyCase> cases = {
      {"not JSON", "<html>oops</html>", 1, "", 0},
      {"empty", "", 1, "", 0},
      {"empty ranking", R"({"rank":[],"myRankInfo":{"rankIndex":4}})", 1, "", 4},
      {"rank not an array", R"({"rank":{"uid":"a"},"myRankInfo":{}})", 1, "", 0},
      {"own line not an object", R"({"rank":[{"uid":"a"}],"myRankInfo":[1]})", 2, "**", 0},
      {"members of other types", R"({"rank":[{"uid":1,"nickname":null,"score":"9","avatar":1.5}]})", 2, "**", 0},
      {"rows not objects", R"({"rank":[1,"x",null],"myRankInfo":{"rankIndex":2}})", 4, "**", 2},
      {"nul byte inside", std::string(kNulInside, sizeof kNulInside - 1), 1, "", 0},
      {"huge integers",
       R"({"rank":[{"nickname":"n","score":99999999999,"avatar":-99999999999}],"myRankInfo":{"rankIndex":99999999999}})",
       2, "n", 2147483647},
  };
  return cases;
}
// The entry of replyCases() whose integers are clamped.
constexpr std::size_t kHugeIntegersCase = 8;

// Replies nested `depth` containers deep inside the ranking, as arrays and as objects.
inline std::string nestedArrays(std::size_t depth) {
  // A depth of 2 puts [[]] inside the ranking.
  return R"({"rank":[)" + std::string(depth, '[') + std::string(depth, ']') + R"(],"myRankInfo":{"rankIndex":1}})";
}
inline std::string nestedObjects(std::size_t depth) {
  std::string reply = R"({"rank":[)";
  // Every level needs a key, so the openings are written one by one, while the closings are a
  // plain run of braces. A depth of 2 puts {"a":{"a":1}} inside the ranking.
  for (std::size_t i = 0; i < depth; ++i) reply += R"({"a":)";
  reply += "1";
  reply += std::string(depth, '}');
  return reply + R"(],"myRankInfo":{"rankIndex":1}})";
}

inline std::vector<std::string> hostileReplies() {
  const std::string row = R"({"uid":"u","nickname":"n","score":5,"avatar":2,"info":"i"})";
  // The text is pasted in without quotes, so malformed numbers reach the reader as written, both
  // as a row's score and as the own rank.
  auto withScore = [](const std::string& number) {
    return R"({"rank":[{"nickname":"n","score":)" + number + R"(}],"myRankInfo":{"rankIndex":)" + number + "}}";
  };
  // Both places are filled because a missing nickname is read differently in each: ** in a row,
  // empty in the own line.
  auto withNickname = [](const std::string& text) {
    return R"({"rank":[{"nickname":)" + text + R"(}],"myRankInfo":{"nickname":)" + text + "}}";
  };
  std::vector<std::string> replies = {
      "\xEF\xBB\xBF"
      R"({"rank":[{"nickname":"bom"}]})",
      std::string("{\"rank\":[{\"nickname\":\"a\"}]}\0tail", 31),
      std::string("{\"rank\":[]}\0", 12),
      std::string("\0{}", 3),
      R"({"rank":[{"nickname":"a\u0000b"}]})",
      R"({"rank":[{"nick\u0000name":"x"}]})",
      R"({"rank":[{"\u0000":"x","nickname":"y"}]})",
      "1",
      "\"text\"",
      "null",
      "true",
      "[]",
      "{}",
      "[" + row + "]",
      "{\"rank\":[" + row + "]}\f",
      "\v{\"rank\":[" + row + "]}",
      " \t\r\n{\"rank\":[" + row + "]} \t\r\n",
      R"({"rank":[{"nickname":"first","nickname":"second"}],"rank":[{"nickname":"third"}]})",
      R"({"myRankInfo":{"rankIndex":1},"myRankInfo":{"rankIndex":2}})",
      R"({"rank":[{"nickname":"\ud800"}]})",
      R"({"rank":[{"nickname":"\udc00"}]})",
      R"({"rank":[{"nickname":"\ud83d\ude00"}]})",
      R"({"rank":[{"nickname":"\ud83d\u0041"}]})",
      "{\"rank\":[{\"nickname\":\"\xED\xA0\x80\"}]}",
      "{\"rank\":[{\"nickname\":\"\xC0\x80\"}]}",
      "{\"rank\":[{\"nickname\":\"\xF4\x90\x80\x80\"}]}",
      "{\"rank\":[{\"nickname\":\"\xFF\"}]}",
      "{\"rank\":[{\"nickname\":\"\xE7\x8E\xA9\xE5\xAE\xB6\"}]}",
      "{\"rank\":[{\"nickname\":\"\xE7\x8E\"}]}",
      "{\"rank\":[{\"nickname\":\"tab\there\"}]}",
      "{\"rank\":[{\"nickname\":\"del\x7F\"}]}",
      R"({"rank":[{"nickname":"\/\b\f\n\r\t\"\\"}]})",
      R"({"rank":[{"nickname":"\U0041"}]})",
      R"({"rank":[{"nickname":"\x41"}]})",
      R"({"rank":[{"nickname":'single'}]})",
      R"({"rank":[{nickname:"bare"}]})",
      R"({"rank":[{"nickname":"a"},]})",
      R"({"rank":[{"nickname":"a",}]})",
      R"({"rank":[{"nickname":"a"}] /* note */})",
      R"({"rank":[{"nickname":"a"}]} // note)",
      R"({"rank":[{"nickname":True}]})",
      R"({"rank":[{"nickname":"a"}])",
      R"({"rank":[{"nickname":"a"}]}})",
      R"({"rank":[{"nickname":"a"}]}{})",
      withScore("9223372036854775807"),
      withScore("9223372036854775808"),
      withScore("-9223372036854775808"),
      withScore("-9223372036854775809"),
      withScore("18446744073709551615"),
      withScore("18446744073709551616"),
      withScore("100000000000000000000000000000"),
      withScore("2147483647"),
      withScore("2147483648"),
      withScore("-2147483649"),
      withScore("-0"),
      withScore("0"),
      withScore("-0.0"),
      withScore("1.0"),
      withScore("1E5"),
      withScore("1e400"),
      withScore("-1e400"),
      withScore("1e-400"),
      withScore("1."),
      withScore(".5"),
      withScore("01"),
      withScore("+1"),
      withScore("0x10"),
      withScore("NaN"),
      withScore("Infinity"),
      withScore("-"),
      withScore("1e"),
      withScore("\"7\""),
      withScore("true"),
      withScore("[7]"),
      withNickname("null"),
      withNickname("\"\""),
      withNickname("7"),
      withNickname("{}"),
      withNickname("[\"n\"]"),
      withNickname("false"),
      R"({"rank":null,"myRankInfo":null})",
      R"({"rank":"30","myRankInfo":"me"})",
      R"({"rank":[[],{},null,"",0,false],"myRankInfo":{}})",
      R"({"RANK":[{"nickname":"case"}],"myrankinfo":{"rankIndex":3}})",
      R"({"rank":[{"nickname":"a"}],"myRankInfo":{"rankIndex":"3"}})",
      R"({"rank":[{"nickname":"a"}],"myRankInfo":{"rankIndex":3.5}})",
  };
  // NUL bytes: jansson skips one right after a number or a word and refuses every other.
  const std::string nul(1, '\0');
  // The NUL is joined on as a string of its own, because \0 inside a raw literal would be a
  // backslash and a zero. One entry puts it between 12 and 3, where a reader that just dropped it
  // would see 123.
  for (const std::string& around : {
           R"({"rank":[{"nickname":"n","score":12)" + nul + R"(}]})",
           R"({"rank":[{"nickname":"n","score":12)" + nul + nul + R"(}]})",
           R"({"rank":[{"nickname":"n","score":12)" + nul + R"(3}]})",
           R"({"rank":[{"nickname":"n","score":1.5)" + nul + R"(}]})",
           R"({"rank":[{"nickname":"n","score":1e5)" + nul + R"(}]})",
           R"({"rank":[{"nickname":"n","score":-)" + nul + R"(1}]})",
           R"({"rank":[{"nickname":"n","score":1.)" + nul + R"(5}]})",
           R"({"rank":[{"nickname":"n","score":1e)" + nul + R"(5}]})",
           R"({"rank":[{"nickname":null)" + nul + R"(,"score":3}]})",
           R"({"rank":[{"nickname":true)" + nul + R"(}]})",
           R"({"rank":[{"nickname":nul)" + nul + R"(l}]})",
           R"({"rank":[{"nickname":"n")" + nul + R"(}]})",
           R"({"rank":[{"nickname":"n\"1)" + nul + R"("}]})",
           R"({"rank":[{"nickname":"n","score":)" + nul + R"(1}]})",
           R"({"rank":[)" + nul + R"(]})",
           R"({"rank":[{"nickname":"n","score":7}]})" + nul,
           R"({"rank":[{"nickname":"n","score":7)" + nul + R"(}],"myRankInfo":{"rankIndex":2)" + nul + "}}",
       })
    replies.push_back(around);
  // The outer object and the rank array add two levels, so 2046 gives 2048 nested containers, and
  // the other depths fall on either side of that.
  for (std::size_t depth : {2040u, 2045u, 2046u, 2047u, 2048u, 2049u, 3000u}) {
    replies.push_back(nestedArrays(depth));
    replies.push_back(nestedObjects(depth));
  }
  std::string many = R"({"rank":[)";
  for (int i = 0; i < 30; ++i) many += (i ? "," : "") + row;
  // Adding the ending makes a new string and leaves many itself open, so the next line can push
  // the same thirty rows without their closing brackets.
  replies.push_back(many + R"(],"myRankInfo":{"rankIndex":30}})");
  replies.push_back(many);  // cut off
  // 16000 letters and 26 bytes of JSON around them make 16026 bytes, under the 16383 above which a
  // download is refused.
  replies.push_back(R"({"rank":[{"nickname":")" + std::string(16000, 'x') + R"("}]})");
  return replies;
}

}  // namespace lbtest
