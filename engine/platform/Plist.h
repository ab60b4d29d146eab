#pragma once
// XML property lists: a value tree (PlistValue) and its reader and writer.
//
// Sprite sheets, particle files and the text tables are property lists. The reader never autoreleases and
// keeps no shared state, so the leaderboard worker may call it while the GL thread does too. A missing or
// broken file gives an empty dictionary and one log line, so a caller always gets something to look into.
//
//   PlistValue sheet = Plist::readFile("menu.plist");        // resolved through FileUtils
//   for (const auto& [name, frame] : sheet["frames"].asDict()) ...
//   std::string rect = sheet["frames"]["btn.png"]["frame"].asString();
//
// Look-ups never throw: a missing key or index, or a value of another type, yields the null value (or the
// given default from as...()).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Date, Data, Array, Dict };
  using Array = std::vector<PlistValue>;
  using Dict = std::map<std::string, PlistValue>;  // sorted: the writer's output is deterministic
  using Bytes = std::vector<std::uint8_t>;

  PlistValue() = default;  // null
  explicit PlistValue(bool b) : type_(Type::Bool), int_(b ? 1 : 0) {}
  explicit PlistValue(int i) : type_(Type::Integer), int_(i) {}
  explicit PlistValue(std::int64_t i) : type_(Type::Integer), int_(i) {}
  explicit PlistValue(double d) : type_(Type::Real), real_(d) {}
  explicit PlistValue(const char* s) : type_(Type::String), string_(s ? s : "") {}
  explicit PlistValue(std::string s) : type_(Type::String), string_(std::move(s)) {}
  explicit PlistValue(Array a) : type_(Type::Array), array_(std::move(a)) {}
  explicit PlistValue(Dict d) : type_(Type::Dict), dict_(std::move(d)) {}
  explicit PlistValue(Bytes data) : type_(Type::Data), data_(std::move(data)) {}
  // A date in the ISO 8601 form of property lists ("2024-05-01T12:00:00Z"); kept as its text.
  static PlistValue date(std::string iso8601);
  static PlistValue emptyDict() { return PlistValue(Dict{}); }
  static PlistValue emptyArray() { return PlistValue(Array{}); }

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isInteger() const { return type_ == Type::Integer; }
  bool isReal() const { return type_ == Type::Real; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool isString() const { return type_ == Type::String; }
  bool isDate() const { return type_ == Type::Date; }
  bool isData() const { return type_ == Type::Data; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDict() const { return type_ == Type::Dict; }

  // Conversions with a default for values of another type. Numbers convert between integer and real;
  // asString() also gives the text of a date; asBool() accepts numbers (non-zero) and "true"/"YES"/"1".
  bool asBool(bool def = false) const;
  std::int64_t asInteger(std::int64_t def = 0) const;
  int asInt(int def = 0) const { return static_cast<int>(asInteger(def)); }
  double asReal(double def = 0.0) const;
  float asFloat(float def = 0.f) const { return static_cast<float>(asReal(def)); }
  std::string asString(const std::string& def = std::string()) const;
  const Bytes& asData() const;   // empty for non-data
  const Array& asArray() const;  // empty for non-arrays
  const Dict& asDict() const;    // empty for non-dictionaries
  Array& mutableArray();         // turns a null value into an empty array first
  Dict& mutableDict();           // turns a null value into an empty dictionary first

  // Dictionary / array access; the null value when absent.
  const PlistValue& operator[](const std::string& key) const;
  const PlistValue& operator[](const char* key) const { return (*this)[std::string(key)]; }
  const PlistValue& at(std::size_t index) const;
  bool hasKey(const std::string& key) const;
  std::size_t size() const;  // elements of an array or dictionary, else 0

  bool operator==(const PlistValue& o) const;
  bool operator!=(const PlistValue& o) const { return !(*this == o); }

 private:
  Type type_ = Type::Null;
  std::int64_t int_ = 0;
  double real_ = 0.0;
  std::string string_;  // string or date text
  Bytes data_;
  Array array_;
  Dict dict_;
};

namespace Plist {

// Reads a property list file (resolved through FileUtils). Missing or unparsable -> an empty dictionary
// and one log line naming the file.
PlistValue readFile(const std::string& file);
// Parses property-list XML held in memory; name only labels the log line. ok (optional) reports success.
PlistValue parse(const char* xml, std::size_t size, const std::string& name, bool* ok = nullptr);

// Writes value as a property list document (XML 1.0, UTF-8, tab-indented, keys sorted) that always parses
// back to the same value, except that NUL bytes, which XML cannot carry, are left out of strings and keys
// (with a log line).
std::string write(const PlistValue& value);
bool writeFile(const PlistValue& value, const std::string& path);

// Base64 of the <data> element (standard alphabet, '=' padding; decoding skips whitespace and any other
// character outside the alphabet, and stops at the first '=').
std::string base64Encode(const std::uint8_t* data, std::size_t size);
// Appends `text` to `out` as XML text: the five specials as entities, control characters as character
// references. In element text (`inAttribute` false) tabs and line feeds stay as they are, except in a text
// of nothing but spaces, tabs and line feeds, which both readers would drop: all of it becomes references;
// in an attribute they become references too, so they survive the parser's whitespace normalisation. NUL
// cannot be carried by XML at all, not even as a reference: it is left out, and the answer is false (the
// readers leave a reference to it out the same way).
bool appendXmlText(std::string& out, const std::string& text, bool inAttribute);
std::vector<std::uint8_t> base64Decode(const std::string& text);

}  // namespace Plist

}  // namespace engine
