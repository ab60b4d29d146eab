#include "engine/render/Image.h"

#include <png.h>

#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Scramble.h"

namespace engine {

namespace {

std::string lowerExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr) {}

}  // namespace

Image::Format Image::formatForFileName(const std::string& name) {
  const std::string ext = lowerExtension(name);
  if (ext == ".png") return Format::Png;
  if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
  if (ext == ".vantrel1") return Format::ScrambledPng;
  if (ext == ".vantrel2") return Format::ScrambledJpeg;
  return Format::Unknown;
}

bool Image::initWithFile(const std::string& file) {
  const Format format = formatForFileName(file);
  if (format == Format::Unknown) {
    log("Image: %s: unknown picture format", file.c_str());
    return false;
  }
  bool found = false;
  const std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(file, &found);
  if (!found) {
    log("Image: %s: file not found", file.c_str());
    return false;
  }
  return initWithData(bytes.data(), bytes.size(), format, file);
}

bool Image::initWithData(const std::uint8_t* data, std::size_t size, Format format, const std::string& name) {
  width_ = height_ = 0;
  pixels_.clear();
  if (!data || size == 0) {
    log("Image: %s: empty file", name.c_str());
    return false;
  }
  switch (format) {
    case Format::Png:
      return decodePng(data, size, name);
    case Format::Jpeg:
      return decodeJpeg(data, size, name);
    case Format::ScrambledPng:
    case Format::ScrambledJpeg: {
      std::vector<std::uint8_t> plain(data, data + size);
      unscrambleBytes(plain.data(), plain.size());
      return format == Format::ScrambledPng ? decodePng(plain.data(), plain.size(), name)
                                            : decodeJpeg(plain.data(), plain.size(), name);
    }
    case Format::Unknown:
      break;
  }
  log("Image: %s: unknown picture format", name.c_str());
  return false;
}

bool Image::initWithRGBA(const std::uint8_t* rgba, int width, int height) {
  width_ = height_ = 0;
  pixels_.clear();
  if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  width_ = width;
  height_ = height;
  return true;
}

bool Image::decodePng(const std::uint8_t* data, std::size_t size, const std::string& name) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    log("Image: %s: not a readable PNG (%s)", name.c_str(), image.message);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    log("Image: %s: PNG size %ux%u refused", name.c_str(), image.width, image.height);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    log("Image: %s: broken PNG (%s)", name.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  pixels_ = std::move(pixels);
  png_image_free(&image);
  return true;
}

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size, const std::string& name) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.output_message = jpegSilence;
  err.message[0] = '\0';
  // Everything that must survive a long jump lives in members or was created before setjmp.
  std::vector<std::uint8_t> rgb;
  if (setjmp(err.jump)) {
    log("Image: %s: broken JPEG (%s)", name.c_str(), err.message);
    jpeg_destroy_decompress(&cinfo);
    width_ = height_ = 0;
    pixels_.clear();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
      cinfo.image_height > kMaxSide) {
    log("Image: %s: JPEG size %ux%u refused", name.c_str(), cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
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
  if (cinfo.err->num_warnings > 0) log("Image: %s: damaged JPEG data; the missing part is left grey", name.c_str());
  jpeg_destroy_decompress(&cinfo);

  pixels_.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    pixels_[i * 4 + 0] = rgb[i * 3 + 0];
    pixels_[i * 4 + 1] = rgb[i * 3 + 1];
    pixels_[i * 4 + 2] = rgb[i * 3 + 2];
    pixels_[i * 4 + 3] = 255;
  }
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  return true;
}

void Image::premultiplyAlpha() {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    const unsigned a = pixels_[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
  }
}

std::vector<std::uint8_t> Image::encodePng(const std::uint8_t* rgba, int width, int height, bool flipVertically) {
  std::vector<std::uint8_t> out;
  if (!rgba || width <= 0 || height <= 0) return out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = flipVertically ? -width * 4 : width * 4;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
    log("Image: cannot encode a %dx%d PNG (%s)", width, height, image.message);
    return out;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, stride, nullptr)) {
    log("Image: cannot encode a %dx%d PNG (%s)", width, height, image.message);
    out.clear();
    return out;
  }
  out.resize(size);
  return out;
}

bool Image::writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, bool flipVertically) {
  const std::vector<std::uint8_t> bytes = encodePng(rgba, width, height, flipVertically);
  if (bytes.empty()) return false;
  if (!FileUtils::writeFile(path, bytes.data(), bytes.size())) {
    log("Image: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

bool Image::saveToPng(const std::string& path) const {
  if (!isValid()) return false;
  return writePng(path, pixels_.data(), width_, height_);
}

}  // namespace engine
