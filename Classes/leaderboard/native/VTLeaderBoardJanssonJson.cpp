// The native build's JSON for the leaderboard, with jansson: the ranking reply's reader and the
// score upload's text.
#include <jansson.h>

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "leaderboard/VTLeaderBoardProtocol.h"

namespace vtleaderboard {

namespace {

// Lets a JsonPtr drop its reference on every way out of a function.
struct JsonDeleter {
  void operator()(json_t* json) const { json_decref(json); }
};
struct TextDeleter {
  void operator()(char* text) const { std::free(text); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// A borrowed jansson value for readLines; null stands for "missing".
class JanssonView {
 public:
  // Takes no reference: a view is valid only while the root it was reached from is alive.
  explicit JanssonView(json_t* value) : value_(value) {}
  // jansson's getters accept null and values of another type, giving null here, 0 from size() and
  // false from the type tests, so a chain of lookups needs no checks between.
  JanssonView member(const char* name) const { return JanssonView(json_object_get(value_, name)); }
  std::size_t size() const { return json_array_size(value_); }
  JanssonView element(std::size_t i) const { return JanssonView(json_array_get(value_, i)); }
  bool isString() const { return json_is_string(value_); }
  // Call only after isString(): for another type jansson gives a null pointer, which std::string
  // must not be built from.
  std::string text() const { return std::string(json_string_value(value_), json_string_length(value_)); }
  bool isInteger() const { return json_is_integer(value_); }
  long long integer() const { return json_integer_value(value_); }

 private:
  json_t* value_;
};

}  // namespace

VTLeaderBoardItemList readReplyWithJansson(const char* data, std::size_t size) {
  json_error_t error;
  JsonPtr root(data ? json_loadb(data, size, 0, &error) : nullptr);
  if (!root) logNotJson();
  return readLines(JanssonView(root.get()));
}

bool writeScoreWithJansson(const char* nickname, int avatar, int score, std::string* out) {
  JsonPtr value(json_object());
  // json_string refuses text that is not UTF-8, so such a nickname is left out and the score still
  // goes out without it.
  if (nickname && isUtf8(nickname)) json_object_set_new(value.get(), "nickname", json_string(nickname));
  json_object_set_new(value.get(), "avatar", json_integer(avatar));
  json_object_set_new(value.get(), "score", json_integer(score));
  // json_dumps allocates with malloc by default, hence TextDeleter's free.
  std::unique_ptr<char, TextDeleter> text(json_dumps(value.get(), JSON_INDENT(1)));
  if (!text) {
    engine::log("leaderboard: the score could not be written as JSON");
    return false;
  }
  *out = text.get();
  return true;
}

}  // namespace vtleaderboard
