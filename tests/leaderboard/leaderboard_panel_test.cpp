// The leaderboard panel in a running scene: what it shows from the real server, the fail text
// for every fault, the values it sends, and a panel closed (or replaced) before its reply.
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tests/leaderboard/LeaderboardFixture.h"
#include "tests/support/FaultServer.h"
#include "ui/VTListView.h"

namespace lbtest {
namespace {

using vttest::FaultServer;

// Takes the place of the screen that opens the panel: its method is the callback the panel calls
// on closing, so calls tells how many times the opener was told.
class ExitCounter : public engine::RefCounted {
 public:
  void onExit() { ++calls; }
  int calls = 0;
};

class LeaderboardPanelTest : public LeaderboardFixture {
 protected:
  void SetUp() override {
    LeaderboardFixture::SetUp();
    scene = engine::Scene::create();
    harness->runScene(scene);
    // The worker uploads these values, so they must be set before a panel opens. The score 4321 is
    // above those of the seeded players, which start at 1000.
    GameData* record = GameData::shareData();
    record->machineId = "dev-me";
    record->playerName = "Me";
    record->headIndex = 5;
    record->maxMoney = 4321u;
    exits = engine::RefPtr<ExitCounter>(new ExitCounter());
    // The RefPtr holds its own reference, so the one from new is given back here and the counter's
    // life ends with exits.
    exits->release();
  }
  void TearDown() override {
    // Lets the workers end before the base class stops the real server; the base class waits again
    // and reports a worker that did not end.
    LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds);
    LeaderboardFixture::TearDown();
  }
  // The pointer is borrowed. Once the closing time has run the panel has left the scene, so tests
  // then look for it through the scene by its tag.
  LeaderBoardLayer* openPanel() {
    return LeaderBoardLayer::openInRunningScene(exits.get(), ENGINE_SEL_VOID(ExitCounter::onExit));
  }
  // Pop-in (the worker starts at its end), the worker's requests, then the next polls.
  void runUntilShown() {
    harness->runFor(LeaderBoardLayer::kPopTime + 0.05f);
    // The workers run in real time and the harness in game time, so the wait stands between the
    // two runs: polls made before the worker ends would find no result. A failed ASSERT returns
    // from this helper, not from the test that called it.
    ASSERT_TRUE(LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds));
    harness->runFor(2 * LeaderBoardLayer::kPollInterval);
  }
  static std::string rowText(engine::Node* row, int tag) {
    auto* label = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(tag));
    return label ? label->getString() : "<none>";
  }
  void expectFailText(LeaderBoardLayer* panel) {
    ASSERT_NE(panel, nullptr);
    // A failure counts as a shown result: the wait layer stays up with its text replaced, and the
    // list and the own name stay empty.
    EXPECT_TRUE(panel->hasShownResult());
    EXPECT_TRUE(panel->getList()->getWaitLayer()->isVisible());
    EXPECT_EQ(panel->getList()->getWaitLabel()->getString(), kFailText);
    EXPECT_TRUE(panel->getList()->getItems().empty());
    EXPECT_EQ(panel->getOwnNameLabel()->getString(), "");
  }

  engine::Scene* scene = nullptr;
  engine::RefPtr<ExitCounter> exits;
};

TEST_F(LeaderboardPanelTest, ShowsThirtyRowsWithIconsThenNumbersAndTheOwnLine) {
  startServer();
  // With the player 41 are ranked, so the 30 rows shown are Me and then Player 0 to Player 28.
  seedPlayers(40);
  useTextTable(server->base());
  LeaderBoardLayer* panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getParent(), scene);
  EXPECT_EQ(panel->getTag(), VTExitableLayer::kPanelTag);
  // Popping in: the list hidden, the wait text on it.
  EXPECT_FALSE(panel->getList()->isVisible());
  EXPECT_EQ(panel->getList()->getWaitLabel()->getString(), kWaitText);
  runUntilShown();
  EXPECT_TRUE(panel->getList()->isVisible());
  EXPECT_FALSE(panel->getList()->getWaitLayer()->isVisible());

  const auto& rows = panel->getList()->getItems();
  ASSERT_EQ(rows.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    engine::Node* rank = rows.at(i)->getChildByTag(LeaderBoardLayer::kRowRankTag);
    ASSERT_NE(rank, nullptr) << i;
    // Null for a medal icon, which is not a LabelAtlas; the check above has already ruled out a
    // missing child.
    auto* number = dynamic_cast<engine::LabelAtlas*>(rank);
    if (i < 3) {
      EXPECT_EQ(number, nullptr) << "rows 1 to 3 have medal icons";
    } else {
      ASSERT_NE(number, nullptr) << i;
      EXPECT_EQ(number->getString(), std::to_string(i + 1));
    }
    // The player (4321) leads; the seeded players (1000 falling) follow.
    EXPECT_EQ(rowText(rows.at(i), LeaderBoardLayer::kRowNameTag), i == 0 ? "Me" : "Player " + std::to_string(i - 1));
    // Row i holds Player i - 1, whose score is 1000 - (i - 1): row 5 shows Player 4 with 996.
    EXPECT_EQ(rowText(rows.at(i), LeaderBoardLayer::kRowScoreTag), i == 0 ? "4321" : std::to_string(1001 - i));
  }
  // The own line: the record's values went up and came back with the server's rank.
  EXPECT_EQ(panel->getOwnRankLabel()->getString(), "1");
  EXPECT_EQ(panel->getOwnNameLabel()->getString(), "Me");
  EXPECT_EQ(panel->getOwnScoreLabel()->getString(), "4321");
  EXPECT_TRUE(logs.contains("handle data!"));
}

TEST_F(LeaderboardPanelTest, NullNicknamesShowStarsInRowsAndNothingInTheOwnLine) {
  startServer();
  // 99999 beats the player's 4321, so the nameless row comes first and the player is second.
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "anon", nullptr, 0, 99999), 0);
  useTextTable(server->base());
  GameData::shareData()->playerName.clear();
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  const auto& rows = panel->getList()->getItems();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rowText(rows.at(0), LeaderBoardLayer::kRowNameTag), "**");
  EXPECT_EQ(panel->getOwnRankLabel()->getString(), "2");
}

TEST_F(LeaderboardPanelTest, AnEmptyRankingShowsTheFailText) {
  // The real server with nobody ranked: the player's own upload is refused (a name of 21
  // characters), the download still answers, with no rows and the own line at rank 0.
  startServer();
  useTextTable(server->base());
  GameData::shareData()->playerName = std::string(21, 'n');
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  expectFailText(panel);
  EXPECT_EQ(panel->getOwnRankLabel()->getString(), "");
  EXPECT_TRUE(logs.contains("score upload answered HTTP 400"));
}

TEST_F(LeaderboardPanelTest, ARankingWithNoEntriesIsAFailureEvenWithTheOwnLine) {
  // The second argument is the number of rows, so this server sends a proper ranking whose list is
  // empty.
  FaultServer empty(FaultServer::Mode::Good, 0);
  useTextTable(empty.base());
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  expectFailText(panel);
  EXPECT_EQ(panel->getOwnRankLabel()->getString(), "");
}

TEST_F(LeaderboardPanelTest, EveryServerFaultShowsTheFailText) {
  const FaultServer::Mode modes[] = {FaultServer::Mode::Refuse,        FaultServer::Mode::Silent,
                                     FaultServer::Mode::Trickle,       FaultServer::Mode::Garbage,
                                     FaultServer::Mode::TruncatedJson, FaultServer::Mode::Oversize,
                                     FaultServer::Mode::ServerError};
  // Hold is left out of these modes; the two tests that follow use it with release().
  for (FaultServer::Mode mode : modes) {
    SCOPED_TRACE(FaultServer::modeName(mode));
    FaultServer fault(mode);
    useTextTable(fault.base());
    // Makes the next panel load the table just written; texts kept from an earlier turn would send
    // it to that turn's server.
    VTTextManager::purgeManager();
    LeaderBoardLayer* panel = openPanel();
    runUntilShown();
    expectFailText(panel);
    panel->onQuit();
    // The panel must be gone before the next turn opens another one under the same tag.
    harness->runFor(VTExitableLayer::kQuitTime + 0.05f);
    EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);
  }
}

// An upload that gets no answer shows the fail text at its own time-out: no download is tried,
// which would only wait out another.
TEST_F(LeaderboardPanelTest, AnUnansweredUploadShowsTheFailTextAtOnce) {
  FaultServer fault(FaultServer::Mode::UploadUnanswered, 5);
  useTextTable(fault.base());
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  expectFailText(panel);
  EXPECT_EQ(fault.requests(), 1);
}

// An upload the server answers with a refusal (here its limit of one upload a minute per player)
// still shows the ranking.
TEST_F(LeaderboardPanelTest, ARefusedUploadStillShowsTheRanking) {
  server = std::make_unique<vttest::LeaderboardServerProcess>();
  ASSERT_TRUE(
      server->start({"--sqlite", folder.file("scores.sqlite"), "--upload-limit-uid", "1"}, folder.file("server.log")));
  at = addressesAt(server->base());
  useTextTable(server->base());
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    LeaderBoardLayer* panel = openPanel();
    runUntilShown();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getList()->getItems().size(), 1u);
    EXPECT_EQ(panel->getOwnScoreLabel()->getString(), "4321");
    panel->onQuit();
    harness->runFor(VTExitableLayer::kQuitTime + 0.05f);
  }
  int refused = 0;
  for (const std::string& line : server->logLines())
    refused += line.find("/leaderboard/update 429") != std::string::npos;
  EXPECT_EQ(refused, 1);
}

TEST_F(LeaderboardPanelTest, ClosingBeforeTheReplyDropsTheLateResult) {
  FaultServer held(FaultServer::Mode::Hold, 10);
  useTextTable(held.base());
  // The fixture's 1500 ms could end the held request before the panel has closed; TearDown sets
  // the default times again.
  VTLeaderBoardCurlHandler::setTimeouts(kTestConnectTimeoutMs, 20000);  // the reply waits for release()
  LeaderBoardLayer* panel = openPanel();
  harness->runFor(LeaderBoardLayer::kPopTime + 0.05f);
  EXPECT_EQ(LeaderBoardLayer::runningWorkers(), 1);
  // The worker's upload has reached the server and waits for its answer.
  ASSERT_TRUE(held.waitForRequests(1, kWorkerBoundSeconds));
  panel->onCloseCallback(nullptr);
  panel->onCloseCallback(nullptr);  // a second press while closing does nothing
  EXPECT_EQ(exits->calls, 1);
  EXPECT_FALSE(panel->getList()->isVisible());
  // The panel stops being the current one at the press, before the closing time has run, although
  // it is still in the scene.
  EXPECT_EQ(LeaderBoardLayer::currentPanel(), nullptr);
  harness->runFor(VTExitableLayer::kQuitTime + 0.05f);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);

  // The release has to come after the panel is gone: the worker outlives it, gets its upload
  // answered and then sends the download.
  held.release();
  ASSERT_TRUE(LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds));
  // Gives the scene frames in which a late result would show up if it were still delivered.
  harness->runFor(0.2f);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);
  EXPECT_EQ(held.requests(), 2);  // the upload and the download both went out, and nobody took them
}

TEST_F(LeaderboardPanelTest, AReopenedPanelGetsOnlyItsOwnResult) {
  FaultServer held(FaultServer::Mode::Hold, 7);
  useTextTable(held.base());
  VTLeaderBoardCurlHandler::setTimeouts(kTestConnectTimeoutMs, 20000);
  LeaderBoardLayer* first = openPanel();
  harness->runFor(LeaderBoardLayer::kPopTime + 0.05f);
  ASSERT_TRUE(held.waitForRequests(1, kWorkerBoundSeconds));
  // The first worker is still waiting for its reply here, so two workers are running once the
  // second panel has popped in.
  first->onQuit();
  harness->runFor(VTExitableLayer::kQuitTime + 0.05f);
  LeaderBoardLayer* second = openPanel();
  harness->runFor(LeaderBoardLayer::kPopTime + 0.05f);
  EXPECT_EQ(LeaderBoardLayer::runningWorkers(), 2);
  held.release();
  ASSERT_TRUE(LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds));
  harness->runFor(0.2f);
  // One reply holds 7 rows; 14 would mean that the first panel's result had been added here too.
  EXPECT_EQ(second->getList()->getItems().size(), 7u);
  EXPECT_EQ(second->getOwnRankLabel()->getString(), "77");
  EXPECT_EQ(exits->calls, 1);
}

TEST_F(LeaderboardPanelTest, BackWhileOpenClosesThroughTheOpener) {
  startServer();
  seedPlayers(3);
  useTextTable(server->base());
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  ASSERT_EQ(panel->getList()->getItems().size(), 4u);  // three seeded and the player
  // Closes through the base type and the panel tag, without naming the leaderboard's own class,
  // and the opener must still be told once.
  static_cast<VTExitableLayer*>(scene->getChildByTag(VTExitableLayer::kPanelTag))->onQuit();
  EXPECT_EQ(exits->calls, 1);
  EXPECT_FALSE(panel->getList()->isVisible());
  harness->runFor(VTExitableLayer::kQuitTime + 0.05f);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);
}

}  // namespace
}  // namespace lbtest

namespace lbtest {
namespace {

TEST_F(LeaderboardPanelTest, ALongNameShrinksToStayClearOfTheScore) {
  startServer();
  const std::string wide = "一二三四五六七八九十一二三四五六七八九十";  // 20 characters, the longest allowed
  // A second player with the same wide name takes row 0, so a row and the own line both have to
  // shrink theirs.
  ASSERT_EQ(curl->updateLeaderBoardMsg(at, "corvatine", "wide", wide.c_str(), 1, 99999), 0);
  useTextTable(server->base());
  GameData::shareData()->playerName = wide;
  LeaderBoardLayer* panel = openPanel();
  runUntilShown();
  ASSERT_EQ(panel->getList()->getItems().size(), 2u);
  engine::Node* row = panel->getList()->getItems().at(0);
  engine::Node* name = row->getChildByTag(LeaderBoardLayer::kRowNameTag);
  engine::Node* score = row->getChildByTag(LeaderBoardLayer::kRowScoreTag);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(score, nullptr);
  EXPECT_LT(name->getScale(), 1.0f);
  // The content size is the width before scaling, so it is multiplied by the scale to find the
  // name's right edge: a width of 300 at scale 0.5 from x 100 ends at 250.
  EXPECT_LT(name->getPositionX() + name->getContentSize().width * name->getScale(), score->getPositionX());
  EXPECT_LT(panel->getOwnNameLabel()->getScale(), 1.0f);
}

}  // namespace
}  // namespace lbtest
