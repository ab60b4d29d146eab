// The browser's sound back end (WebAudioBackend on Emscripten's OpenAL) in headless Chromium: the
// page (browser/audio_page.cpp, built with em++) decodes the package's sounds in the browser and
// plays them; once with the page's audio allowed to run, once as a fresh page before any gesture.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/BrowserPage.h"

namespace {

using vttest::BrowserPage;

class BrowserAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VT_BROWSER_PAGES
    GTEST_SKIP() << "no em++: the browser page was not built";
#else
    const std::string sounds = std::string(VT_PACKAGE_DIR) + "/android";
    if (!std::filesystem::exists(sounds + "/bgm_menu_0.mp3")) GTEST_SKIP() << "no generated package at " << sounds;
    if (BrowserPage::chromium().empty()) GTEST_SKIP() << "no Chromium";
    page = std::make_unique<BrowserPage>(BrowserPage::Mounts{{"/", VT_BROWSER_PAGES}, {"/sounds/", sounds}});
    ASSERT_FALSE(page->origin().empty());
#endif
  }
  std::unique_ptr<BrowserPage> page;
};

TEST_F(BrowserAudioTest, ThePackagesSoundsDecodeAndPlay) {
  const auto lines = page->run("audio_page.html", {"--autoplay-policy=no-user-gesture-required"}, "DONE");
  ASSERT_TRUE(BrowserPage::has(lines, "DONE")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT start running=1 open=1")) << BrowserPage::joined(lines);
  // Music and the looping effect play; pause stops both, resume brings both back.
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT decoded music=1 effects=1")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT paused music=0 effects=0")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT resumed music=1 effects=1")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT stopped music=1 effects=0")) << BrowserPage::joined(lines);
  // A track asked for before its file is there starts once the file has come.
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT late track missing music=0 effects=0")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT late track arrived music=1 effects=0")) << BrowserPage::joined(lines);
  EXPECT_EQ(BrowserPage::count(lines, "Audio: cannot load late.mp3 (no such file)"), 1) << BrowserPage::joined(lines);
  // A track that does not loop ends by itself.
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT track ended")) << BrowserPage::joined(lines);
  // One line per bad file, however often it is asked for; then silence.
  EXPECT_EQ(BrowserPage::count(lines, "Audio: cannot load missing.mp3 (no such file)"), 1)
      << BrowserPage::joined(lines);
  EXPECT_EQ(BrowserPage::count(lines, "Audio: cannot decode broken.mp3 (the browser cannot read its format)"), 1)
      << BrowserPage::joined(lines);
}

TEST_F(BrowserAudioTest, BeforeTheFirstGestureMusicWaitsAndEffectsAreDropped) {
  const auto lines = page->run("audio_page.html", {"--autoplay-policy=document-user-activation-required"}, "DONE");
  ASSERT_TRUE(BrowserPage::has(lines, "DONE")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT start running=0 open=1")) << BrowserPage::joined(lines);
  // The music source is started (it sounds at the first gesture); the looping effect never was.
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT decoded music=1 effects=0")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT resumed music=1 effects=0")) << BrowserPage::joined(lines);
  EXPECT_EQ(BrowserPage::count(lines, "Audio: cannot decode broken.mp3 (the browser cannot read its format)"), 1)
      << BrowserPage::joined(lines);
}

}  // namespace
