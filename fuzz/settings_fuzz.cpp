// The settings store's file reader, and its writer's promise: every value read comes back whole after a
// save and a load.
#include <map>
#include <string>

#include "engine/platform/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  std::map<std::string, std::string> values;
  const std::string error = engine::Settings::parseDocument(reinterpret_cast<const char*>(data), size, &values);
  if (!error.empty()) return 0;
  const std::string written = engine::Settings::writeDocument(values);
  std::map<std::string, std::string> back;
  if (!engine::Settings::parseDocument(written.data(), written.size(), &back).empty())
    vtfuzz::fail("the written store does not parse");
  if (back != values) vtfuzz::fail("a value changed through a save and a load");
  return 0;
}
