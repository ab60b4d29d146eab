/*
 * Routes a read to the function a test stored in an atomic pointer, else to the reader the
 * platform macro picks.
 */
#include "engine/platform/XmlTree.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<XmlReader> readerForTests{nullptr};

}  // namespace

const std::string* XmlElement::attribute(const char* attributeName) const {
  for (const auto& a : attributes) {
    if (a.first == attributeName) return &a.second;
  }
  return nullptr;
}

std::string readXml(const char* data, std::size_t size, XmlDocument* out) {
  // Loaded once into a local, so a concurrent change cannot null the pointer between test and
  // call.
  if (const XmlReader chosen = readerForTests.load(std::memory_order_acquire)) return chosen(data, size, out);
#ifdef __EMSCRIPTEN__
  return readXmlWithRapidXml(data, size, out);
#else
  return readXmlWithTinyXml2(data, size, out);
#endif
}

void setXmlReaderForTests(XmlReader reader) { readerForTests.store(reader, std::memory_order_release); }

}  // namespace engine
