// The browser build's XML reader: rapidxml (Debian's librapidxml-dev), header-only. Native tests and
// fuzz targets compile this file in too, to hold it to the tinyxml2 reader.
//
// rapidxml parses a NUL-terminated copy in place. What it does not do the way tinyxml2 does is done
// around it: line ends are normalised on the copy, and duplicate attributes and empty documents are
// refused after or before the parse. Its recursive descent has no depth limit of its own, so the
// nesting is measured first, by the same steps rapidxml takes, and a document as deep as tinyxml2
// refuses is refused without being parsed; the browser's stack has no guard page to stop a runaway.
// Errors come back through rapidxml's handler, which jumps out of the parse: the browser build is
// compiled without exceptions.
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/platform/XmlTree.h"

#define RAPIDXML_NO_EXCEPTIONS
#include <rapidxml.hpp>

namespace {

struct ParseFailure {
  std::jmp_buf jump;
  const char* what = nullptr;
  const char* where = nullptr;
};

thread_local ParseFailure* currentParse = nullptr;

}  // namespace

namespace rapidxml {

// rapidxml calls this instead of throwing; it must not return.
void parse_error_handler(const char* what, void* where) {
  ParseFailure* failure = currentParse;
  if (!failure) std::abort();  // only readXmlWithRapidXml parses, and always sets it
  failure->what = what;
  failure->where = static_cast<const char*>(where);
  std::longjmp(failure->jump, 1);
}

}  // namespace rapidxml

namespace engine {

namespace {

using Tables = rapidxml::internal::lookup_tables<0>;

// Open elements nested this deep are refused, as tinyxml2 refuses them (TINYXML2_MAX_ELEMENT_DEPTH
// counts the document as one level).
constexpr int kRefusedOpenDepth = 99;

constexpr int kFlags = rapidxml::parse_validate_closing_tags | rapidxml::parse_comment_nodes |
                       rapidxml::parse_pi_nodes | rapidxml::parse_declaration_node | rapidxml::parse_doctype_node;

bool isDeclaration(const rapidxml::xml_node<char>* n) {
  return n->type() == rapidxml::node_declaration || n->type() == rapidxml::node_pi;
}

bool isSpace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool isNodeName(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
bool isAttributeName(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }

const char* skipSpaces(const char* t) {
  while (isSpace(*t)) ++t;
  return t;
}

// Just past the first `end` at or after t, or at the NUL.
const char* skipPast(const char* t, const char* end) {
  const char* found = std::strstr(t, end);
  return found ? found + std::strlen(end) : t + std::strlen(t);
}

// After "<?" or "<!": steps over a declaration, processing instruction, comment, CDATA section,
// DOCTYPE (with its bracketed internal subset) or other "<!...>" the way rapidxml does.
const char* skipMarkup(const char* t) {
  if (*t == '?') return skipPast(t + 1, "?>");
  if (t[1] == '-' && t[2] == '-') return skipPast(t + 3, "-->");
  if (std::strncmp(t + 1, "[CDATA[", 7) == 0) return skipPast(t + 8, "]]>");
  if (std::strncmp(t + 1, "DOCTYPE", 7) == 0 && isSpace(t[8])) {
    t += 9;
    while (*t && *t != '>') {
      if (*t == '[') {
        int depth = 1;
        for (++t; *t && depth > 0; ++t) {
          if (*t == '[') ++depth;
          if (*t == ']') --depth;
        }
      } else {
        ++t;
      }
    }
    return *t ? t + 1 : t;
  }
  for (++t; *t && *t != '>';) ++t;
  return *t ? t + 1 : t;
}

}  // namespace

int rapidXmlOpenDepth(const char* text, int stopAt) {
  const char* t = text;
  int depth = 0, deepest = 0;
  // Everything rapidxml reads as text (up to the next '<'), and whatever it would stop at with an
  // error, is stepped over a byte at a time: past an error the count can only grow, never miss.
  while (*t) {
    if (*t != '<') {
      ++t;
      continue;
    }
    ++t;
    if (*t == '/') {  // a closing tag
      for (++t; isNodeName(*t);) ++t;
      t = skipSpaces(t);
      if (depth > 0) --depth;
      if (*t == '>') ++t;
      continue;
    }
    if (*t == '?' || *t == '!') {
      t = skipMarkup(t);
      continue;
    }
    // A start tag: its name, then name="value" pairs, then ">" or "/>".
    while (isNodeName(*t)) ++t;
    t = skipSpaces(t);
    while (isAttributeName(*t)) {
      while (isAttributeName(*t)) ++t;
      t = skipSpaces(t);
      if (*t != '=') break;
      t = skipSpaces(t + 1);
      const char quote = *t;
      if (quote != '"' && quote != '\'') break;
      const char* close = std::strchr(t + 1, quote);
      t = close ? skipSpaces(close + 1) : t + std::strlen(t);
    }
    if (*t == '>') {
      ++t;
      deepest = std::max(deepest, ++depth);
      if (deepest >= stopAt) return deepest;
    } else if (*t == '/' && t[1] == '>') {
      t += 2;
    }
  }
  return deepest;
}

namespace {

// XML's line-end normalisation, as tinyxml2 does it: CR LF, LF CR and a lone CR become one LF. The copy
// ends in the NUL that rapidxml needs.
std::vector<char> normalisedCopy(const char* data, std::size_t size) {
  std::vector<char> out;
  out.reserve(size + 1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      const char other = c == '\r' ? '\n' : '\r';
      if (i + 1 < size && data[i + 1] == other) ++i;
      out.push_back('\n');
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\0');
  return out;
}

std::string lineOf(const std::vector<char>& text, const char* where) {
  if (!where || where < text.data() || where > text.data() + text.size()) return std::string();
  const long line = 1 + std::count(text.data(), where, '\n');
  return " (line " + std::to_string(line) + ")";
}

// Copies one element and its subtree; "" or the reason the document is refused. The nesting was
// bounded before the parse.
std::string copyElement(const rapidxml::xml_node<char>* from, XmlElement* to) {
  to->name = from->name();
  const rapidxml::xml_node<char>* first = from->first_node();
  while (first && first->type() == rapidxml::node_comment) first = first->next_sibling();
  if (first && (first->type() == rapidxml::node_data || first->type() == rapidxml::node_cdata))
    to->text = first->value();
  for (const rapidxml::xml_attribute<char>* a = from->first_attribute(); a; a = a->next_attribute())
    to->attributes.emplace_back(a->name(), a->value());
  if (to->attributes.size() > 1) {
    std::vector<std::string_view> names;
    names.reserve(to->attributes.size());
    for (const auto& a : to->attributes) names.emplace_back(a.first);
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end()) return "attribute \"" + std::string(*twice) + "\" given twice in <" + to->name + ">";
  }
  for (const rapidxml::xml_node<char>* c = from->first_node(); c; c = c->next_sibling()) {
    if (isDeclaration(c)) return "a declaration inside <" + to->name + ">";  // tinyxml2 allows them first only
    if (c->type() != rapidxml::node_element) continue;
    to->children.emplace_back();
    const std::string error = copyElement(c, &to->children.back());
    if (!error.empty()) return error;
  }
  return std::string();
}

}  // namespace

std::string readXmlWithRapidXml(const char* data, std::size_t size, XmlDocument* out) {
  *out = XmlDocument();
  std::vector<char> text = normalisedCopy(data, data ? size : 0);
  const char* start = text.data();
  if (std::strncmp(start, "\xEF\xBB\xBF", 3) == 0) start += 3;
  if (*skipSpaces(start) == '\0') return "empty document";
  if (rapidXmlOpenDepth(text.data(), kRefusedOpenDepth) >= kRefusedOpenDepth)
    return "elements nested " + std::to_string(kRefusedOpenDepth) + " deep";

  // Large (a memory pool is part of it): on the heap, not on the browser's small stack.
  const auto doc = std::make_unique<rapidxml::xml_document<char>>();
  ParseFailure failure;
  ParseFailure* const outer = currentParse;
  currentParse = &failure;
  if (setjmp(failure.jump)) {
    currentParse = outer;
    return std::string("rapidxml: ") + failure.what + lineOf(text, failure.where);
  }
  doc->parse<kFlags>(text.data());
  currentParse = outer;

  // tinyxml2 reads every top-level element, so a fault in a later one refuses the document too.
  bool declarationsOnly = true;
  for (const rapidxml::xml_node<char>* n = doc->first_node(); n; n = n->next_sibling()) {
    // Declarations and processing instructions come before everything else, as tinyxml2 wants them.
    if (isDeclaration(n) && !declarationsOnly) {
      *out = XmlDocument();
      return "a declaration after the start of the document";
    }
    declarationsOnly = declarationsOnly && isDeclaration(n);
    if (n->type() != rapidxml::node_element) continue;
    XmlElement later;
    const std::string error = copyElement(n, out->hasRoot ? &later : &out->root);
    if (!error.empty()) {
      *out = XmlDocument();
      return error;
    }
    out->hasRoot = true;
  }
  return std::string();
}

}  // namespace engine
