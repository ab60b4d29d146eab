// The browser build's JSON for the leaderboard, with nlohmann-json (header-only): the ranking
// reply's reader and the score upload's text. The native tests compile this file too and check
// that it reads every reply exactly as the native build's jansson reader does: the parse below
// refuses what jansson refuses (NUL bytes but where jansson skips them, a leading byte-order mark,
// "\u0000" in a text, integers beyond 64 bits, nesting past jansson's depth, a root that is not an
// object or an array), so a hostile reply gives the same lines in both builds.
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardProtocol.h"

namespace vtleaderboard {

namespace {

using Json = nlohmann::json;

// jansson's limit: a value may sit at most this deep, counting itself.
constexpr std::size_t kMaxDepth = 2048;

// Builds the document with nlohmann's own builder and stops at what jansson would refuse.
class StrictBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit StrictBuilder(Json& root) : dom_(root, false) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool v) { return value() && dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) {
    // Past the signed 64-bit range: jansson's "too big integer".
    if (v > static_cast<number_unsigned_t>(INT64_MAX)) return false;
    return value() && dom_.number_unsigned(v);
  }
  bool number_float(number_float_t v, const string_t& token) {
    // An integer written without fraction or exponent that still came out as a float did not
    // fit 64 bits: jansson refuses it.
    if (token.find_first_of(".eE") == string_t::npos) return false;
    return value() && dom_.number_float(v, token);
  }
  bool string(string_t& s) { return s.find('\0') == string_t::npos && value() && dom_.string(s); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t n) {
    if (!container()) return false;
    return dom_.start_object(n);
  }
  bool key(string_t& k) { return k.find('\0') == string_t::npos && dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    if (!container()) return false;
    return dom_.start_array(n);
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // A scalar: only the depth counts (and the root must not be one).
  bool value() { return seenRoot() && depth_ + 1 <= kMaxDepth; }
  bool container() {
    if (depth_ + 1 > kMaxDepth) return false;
    root_ = true;
    ++depth_;
    return true;
  }
  bool seenRoot() const { return root_; }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t depth_ = 0;
  bool root_ = false;
};

// A borrowed value for readLines; null stands for "missing".
class NlohmannView {
 public:
  explicit NlohmannView(const Json* value) : value_(value) {}
  NlohmannView member(const char* name) const {
    if (!value_ || !value_->is_object()) return NlohmannView(nullptr);
    const auto it = value_->find(name);
    return NlohmannView(it == value_->end() ? nullptr : &*it);
  }
  std::size_t size() const { return value_ && value_->is_array() ? value_->size() : 0; }
  NlohmannView element(std::size_t i) const { return NlohmannView(&(*value_)[i]); }
  bool isString() const { return value_ && value_->is_string(); }
  std::string text() const { return value_->get_ref<const std::string&>(); }
  bool isInteger() const { return value_ && value_->is_number_integer(); }
  long long integer() const {
    // Unsigned values are at most INT64_MAX here (the builder refuses larger ones).
    return value_->is_number_unsigned() ? static_cast<long long>(value_->get<Json::number_unsigned_t>())
                                        : static_cast<long long>(value_->get<Json::number_integer_t>());
  }

 private:
  const Json* value_;
};

// jansson reads one character past a number or a word (true, false, null) to find its end and puts
// it back, and a NUL byte put back is lost: a NUL right after one of them is skipped as if it were
// white space. Every other NUL byte makes the reply unreadable. This copy has those NULs as spaces.
std::string withJanssonsSkippedNuls(const char* data, std::size_t size) {
  std::string text(data, size);
  bool inText = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the text
      else if (c == '"')
        inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '\0' && i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))) {
      text[i] = ' ';
    }
  }
  return text;
}

bool parseLikeJansson(const char* data, std::size_t size, Json* root) {
  if (!data || size == 0) return false;
  // nlohmann reads a NUL byte as the end of the text and skips a leading byte-order mark;
  // jansson refuses both (but for the NULs above).
  const std::string text = withJanssonsSkippedNuls(data, size);
  if (text.find('\0') != std::string::npos) return false;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
  StrictBuilder builder(*root);
  return Json::sax_parse(text.begin(), text.end(), &builder) && (root->is_object() || root->is_array());
}

}  // namespace

VTLeaderBoardItemList readReplyWithNlohmann(const char* data, std::size_t size) {
  Json root;
  if (!parseLikeJansson(data, size, &root)) {
    logNotJson();
    return readLines(NlohmannView(nullptr));
  }
  return readLines(NlohmannView(&root));
}

bool writeScoreWithNlohmann(const char* nickname, int avatar, int score, std::string* out) {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  if (nickname && isUtf8(nickname)) value["nickname"] = nickname;
  value["avatar"] = avatar;
  value["score"] = score;
  *out = value.dump(1);
  return true;
}

}  // namespace vtleaderboard
