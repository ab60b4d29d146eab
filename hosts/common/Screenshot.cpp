/*
 * Saves RGBA pixels as a numbered PNG. writeScreenshot() reads the bound framebuffer, so a GL
 * context must be current, and passes the pixels to writeScreenshotPixels(), which checks them and
 * writes the file.
 */
#include "hosts/common/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/HostOptions.h"

namespace hosts {

bool writeScreenshotPixels(const std::string& dir, int frame, const std::vector<std::uint8_t>& rgba, int width,
                           int height, std::string* pathOut) {
  // Keeps the PNG writer from reading past the buffer: 800 x 480 needs exactly 1536000 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
  if (!engine::FileUtils::createDirectories(dir)) {
    engine::log("screenshot: cannot create the folder %s", dir.c_str());
    return false;
  }
  const std::string path = screenshotPath(dir, frame);
  // The framebuffer is opaque where the game drew; store it opaque so viewers show what a
  // window would.
  std::vector<std::uint8_t> opaque = rgba;
  // Alpha is the fourth byte of a pixel, at 3, 7, 11 and so on.
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!engine::Image::writePng(path, opaque.data(), width, height)) {
    engine::log("screenshot: cannot write %s", path.c_str());
    return false;
  }
  // Set only after a successful write; may be null.
  if (pathOut) *pathOut = path;
  return true;
}

bool writeScreenshot(const std::string& dir, int frame, int width, int height, std::string* pathOut) {
  return writeScreenshotPixels(dir, frame, readFramebufferUpright(width, height), width, height, pathOut);
}

}  // namespace hosts
