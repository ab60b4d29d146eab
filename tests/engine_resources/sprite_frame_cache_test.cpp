// Sheets and frames: parsing, idempotent adds, ownership of duplicate names, textures kept alive by
// frames and animations, missing frames and the test hook.
#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine::testing_resources {
namespace {

// SetUp adds a 64 by 32 birds.png, the texture for the sheets built from kBirds. Tests put sheets
// and pictures into overlay files and then work on the shared cache through frames_. That pointer
// is fetched while the fixture is constructed, before SetUp runs, so it holds only if the base
// SetUp leaves the same cache instance in place.
class SpriteFrameCacheTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    overlay("birds.png", pngBytes(64, 32));
  }
  static void overlay(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    FileUtils::instance()->addOverlayFile(name, bytes);
  }
  static void overlay(const std::string& name, const std::string& text) {
    FileUtils::instance()->addOverlayFile(name, text);
  }
  SpriteFrameCache* frames_ = SpriteFrameCache::instance();
};

// The fields are name, rect in the texture, offset, rotated flag, original size and an optional
// sourceColorRect. There is one row for each case: untrimmed, trimmed with an offset, rotated, and
// an offset that has to be worked out from the colour rect. The rect of rot.png is expected back
// as 12 by 5, with width and height not swapped for the rotation.
const std::vector<SheetFrame> kBirds = {
    {"plain.png", "{{0,0},{10,20}}", "{0,0}", false, "{10,20}"},
    {"trim.png", "{{10,0},{8,6}}", "{2,-3}", false, "{20,16}"},
    {"rot.png", "{{30,0},{12,5}}", "{0,0}", true, "{12,5}"},
    {"colorrect.png", "{{40,0},{4,4}}", "", false, "{10,10}", "{{1,2},{4,4}}"},
};

TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectRotationOffsetAndOriginalSize) {
  overlay("birds.plist", sheetPlist(kBirds, ""));
  ASSERT_TRUE(frames_->addSheet("birds.plist"));
  struct Case {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
  } cases[] = {
      {"plain.png", Rect(0, 0, 10, 20), false, Vec2(0, 0), Size(10, 20)},
      {"trim.png", Rect(10, 0, 8, 6), false, Vec2(2, -3), Size(20, 16)},
      {"rot.png", Rect(30, 0, 12, 5), true, Vec2(0, 0), Size(12, 5)},
      // No offset key: taken from sourceColorRect (x 1 + 2 - 5 = -2, y 5 - (2 + 2) = 1).
      {"colorrect.png", Rect(40, 0, 4, 4), false, Vec2(-2, 1), Size(10, 10)},
  };
  // This lookup does not load files, so a texture found here was put into the cache by addSheet.
  // Comparing each frame with this one pointer shows that the frames share it.
  Texture* texture = TextureCache::instance()->getTextureForKey("birds.png");
  ASSERT_NE(texture, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteFrame* f = frames_->getSpriteFrame(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), c.rect);
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_EQ(f->getOffset(), c.offset);
    EXPECT_EQ(f->getOriginalSize(), c.original);
    EXPECT_EQ(f->getTexture(), texture);
  }
}

TEST_F(SpriteFrameCacheTest, AddingTwiceParsesOnceAndRemovingAllowsAddingAgain) {
  overlay("birds.plist", sheetPlist(kBirds, ""));
  EXPECT_TRUE(frames_->addSheet("birds.plist"));
  EXPECT_TRUE(frames_->addSheet("birds.plist"));
  // The second addSheet reports success without reading the sheet again. An exact count also needs
  // the counter to start from 0 in this test.
  EXPECT_EQ(frames_->getSheetParseCount(), 1);
  EXPECT_TRUE(frames_->isSheetLoaded("birds.plist"));
  frames_->removeSheet("birds.plist");
  EXPECT_FALSE(frames_->isSheetLoaded("birds.plist"));
  EXPECT_EQ(frames_->findSpriteFrame("plain.png"), nullptr);
  EXPECT_TRUE(frames_->addSheet("birds.plist"));
  // Removal has to forget the sheet as well as its frames; if it were still marked as loaded, this
  // add would return early and the count would stay at 1.
  EXPECT_EQ(frames_->getSheetParseCount(), 2);
  EXPECT_NE(frames_->findSpriteFrame("plain.png"), nullptr);
  frames_->removeSheet("never_added.plist");  // harmless
}

TEST_F(SpriteFrameCacheTest, FirstSheetKeepsADuplicateNameAndRemovalTouchesOnlyOwnFrames) {
  overlay("prompt_scene.png", pngBytes(16, 16));
  overlay("panel.png", pngBytes(32, 32));
  // Both sheets define btn_close_nor.png with different sizes, so the rect tells which one won: 8
  // by 8 from this sheet, 20 by 20 from the panel.
  overlay("prompt_scene.plist", sheetPlist({{"btn_close_nor.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"},
                                            {"prompt_bg.png", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}"}},
                                           ""));
  overlay("panel.plist", sheetPlist({{"btn_close_nor.png", "{{0,0},{20,20}}", "{0,0}", false, "{20,20}"},
                                     {"panel_bg.png", "{{0,20},{4,4}}", "{0,0}", false, "{4,4}"}},
                                    ""));
  ASSERT_TRUE(frames_->addSheet("prompt_scene.plist"));
  ASSERT_TRUE(frames_->addSheet("panel.plist"));
  EXPECT_EQ(frames_->getSpriteFrame("btn_close_nor.png")->getRect(), Rect(0, 0, 8, 8));
  // The panel sheet lists the duplicate name but does not own the frame. Removing by the names in
  // the sheet would take the button away from prompt_scene, so removal has to go by owner. The
  // order matters here: the sheet that lost the name goes first, while the owner is still loaded.
  frames_->removeSheet("panel.plist");
  ASSERT_NE(frames_->findSpriteFrame("btn_close_nor.png"), nullptr);
  EXPECT_EQ(frames_->findSpriteFrame("btn_close_nor.png")->getRect(), Rect(0, 0, 8, 8));
  EXPECT_EQ(frames_->findSpriteFrame("panel_bg.png"), nullptr);
  frames_->removeSheet("prompt_scene.plist");
  EXPECT_EQ(frames_->findSpriteFrame("btn_close_nor.png"), nullptr);
}

// Sheets on one page share its texture; removing a sheet drops its frames, and the page leaves the
// texture cache only with the last sheet on it. A sheet of its own keeps the texture in the cache
// (its owner removes it by name).
TEST_F(SpriteFrameCacheTest, APageLeavesTheTextureCacheWithTheLastSheetOnIt) {
  overlay("page.png", pngBytes(64, 64));
  // The last argument marks the sheet as a page. The own.plist sheet further down leaves it out,
  // and its texture stays in the cache after the same add and remove.
  overlay("ui.plist", sheetPlist({{"coin.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"}}, "page.png", true));
  overlay("weapon.plist", sheetPlist({{"cannon.png", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}"}}, "page.png", true));
  ASSERT_TRUE(frames_->addSheet("ui.plist"));
  ASSERT_TRUE(frames_->addSheet("weapon.plist"));
  Texture* page = TextureCache::instance()->getTextureForKey("page.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(frames_->findSpriteFrame("coin.png")->getTexture(), page);
  EXPECT_EQ(frames_->findSpriteFrame("cannon.png")->getTexture(), page);
  // The reference keeps the frame itself alive through both removals. With a raw pointer, the
  // check after the weapon sheet is gone could read a freed frame.
  RefPtr<SpriteFrame> held = frames_->findSpriteFrame("cannon.png");
  frames_->removeSheet("ui.plist");
  EXPECT_EQ(frames_->findSpriteFrame("coin.png"), nullptr);
  EXPECT_EQ(TextureCache::instance()->getTextureForKey("page.png"), page);  // the weapon sheet still uses it
  frames_->removeSheet("weapon.plist");
  EXPECT_EQ(TextureCache::instance()->getTextureForKey("page.png"), nullptr);
  EXPECT_EQ(held->getTexture(), page);             // a frame still held keeps its texture alive
  ASSERT_TRUE(frames_->addSheet("weapon.plist"));  // and the page loads again
  EXPECT_NE(TextureCache::instance()->getTextureForKey("page.png"), nullptr);

  overlay("own.plist", sheetPlist({{"own.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"}}, "birds.png"));
  ASSERT_TRUE(frames_->addSheet("own.plist"));
  frames_->removeSheet("own.plist");
  EXPECT_NE(TextureCache::instance()->getTextureForKey("birds.png"), nullptr);
}

// A picture loaded as a file draws from a loaded page that holds it whole (untrimmed, unrotated),
// without reading the file; a trimmed frame, a frame of a sheet that is no page, or no page loaded
// any more: from the file.
TEST_F(SpriteFrameCacheTest, APictureFileDrawsFromAPageThatHoldsItWhole) {
  // The pictures exist both as files and as frames, so either source would give a sprite and only
  // the texture shows which one was used. bar.png is 16 by 8 in both places and counts as whole.
  // badge.png has an original size of 12 by 12 but just 10 by 10 on the page, so it counts as
  // trimmed.
  overlay("page.png", pngBytes(64, 64));
  overlay("bar.png", pngBytes(16, 8));
  overlay("badge.png", pngBytes(12, 12));
  overlay("own_bar.png", pngBytes(16, 8));
  overlay("ui.plist", sheetPlist({{"bar.png", "{{8,16},{16,8}}", "{0,0}", false, "{16,8}"},
                                  {"badge.png", "{{30,0},{10,10}}", "{0,0}", false, "{12,12}"}},
                                 "page.png", true));
  overlay("own.plist", sheetPlist({{"own_bar.png", "{{0,0},{16,8}}", "{0,0}", false, "{16,8}"}}, "birds.png"));
  ASSERT_TRUE(frames_->addSheet("ui.plist"));
  ASSERT_TRUE(frames_->addSheet("own.plist"));
  Texture* page = TextureCache::instance()->getTextureForKey("page.png");
  ASSERT_NE(page, nullptr);

  EXPECT_EQ(frames_->findWholePicture("bar.png"), frames_->findSpriteFrame("bar.png"));
  // A path with folders still matches, because the frame is found by the last part of the path.
  EXPECT_EQ(frames_->findWholePicture("some/folder/bar.png"), frames_->findSpriteFrame("bar.png"));
  Sprite* bar = Sprite::create("bar.png");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getTexture(), page);
  // The origin is the place of the frame on the page, (8, 16), while the content size stays that
  // of the picture, 16 by 8. Code that uses the sprite can therefore not assume that its texture
  // rect starts at zero.
  EXPECT_EQ(bar->getTextureRect().origin.x, 8.f);
  EXPECT_EQ(bar->getTextureRect().origin.y, 16.f);
  EXPECT_EQ(bar->getContentSize().width, 16.f);
  EXPECT_EQ(bar->getContentSize().height, 8.f);
  EXPECT_EQ(TextureCache::instance()->getTextureForKey("bar.png"), nullptr);  // the file was not read

  EXPECT_EQ(frames_->findWholePicture("badge.png"), nullptr);  // trimmed on the page
  Sprite* badge = Sprite::create("badge.png");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->getTexture(), TextureCache::instance()->getTextureForKey("badge.png"));
  EXPECT_EQ(frames_->findWholePicture("own_bar.png"), nullptr);  // its sheet is no page
  EXPECT_NE(Sprite::create("own_bar.png")->getTexture(), TextureCache::instance()->getTextureForKey("birds.png"));

  // From here on the same name has to lead to the file, so a match from the page must not be
  // remembered past the removal of its sheet. Sprites made earlier are not switched over.
  frames_->removeSheet("ui.plist");
  EXPECT_EQ(frames_->findWholePicture("bar.png"), nullptr);
  Sprite* later = Sprite::create("bar.png");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->getTexture(), TextureCache::instance()->getTextureForKey("bar.png"));
  EXPECT_EQ(bar->getTexture(), page);  // the sprite made before keeps the page alive
}

TEST_F(SpriteFrameCacheTest, TextureComesFromMetadataRelativeToTheSheetOrFromTheSheetName) {
  FileUtils::instance()->setResourceRoot("/pkg");
  FileUtils::instance()->setSearchPaths({"android"});
  // The overlays carry full paths, because the sheet names below are resolved through root and
  // search path: ui/help_scene.plist becomes /pkg/android/ui/help_scene.plist. The texture name in
  // that sheet has no folder and is looked up beside the sheet, not in the root. The widths 24 and
  // 20 differ so that a mix-up of the two textures would show.
  overlay("/pkg/android/ui/help_scene.vantrel1", scrambled(pngBytes(24, 12)));
  overlay("/pkg/android/ui/help_scene.plist",
          sheetPlist({{"help_a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"}}, "help_scene.vantrel1"));
  overlay("/pkg/android/menu.png", pngBytes(20, 10));
  overlay("/pkg/android/menu.plist", sheetPlist({{"menu_a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"}}, ""));
  ASSERT_TRUE(frames_->addSheet("ui/help_scene.plist"));
  ASSERT_TRUE(frames_->addSheet("menu.plist"));
  EXPECT_EQ(frames_->getSpriteFrame("help_a.png")->getTexture()->getPixelsWide(), 24);
  EXPECT_EQ(frames_->getSpriteFrame("help_a.png")->getTexture()->getPath(), "/pkg/android/ui/help_scene.vantrel1");
  EXPECT_EQ(frames_->getSpriteFrame("menu_a.png")->getTexture()->getPixelsWide(), 20);
  // The scene removes the texture by its plain name; the cache finds it the same way.
  EXPECT_NE(TextureCache::instance()->getTextureForKey("ui/help_scene.vantrel1"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingAndSayWhy) {
  overlay("notexture.plist", sheetPlist({{"a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"}}, "gone.png"));
  overlay("broken.plist", std::string("<plist><dict><key>frames</key>"));
  // Two of the three frames have a rect that cannot be parsed: one lacks the height, the other has
  // a letter in place of the width. Such a frame is skipped on its own and the sheet still counts
  // as loaded. A texture that cannot be found refuses the whole sheet instead, even though the
  // frame a.png is well formed.
  overlay("badframe.plist", sheetPlist({{"ok.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"},
                                        {"bad.png", "{{0,0},{4}}", "{0,0}", false, "{4,4}"},
                                        {"nan.png", "{{0,0},{x,4}}", "{0,0}", false, "{4,4}"}},
                                       "birds.png"));
  struct Case {
    const char* sheet;
    bool loaded;
    const char* logged;
  } cases[] = {
      {"missing.plist", false, "missing.plist"},
      {"notexture.plist", false, "gone.png"},
      {"broken.plist", false, "broken.plist"},
      {"badframe.plist", true, "bad.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(frames_->addSheet(c.sheet), c.loaded);
    // At least one line, not exactly one, since more than one step may name the same file or
    // frame.
    EXPECT_GE(capture.count(c.logged), 1);
  }
  EXPECT_EQ(frames_->findSpriteFrame("a.png"), nullptr);
  EXPECT_NE(frames_->findSpriteFrame("ok.png"), nullptr);
  EXPECT_EQ(frames_->findSpriteFrame("bad.png"), nullptr);
  EXPECT_EQ(frames_->findSpriteFrame("nan.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FramesAndAnimationsKeepTheirTextureAliveAfterTheCacheDropsIt) {
  overlay("birds.plist", sheetPlist(kBirds, ""));
  ASSERT_TRUE(frames_->addSheet("birds.plist"));
  SpriteFrame* frame = frames_->getSpriteFrame("plain.png");
  // Frame and animation are retained because the steps below drop the references of the cache and
  // of the autorelease pool. The raw texture pointer taken afterwards is valid only as long as one
  // of the two holds on to it.
  frame->retain();
  Animation* anim = Animation::createWithFrameNames({"plain.png", "trim.png"}, 0.1f);
  anim->retain();
  Texture* texture = frame->getTexture();
  const std::size_t liveBefore = Texture::getLiveTextures().size();

  frames_->removeSheet("birds.plist");
  TextureCache::instance()->removeTexture("birds.png");
  // Without this, references still waiting in the pool could keep the texture alive, and the
  // checks below would say nothing about the frame and the animation.
  AutoreleasePool::instance()->clear();
  EXPECT_EQ(TextureCache::instance()->getTextureForKey("birds.png"), nullptr);
  EXPECT_EQ(frame->getTexture(), texture);
  EXPECT_EQ(texture->getPixelsWide(), 64);  // still alive
  // Index 1 is trim.png, which the test does not retain itself, so it is the animation that keeps
  // this frame and its texture.
  EXPECT_EQ(anim->getFrames()[1]->getTexture(), texture);
  EXPECT_EQ(Texture::getLiveTextures().size(), liveBefore);

  Texture* fresh = TextureCache::instance()->addImage("birds.png");
  ASSERT_NE(fresh, nullptr);
  // The old texture is still alive, so its address cannot have been reused and different pointers
  // do mean different objects.
  EXPECT_NE(fresh, texture);
  EXPECT_EQ(Texture::getLiveTextures().size(), liveBefore + 1);

  // plain.png is held by the test and by the animation, so both releases are needed before the old
  // texture can go. The count then is liveBefore + 1 - 1, with the fresh texture in place of the
  // old one.
  frame->release();
  anim->release();
  EXPECT_EQ(Texture::getLiveTextures().size(), liveBefore);  // the old texture went with its last user
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullWithALogLineUnlessTheHookSuppliesOne) {
  {
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(frames_->getSpriteFrame("missing.png"), nullptr);
    EXPECT_EQ(capture.count("missing.png"), 1);
  }
  // The pixel buffer is a temporary that lives until the end of this statement, so createWithData
  // must be done with the pointer when it returns.
  Texture* placeholder = Texture::createWithData(patternPixels(2, 2).data(), 2, 2);
  int asked = 0;
  // The lambda refers to locals of this test, so it may be called only while the test body runs. A
  // null result from the hook means the frame stays missing.
  frames_->setMissingFrameHook([&](const std::string& name) -> SpriteFrame* {
    ++asked;
    return name == "known_only_to_hook.png" ? SpriteFrame::create(placeholder, Rect(0, 0, 30, 40)) : nullptr;
  });
  SpriteFrame* f = frames_->getSpriteFrame("known_only_to_hook.png");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getOriginalSize(), Size(30, 40));
  EXPECT_EQ(frames_->getSpriteFrame("known_only_to_hook.png"), f);  // added: the hook is asked once
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frames_->getSpriteFrame("still_missing.png"), nullptr);
  // Animations are built from existing frames only and never consult the hook.
  Animation* a = Animation::createWithFrameNames({"known_only_to_hook.png", "nope_1.png"}, 0.1f);
  // The unknown name is skipped, not stored as a null frame: two names give one frame. The hook
  // count is 2 from known_only_to_hook.png and still_missing.png, and nope_1.png did not raise it.
  EXPECT_EQ(a->getFrameCount(), 1u);
  EXPECT_EQ(asked, 2);
}

TEST_F(SpriteFrameCacheTest, PlaceholderFramesHaveTheAskedSize) {
  frames_->usePlaceholderFrames(Size(48, 24));
  SpriteFrame* f = frames_->getSpriteFrame("item_bg.png");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getOriginalSize(), Size(48, 24));
  EXPECT_NE(f->getTexture(), nullptr);
  // Clearing the hook also ends the placeholders, as the lookup of other.png shows. The frame
  // already supplied is an ordinary cache entry by then and does not depend on the hook.
  frames_->setMissingFrameHook(nullptr);
  EXPECT_EQ(frames_->getSpriteFrame("item_bg.png"), f);  // stays once supplied
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(frames_->getSpriteFrame("other.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AddSpriteFrameByHandIsNotRemovedWithASheet) {
  overlay("birds.plist", sheetPlist(kBirds, ""));
  Texture* t = Texture::createWithData(patternPixels(2, 2).data(), 2, 2);
  // Added before the sheet and under a name the sheet does not use, so this frame belongs to no
  // sheet. Removing a sheet must not simply empty the cache; a frame added by hand goes when it is
  // removed by name.
  frames_->addSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 2, 2)), "hand.png");
  ASSERT_TRUE(frames_->addSheet("birds.plist"));
  frames_->removeSheet("birds.plist");
  EXPECT_NE(frames_->findSpriteFrame("hand.png"), nullptr);
  frames_->removeSpriteFrame("hand.png");
  EXPECT_EQ(frames_->findSpriteFrame("hand.png"), nullptr);
}

}  // namespace
}  // namespace engine::testing_resources
