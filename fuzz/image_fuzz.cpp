// The picture loaders. Built once per format (VT_FUZZ_IMAGE_FORMAT): PNG, JPEG and the two scrambled forms.
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  engine::Image image;
  if (image.initWithData(data, size, engine::Image::Format::VT_FUZZ_IMAGE_FORMAT, "fuzz")) image.premultiplyAlpha();
  return 0;
}
