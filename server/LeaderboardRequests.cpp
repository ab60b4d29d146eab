/*
 * Turns raw bytes from uploads, ranking queries and the allowed-origin setting into checked
 * values, or refuses them with a short reason. An upload passes from the form check to checkUpload
 * and on to checkUploadValue, while a ranking query ends in checkTopQuery whether it arrives as
 * text or as decoded parameters. Both paths share the UTF-8 scan and the same rid rule. The
 * functions keep no state, stop at the first failed test, and fill the caller's result only once
 * their own tests have passed.
 */
#include "LeaderboardRequests.h"

#include <httplib.h>
#include <jansson.h>

#include <cctype>
#include <memory>

namespace vtlb {
namespace {

// Drops the one reference that json_loadb hands out, so every early return in checkUploadValue
// releases the parsed tree.
struct JsonDeleter {
  void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Always returns false, so a check can set the reason and leave in one statement. A null `reason`
// is allowed and just loses the text.
bool fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

// A text of 1 to `maxBytes` bytes of clean UTF-8.
bool cleanId(std::string_view text, std::size_t maxBytes) {
  // The limit counts bytes, not characters, and is tested first, so an oversized text is never
  // scanned.
  return !text.empty() && text.size() <= maxBytes && countCleanCharacters(text).has_value();
}

}  // namespace

std::optional<std::size_t> countCleanCharacters(std::string_view text) {
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The unsigned cast matters: with a signed char, bytes from 0x80 up would be negative and take
    // the ASCII branch.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      // The lead byte's mask keeps only its payload bits, and each continuation byte then adds six
      // more. For C3 A9, the lead gives 0x03 and the loop makes (0x03 << 6) | 0x29 = 0xE9.
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Two-byte overlong forms need no test because leads C0 and C1 were refused above. E0 80 80
    // decodes to 0 and is caught here, since three bytes must encode at least 0x800.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Covers tab and newline, DEL, and the range 0x80 to 0x9F, which arrives as two bytes such as
    // C2 85.
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    // Lead F4 can still exceed the Unicode range: F4 90 80 80 decodes to 0x110000 and is refused
    // here.
    if (overlong || surrogate || code > 0x10FFFF || control) return std::nullopt;
    i += length;
    ++characters;
  }
  return characters;
}

bool checkUploadValue(std::string_view value, ScoreUpload* out, std::string* reason) {
  // Bounds the work of the parser; exactly kMaxValueBytes is still accepted.
  if (value.size() > kMaxValueBytes) return fail(reason, "value too long");
  json_error_t error;
  // jansson checks the UTF-8 of every string and refuses "\u0000" inside one.
  JsonPtr root(json_loadb(value.data(), value.size(), JSON_REJECT_DUPLICATES, &error));
  // A repeated member also ends here, so {"score":1,"score":2} is refused instead of one of the
  // two winning silently.
  if (!root) return fail(reason, "value is not JSON");
  if (!json_is_object(root.get())) return fail(reason, "value is not an object");

  const char* key = nullptr;
  json_t* member = nullptr;
  json_object_foreach(root.get(), key, member) {
    const std::string_view name(key);
    if (name != "nickname" && name != "avatar" && name != "score") return fail(reason, "unknown member in value");
  }

  // The pointers from json_object_get are borrowed from `root`, which is why the nickname is
  // copied into `name` before the function returns.
  json_t* nickname = json_object_get(root.get(), "nickname");
  std::optional<std::string> name;
  // Missing and null both leave `name` without a value. An empty string passes with zero
  // characters and is kept as a present but empty nickname.
  if (nickname && !json_is_null(nickname)) {
    if (!json_is_string(nickname)) return fail(reason, "nickname is not a string");
    const std::string_view text(json_string_value(nickname), json_string_length(nickname));
    const auto characters = countCleanCharacters(text);
    if (!characters) return fail(reason, "nickname is not clean UTF-8");
    // The limit is in characters, so twenty four-byte characters (80 bytes) still fit.
    if (*characters > kMaxNicknameCharacters) return fail(reason, "nickname longer than 20 characters");
    name = std::string(text);
  }

  json_t* avatar = json_object_get(root.get(), "avatar");
  // jansson keeps integers and reals apart, so 3.0 is refused although its value is whole.
  if (!avatar || !json_is_integer(avatar)) return fail(reason, "avatar missing or not an integer");
  const json_int_t avatarValue = json_integer_value(avatar);
  if (avatarValue < 0 || avatarValue > kMaxAvatar) return fail(reason, "avatar out of range 0..13");

  json_t* score = json_object_get(root.get(), "score");
  if (!score || !json_is_integer(score)) return fail(reason, "score missing or not an integer");
  // The range is tested on jansson's wide integer type, before any narrowing cast could wrap a
  // large number into range.
  const json_int_t scoreValue = json_integer_value(score);
  if (scoreValue < 0 || scoreValue > kMaxScore) return fail(reason, "score out of range 0..2147483647");

  // Only the three members found in the JSON are written; rid and uid are left to checkUpload.
  if (out) {
    out->nickname = std::move(name);
    out->avatar = static_cast<int>(avatarValue);
    out->score = static_cast<std::int64_t>(scoreValue);
  }
  return true;
}

bool checkUpload(const std::set<std::string>& games, std::string_view rid, std::string_view uid, std::string_view value,
                 ScoreUpload* out, std::string* reason) {
  // The length test runs first, so an overlong rid is refused without being copied for the lookup.
  // A game name above kMaxRidBytes could therefore never match.
  if (rid.size() > kMaxRidBytes || games.count(std::string(rid)) == 0) return fail(reason, "unknown rid");
  if (!cleanId(uid, kMaxUidBytes)) return fail(reason, "uid must be 1 to 64 bytes of clean UTF-8");
  // Collecting into a local keeps `out` untouched unless the whole upload is accepted.
  ScoreUpload upload;
  if (!checkUploadValue(value, &upload, reason)) return false;
  upload.rid = std::string(rid);
  upload.uid = std::string(uid);
  if (out) *out = std::move(upload);
  return true;
}

bool checkUploadForm(const std::set<std::string>& games, const std::multimap<std::string, std::string>& parts,
                     ScoreUpload* out, std::string* reason) {
  // Refusing foreign names first and then requiring a count of one for each known name makes the
  // find() calls below both valid and unambiguous, since a multimap may hold repeats.
  for (const auto& part : parts) {
    if (part.first != "rid" && part.first != "uid" && part.first != "value") {
      return fail(reason, "unknown form field");
    }
  }
  for (const char* name : {"rid", "uid", "value"}) {
    if (parts.count(name) != 1) return fail(reason, "form needs rid, uid and value once each");
  }
  return checkUpload(games, parts.find("rid")->second, parts.find("uid")->second, parts.find("value")->second, out,
                     reason);
}

bool checkTopQuery(const std::set<std::string>& games, const std::multimap<std::string, std::string>& params,
                   TopQuery* out, std::string* reason) {
  for (const auto& param : params) {
    if (param.first != "rid" && param.first != "count" && param.first != "uid") {
      return fail(reason, "unknown query parameter");
    }
  }
  for (const char* name : {"rid", "count", "uid"}) {
    if (params.count(name) != 1) return fail(reason, "query needs rid, count and uid once each");
  }
  const std::string& rid = params.find("rid")->second;
  const std::string& countText = params.find("count")->second;
  const std::string& uid = params.find("uid")->second;
  if (rid.size() > kMaxRidBytes || games.count(rid) == 0) return fail(reason, "unknown rid");
  // At most three digits keeps the sum below within 999, so it cannot overflow.
  if (countText.empty() || countText.size() > 3) return fail(reason, "count out of range 1..100");
  int count = 0;
  for (char c : countText) {
    if (c < '0' || c > '9') return fail(reason, "count is not a decimal number");
    // "100" builds up as 1, 10, 100. Leading zeros are accepted within the three digits, so "007"
    // gives 7.
    count = count * 10 + (c - '0');
  }
  if (count < 1 || count > kMaxCount) return fail(reason, "count out of range 1..100");
  if (!cleanId(uid, kMaxUidBytes)) return fail(reason, "uid must be 1 to 64 bytes of clean UTF-8");
  if (out) {
    out->rid = rid;
    out->count = count;
    out->uid = uid;
  }
  return true;
}

// Decodes with httplib's own parser and then shares checkTopQuery, so a percent-encoded uid is
// judged by its decoded bytes.
bool checkTopQueryText(const std::set<std::string>& games, std::string_view query, TopQuery* out, std::string* reason) {
  httplib::Params params;
  httplib::detail::parse_query_text(std::string(query), params);
  return checkTopQuery(games, params, out, reason);
}

// Consumes the text from the left: scheme, host, then port. The scheme must be lower case, because
// the service later compares origins as exact text.
bool checkOrigin(std::string_view origin, std::string* reason) {
  std::string_view rest = origin;
  if (rest.substr(0, 7) == "http://") {
    rest.remove_prefix(7);
  } else if (rest.substr(0, 8) == "https://") {
    rest.remove_prefix(8);
  } else {
    return fail(reason, "an origin starts with http:// or https://");
  }
  std::size_t hostEnd = 0;
  if (!rest.empty() && rest.front() == '[') {
    hostEnd = rest.find(']');
    // The closing bracket must sit at index 3 or later, so "[::]" is the shortest host that
    // passes.
    if (hostEnd == std::string_view::npos || hostEnd < 3) return fail(reason, "an IPv6 host ends with ]");
    for (char c : rest.substr(1, hostEnd - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return fail(reason, "bad character in the IPv6 host");
    // Steps past the bracket: for "[::1]:8080" the index goes from 4 to 5 and ":8080" remains for
    // the port check.
    ++hostEnd;
  } else {
    // Stops at a colon or the end. A '/' fails the character test, which is what refuses paths and
    // a trailing slash.
    while (hostEnd < rest.size() && rest[hostEnd] != ':') {
      const auto c = static_cast<unsigned char>(rest[hostEnd]);
      if (!std::isalnum(c) && c != '-' && c != '.') return fail(reason, "an origin is scheme://host[:port] only");
      ++hostEnd;
    }
    if (hostEnd == 0) return fail(reason, "an origin needs a host");
  }
  rest.remove_prefix(hostEnd);
  if (rest.empty()) return true;
  // Two to six characters means the colon and one to five digits. Anything else directly after a
  // bracketed host, as in "[::1]x", is refused here too.
  if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return fail(reason, "bad port in the origin");
  long port = 0;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return fail(reason, "bad port in the origin");
    port = port * 10 + (c - '0');
  }
  // A leading zero is refused, so a port has one spelling and ":080" cannot stand for ":80".
  if (port < 1 || port > 65535 || rest[1] == '0') return fail(reason, "bad port in the origin");
  return true;
}

}  // namespace vtlb
