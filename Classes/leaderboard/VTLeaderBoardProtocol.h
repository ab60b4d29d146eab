#pragma once
// What the leaderboard's request code of both builds shares: the rules that turn a ranking reply
// into lines, the checks of an answer and the texts of their log lines. The transport and the JSON
// library differ: libcurl and jansson in native/ (the native hosts), the browser's fetch and
// nlohmann-json in web/ (the browser build). Each JSON reader parses the bytes itself and hands
// the root here through a small view of its own:
//
//   struct View {
//     View member(const char* name) const;  // the member of an object; a missing view otherwise
//     std::size_t size() const;             // the elements of an array; 0 for anything else
//     View element(std::size_t i) const;
//     bool isString() const;
//     std::string text() const;
//     bool isInteger() const;
//     long long integer() const;
//   };
//   VTLeaderBoardItemList lines = vtleaderboard::readLines(View(root));  // a missing root: the empty own line
#include <climits>
#include <cstddef>
#include <string>

#include "leaderboard/VTLeaderBoardItemData.h"

namespace vtleaderboard {

constexpr const char* kMissingNickname = "**";
constexpr const char* kUploadWhat = "score upload";
constexpr const char* kDownloadWhat = "ranking download";

inline int clampToInt(long long number) {
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

template <class View>
std::string textMember(const View& object, const char* name, const char* missing) {
  const View value = object.member(name);
  return value.isString() ? value.text() : std::string(missing);
}

template <class View>
int intMember(const View& object, const char* name) {
  const View value = object.member(name);
  return value.isInteger() ? clampToInt(value.integer()) : 0;
}

template <class View>
engine::RefPtr<VTLeaderBoardItemData> readLine(const View& object, const char* missingNickname) {
  engine::RefPtr<VTLeaderBoardItemData> item = VTLeaderBoardItemData::make();
  item->uid = textMember(object, "uid", "");
  item->nickname = textMember(object, "nickname", missingNickname);
  item->score = intMember(object, "score");
  item->info = textMember(object, "info", "");
  item->avatar = intMember(object, "avatar");
  return item;
}

// Every element of "rank" becomes a line (rankIndex its position, a missing nickname "**"), then
// "myRankInfo" the last (a missing nickname "", rankIndex from the object). Missing texts are
// empty, missing integers 0, integers beyond int clamped.
template <class View>
VTLeaderBoardItemList readLines(const View& root) {
  VTLeaderBoardItemList lines;
  const View rank = root.member("rank");
  for (std::size_t i = 0; i < rank.size(); ++i) {
    engine::RefPtr<VTLeaderBoardItemData> line = readLine(rank.element(i), kMissingNickname);
    line->rankIndex = static_cast<int>(i);
    lines.push_back(std::move(line));
  }
  const View own = root.member("myRankInfo");
  engine::RefPtr<VTLeaderBoardItemData> mine = readLine(own, "");
  mine->rankIndex = intMember(own, "rankIndex");
  lines.push_back(std::move(mine));
  return lines;
}

// The log line of a reply that does not parse; the reader then returns readLines of a missing root.
void logNotJson();

// The answer to one request: `transferError` is null when the exchange completed (with HTTP
// `status`), else why it did not. True for a completed exchange with status 200; otherwise false
// with the log line "leaderboard: <what> failed: <why>" or "... answered HTTP <status>".
bool acceptAnswer(const char* what, const char* transferError, long status);
// A download reply of `size` bytes fits the reply buffer (with its terminating zero); otherwise
// false with a log line.
bool acceptReplySize(std::size_t size);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF). The score upload leaves out a nickname that is not: JSON cannot carry it.
bool isUtf8(const char* text);

// The readers of the two builds, each in the folder of its build. Both take any bytes (a null
// `data` is an empty reply); the tests run one table through both and compare.
VTLeaderBoardItemList readReplyWithJansson(const char* data, std::size_t size);
VTLeaderBoardItemList readReplyWithNlohmann(const char* data, std::size_t size);
// The upload's "value" text, {"nickname", "avatar", "score"} with an indent of one space per level;
// a null nickname (or one that is not UTF-8) leaves its member out. False with a log line when it
// cannot be written.
bool writeScoreWithJansson(const char* nickname, int avatar, int score, std::string* out);
bool writeScoreWithNlohmann(const char* nickname, int avatar, int score, std::string* out);

}  // namespace vtleaderboard
