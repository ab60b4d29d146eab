// The boot both hosts share, on the null renderer: configuration of files, clock and view, the
// launch of the start scene, background and foreground through the application hooks, and the
// mouse-as-one-touch rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "hosts/common/GameHost.h"
#include "hosts/common/MachineId.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

namespace {

// Boots hosts::GameHost on the null renderer and checks what it leaves in the process-wide
// objects: Clock, FileUtils, Director, PlatformHandler and GameData. A test fills HostOptions,
// builds the host, calls configure, launches where it needs a scene, and ends with shutdown. Since
// those objects outlive a host, the fixture resets them around each test. The install id tests add
// a folder on disk, which installMachineId or a configured host fills and readText checks byte for
// byte. Hosts that share a folder run one after another, so the later one finds what the earlier
// one wrote.
std::string tempDir(const char* name) {
  return std::string(::testing::TempDir()) + "vantrel-" + name + "-" + std::to_string(::getpid());
}

class GameHostTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::testing::Harness::resetEngine(); }
  // Takes back what configure put into process-wide state. Without it a simulated clock, a data
  // folder or a loaded record would leak into the next test of the same process.
  void TearDown() override {
    engine::testing::Harness::resetEngine();
    engine::Clock::useReal();
    GameData::purgeSharedData();
    engine::Settings::instance()->reset();
    engine::FileUtils::instance()->reset();
  }
};

TEST_F(GameHostTest, ConfigureSetsClockFilesViewAndBridge) {
  hosts::HostOptions o;
  o.hasClock = true;
  o.clockMs = 1700000000000;
  // tempDir only composes a path and creates nothing. The process id in it keeps test runs that go
  // on side by side apart.
  o.dataDir = tempDir("configure");
  o.packageDir = "/nonexistent/package";
  o.width = 1280;
  o.height = 720;
  o.hostAnswers = {{"isShowWave", "false"}, {"isShowWallAd", "true"}};
  hosts::GameHost host(o);
  host.configure(/*simulatedClock=*/true);
  EXPECT_TRUE(engine::Clock::isSimulated());
  EXPECT_EQ(engine::Clock::nowMilliseconds(), 1700000000000);
  // rfind with position 0 can match only at the very start, so this is a prefix test. Whatever the
  // host appends to the folder is left open.
  EXPECT_EQ(engine::FileUtils::instance()->getResourceRoot().rfind("/nonexistent/package", 0), 0u);
  EXPECT_EQ(engine::FileUtils::instance()->getWritablePath().rfind(o.dataDir, 0), 0u);
  engine::GlView* view = engine::Director::instance()->getGlView();
  // Fatal, because the next lines read through the pointer.
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->getFrameSize().width, 1280.f);
  EXPECT_FLOAT_EQ(view->getFrameSize().height, 720.f);
  // The options win over the desktop defaults; the rest keep the defaults.
  EXPECT_FALSE(PlatformHandler::isShowWave());
  EXPECT_TRUE(PlatformHandler::isShowWallAd());
  EXPECT_TRUE(PlatformHandler::isShowShare());
  EXPECT_TRUE(PlatformHandler::isShowLeaderboard());
  EXPECT_TRUE(PlatformHandler::isShowAboutUs());
  EXPECT_TRUE(PlatformHandler::isShowMoreGame());
  // The one switch among the unanswered ones here whose default is off.
  EXPECT_FALSE(PlatformHandler::isShowExchange());
  host.shutdown();
  // PlatformHandler is static and outlives the host, so shutdown has to leave no bridge behind in
  // it.
  EXPECT_EQ(PlatformHandler::getBackend(), nullptr);
}

TEST_F(GameHostTest, BackgroundStopsTheLoopAndForegroundStartsIt) {
  hosts::HostOptions o;
  o.dataDir = tempDir("lifecycle");
  o.packageDir = "/nonexistent/package";
  hosts::GameHost host(o);
  host.configure(true);
  // The package folder does not exist, so the start scene has to come up without any files from
  // it.
  ASSERT_TRUE(host.launch());
  engine::Director* d = engine::Director::instance();
  d->frame(1.f / 60.f);
  EXPECT_FALSE(d->isLoopStopped());
  host.enterBackground();
  EXPECT_TRUE(host.isInBackground());
  EXPECT_TRUE(d->isLoopStopped());
  host.enterBackground();  // a second notice changes nothing
  // One foreground notice undoes two background notices: the host keeps a state, not a count.
  host.enterForeground();
  EXPECT_FALSE(host.isInBackground());
  EXPECT_FALSE(d->isLoopStopped());
  host.shutdown();
}

// Records the touches it is offered.
class Recorder : public engine::TargetedTouchDelegate {
 public:
  // One letter per callback in order of arrival, so a single string comparison checks both the
  // kinds and their order.
  std::string events;
  bool touchBegan(engine::Touch*) override {
    events += "b";
    // Claims the touch; the test then expects the moves and the end of that touch here too.
    return true;
  }
  void touchMoved(engine::Touch*) override { events += "m"; }
  void touchEnded(engine::Touch*) override { events += "e"; }
  void touchCancelled(engine::Touch*) override { events += "c"; }
};

TEST_F(GameHostTest, MouseIsOneTouch) {
  hosts::HostOptions o;
  o.dataDir = tempDir("touch");
  hosts::GameHost host(o);
  host.configure(true);
  Recorder r;
  // The dispatcher gets the address of a local object, so the delegate has to be removed before
  // the test returns.
  engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(&r, -1000, true);
  using K = hosts::TouchEvent::Kind;
  host.injectTouch(K::Move, 1, 1);  // no touch down: nothing
  host.injectTouch(K::Up, 1, 1);    // nothing
  host.injectTouch(K::Down, 10, 10);
  host.injectTouch(K::Move, 20, 20);
  host.injectTouch(K::Down, 30, 30);  // a second down ends the first touch
  host.injectTouch(K::Up, 30, 30);
  // The leading move and up add nothing. Then down gives b, move gives m, the second down gives e
  // and b, and the last up gives e. A c would mean that the second down cancelled the first touch
  // instead of ending it.
  EXPECT_EQ(r.events, "bmebe");
  engine::Director::instance()->getTouchDispatcher()->removeDelegate(&r);
  host.shutdown();
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, so the comparison fails without stopping the test.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A data folder of its own, empty, removed afterwards.
struct DataFolder {
  explicit DataFolder(const char* name) : path(tempDir(name)) {
    // Clears what an aborted run may have left, since a leftover id file would make the first call
    // read an id and not make one.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  // Runs also when a fatal assertion returns early from the test.
  ~DataFolder() { std::filesystem::remove_all(path); }
  std::string file(const char* name) const { return path + "/" + name; }
  std::string path;
};

TEST_F(GameHostTest, AnInstallIdIsMadeOnceKeptAndDifferentForAnotherDataFolder) {
  DataFolder a("id-a"), b("id-b");
  bool made = false;
  const std::string first = hosts::installMachineId(a.path, &made);
  EXPECT_TRUE(made);
  EXPECT_TRUE(hosts::isMachineId(first)) << first;
  EXPECT_EQ(first.size(), 32u);  // 128 bits in hex
  EXPECT_EQ(readText(a.file(hosts::kMachineIdFile)), first + "\n");
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(hosts::installMachineId(a.path, &made), first);
    // made still holds true from the first call, so installMachineId must write false as well when
    // it finds an id.
    EXPECT_FALSE(made);
  }
  const std::string other = hosts::installMachineId(b.path, &made);
  EXPECT_TRUE(made);
  EXPECT_TRUE(hosts::isMachineId(other));
  EXPECT_NE(other, first);
  // The out-parameter may be left out. Asking again after folder b was used shows that the second
  // id did not disturb the first.
  EXPECT_EQ(hosts::installMachineId(a.path), first);
}

TEST_F(GameHostTest, ADamagedIdFileIsKeptAsideAndReplaced) {
  DataFolder a("id-damaged");
  {
    // The inner block closes the stream, so the text is on disk before installMachineId looks at
    // it.
    std::ofstream out(a.file(hosts::kMachineIdFile));
    out << "not an id";
  }
  engine::LogCapture capture;
  capture.setEcho(false);
  bool made = false;
  const std::string id = hosts::installMachineId(a.path, &made);
  EXPECT_TRUE(made);
  EXPECT_TRUE(hosts::isMachineId(id));
  EXPECT_EQ(readText(a.file("machine-id.broken-1")), "not an id");
  EXPECT_EQ(capture.count("does not hold an install id; it is kept as " + a.file("machine-id.broken-1")), 1);
  // The replacement was written back: a second call reads the same id and does not make another.
  EXPECT_EQ(hosts::installMachineId(a.path), id);
}

// The host answers getMachineId with the install's id (unless an option names one), and the record
// stores it at its first save and keeps what it stored.
TEST_F(GameHostTest, TheBridgeAnswersTheInstallIdAndTheRecordKeepsTheIdItStored) {
  DataFolder a("id-host");
  hosts::HostOptions o;
  o.dataDir = a.path;
  o.packageDir = "/nonexistent/package";
  std::string id;
  {
    // Each host lives in its own block and is gone before the next one starts on the same folder.
    hosts::GameHost host(o);
    host.configure(true);
    EXPECT_TRUE(host.madeMachineId());
    id = PlatformHandler::getMachineId();
    EXPECT_TRUE(hosts::isMachineId(id)) << id;
    EXPECT_EQ(readText(a.file(hosts::kMachineIdFile)), id + "\n");
    // Drops any record already in memory, so shareData builds one while this host is answering.
    GameData::purgeSharedData();
    EXPECT_EQ(GameData::shareData()->machineId, id);
    GameData::purgeSharedData();
    host.shutdown();
  }
  {
    hosts::GameHost again(o);
    again.configure(true);
    EXPECT_FALSE(again.madeMachineId());
    EXPECT_EQ(std::string(PlatformHandler::getMachineId()), id);
    again.shutdown();
  }
  // An id the record stored before (here the old fallback) stays, whatever the host answers now.
  {
    // No host is running here, so the settings are pointed by hand at the folder the next host
    // will use.
    engine::Settings::instance()->setFolder(a.path);
    GameData* r = GameData::shareData();
    r->machineId = "vantrel-110";
    r->saveNecessaryData();
    // Save first, then purge: the record read below has to come from storage, not from this
    // object.
    GameData::purgeSharedData();
    hosts::GameHost host(o);
    host.configure(true);
    // The id file in this folder still holds the first id, so the stored value wins over a
    // different answer.
    EXPECT_EQ(GameData::shareData()->machineId, "vantrel-110");
    GameData::purgeSharedData();
    host.shutdown();
  }
  // --host getMachineId=... wins, and no id file is made for it.
  DataFolder b("id-given");
  o.dataDir = b.path;
  o.hostAnswers = {{"getMachineId", "dev-given"}};
  hosts::GameHost given(o);
  given.configure(true);
  EXPECT_STREQ(PlatformHandler::getMachineId(), "dev-given");
  EXPECT_FALSE(given.madeMachineId());
  // A fresh folder is used for this, because the earlier one already holds an id file.
  EXPECT_FALSE(std::filesystem::exists(b.file(hosts::kMachineIdFile)));
  given.shutdown();
}

}  // namespace
