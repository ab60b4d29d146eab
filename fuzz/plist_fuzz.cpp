// The property-list reader, and the writer's promise: what the reader accepts, the writer writes as a
// document that reads back to the same tree (written again, the same text).
#include "engine/platform/Plist.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  bool ok = false;
  const engine::PlistValue value = engine::Plist::parse(reinterpret_cast<const char*>(data), size, "fuzz", &ok);
  if (!ok) return 0;
  const std::string written = engine::Plist::write(value);
  bool again = false;
  const engine::PlistValue back = engine::Plist::parse(written.data(), written.size(), "written", &again);
  if (!again) vtfuzz::fail("the writer's document does not parse");
  if (engine::Plist::write(back) != written) vtfuzz::fail("the written tree does not read back the same");
  return 0;
}
