#pragma once
// The XML reader behind the property-list and settings-store readers: a document read into a small
// read-only element tree. Writing XML is not its business (Plist.h and Settings.h write their own).
//
// Two implementations read alike: tinyxml2 in the native builds (platform/native/TinyXml2Reader.cpp)
// and rapidxml, header-only, in the browser build (platform/web/RapidXmlReader.cpp). Both
// - decode the five named entities and character references, and normalise line ends as XML asks
//   (CR LF, LF CR and a lone CR become LF; a reference such as "&#13;" stays a CR);
// - give an element's text as tinyxml2's GetText() does: the text of its first child other than a
//   comment when that child is text or CDATA, else empty (whitespace alone before markup is no child);
// - stop a text or an attribute value at a NUL, which XML cannot carry (the property-list reader refuses
//   a document with a reference to one, see uncarriedReference);
// - refuse documents that are empty, not well-formed (closing tags must match), have an attribute
//   twice in one element, or nest open elements 99 deep.
// They may differ on what else they forgive in a document that is not well-formed.
//
//   XmlDocument doc;
//   const std::string error = readXml(text.data(), text.size(), &doc);
//   if (!error.empty()) log("cannot read %s: %s", name.c_str(), error.c_str());
//   else if (doc.hasRoot) for (const XmlElement& e : doc.root.children) ...
//
// Stateless and thread-safe.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::string text;
  std::vector<XmlElement> children;  // child elements in document order

  // The value of the attribute, or null when the element has none of that name.
  const std::string* attribute(const char* attributeName) const;
};

struct XmlDocument {
  bool hasRoot = false;  // false for a document that holds no element (only comments, say)
  XmlElement root;       // its first top-level element
};

// Reads a document held in memory (it need not end in NUL). "" on success, else the reader's reason.
using XmlReader = std::string (*)(const char* data, std::size_t size, XmlDocument* out);

// tinyxml2 (native builds only).
std::string readXmlWithTinyXml2(const char* data, std::size_t size, XmlDocument* out);
// rapidxml (the browser build; native tests compile it in to hold it to the other).
std::string readXmlWithRapidXml(const char* data, std::size_t size, XmlDocument* out);

// Tests and fuzzing: the deepest nesting of open elements (not counting "<x/>") that rapidxml's
// recursive descent reaches on the NUL-terminated `text`, as the rapidxml reader measures it before
// parsing; it stops counting at stopAt.
int rapidXmlOpenDepth(const char* text, int stopAt);

// The reason to refuse `data` when it holds a character reference to NUL or past
// U+10FFFF ("&#0;", "&#x0;", "&#1114112;") in text, an attribute value or markup, not counting comments,
// CDATA sections and processing instructions, where such a text is plain text; "" when it holds none.
std::string uncarriedReference(const char* data, std::size_t size);

// The reader of this build, unless a test chose another.
std::string readXml(const char* data, std::size_t size, XmlDocument* out);
// Tests: read through `reader` from now on; null goes back to the build's own.
void setXmlReaderForTests(XmlReader reader);

}  // namespace engine
