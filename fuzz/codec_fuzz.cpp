// The save codec's decoder, and the encoder's promise: what it writes decodes back to the same bytes.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "record/VTCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = vtfuzz::text(data, size);
  const std::string decoded = vtDecodeData(input);
  (void)std::strtoll(decoded.c_str(), nullptr, 10);
  const std::string encoded = vtEncodeData(input.data(), static_cast<int>(input.size()));
  if (vtDecodeData(encoded) != input) vtfuzz::fail("an encoded text does not decode to itself");
  return 0;
}
