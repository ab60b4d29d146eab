/*
 * Supplies what tests of the app's screens stand on: sprite sheets, fonts and text tables
 * generated as text, a touch-observing layer, and the set-up and tear-down of ShellTest. Generated
 * text goes into the file overlay through addFile(), so no such file is needed on disk. Textures
 * and frames that are still missing are answered by hooks with a plain placeholder. SetUp() enters
 * the shared game world before it makes the harness, and TearDown() undoes this in reverse.
 */
#include "tests/support/ShellTestSupport.h"

#include <stdlib.h>

#include <vector>

#include "app/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "tests/support/GameWorld.h"
#include "ui/VTToast.h"
#include "ui/WaitingLayer.h"

namespace shelltest {

namespace {

constexpr int kPlaceholderSize = 32;

// Opaque white, 32 x 32 at 4 bytes a pixel. The pixels are kept for the run, while each call makes
// a new texture.
engine::Texture* placeholderTexture() {
  static const std::vector<std::uint8_t> pixels(kPlaceholderSize * kPlaceholderSize * 4, 0xFF);
  return engine::Texture::createWithData(pixels.data(), kPlaceholderSize, kPlaceholderSize);
}

}  // namespace

// Frames lie side by side in 16-pixel steps, so the third starts at x = 32. Names are written
// unescaped and must not contain `&` or `<`.
std::string sheetXml(const std::vector<std::string>& frames) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
  int x = 0;
  for (const std::string& name : frames) {
    xml += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
           ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{16,16}</string></dict>";
    x += 16;
  }
  xml += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
  return xml;
}

// Frames are stacked downwards, each starting where the one above ends: after heights 10 and 20
// the third is at y = 30.
std::string sizedSheetXml(const std::vector<SizedFrame>& frames) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
  int y = 0;
  for (const SizedFrame& f : frames) {
    const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
    xml += "<key>" + f.name + "</key><dict><key>frame</key><string>{{0," + std::to_string(y) + "}," + size +
           "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>" +
           size + "</string></dict>";
    y += f.height;
  }
  xml += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
  return xml;
}

// Covers only a to z and the space, 27 characters as the count line says. Each letter has a
// 10-pixel cell, so 'c' is at x = 20, and text of n characters advances 10 * n.
std::string fontFnt(const std::string& page) {
  std::string fnt = "info face=\"test\" size=20\ncommon lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
  fnt += "page id=0 file=\"" + page + "\"\nchars count=27\n";
  for (int c = 'a'; c <= 'z'; ++c) {
    fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c - 'a') * 10) +
           " y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10 page=0\n";
  }
  fnt += "char id=32 x=0 y=20 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n";
  return fnt;
}

// Touches are not swallowed, so the layer can watch them without keeping them from others. The
// result is autoreleased: the caller must add it to a parent or retain it to keep it.
TouchCounter* TouchCounter::create(int priority) {
  auto* layer = new TouchCounter();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->setTouchMode(engine::TouchMode::OneByOne);
  layer->setTouchPriority(priority);
  layer->setSwallowsTouches(false);
  layer->setTouchEnabled(true);
  layer->autorelease();
  return layer;
}

std::string textTableXml(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
  for (const auto& [key, value] : entries) xml += "<key>" + key + "</key><string>" + value + "</string>";
  xml += "</dict></plist>\n";
  return xml;
}

void ShellTest::SetUp() {
  logs.setEcho(false);
  // Comes first because it empties the overlay and the caches; files added earlier would be lost.
  tempFolder = vttest::enterGameWorld("shell", &audio, &host);
  ASSERT_FALSE(tempFolder.empty());

  harness = std::make_unique<engine::testing::Harness>();
  setResourceHooks(true);
  // The overlays' fonts exist in every test: the toast, built once for the run, needs its label.
  addFile("font_prompt.fnt", fontFnt("font_prompt.png"));
  addFile("toast_font.fnt", fontFnt("toast_font.png"));
}

void ShellTest::TearDown() {
  // The toast and the waiting layer live for the run: take them off this test's scene.
  if (VTToast* toast = VTToast::sharedToast()) toast->hind();
  WaitingLayer::hindWaitLayer();
  // The game scene must be released while the harness still exists. leaveGameWorld() purges again
  // later, which also drops singletons made while the scene was leaving.
  vttest::purgeGameSingletons();
  harness.reset();
  // Releases what the ended scene left in the pool before the caches and the overlay are reset.
  engine::AutoreleasePool::instance()->clear();
  vttest::leaveGameWorld(tempFolder);
}

void ShellTest::addFile(const std::string& name, const std::string& text) {
  engine::FileUtils::instance()->addOverlayFile(name, text);
}

// With the hooks off, a test meets a missing picture as the caches themselves report it. SetUp()
// turns them on for each test.
void ShellTest::setResourceHooks(bool on) {
  if (on) {
    engine::TextureCache::instance()->setMissingTextureHook([](const std::string&) { return placeholderTexture(); });
    engine::SpriteFrameCache::instance()->setMissingFrameHook([](const std::string&) {
      return engine::SpriteFrame::create(placeholderTexture(), engine::Rect(0, 0, kPlaceholderSize, kPlaceholderSize));
    });
  } else {
    engine::TextureCache::instance()->setMissingTextureHook(nullptr);
    engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  }
}

}  // namespace shelltest
