#pragma once
// Helpers shared by the resource tests: a scratch folder, generated pictures and sheets, and a reset of
// every resource singleton so each test starts clean.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "engine/render/Scramble.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace engine::testing_resources {

// A folder under the system's temporary folder, removed with everything in it at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vt-resources-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    path_ = made ? std::string(made) + "/" : std::string();
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// w x h RGBA pixels with a pattern that depends on the position, so decoding errors show.
inline std::vector<std::uint8_t> patternPixels(int w, int h, std::uint8_t alpha = 255) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 11);
      p[2] = static_cast<std::uint8_t>((x + y) * 3);
      p[3] = alpha;
    }
  return px;
}

inline std::vector<std::uint8_t> pngBytes(int w, int h, std::uint8_t alpha = 255) {
  const auto px = patternPixels(w, h, alpha);
  return Image::encodePng(px.data(), w, h);
}

inline std::vector<std::uint8_t> scrambled(std::vector<std::uint8_t> bytes) {
  scrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

// One frame entry of a sheet plist.
struct SheetFrame {
  std::string name;
  std::string frame;   // "{{x,y},{w,h}}"
  std::string offset;  // "{x,y}" or "" to leave the key out
  bool rotated;
  std::string sourceSize;  // "{w,h}"
  std::string sourceColorRect = std::string();
};

// A sheet plist in the format of engine/README.md. textureFileName "" leaves the metadata key out;
// page marks the texture as a page shared with other sheets.
inline std::string sheetPlist(const std::vector<SheetFrame>& frames, const std::string& textureFileName,
                              bool page = false) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (const auto& f : frames) {
    x += "<key>" + f.name + "</key>\n<dict>\n";
    x += "<key>frame</key><string>" + f.frame + "</string>\n";
    if (!f.offset.empty()) x += "<key>offset</key><string>" + f.offset + "</string>\n";
    x += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
    x += "<key>sourceSize</key><string>" + f.sourceSize + "</string>\n";
    if (!f.sourceColorRect.empty()) x += "<key>sourceColorRect</key><string>" + f.sourceColorRect + "</string>\n";
    x += "</dict>\n";
  }
  x += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n";
  if (!textureFileName.empty()) x += "<key>textureFileName</key><string>" + textureFileName + "</string>\n";
  if (page) x += "<key>page</key><true/>\n";
  x += "</dict>\n</dict>\n</plist>\n";
  return x;
}

// Every resource singleton back to its first-use state.
inline void resetResources() {
  SpriteFrameCache::instance()->reset();
  AnimationCache::instance()->reset();
  TextureCache::instance()->reset();
  FileUtils::instance()->reset();
  Settings::instance()->reset();
  AudioEngine::instance()->reset();
  Device::resetLanguage();
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { resetResources(); }
  void TearDown() override {
    resetResources();
    AutoreleasePool::instance()->clear();
  }
};

}  // namespace engine::testing_resources
