// The picture loaders. Built once per format (VT_FUZZ_IMAGE_FORMAT): PNG, JPEG and the two scrambled forms;
// and, with VT_FUZZ_IMAGE_CODEC, on the browser build's codec.
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
#ifdef VT_FUZZ_IMAGE_CODEC
  engine::setImageCodecForTests(&engine::VT_FUZZ_IMAGE_CODEC());
#endif
  engine::Image image;
  if (image.initWithData(data, size, engine::Image::Format::VT_FUZZ_IMAGE_FORMAT, "fuzz")) image.premultiplyAlpha();
  return 0;
}
