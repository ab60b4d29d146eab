// Two desktop installs of the game, each with its own data folder, play against the real server: each
// answers getMachineId with its own install id, so they are two players with two rows, not one row that
// both overwrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/MachineId.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "record/GameData.h"
#include "tests/leaderboard/LeaderboardFixture.h"
#include "ui/VTListView.h"

namespace lbtest {
namespace {

class Closer : public engine::RefCounted {
 public:
  void onExit() {}
};

std::string nameOf(engine::Node* row) {
  auto* label = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(LeaderBoardLayer::kRowNameTag));
  return label ? label->getString() : "<none>";
}

using TwoInstallsTest = LeaderboardFixture;

TEST_F(TwoInstallsTest, TwoDesktopInstallsAreTwoRows) {
  startServer();
  useTextTable(server->base());
  engine::RefPtr<Closer> closer(new Closer());
  closer->release();
  const struct {
    const char* name;
    unsigned score;
  } installs[] = {{"Ana", 5000}, {"Ben", 4000}};
  std::vector<std::unique_ptr<hosts::GameHost>> hostsRun;
  std::vector<std::string> ids;
  LeaderBoardLayer* panel = nullptr;
  for (const auto& install : installs) {
    SCOPED_TRACE(install.name);
    hosts::HostOptions options;
    options.dataDir = folder.file(std::string("install-") + install.name);
    options.packageDir = folder.path();
    options.hostAnswers = {{"getPlayerName", install.name}};
    hostsRun.push_back(std::make_unique<hosts::GameHost>(options));
    hostsRun.back()->configure(/*simulatedClock=*/true);
    // The install's first start: its record takes the install's id and name at its first save.
    GameData::purgeSharedData();
    GameData* record = GameData::shareData();
    ASSERT_TRUE(hosts::isMachineId(record->machineId)) << record->machineId;
    ids.push_back(record->machineId);
    record->maxMoney = install.score;

    engine::Scene* scene = engine::Scene::create();
    harness->runScene(scene);
    panel = LeaderBoardLayer::openInRunningScene(closer.get(), ENGINE_SEL_VOID(Closer::onExit));
    ASSERT_NE(panel, nullptr);
    harness->runFor(LeaderBoardLayer::kPopTime + 0.05f);
    ASSERT_TRUE(LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds));
    harness->runFor(2 * LeaderBoardLayer::kPollInterval);
    EXPECT_EQ(panel->getOwnNameLabel()->getString(), install.name);
  }
  EXPECT_NE(ids[0], ids[1]);
  // The second install's panel ranks both players.
  const auto& rows = panel->getList()->getItems();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(nameOf(rows.at(0)), "Ana");
  EXPECT_EQ(nameOf(rows.at(1)), "Ben");
  EXPECT_EQ(panel->getOwnRankLabel()->getString(), "2");
  for (auto& host : hostsRun) host->shutdown();
}

}  // namespace
}  // namespace lbtest
