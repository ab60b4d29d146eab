// The boot both hosts share, on the null renderer: configuration of files, clock and view, the
// launch of the start scene, background and foreground through the application hooks, and the
// mouse-as-one-touch rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "hosts/common/GameHost.h"
#include "platform/PlatformHandler.h"

namespace {

// The process id in the name keeps test runs that go on at the same time apart: "touch" in process
// 42 ends in "vantrel-touch-42". It only builds the path; nothing is created here.
std::string tempDir(const char* name) {
  return std::string(::testing::TempDir()) + "vantrel-" + name + "-" + std::to_string(::getpid());
}

class GameHostTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::testing::Harness::resetEngine(); }
  // The clock and the file paths are process-wide, so what configure() set would carry over into
  // the next test if they were not put back here.
  void TearDown() override {
    engine::testing::Harness::resetEngine();
    engine::Clock::useReal();
    engine::FileUtils::instance()->reset();
  }
};

TEST_F(GameHostTest, ConfigureSetsClockFilesViewAndBridge) {
  hosts::HostOptions o;
  o.hasClock = true;
  o.clockMs = 1700000000000;
  o.dataDir = tempDir("configure");
  // The options are filled in directly, without the command-line parser that refuses a missing
  // package folder, so a path that does not exist can serve to check where the resource root
  // points.
  o.packageDir = "/nonexistent/package";
  o.width = 1280;
  o.height = 720;
  o.hostAnswers = {{"isShowWave", "false"}, {"isShowWallAd", "true"}};
  hosts::GameHost host(o);
  host.configure(/*simulatedClock=*/true);
  EXPECT_TRUE(engine::Clock::isSimulated());
  EXPECT_EQ(engine::Clock::nowMilliseconds(), 1700000000000);
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with". The root may carry more after the folder, such as a closing slash, and still
  // pass.
  EXPECT_EQ(engine::FileUtils::instance()->getResourceRoot().rfind("/nonexistent/package", 0), 0u);
  EXPECT_EQ(engine::FileUtils::instance()->getWritablePath().rfind(o.dataDir, 0), 0u);
  engine::GlView* view = engine::Director::instance()->getGlView();
  // Stops the test here on a null view, since the next lines dereference it.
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
  EXPECT_FALSE(PlatformHandler::isShowExchange());
  // The platform queries above need the backend that configure() installed, so shutdown comes
  // after them; it must leave no backend behind.
  host.shutdown();
  EXPECT_EQ(PlatformHandler::getBackend(), nullptr);
}

TEST_F(GameHostTest, BackgroundStopsTheLoopAndForegroundStartsIt) {
  hosts::HostOptions o;
  o.dataDir = tempDir("lifecycle");
  o.packageDir = "/nonexistent/package";
  hosts::GameHost host(o);
  host.configure(true);
  ASSERT_TRUE(host.launch());
  engine::Director* d = engine::Director::instance();
  d->frame(1.f / 60.f);
  EXPECT_FALSE(d->isLoopStopped());
  host.enterBackground();
  EXPECT_TRUE(host.isInBackground());
  EXPECT_TRUE(d->isLoopStopped());
  host.enterBackground();  // a second notice changes nothing
  // One return to the foreground undoes both notices: the host keeps a state, not a count of how
  // often it was sent to the background.
  host.enterForeground();
  EXPECT_FALSE(host.isInBackground());
  EXPECT_FALSE(d->isLoopStopped());
  host.shutdown();
}

// Records the touches it is offered.
class Recorder : public engine::TargetedTouchDelegate {
 public:
  // One letter per callback in the order of arrival, so a single string comparison checks both
  // which callbacks came and their sequence.
  std::string events;
  bool touchBegan(engine::Touch*) override {
    events += "b";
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
  // The dispatcher is handed the address of a local, so the delegate has to be removed again
  // before the test returns.
  engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(&r, -1000, true);
  using K = hosts::TouchEvent::Kind;
  host.injectTouch(K::Move, 1, 1);  // no touch down: nothing
  host.injectTouch(K::Up, 1, 1);    // nothing
  host.injectTouch(K::Down, 10, 10);
  host.injectTouch(K::Move, 20, 20);
  host.injectTouch(K::Down, 30, 30);  // a second down ends the first touch
  host.injectTouch(K::Up, 30, 30);
  // The first down and move give "bm", the second down gives "e" for the old touch and "b" for the
  // new one, and the last up gives "e". The move and the up sent before any down leave no letter.
  EXPECT_EQ(r.events, "bmebe");
  engine::Director::instance()->getTouchDispatcher()->removeDelegate(&r);
  host.shutdown();
}

}  // namespace
