// The generated application package read with the engine's own loaders: every property list parses,
// every sheet loads with its frames inside its texture, every picture decodes, every sound opens.
// Skipped when the package has not been generated (builds without the asset generator).
#include <SDL.h>
#include <stdlib.h>

#include <algorithm>

#include "ResourceFixtures.h"
#include "engine/audio/native/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

#ifndef VT_PACKAGE_DIR
// Walks the generated package on disk and loads each file of a kind through the engine's loader
// for it. The fixture points FileUtils at the package's android folder, and filesWith lists names
// relative to it, so those names go straight to the loaders. Quiet failures are found through
// LogCapture: a loader that logs anything fails the test. An empty path, as defined here, makes
// all the tests skip.
#define VT_PACKAGE_DIR ""
#endif

namespace engine::testing_resources {
namespace {

// Skipping in SetUp keeps the test bodies from running without a package.
class PackageTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    android_ = std::string(VT_PACKAGE_DIR) + "/android";
    // The empty path is tested on its own, because android_ would then be "/android", a folder at
    // the root of the file system.
    if (std::string(VT_PACKAGE_DIR).empty() || !std::filesystem::is_directory(android_))
      GTEST_SKIP() << "no generated package at " << android_;
    FileUtils::instance()->setResourceRoot(VT_PACKAGE_DIR);
    FileUtils::instance()->setSearchPaths({"android"});
  }
  std::vector<std::string> filesWith(std::initializer_list<const char*> extensions) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(android_)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      // Extensions are compared exactly, capitals included, so "A.PNG" is not listed for ".png".
      for (const char* x : extensions)
        if (ext == x) out.push_back(std::filesystem::relative(e.path(), android_).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string android_;
};

TEST_F(PackageTest, EveryPropertyListParsesAndEverySheetLoadsInsideItsTexture) {
  int sheets = 0;
  for (const std::string& name : filesWith({".plist"})) {
    SCOPED_TRACE(name);
    LogCapture capture;
    capture.setEcho(false);
    const PlistValue v = Plist::readFile(name);
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
    // Other property lists only have to parse; a "frames" dictionary marks a sheet.
    if (!v["frames"].isDict()) continue;
    ++sheets;
    EXPECT_TRUE(SpriteFrameCache::instance()->addSheet(name));
    EXPECT_TRUE(capture.lines().empty()) << (capture.lines().empty() ? "" : capture.lines().front());
    for (const auto& kv : v["frames"].asDict())
      EXPECT_NE(SpriteFrameCache::instance()->findSpriteFrame(kv.first), nullptr) << kv.first;
  }
  // A nearly empty package would pass the loop without testing much.
  EXPECT_GT(sheets, 10);
}

TEST_F(PackageTest, EveryPictureDecodes) {
  int pictures = 0;
  for (const std::string& name : filesWith({".png", ".jpg", ".jpeg", ".vantrel1", ".vantrel2"})) {
    SCOPED_TRACE(name);
    Image img;
    EXPECT_TRUE(img.initWithFile(name));
    EXPECT_GT(img.getWidth(), 0);
    ++pictures;
  }
  EXPECT_GT(pictures, 10);
}

TEST_F(PackageTest, EverySoundOpensInTheMixer) {
  const auto sounds = filesWith({".mp3", ".wav", ".ogg"});
  if (sounds.empty()) GTEST_SKIP() << "no sounds in the package";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope destroys the mixer before SDL_Quit. The dummy driver is set before it opens,
    // so no sound device is needed.
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.isOpen());
    AudioEngine::instance()->setBackend(&mixer);
    for (const std::string& name : sounds) {
      LogCapture capture;
      capture.setEcho(false);
      // Its result is not looked at: a sound that fails to open shows as a log line.
      AudioEngine::instance()->preloadEffect(name);
      EXPECT_TRUE(capture.lines().empty()) << name << ": " << (capture.lines().empty() ? "" : capture.lines().front());
    }
    // The engine was given the address of a local, so it must let go before the mixer is
    // destroyed.
    AudioEngine::instance()->setBackend(nullptr);
  }
  ::unsetenv("SDL_AUDIODRIVER");
  SDL_Quit();
}

}  // namespace
}  // namespace engine::testing_resources
