/*
 * Builds the world in which tests of the game's bottom bar run the real game scene, with blank
 * pictures and a made-up font in place of missing art. SetUp enters a fresh game folder with a
 * fake audio and host, then installs hooks that invent textures and frames by name, so layouts get
 * predictable sizes. A test calls startGame before it uses the bar or the field, and then moves
 * time with run or advanceMs. TearDown takes everything apart again, leaving the game folder last.
 */
#include "BottomFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "app/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "hud/GameBottomLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "tests/support/GameWorld.h"
#include "ui/VTToast.h"
#include "ui/WaitingLayer.h"

namespace bottomtest {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Four bytes per pixel, all 0xFF, which makes an opaque white picture.
engine::Texture* blankTexture(int w, int h) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0xFF);
  return engine::Texture::createWithData(pixels.data(), w, h);
}

engine::SpriteFrame* standInFrame(const std::string& name) {
  engine::Size size(kOtherSide, kOtherSide);
  // The excluded names also begin with "weapon_" but are not cannons; they match none of the later
  // tests either and keep the kOtherSide square.
  if (startsWith(name, "weapon_") && !startsWith(name, "weapon_icon") && !startsWith(name, "weapon_not")) {
    size = engine::Size(kCannonW, kCannonH);
  } else if (startsWith(name, "btn_")) {
    size = engine::Size(kButtonSide, kButtonSide);
  } else if (name == "gold_num_bg.png") {
    size = engine::Size(kDigitCellW, kDigitCellH);
  }
  // The texture is always 4 by 4; only the size passed last differs by name, so a frame can report
  // a button's or a cannon's size without a picture that big.
  return engine::SpriteFrame::create(blankTexture(4, 4), engine::Rect(0, 0, 4, 4), false, engine::Vec2(0, 0), size);
}

engine::Texture* standInTexture(const std::string& file) {
  // Sheets of digits get their own dimensions, as cells are cut out of them; any other file is
  // fine with 4 by 4.
  if (file.find("gold_num") != std::string::npos || file.find("_nums") != std::string::npos ||
      file.find("level_num") != std::string::npos)
    return blankTexture(kDigitsW, kDigitsH);
  return blankTexture(4, 4);
}

// A bitmap font with the lower-case letters and the space, for the prompts and strips.
std::string fontFnt(const std::string& page) {
  std::string fnt = "info face=\"test\" size=20\ncommon lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
  fnt += "page id=0 file=\"" + page + "\"\nchars count=27\n";
  for (int c = 'a'; c <= 'z'; ++c) {
    // Every letter is 10 wide and advances by 10, so 'c' sits at x=20 and a text's width is ten
    // times its length. The space below has no picture but the same advance; with it the 26
    // letters make the 27 characters declared above.
    fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c - 'a') * 10) +
           " y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10 page=0\n";
  }
  fnt += "char id=32 x=0 y=20 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n";
  return fnt;
}

}  // namespace

engine::Vec2 fanSpot(int kind) {
  // Kinds are 40 degrees apart, starting at 10: kind 0 lies at 10 degrees, kind 1 at 50, and kind
  // 2 at 90, which is 160 units from the cannon along y alone.
  const float a = (10.f + 40.f * static_cast<float>(kind)) * 3.1415925f / 180.f;
  return engine::Vec2(kCannon.x + std::cos(a) * 160.f, kCannon.y + std::sin(a) * 160.f);
}

int FakeHost::count(const std::string& method) const {
  return static_cast<int>(std::count(voidCalls.begin(), voidCalls.end(), method));
}

void BottomTest::SetUp() {
  logs.setEcho(false);
  folder = vttest::enterGameWorld("bottom", &audio, &host);
  // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
  // therefore has to cope with a harness that was never made.
  ASSERT_FALSE(folder.empty());

  harness = std::make_unique<engine::testing::Harness>();
  engine::TextureCache::instance()->setMissingTextureHook(standInTexture);
  engine::SpriteFrameCache::instance()->setMissingFrameHook(standInFrame);
  engine::FileUtils::instance()->addOverlayFile("font_prompt.fnt", fontFnt("font_prompt.png"));
  engine::FileUtils::instance()->addOverlayFile("toast_font.fnt", fontFnt("toast_font.png"));
}

void BottomTest::TearDown() {
  if (VTToast* toast = VTToast::sharedToast()) toast->hind();
  WaitingLayer::hindWaitLayer();
  vttest::purgeGameSingletons();
  // The test's pointer is dropped along with the singletons, before the harness goes; the pool is
  // emptied after that, while the game folder is still in place.
  scene = nullptr;
  harness.reset();
  engine::AutoreleasePool::instance()->clear();
  vttest::leaveGameWorld(folder);
}

void BottomTest::startGame() {
  scene = GameScene::shareScene();
  // A failed assertion ends only this helper, not the test that called it; bar() and field() then
  // return null.
  ASSERT_NE(scene, nullptr);
  harness->runScene(scene);
  ASSERT_NE(bar(), nullptr);
}

void BottomTest::run(float seconds) { harness->runFor(seconds, engine::testing::Harness::kDefaultDt); }

// Moves the clock without running a frame, unlike run. The division is done in double, so 1500
// becomes 1.5 seconds.
void BottomTest::advanceMs(int ms) { engine::Clock::advance(ms / 1000.0); }

void BottomTest::own(int kind) {
  record()->weaponState[kind] = 1;
  // Comes after the write, so whatever reacts to the change finds the new weapon state.
  record()->dataChange();
}

GameData* BottomTest::record() const { return GameData::shareData(); }
unsigned BottomTest::gold() const { return GameData::shareData()->money.getValue(); }
GameBottomLayer* BottomTest::bar() const { return scene ? scene->getBottomLayer() : nullptr; }
GameMainLayer* BottomTest::field() const { return scene ? scene->getMainLayer() : nullptr; }

}  // namespace bottomtest
