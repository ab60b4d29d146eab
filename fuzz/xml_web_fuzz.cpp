// The browser build's XML reader (rapidxml) and the readers built on it. Its recursive descent has no
// depth limit, so the nesting measured before the parse must be the one the parse reached; and the
// property-list and settings-store readers keep their writers' promises on it as on tinyxml2.
#include <algorithm>
#include <map>
#include <string>

#include "engine/platform/Plist.h"
#include "engine/platform/Settings.h"
#include "engine/platform/XmlTree.h"
#include "fuzz/FuzzSupport.h"

namespace {

int depthOf(const engine::XmlElement& e) {
  int deepest = 0;
  for (const engine::XmlElement& c : e.children) deepest = std::max(deepest, depthOf(c));
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  engine::setXmlReaderForTests(engine::readXmlWithRapidXml);
  const char* text = reinterpret_cast<const char*>(data);

  engine::XmlDocument doc;
  if (engine::readXmlWithRapidXml(text, size, &doc).empty() && doc.hasRoot) {
    // Only the root's subtree is measured: a later top-level element may be deeper, so the measure of
    // the whole input (as far as its first NUL) is at least the root's open depth.
    const std::string upToNul(text, size);
    const int measured = engine::rapidXmlOpenDepth(upToNul.c_str(), 1000000);
    const int tree = depthOf(doc.root);
    if (measured < tree - 1) vtfuzz::fail("the nesting measure missed levels the parse reached");
  }

  bool ok = false;
  const engine::PlistValue value = engine::Plist::parse(text, size, "fuzz", &ok);
  if (ok) {
    const std::string written = engine::Plist::write(value);
    bool again = false;
    const engine::PlistValue back = engine::Plist::parse(written.data(), written.size(), "written", &again);
    if (!again) vtfuzz::fail("the writer's document does not parse");
    if (engine::Plist::write(back) != written) vtfuzz::fail("the written tree does not read back the same");
  }

  std::map<std::string, std::string> values;
  if (engine::Settings::parseDocument(text, size, &values).empty()) {
    const std::string written = engine::Settings::writeDocument(values);
    std::map<std::string, std::string> back;
    if (!engine::Settings::parseDocument(written.data(), written.size(), &back).empty())
      vtfuzz::fail("the written store does not parse");
    if (back != values) vtfuzz::fail("a value changed through a save and a load");
  }
  return 0;
}
