// The page server's files: which paths it answers, with which media type and encoding, over a real
// loopback connection.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Loopback.h"
#include "StaticSite.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// A page folder with a module, a script, a picture, a sub-folder and links in and out of it.
class SiteFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("vt-web-site-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "page";
    writeFile(root_ / "index.html", "<!doctype html><title>page</title>" + std::string(4000, ' ') + "end");
    module_ = "\0asm\1\0\0\0" + std::string(20000, 'A');
    writeFile(root_ / "vantrel.wasm", module_);
    writeFile(root_ / "vantrel.js", "var Module = {};\n" + std::string(3000, ';'));
    writeFile(root_ / "android" / "menu.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, 'p'));
    writeFile(root_ / "android" / "index.html", "inner");
    writeFile(base_ / "secret.txt", "outside");
    fs::create_symlink(base_ / "secret.txt", root_ / "leak.txt");
    fs::create_symlink(root_ / "vantrel.js", root_ / "alias.js");
    fs::create_directories(root_ / "empty");
    real_ = fs::canonical(root_).string();
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_, root_;
  std::string real_;
  std::string module_;
};

TEST(StaticSiteTypes, MediaTypesByExtension) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/vantrel.wasm", "application/wasm"},
      {"/VANTREL.WASM", "application/wasm"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/vantrel.js", "text/javascript; charset=utf-8"},
      {"/android/sheet.plist", "application/xml"},
      {"/android/menu.png", "image/png"},
      {"/android/back.jpg", "image/jpeg"},
      {"/android/bgm.ogg", "audio/ogg"},
      {"/android/bgm.m4a", "audio/mp4"},
      {"/fonts/wqy.ttc", "font/collection"},
      {"/package.data", "application/octet-stream"},
      {"/no-extension", "application/octet-stream"},
      {"/dotted.folder/file", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(webserve::mediaTypeOf(c.path), c.type) << c.path;
  EXPECT_TRUE(webserve::isCompressible("application/wasm"));
  EXPECT_TRUE(webserve::isCompressible("text/javascript; charset=utf-8"));
  EXPECT_FALSE(webserve::isCompressible("image/png"));
  EXPECT_FALSE(webserve::isCompressible("audio/ogg"));
  EXPECT_FALSE(webserve::isCompressible("audio/mp4"));
}

TEST_F(SiteFolder, ResolvesOnlyFilesUnderTheRoot) {
  const struct {
    const char* request;
    std::string expected;  // empty: refused
  } cases[] = {
      {"/", real_ + "/index.html"},
      {"/index.html", real_ + "/index.html"},
      {"/android/", real_ + "/android/index.html"},
      {"/android/menu.png", real_ + "/android/menu.png"},
      {"/alias.js", real_ + "/vantrel.js"},  // a link that stays inside
      {"/leak.txt", ""},                     // a link that leads out
      {"/../secret.txt", ""},
      {"/android/../index.html", ""},
      {"/./index.html", ""},
      {"/android\\..\\index.html", ""},
      {"/empty", ""},   // a folder
      {"/empty/", ""},  // a folder without index.html
      {"/missing.js", ""},
      {"index.html", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(webserve::resolveUnderRoot(real_, c.request), c.expected) << c.request;
  EXPECT_EQ(webserve::resolveUnderRoot(real_, std::string("/index.html\0.png", 15)), "");
}

TEST_F(SiteFolder, ServesTypesAndGzipOverLoopback) {
  webserve::StaticSite site(root_.string());
  ASSERT_TRUE(site.isValid());
  webserve::Loopback loopback(site, nullptr);
  std::string error;
  const int port = loopback.start(0, &error);
  ASSERT_GT(port, 0) << error;

  // The raw answer (no decoding by the client), asking for gzip as a browser does.
  httplib::Client raw("127.0.0.1", port);
  raw.set_decompress(false);
  auto wasm = raw.Get("/vantrel.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->status, 200);
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");
  EXPECT_LT(wasm->body.size(), module_.size() / 10);
  // A picture is sent as it is, even when gzip is accepted.
  auto png = raw.Get("/android/menu.png", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(png);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  EXPECT_FALSE(png->has_header("Content-Encoding"));
  EXPECT_EQ(png->body.size(), 508u);
  // Without gzip accepted (or refused with q=0) the module comes whole.
  for (const char* accept : {"identity", "gzip;q=0"}) {
    auto plain = raw.Get("/vantrel.wasm", {{"Accept-Encoding", accept}});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding")) << accept;
    EXPECT_EQ(plain->body, module_) << accept;
  }

  // A range (how a browser fetches sounds) gets that slice of the file.
  auto range = raw.Get("/android/menu.png", {{"Range", "bytes=8-11"}});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->status, 206);
  EXPECT_EQ(range->body, "pppp");

  // Decoded by the client, every text comes back as it is on disk: compressed once, never twice.
  httplib::Client client("127.0.0.1", port);
  for (const char* path : {"/", "/index.html", "/vantrel.js", "/vantrel.wasm"}) {
    auto res = client.Get(path, {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    std::ifstream file(root_ / (std::string(path) == "/" ? "index.html" : path + 1), std::ios::binary);
    const std::string disk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(res->body, disk) << path;
  }
  for (const char* path : {"/leak.txt", "/missing.js", "/empty/", "/../secret.txt", "/%2e%2e/secret.txt"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_NE(res->status, 200) << path;
    EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
  }
  // Without a receiver the test routes do not exist.
  auto shot = client.Post("/shot?frame=1", std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  ASSERT_TRUE(shot);
  EXPECT_NE(shot->status, 200);

  // Everything answered is on record with its gzip size.
  bool sawModule = false;
  for (const webserve::ServedFile& f : site.served()) {
    if (f.path != "/vantrel.wasm") continue;
    sawModule = true;
    EXPECT_EQ(f.bytes, module_.size());
    EXPECT_LT(f.compressedBytes, module_.size() / 10);
  }
  EXPECT_TRUE(sawModule);
}

// The build's brotli copies (NAME.br beside NAME): sent as NAME with "br" when the browser takes
// it; gzip otherwise, and when the copy is older than the file or a link out of the root.
TEST_F(SiteFolder, SendsTheBuildsBrotliCopyWhenAccepted) {
  const std::string brotliModule = "brotli copy of the module";
  writeFile(root_ / "vantrel.wasm.br", brotliModule);
  writeFile(root_ / "vantrel.js.br", "stale copy");
  writeFile(base_ / "outside.br", "outside");
  writeFile(root_ / "page.js", "var page = 1;" + std::string(2000, ' '));
  fs::create_symlink(base_ / "outside.br", root_ / "page.js.br");
  // The script changed after its copy was made.
  fs::last_write_time(root_ / "vantrel.js.br", fs::last_write_time(root_ / "vantrel.js") - std::chrono::hours(1));

  webserve::StaticSite site(root_.string());
  webserve::Loopback loopback(site, nullptr);
  std::string error;
  const int port = loopback.start(0, &error);
  ASSERT_GT(port, 0) << error;
  httplib::Client raw("127.0.0.1", port);
  raw.set_decompress(false);

  const struct {
    const char* path;
    const char* accept;
    const char* encoding;  // expected Content-Encoding, "" none
  } cases[] = {
      {"/vantrel.wasm", "gzip, deflate, br, zstd", "br"},
      {"/vantrel.wasm", "br;q=1.0, gzip;q=0.5", "br"},
      {"/vantrel.wasm", "gzip, deflate", "gzip"},
      {"/vantrel.wasm", "br;q=0, gzip", "gzip"},
      {"/vantrel.wasm", "identity", ""},
      {"/vantrel.js", "gzip, br", "gzip"},  // the copy is stale
      {"/page.js", "gzip, br", "gzip"},     // the copy leads out of the root
  };
  for (const auto& c : cases) {
    auto res = raw.Get(c.path, {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(res) << c.path << " " << c.accept;
    EXPECT_EQ(res->status, 200) << c.path;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << c.path << " " << c.accept;
    EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << c.path;
    if (std::string(c.encoding) == "br") {
      EXPECT_EQ(res->body, brotliModule);
    } else if (std::string(c.encoding).empty()) {
      EXPECT_EQ(res->body, module_);
    }
    EXPECT_EQ(res->body.find("outside"), std::string::npos) << c.path;
    EXPECT_EQ(res->body.find("stale"), std::string::npos) << c.path;
  }
  // The record tells what was sent.
  const std::vector<webserve::ServedFile> served = site.served();
  ASSERT_EQ(served.size(), std::size(cases));
  EXPECT_EQ(served[0].encoding, "br");
  EXPECT_EQ(served[0].compressedBytes, brotliModule.size());
  EXPECT_EQ(served[2].encoding, "gzip");
  EXPECT_LT(served[2].compressedBytes, module_.size() / 10);
  EXPECT_EQ(served[4].encoding, "");
  EXPECT_EQ(served[4].bytes, module_.size());
}

TEST(StaticSiteRoot, RefusesAMissingFolderAndTheWholeFileSystem) {
  EXPECT_FALSE(webserve::StaticSite("/no/such/vantrel-page").isValid());
  EXPECT_FALSE(webserve::StaticSite("/").isValid());
  EXPECT_FALSE(webserve::StaticSite("/etc/hostname").isValid());
}

TEST(StaticSiteGzip, WritesAGzipStream) {
  const std::string text(100000, 'x');
  const std::string packed = webserve::gzipOf(text);
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
  EXPECT_LT(packed.size(), 1000u);
  EXPECT_EQ(webserve::gzipOf("").empty(), false);
}

}  // namespace
