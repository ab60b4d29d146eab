/*
 * Holds the typed value of a property list and turns it into XML text and back. Reading goes from
 * file bytes through an XML tree to a recursive walk that builds the value; writing walks the
 * value recursively and appends to one string. The accessors do not fail: a value of the wrong
 * type gives the caller's default, an empty container or a shared null. A read that fails logs its
 * reason and yields an empty dictionary, so callers who must tell this from a truly empty one use
 * the ok flag of parse().
 */
#include "engine/platform/Plist.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlTree.h"

namespace engine {

namespace {

// One shared null lives for the whole program, so operator[] and at() can return a reference on a
// miss. Lookups can therefore be chained: a missing key gives null, and indexing that gives null
// again.
const PlistValue& nullValue() {
  static const PlistValue v;
  return v;
}

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kBase64Alphabet, so the two have to change together; -1 marks a character outside
// the alphabet.
int base64Index(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

PlistValue PlistValue::date(std::string iso8601) {
  PlistValue v;
  v.type_ = Type::Date;
  v.string_ = std::move(iso8601);
  return v;
}

bool PlistValue::asBool(bool def) const {
  switch (type_) {
    case Type::Bool:
    case Type::Integer:
      return int_ != 0;
    case Type::Real:
      return real_ != 0.0;
    case Type::String:
      if (string_ == "true" || string_ == "YES" || string_ == "1") return true;
      if (string_ == "false" || string_ == "NO" || string_ == "0") return false;
      return def;
    default:
      return def;
  }
}

std::int64_t PlistValue::asInteger(std::int64_t def) const {
  switch (type_) {
    case Type::Bool:
    case Type::Integer:
      return int_;
    case Type::Real:
      // The bound lies just under 2^63 (about 9.223e18), because converting a double outside the
      // integer range is undefined. In range, the fraction is cut towards zero: -2.7 gives -2.
      if (!std::isfinite(real_) || std::fabs(real_) > 9.2e18) return def;
      return static_cast<std::int64_t>(real_);
    case Type::String: {
      const char* s = string_.c_str();
      char* end = nullptr;
      long long v = std::strtoll(s, &end, 10);
      // The number must reach the end of the string: "42" gives 42, while "42px" and "" give def.
      return (end != s && *end == '\0') ? static_cast<std::int64_t>(v) : def;
    }
    default:
      return def;
  }
}

double PlistValue::asReal(double def) const {
  switch (type_) {
    case Type::Bool:
    case Type::Integer:
      return static_cast<double>(int_);
    case Type::Real:
      return real_;
    case Type::String: {
      const char* s = string_.c_str();
      char* end = nullptr;
      double v = std::strtod(s, &end);
      return (end != s && *end == '\0') ? v : def;
    }
    default:
      return def;
  }
}

std::string PlistValue::asString(const std::string& def) const {
  switch (type_) {
    case Type::String:
    case Type::Date:
      return string_;
    case Type::Integer:
      return std::to_string(int_);
    case Type::Real: {
      char buf[40];
      // 17 significant digits are enough for a double to read back as the same value, which
      // writeValue() relies on for <real>. The price is longer text: 0.1 prints as
      // 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", real_);
      return buf;
    }
    case Type::Bool:
      return int_ ? "true" : "false";
    default:
      return def;
  }
}

const PlistValue::Bytes& PlistValue::asData() const {
  static const Bytes empty;
  return type_ == Type::Data ? data_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
  static const Array empty;
  return type_ == Type::Array ? array_ : empty;
}

const PlistValue::Dict& PlistValue::asDict() const {
  static const Dict empty;
  return type_ == Type::Dict ? dict_ : empty;
}

// A value of another type is replaced by an empty array and its old content is lost, so check the
// type first if that matters. mutableDict() works the same way.
PlistValue::Array& PlistValue::mutableArray() {
  if (type_ != Type::Array) {
    *this = PlistValue(Array{});
  }
  return array_;
}

PlistValue::Dict& PlistValue::mutableDict() {
  if (type_ != Type::Dict) {
    *this = PlistValue(Dict{});
  }
  return dict_;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
  if (type_ != Type::Dict) return nullValue();
  auto it = dict_.find(key);
  return it == dict_.end() ? nullValue() : it->second;
}

const PlistValue& PlistValue::at(std::size_t index) const {
  if (type_ != Type::Array || index >= array_.size()) return nullValue();
  return array_[index];
}

bool PlistValue::hasKey(const std::string& key) const { return type_ == Type::Dict && dict_.count(key) != 0; }

std::size_t PlistValue::size() const {
  if (type_ == Type::Array) return array_.size();
  if (type_ == Type::Dict) return dict_.size();
  return 0;
}

// Types are compared first, so Integer 1 equals neither Real 1.0 nor Bool true. Two NaNs count as
// equal here, unlike with plain ==, so a value holding one still equals its copy.
bool PlistValue::operator==(const PlistValue& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
    case Type::Integer:
      return int_ == o.int_;
    case Type::Real:
      return real_ == o.real_ || (std::isnan(real_) && std::isnan(o.real_));
    case Type::String:
    case Type::Date:
      return string_ == o.string_;
    case Type::Data:
      return data_ == o.data_;
    case Type::Array:
      return array_ == o.array_;
    case Type::Dict:
      return dict_ == o.dict_;
  }
  return false;
}

namespace Plist {

namespace {

// Nesting limit: a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 64;

bool parseElement(const XmlElement& e, PlistValue& out, int depth, std::string& error);

// Children are taken in pairs, a <key> and then the element after it; the ++i in the
// parseElement() call steps over the value. A repeated key's value is still parsed, so an error
// inside it fails the whole read. On failure, out is left untouched.
bool parseDict(const XmlElement& e, PlistValue& out, int depth, std::string& error) {
  PlistValue::Dict dict;
  for (std::size_t i = 0; i < e.children.size(); ++i) {
    const XmlElement& c = e.children[i];
    if (c.name != "key") {
      error = "expected <key> in <dict>, found <" + c.name + ">";
      return false;
    }
    if (i + 1 == e.children.size()) {
      error = "key \"" + c.text + "\" has no value";
      return false;
    }
    PlistValue value;
    if (!parseElement(e.children[++i], value, depth + 1, error)) return false;
    dict.emplace(c.text, std::move(value));  // first occurrence of a duplicate key wins
  }
  out = PlistValue(std::move(dict));
  return true;
}

// Chooses by element name and recurses through arrays and dictionaries, one depth step per level.
// The top value has depth 0, so depth 64 is still accepted and 65 is refused. The first error ends
// the walk and leaves its text in error.
bool parseElement(const XmlElement& e, PlistValue& out, int depth, std::string& error) {
  if (depth > kMaxDepth) {
    error = "nesting too deep";
    return false;
  }
  const std::string& name = e.name;
  if (name == "dict") return parseDict(e, out, depth, error);
  if (name == "array") {
    PlistValue::Array arr;
    for (const XmlElement& c : e.children) {
      PlistValue v;
      if (!parseElement(c, v, depth + 1, error)) return false;
      arr.push_back(std::move(v));
    }
    out = PlistValue(std::move(arr));
    return true;
  }
  if (name == "string") {
    out = PlistValue(e.text);
    return true;
  }
  if (name == "integer") {
    const char* t = e.text.c_str();
    char* end = nullptr;
    // White space after the number is skipped before the end check, so "12\n" reads as 12 while
    // "12px" fails the whole document. <real> follows the same rule.
    long long v = std::strtoll(t, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == t || *end != '\0') {
      error = std::string("bad integer \"") + t + "\"";
      return false;
    }
    out = PlistValue(static_cast<std::int64_t>(v));
    return true;
  }
  if (name == "real") {
    const char* t = e.text.c_str();
    char* end = nullptr;
    double v = std::strtod(t, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == t || *end != '\0') {
      error = std::string("bad real \"") + t + "\"";
      return false;
    }
    out = PlistValue(v);
    return true;
  }
  if (name == "true") {
    out = PlistValue(true);
    return true;
  }
  if (name == "false") {
    out = PlistValue(false);
    return true;
  }
  if (name == "date") {
    out = PlistValue::date(e.text);
    return true;
  }
  if (name == "data") {
    out = PlistValue(base64Decode(e.text));
    return true;
  }
  error = "unknown element <" + name + ">";
  return false;
}

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

std::string escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  if (!appendXmlText(out, s, false)) log("Plist: NUL bytes left out of a string (XML cannot carry them)");
  return out;
}

// Each call writes its own indentation and ends with a line break, so nested values line up
// without further care. A null reads back as a String, not as Null. A new type needs a case here,
// in operator== and in parseElement().
void writeValue(const PlistValue& v, std::string& out, int depth) {
  indent(out, depth);
  switch (v.getType()) {
    case PlistValue::Type::Null:  // property lists have no null: an empty string stands in
      out += "<string></string>\n";
      break;
    case PlistValue::Type::Bool:
      out += v.asBool() ? "<true/>\n" : "<false/>\n";
      break;
    case PlistValue::Type::Integer:
      out += "<integer>" + std::to_string(v.asInteger()) + "</integer>\n";
      break;
    case PlistValue::Type::Real:
      out += "<real>" + v.asString() + "</real>\n";
      break;
    case PlistValue::Type::String:
      out += "<string>" + escape(v.asString()) + "</string>\n";
      break;
    case PlistValue::Type::Date:
      out += "<date>" + escape(v.asString()) + "</date>\n";
      break;
    case PlistValue::Type::Data:
      out += "<data>" + base64Encode(v.asData().data(), v.asData().size()) + "</data>\n";
      break;
    case PlistValue::Type::Array:
      out += "<array>\n";
      for (const auto& e : v.asArray()) writeValue(e, out, depth + 1);
      indent(out, depth);
      out += "</array>\n";
      break;
    case PlistValue::Type::Dict:
      out += "<dict>\n";
      for (const auto& kv : v.asDict()) {
        indent(out, depth + 1);
        out += "<key>" + escape(kv.first) + "</key>\n";
        writeValue(kv.second, out, depth + 1);
      }
      indent(out, depth);
      out += "</dict>\n";
      break;
  }
}

}  // namespace

// Appends to out without clearing it, and returns false when a NUL byte was dropped. White space
// alone becomes numeric references, so " \n" goes out as "&#32;&#10;".
bool appendXmlText(std::string& out, const std::string& text, bool inAttribute) {
  // Element text of white space alone is no text to either reader: such a text goes out as references.
  if (!inAttribute && !text.empty() && text.find_first_not_of(" \t\n") == std::string::npos) {
    for (char c : text) out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    return true;
  }
  bool whole = true;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\0':
        whole = false;
        break;
      default:
        // XML readers turn a raw carriage return into a line feed, and tabs or line breaks in an
        // attribute into spaces, so these go out as references such as "&#13;". The cast to
        // unsigned char keeps UTF-8 bytes from 0x80 up from looking negative and being escaped.
        if (static_cast<unsigned char>(c) < 0x20 && (inAttribute || (c != '\t' && c != '\n'))) {
          out += "&#" + std::to_string(static_cast<unsigned>(static_cast<unsigned char>(c))) + ";";
        } else {
          out.push_back(c);
        }
    }
  }
  return whole;
}

PlistValue parse(const char* xml, std::size_t size, const std::string& name, bool* ok) {
  // Cleared first, so each early return below reports failure; it turns true only once the whole
  // value has been built.
  if (ok) *ok = false;
  if (!xml || size == 0) {
    log("Plist: cannot read %s: the file is empty or missing", name.c_str());
    return PlistValue::emptyDict();
  }
  // The writer leaves out what XML cannot carry; a document that asks for it is none of its making.
  std::string readError = uncarriedReference(xml, size);
  XmlDocument doc;
  if (readError.empty()) readError = readXml(xml, size, &doc);
  if (!readError.empty()) {
    log("Plist: cannot read %s: %s", name.c_str(), readError.c_str());
    return PlistValue::emptyDict();
  }
  // Points into doc, which must outlive it. Inside <plist> only the first child is read; later
  // ones are ignored.
  const XmlElement* top = nullptr;
  if (doc.hasRoot && doc.root.name == "plist")
    top = doc.root.children.empty() ? nullptr : &doc.root.children.front();
  else if (doc.hasRoot)
    top = &doc.root;  // a bare <dict> document is accepted too
  if (!top) {
    log("Plist: cannot read %s: no value in the document", name.c_str());
    return PlistValue::emptyDict();
  }
  PlistValue value;
  std::string error;
  if (!parseElement(*top, value, 0, error)) {
    log("Plist: cannot read %s: %s", name.c_str(), error.c_str());
    return PlistValue::emptyDict();
  }
  if (ok) *ok = true;
  return value;
}

PlistValue readFile(const std::string& file) {
  bool found = false;
  const std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(file, &found);
  if (!found) {
    log("Plist: cannot read %s: file not found", file.c_str());
    return PlistValue::emptyDict();
  }
  // An empty file that exists gets this far, and parse() then logs and handles it.
  return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file);
}

std::string write(const PlistValue& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n";
  writeValue(value, out, 0);
  out += "</plist>\n";
  return out;
}

bool writeFile(const PlistValue& value, const std::string& path) {
  const std::string text = write(value);
  return FileUtils::writeFile(path, text.data(), text.size());
}

// Each group of three bytes becomes four characters of six bits, and the reserve is the exact
// final length: 4 bytes give (4 + 2) / 3 * 4 = 8.
std::string base64Encode(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for a size of 0 or 1.
  for (; i + 2 < size; i += 3) {
    const unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  // One or two bytes are left over; the absent ones count as zero bits and '=' fills the group.
  // The byte "M" gives "TQ==", and "Ma" gives "TWE=".
  if (i < size) {
    unsigned v = unsigned(data[i]) << 16;
    if (i + 1 < size) v |= unsigned(data[i + 1]) << 8;
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += (i + 1 < size) ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Collects six bits per character and emits a byte whenever eight are ready. For "TQ==", T (19)
// and Q (16) make 12 bits: the top eight give 77, "M", and the last four are dropped at '='. Old
// high bits shifted out of acc do no harm, since it is unsigned and only the low bits are read.
std::vector<std::uint8_t> base64Decode(const std::string& text) {
  std::vector<std::uint8_t> out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    const int idx = base64Index(c);
    if (idx < 0) continue;  // whitespace and line breaks inside <data>
    acc = (acc << 6) | static_cast<unsigned>(idx);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFFu));
    }
  }
  return out;
}

}  // namespace Plist

}  // namespace engine
