#pragma once
// What the leaderboard server accepts, checked before anything reaches a store. Every check is a
// plain function of bytes so that it can be driven directly (tests, fuzzing) without a socket.
//
//   vtlb::ScoreUpload upload;
//   std::string reason;
//   if (!vtlb::checkUpload(games, rid, uid, value, &upload, &reason)) answer 400 with `reason`;
//
// Limits: uid 1 to 64 bytes; nickname missing, null or a text of at most 20 characters; avatar 0
// to 13; score 0 to 2^31-1; count 1 to 100; rid one of the games the server was started for.
// Texts must be valid UTF-8 without control characters.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vtlb {

constexpr std::size_t kMaxUidBytes = 64;
constexpr std::size_t kMaxRidBytes = 32;
constexpr std::size_t kMaxNicknameCharacters = 20;
constexpr std::size_t kMaxValueBytes = 1024;
constexpr int kMaxAvatar = 13;
constexpr std::int64_t kMaxScore = 2147483647;
constexpr int kMaxCount = 100;
// Whole request bodies above this are refused by the HTTP layer (413).
constexpr std::size_t kMaxBodyBytes = 16 * 1024;

// One accepted score upload.
struct ScoreUpload {
  std::string rid;
  std::string uid;
  std::optional<std::string> nickname;  // none: the player gave no name
  int avatar = 0;
  std::int64_t score = 0;
};

// One accepted ranking request.
struct TopQuery {
  std::string rid;
  int count = 0;
  std::string uid;
};

// Number of UTF-8 characters of `text`, or nothing when it is not valid UTF-8 (overlong forms,
// surrogates and code points above U+10FFFF count as invalid) or holds a control character.
std::optional<std::size_t> countCleanCharacters(std::string_view text);

// The JSON value of an upload: an object with "avatar" and "score" (integers) and optionally
// "nickname" (string or null); no other members. On success fills nickname, avatar and score.
bool checkUploadValue(std::string_view value, ScoreUpload* out, std::string* reason);

// The three form fields of an upload.
bool checkUpload(const std::set<std::string>& games, std::string_view rid, std::string_view uid, std::string_view value,
                 ScoreUpload* out, std::string* reason);

// The fields of a multipart form as the HTTP layer hands them over (name -> contents, one entry per
// part): exactly "rid", "uid" and "value", each once.
bool checkUploadForm(const std::set<std::string>& games, const std::multimap<std::string, std::string>& parts,
                     ScoreUpload* out, std::string* reason);

// The decoded query parameters of a ranking request: exactly "rid", "count" and "uid", each once;
// count in decimal digits only.
bool checkTopQuery(const std::set<std::string>& games, const std::multimap<std::string, std::string>& params,
                   TopQuery* out, std::string* reason);

// The same from a raw query text ("rid=corvatine&count=30&uid=a%20b"), decoded first.
bool checkTopQueryText(const std::set<std::string>& games, std::string_view query, TopQuery* out, std::string* reason);

// A web origin as a browser writes it in its Origin header, for the --allow-origin setting:
// "http://" or "https://", a host (letters, digits, '-' and '.', or an IPv6 address in brackets),
// optionally ':' and a port 1 to 65535, and nothing else (no path, no trailing '/', no '*').
bool checkOrigin(std::string_view origin, std::string* reason);

}  // namespace vtlb
