// How the browser is started: the command line and the encoding of the page's address.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Browser.h"

namespace {

// Matches a whole argument, so a flag with a value must be given complete, as in
// --window-size=640,360.
bool has(const std::vector<std::string>& command, const std::string& arg) {
  return std::find(command.begin(), command.end(), arg) != command.end();
}

TEST(BrowserCommand, HeadlessSoftwareWebGlAtThePageSize) {
  webserve::BrowserOptions options{"/usr/bin/chromium", "/tmp/profile", 640, 360, "http://127.0.0.1:1/index.html", ""};
  // Both values of root go through the same checks, so --no-sandbox is the one flag here expected
  // to follow it.
  for (bool root : {false, true}) {
    const std::vector<std::string> command = webserve::browserCommand(options, root);
    // The program has to come first and the page's address last, with the flags in between in no
    // fixed order.
    EXPECT_EQ(command.front(), "/usr/bin/chromium");
    EXPECT_EQ(command.back(), "http://127.0.0.1:1/index.html");
    for (const char* flag :
         {"--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
          "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update",
          "--disable-sync", "--user-data-dir=/tmp/profile", "--window-size=640,360", "--force-device-scale-factor=1"})
      EXPECT_TRUE(has(command, flag)) << flag;
    // The sandbox is given up only where Chromium cannot have it.
    EXPECT_EQ(has(command, "--no-sandbox"), root);
  }
}

// Letters, digits and -._~ pass unchanged; other bytes become % and two upper-case hex digits. A
// space gives %20 and a plus sign %2B, and UTF-8 text is encoded byte by byte, so one three-byte
// character gives three groups. The text with a NUL is built with its length, 8, because a plain
// literal would end at the NUL.
TEST(BrowserCommand, QueryValuesAreEncoded) {
  const struct {
    std::string text;
    const char* encoded;
  } cases[] = {
      {"plain-._~09AZaz", "plain-._~09AZaz"},
      {"20 down 400 240\n22 up 400 240\n", "20%20down%20400%20240%0A22%20up%20400%20240%0A"},
      {"a&b=c?d#e+f/g%", "a%26b%3Dc%3Fd%23e%2Bf%2Fg%25"},
      {"\xe4\xb8\xad", "%E4%B8%AD"},
      {std::string("nul\0byte", 8), "nul%00byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(webserve::urlEncode(c.text), c.encoded) << c.text;
}

}  // namespace
