// The texture cache: one texture per resolved path, removal of the cache's reference only, the list of
// live textures, the missing-resource hook.
#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sprites/Sprite.h"

namespace engine::testing_resources {
namespace {

// Tests work on the one TextureCache instance, so what a test loads or hooks stays there until
// something clears it.
class TextureCacheTest : public ResourceTest {
 protected:
  void TearDown() override {
    // A test's hook captures locals of its body by reference. It has to be off before the base
    // class tears down, or a texture released from then on would call into a vector that is gone.
    Texture::setReleaseHook(nullptr);
    ResourceTest::TearDown();
  }
  TextureCache* cache_ = TextureCache::instance();
};

TEST_F(TextureCacheTest, SameResolvedPathGivesTheSameTexture) {
  FileUtils::instance()->setResourceRoot("/pkg");
  FileUtils::instance()->setSearchPaths({"android"});
  // With root "/pkg" and search path "android", the bare name "game_bg.png" resolves to this
  // overlay file.
  FileUtils::instance()->addOverlayFile("/pkg/android/game_bg.png", pngBytes(37, 21));
  Texture* a = cache_->addImage("game_bg.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getContentSize(), Size(37, 21));
  EXPECT_EQ(a->getPath(), "/pkg/android/game_bg.png");
  struct Case {
    const char* name;
  } names[] = {{"game_bg.png"}, {"./game_bg.png"}, {"/pkg/android/game_bg.png"}};
  // The bare name, the "./" form and the full path all resolve to "/pkg/android/game_bg.png", so
  // each finds the first texture and the cached count stays at 1.
  for (const auto& c : names) {
    EXPECT_EQ(cache_->addImage(c.name), a) << c.name;
    EXPECT_EQ(cache_->getTextureForKey(c.name), a) << c.name;
  }
  EXPECT_EQ(cache_->getCachedCount(), 1u);
  EXPECT_EQ(cache_->getTextureForKey("other.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveDropsOnlyTheCachesReference) {
  FileUtils::instance()->addOverlayFile("menu_bg.png", pngBytes(8, 8));
  Texture* t = cache_->addImage("menu_bg.png");
  Sprite* s = Sprite::create("menu_bg.png");
  s->retain();
  AutoreleasePool::instance()->clear();
  // Counted after the pool is cleared, so that pending autoreleases cannot blur the difference
  // measured below.
  const unsigned refs = t->getReferenceCount();
  cache_->removeTexture("menu_bg.png");
  cache_->removeTexture("menu_bg.png");  // no longer cached: no-op
  cache_->removeTexture("never_loaded.png");
  // Of the three removals only the first finds an entry, hence exactly one reference less; the
  // sprite's own keeps the texture alive.
  EXPECT_EQ(t->getReferenceCount(), refs - 1);
  EXPECT_EQ(s->getTexture(), t);
  EXPECT_EQ(cache_->getTextureForKey("menu_bg.png"), nullptr);
  Texture* again = cache_->addImage("menu_bg.png");
  // The sprite still holds t here, so a new texture cannot land on the same address and make this
  // comparison meaningless.
  EXPECT_NE(again, t);
  s->release();
}

TEST_F(TextureCacheTest, LiveTexturesIncludeUncachedOnesAndTheReleaseHookSeesUploadedOnes) {
  FileUtils::instance()->addOverlayFile("a.png", pngBytes(4, 4));
  // Textures may already be alive when the test starts, so the counts below are relative to this
  // one.
  const std::size_t before = Texture::getLiveTextures().size();
  std::vector<Texture*> released;
  Texture::setReleaseHook([&](Texture* t) { released.push_back(t); });
  Texture* cached = cache_->addImage("a.png");
  Texture* loose = Texture::createWithData(patternPixels(2, 2).data(), 2, 2);
  // This reference carries the texture through the pool clear and makes the release further down
  // the last one.
  loose->retain();
  AutoreleasePool::instance()->clear();
  EXPECT_EQ(Texture::getLiveTextures().size(), before + 2);
  EXPECT_EQ(cache_->getLiveTextures().size(), before + 2);
  loose->setGlName(7);  // as the renderer does after uploading
  loose->release();
  ASSERT_EQ(released.size(), 1u);
  // Only the pointer is compared: the texture itself is already gone and must not be dereferenced.
  EXPECT_EQ(released[0], loose);
  cache_->removeTexture(cached);  // never uploaded: no hook call
  EXPECT_EQ(released.size(), 1u);
  EXPECT_EQ(Texture::getLiveTextures().size(), before);
}

TEST_F(TextureCacheTest, MissingPictureIsNullUnlessTheHookStandsIn) {
  {
    LogCapture capture;
    capture.setEcho(false);
    EXPECT_EQ(cache_->addImage("star3.png"), nullptr);
    EXPECT_EQ(capture.count("star3.png"), 1);
  }
  cache_->setMissingTextureHook([](const std::string& file) -> Texture* {
    if (file != "float_nums.png") return nullptr;
    return Texture::createWithData(patternPixels(130, 20).data(), 130, 20);
  });
  LogCapture capture;
  capture.setEcho(false);
  Texture* t = cache_->addImage("float_nums.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide() / 10, 13);
  EXPECT_EQ(cache_->addImage("float_nums.png"), t);
  EXPECT_EQ(cache_->addImage("star3.png"), nullptr);
}

TEST_F(TextureCacheTest, PremultipliedDataIsKeptAsItIs) {
  // Multiplying by alpha a second time would show: 100 * 128 / 255 gives 50, and 50 would become
  // 25.
  const std::uint8_t px[4] = {100, 50, 0, 128};
  Texture* t = Texture::createWithPremultipliedData(px, 1, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixels(), (std::vector<std::uint8_t>{100, 50, 0, 128}));
  EXPECT_TRUE(t->hasPremultipliedAlpha());
}

}  // namespace
}  // namespace engine::testing_resources
