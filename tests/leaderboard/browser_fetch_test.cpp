// The browser build's leaderboard requests in headless Chromium: the page (browser/fetch_page.cpp,
// built with em++) is served from one loopback origin and talks to the real server on another, which
// answers it only when started with that origin in --allow-origin.
#include <gtest/gtest.h>

#include "tests/support/BrowserPage.h"
#include "tests/support/LeaderboardServerProcess.h"

namespace lbtest {
namespace {

using vttest::BrowserPage;

class BrowserFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VT_BROWSER_PAGES
    GTEST_SKIP() << "no em++: the browser page was not built";
#else
    if (BrowserPage::chromium().empty()) GTEST_SKIP() << "no Chromium";
    page = std::make_unique<BrowserPage>(BrowserPage::Mounts{{"/", VT_BROWSER_PAGES}});
    ASSERT_FALSE(page->origin().empty());
#endif
  }
  std::vector<std::string> runAgainst(const vttest::LeaderboardServerProcess& server) {
    return page->run("fetch_page.html?server=" + server.base(), {}, "DONE");
  }

  vttest::TempFolder folder{"lbbrowser"};
  std::unique_ptr<BrowserPage> page;
};

TEST_F(BrowserFetchTest, ThePageUploadsAndDownloadsFromAnAllowedOrigin) {
  vttest::LeaderboardServerProcess server;
  ASSERT_TRUE(
      server.start({"--sqlite", folder.file("s.sqlite"), "--allow-origin", page->origin()}, folder.file("server.log")));
  const std::vector<std::string> lines = runAgainst(server);
  ASSERT_TRUE(BrowserPage::has(lines, "DONE")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT upload 0")) << BrowserPage::joined(lines);
  // The row and the own line, the nickname's UTF-8 intact both ways.
  EXPECT_TRUE(
      BrowserPage::has(lines, "RESULT download [web-ada|Ada \xE7\x8E\xA9|3|777|0][web-ada|Ada \xE7\x8E\xA9|3|777|1]"))
      << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT nobody none")) << BrowserPage::joined(lines);
  EXPECT_TRUE(
      BrowserPage::has(lines,
                       "leaderboard: ranking download failed: no answer (refused, unreachable, timed out, or not "
                       "allowed for this page by the server's CORS setting)"))
      << BrowserPage::joined(lines);
}

TEST_F(BrowserFetchTest, WithoutTheSettingThePageGetsNothing) {
  vttest::LeaderboardServerProcess server;
  ASSERT_TRUE(server.start({"--sqlite", folder.file("s.sqlite")}, folder.file("server.log")));
  const std::vector<std::string> lines = runAgainst(server);
  ASSERT_TRUE(BrowserPage::has(lines, "DONE")) << BrowserPage::joined(lines);
  // A blocked answer is none to the page (kUploadUnanswered), as a server that is not there.
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT upload -2")) << BrowserPage::joined(lines);
  EXPECT_TRUE(BrowserPage::has(lines, "RESULT download none")) << BrowserPage::joined(lines);
}

}  // namespace
}  // namespace lbtest
