// The hosts' input-script reader, and the frame look-up over what it read.
#include "fuzz/FuzzSupport.h"
#include "hosts/common/TouchScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  hosts::TouchScript script;
  script.parse(vtfuzz::text(data, size));
  for (const hosts::TouchEvent& e : script.events()) (void)script.eventsForFrame(e.frame);
  (void)script.eventsForFrame(0);
  return 0;
}
