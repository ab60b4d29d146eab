// The native picture codecs: libpng's simplified interface and libjpeg.
#include <png.h>

#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "engine/render/ImageCodec.h"

namespace engine {

namespace {

// The message is an array inside png_image, so it can still be read after png_image_free(), as the
// Ok path does.
DecodeOutcome pngOutcome(DecodeStatus status, const png_image& image) {
  DecodeOutcome r;
  r.status = status;
  r.width = image.width;
  r.height = image.height;
  r.reason = image.message;
  return r;
}

DecodeOutcome decodePng(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                        DecodedImage* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return pngOutcome(DecodeStatus::Unreadable, image);
  if (exceedsImageLimits(image.width, image.height, maxSide, maxPixels)) {
    const DecodeOutcome r = pngOutcome(DecodeStatus::TooLarge, image);
    png_image_free(&image);
    return r;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    const DecodeOutcome r = pngOutcome(DecodeStatus::Broken, image);
    png_image_free(&image);
    return r;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba = std::move(pixels);
  png_image_free(&image);
  return pngOutcome(DecodeStatus::Ok, image);
}

// mgr must stay the first member: jpegErrorExit() casts the jpeg_error_mgr pointer back to
// JpegError.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, so it jumps back to the setjmp in
// decodeJpeg(). The text is formatted first, while cinfo is still intact.
void jpegErrorExit(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr) {}

DecodeOutcome decodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide, std::uint64_t maxPixels,
                         DecodedImage* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.output_message = jpegSilence;
  err.message[0] = '\0';
  // Everything that must survive a long jump lives in objects created before setjmp.
  DecodeOutcome r;
  std::vector<std::uint8_t> rgb;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    r.status = DecodeStatus::Broken;
    r.reason = err.message;
    return r;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  r.width = cinfo.image_width;
  r.height = cinfo.image_height;
  if (exceedsImageLimits(cinfo.image_width, cinfo.image_height, maxSide, maxPixels)) {
    jpeg_destroy_decompress(&cinfo);
    r.status = DecodeStatus::TooLarge;
    return r;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const unsigned w = cinfo.output_width, h = cinfo.output_height;
  rgb.resize(static_cast<std::size_t>(w) * h * 3);
  while (cinfo.output_scanline < h) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * w * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  // libjpeg fills what the data lacks with mid grey and counts a warning.
  if (cinfo.err->num_warnings > 0) {
    r.status = DecodeStatus::Damaged;
    r.reason = "the missing part is left grey";
  } else {
    r.status = DecodeStatus::Ok;
  }
  jpeg_destroy_decompress(&cinfo);

  out->rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    out->rgba[i * 4 + 0] = rgb[i * 3 + 0];
    out->rgba[i * 4 + 1] = rgb[i * 3 + 1];
    out->rgba[i * 4 + 2] = rgb[i * 3 + 2];
    out->rgba[i * 4 + 3] = 255;
  }
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  return r;
}

// Returns an empty vector on failure, with the reason in *error, which must not be null.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, bool flipVertically,
                                    std::string* error) {
  std::vector<std::uint8_t> out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A negative stride makes libpng start at the last row in memory and walk back, while rgba still
  // points to the start of the buffer.
  const png_int_32 stride = flipVertically ? -width * 4 : width * 4;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed; the second call writes the bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
    *error = image.message;
    return out;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, stride, nullptr)) {
    *error = image.message;
    out.clear();
    return out;
  }
  // The second call sets size to the bytes really written, so the vector is cut to that.
  out.resize(size);
  return out;
}

}  // namespace

// The table is built on the first call and shared by later ones, so the reference stays valid.
const ImageCodec& libImageCodec() {
  static const ImageCodec codec{"libpng/libjpeg", decodePng, decodeJpeg, encodePng};
  return codec;
}

}  // namespace engine
