// The native XML reader: tinyxml2, keeping whitespace as it is and decoding entities.
#include <tinyxml2.h>

#include "engine/platform/XmlTree.h"

namespace engine {

namespace {

// tinyxml2 limits the nesting itself (TINYXML2_MAX_ELEMENT_DEPTH), so this recursion is bounded.
void copyElement(const tinyxml2::XMLElement* from, XmlElement* to) {
  to->name = from->Name();
  const char* text = from->GetText();
  to->text = text ? text : "";
  for (const tinyxml2::XMLAttribute* a = from->FirstAttribute(); a; a = a->Next())
    to->attributes.emplace_back(a->Name(), a->Value());
  for (const tinyxml2::XMLElement* c = from->FirstChildElement(); c; c = c->NextSiblingElement()) {
    to->children.emplace_back();
    copyElement(c, &to->children.back());
  }
}

}  // namespace

std::string readXmlWithTinyXml2(const char* data, std::size_t size, XmlDocument* out) {
  *out = XmlDocument();
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return doc.ErrorStr() ? doc.ErrorStr() : "not XML";
  if (const tinyxml2::XMLElement* root = doc.RootElement()) {
    out->hasRoot = true;
    copyElement(root, &out->root);
  }
  return std::string();
}

}  // namespace engine
