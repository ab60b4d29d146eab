#pragma once
// The world of the leaderboard tests: the shell's clean game world, the real leaderboard server
// on a free loopback port with a score file of its own, and helpers that point the client at it
// (through the text table, as the game does) or at any other address.
#include <memory>
#include <string>

#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "tests/support/LeaderboardServerProcess.h"
#include "tests/support/ShellTestSupport.h"

namespace lbtest {

constexpr const char* kWaitText = "Loading the ranking";
constexpr const char* kFailText = "No ranking today";
constexpr const char* kDownloadLayout = "/leaderboard/top?rid=%s&count=%d&uid=%s";
constexpr const char* kUpdatePath = "/leaderboard/update";
// Short request time-outs, so that each fault ends within a second or two.
constexpr long kTestConnectTimeoutMs = 1000;
constexpr long kTestTotalTimeoutMs = 1500;
// Bound on waiting for workers: reached only when a time-out does not work.
constexpr double kWorkerBoundSeconds = 30.0;

inline VTLeaderBoardCurlHandler::Addresses addressesAt(const std::string& base) {
  return {base + kUpdatePath, base + kDownloadLayout};
}

class LeaderboardFixture : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    shelltest::ShellTest::SetUp();
    VTLeaderBoardCurlHandler::setTimeouts(kTestConnectTimeoutMs, kTestTotalTimeoutMs);
    curl = VTLeaderBoardCurlHandler::sharedHandler();
  }
  void TearDown() override {
    EXPECT_TRUE(LeaderBoardLayerWorkersDone()) << "a leaderboard worker did not end";
    server.reset();
    VTLeaderBoardCurlHandler::setTimeouts(VTLeaderBoardCurlHandler::kDefaultConnectTimeoutMs,
                                          VTLeaderBoardCurlHandler::kDefaultTotalTimeoutMs);
    shelltest::ShellTest::TearDown();
  }
  // Starts the real server with an empty score file.
  void startServer() {
    server = std::make_unique<vttest::LeaderboardServerProcess>();
    ASSERT_TRUE(server->start({"--sqlite", folder.file("scores.sqlite")}, folder.file("server.log")));
    at = addressesAt(server->base());
  }
  // Writes the text table the game reads, its two addresses pointing at `base`.
  void useTextTable(const std::string& base) {
    std::string layout = base + kDownloadLayout;
    for (std::size_t i = 0; (i = layout.find('&', i)) != std::string::npos; i += 5) layout.replace(i, 1, "&amp;");
    addFile("vtgameinfo_en.plist", shelltest::textTableXml({{"leaderboard_server_update", base + kUpdatePath},
                                                            {"leaderboard_server_download", layout},
                                                            {"leadboard_wait_info", kWaitText},
                                                            {"leadboard_fail_info", kFailText}}));
  }
  // Uploads `count` players "p0".. with falling scores from 1000.
  void seedPlayers(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string uid = "p" + std::to_string(i);
      ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", uid.c_str(), ("Player " + std::to_string(i)).c_str(),
                                           i % 14, 1000 - i),
                0);
    }
  }
  static bool LeaderBoardLayerWorkersDone();

  vttest::TempFolder folder{"lbclient"};
  std::unique_ptr<vttest::LeaderboardServerProcess> server;
  VTLeaderBoardCurlHandler::Addresses at;
  VTLeaderBoardCurlHandler* curl = nullptr;
};

}  // namespace lbtest
