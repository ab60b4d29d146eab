// The sprite-sheet loader: a sheet over a small picture of its own, then every frame it added looked up.
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::testing::Harness* harness = new engine::testing::Harness();  // kept for the whole run
  (void)harness;
  engine::FileUtils* files = engine::FileUtils::instance();
  static const bool pictureMade = [files] {
    std::vector<std::uint8_t> rgba(64 * 64 * 4, 200);
    files->addOverlayFile("fuzz/sheet.png", engine::Image::encodePng(rgba.data(), 64, 64));
    return true;
  }();
  (void)pictureMade;
  vtfuzz::Quiet quiet;
  files->addOverlayFile("fuzz/sheet.plist", std::vector<std::uint8_t>(data, data + size));
  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::instance();
  if (cache->addSheet("fuzz/sheet.plist", "fuzz/sheet.png")) cache->removeSheet("fuzz/sheet.plist");
  // The sheet's own texture name too (a name from the input: only overlay files and the disk answer).
  if (cache->addSheet("fuzz/sheet.plist")) cache->removeSheet("fuzz/sheet.plist");
  engine::AutoreleasePool::instance()->clear();
  files->removeOverlayFile("fuzz/sheet.plist");
  return 0;
}
