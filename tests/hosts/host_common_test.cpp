// What the desktop and headless hosts share: option parsing, the touch script, screenshot
// naming and frames, and the desktop platform bridge's answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/common/DesktopPlatformBackend.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/Screenshot.h"
#include "hosts/common/TouchScript.h"
#include "platform/PlatformHandler.h"

using hosts::HostOptions;

namespace {

// Checks the pieces the hosts are built from without starting a game: parseHostOptions, the
// screenshot rules, TouchScript with its writers, and DesktopPlatformBackend. Option tests go
// through parse, which turns a list of words into an argument vector and hands back the options or
// an error text. Script tests feed text or a file to TouchScript and then ask it frame by frame
// for events and time steps. The platform test installs a backend in the static PlatformHandler
// and has to take it out again. Files written here are removed by the test that made them.
bool parse(std::vector<const char*> args, HostOptions* out, std::string* error) {
  // Element 0 of an argument vector is the program name, so the options have to start at index 1.
  // args is a copy, which leaves the caller's list as it was.
  args.insert(args.begin(), "host");
  return hosts::parseHostOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(HostOptions, DefaultsWithoutArguments) {
  HostOptions o;
  std::string e;
  ASSERT_TRUE(parse({}, &o, &e));
  // -1 marks that no frame count was given. A negative count on the command line is refused, so
  // the two cannot be confused.
  EXPECT_EQ(o.frames, -1);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.shotEvery, 0);
  EXPECT_FALSE(o.hasClock);
  EXPECT_FALSE(o.help);
  EXPECT_TRUE(o.outDir.empty() && o.scene.empty() && o.lang.empty() && o.dataDir.empty());
}

TEST(HostOptions, EveryOptionIsRead) {
  HostOptions o;
  std::string e;
  // The parser checks that the package folder exists, so this has to be a real one.
  const std::string package = ::testing::TempDir();
  // The parser also opens the input script and refuses one it cannot read, so a valid file must be
  // there before parse runs.
  const std::string touches = ::testing::TempDir() + "every-option-taps.txt";
  {
    std::FILE* f = std::fopen(touches.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1 down 10 10\n2 up 10 10\n", f);
    std::fclose(f);
  }
  // --help takes no value and stands in the middle on purpose of the check: the --fit after it
  // must still be read.
  ASSERT_TRUE(parse({"--frames",  "600",           "--out",     "shots",           "--shot-every", "60",
                     "--scene",   "game",          "--touches", touches.c_str(),   "--lang",       "zh",
                     "--clock",   "1700000000000", "--data",    "/tmp/d",          "--size",       "1280x720",
                     "--package", package.c_str(), "--host",    "isShowWave=true", "--help",       "--fit",
                     "exact"},
                    &o, &e))
      << e;
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.outDir, "shots");
  EXPECT_EQ(o.shotEvery, 60);
  EXPECT_EQ(o.scene, "game");
  EXPECT_EQ(o.touchesFile, touches);
  std::remove(touches.c_str());
  EXPECT_EQ(o.lang, "zh");
  EXPECT_TRUE(o.hasClock);
  // This value needs more than 32 bits, so a narrower number anywhere on the way would change it.
  EXPECT_EQ(o.clockMs, 1700000000000LL);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_EQ(o.packageDir, package);
  // Fatal, because the next lines index the first answer. NAME=VALUE is split at the equals sign
  // into a pair.
  ASSERT_EQ(o.hostAnswers.size(), 1u);
  EXPECT_EQ(o.hostAnswers[0].first, "isShowWave");
  EXPECT_EQ(o.hostAnswers[0].second, "true");
  EXPECT_TRUE(o.help);
  EXPECT_EQ(o.fit, engine::ResolutionPolicy::ExactFit);
}

TEST(HostOptions, TheDesignKeepsItsProportionsUnlessTheFitIsExact) {
  HostOptions o;
  std::string e;
  // 1000x400 is 2.5 to 1 while the default 800x480 is about 1.67 to 1, so the window's shape
  // really differs; the fit stays ShowAll all the same.
  ASSERT_TRUE(parse({"--size", "1000x400"}, &o, &e)) << e;
  EXPECT_EQ(o.fit, engine::ResolutionPolicy::ShowAll);
  ASSERT_TRUE(parse({"--fit", "keep"}, &o, &e)) << e;
  EXPECT_EQ(o.fit, engine::ResolutionPolicy::ShowAll);
  // The same options object goes through all three calls, so a given --fit replaces the value an
  // earlier call left.
  ASSERT_TRUE(parse({"--fit", "exact"}, &o, &e)) << e;
  EXPECT_EQ(o.fit, engine::ResolutionPolicy::ExactFit);
}

// One refused command line and a piece of the message it must produce. Only a piece is compared,
// so the rest of the wording may change.
struct BadCase {
  std::vector<const char*> args;
  const char* messagePart;
};

TEST(HostOptions, BadOptionsAreRefusedWithAMessage) {
  // The values cover the edges of each check. "12abc" begins with a valid number but is refused,
  // so the whole value has to be numeric; "0x480" has a zero width; "800x99999" goes past the
  // upper limit; "Menu" shows that scene names are case sensitive. /dev/zero has no line end, so
  // the reader must stop at its limit by itself.
  const BadCase cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--shot-every", "x"}, "--shot-every"},
      {{"--lang", "fr"}, "zh or en"},
      {{"--clock", "-1"}, "--clock"},
      {{"--clock", "12abc"}, "--clock"},
      {{"--size", "800"}, "WxH"},
      {{"--size", "0x480"}, "WxH"},
      {{"--size", "800x99999"}, "WxH"},
      {{"--host", "noequals"}, "NAME=VALUE"},
      {{"--fit", "stretch"}, "keep or exact"},
      {{"--fit"}, "needs a value"},
      {{"--bogus", "1"}, "unknown option"},
      {{"stray"}, "unexpected argument"},
      // An unknown option is unknown also when nothing follows it.
      {{"--bogus"}, "unknown option"},
      {{"--frames", "5", "--bogus"}, "unknown option"},
      // The package folder must exist and be a folder.
      {{"--package", "/no/such/vantrel-package"}, "no such folder"},
      {{"--package", "/dev/null"}, "no such folder"},
      // Only the scenes the game can start at.
      {{"--scene", "nosuch"}, "--scene: no scene \"nosuch\" (splash, menu, game, tutorial or leaderboard)"},
      {{"--scene", ""}, "no scene"},
      {{"--scene", "Menu"}, "no scene"},
      // An input script must be a file that reads as one.
      {{"--touches", "/tmp"}, "--touches: /tmp is a folder, not an input script"},
      {{"--touches", "/no/such/taps.txt"}, "--touches: cannot read /no/such/taps.txt"},
      {{"--touches", "/dev/zero"}, "--touches: /dev/zero: line 1 is longer than 4096 bytes; not an input script"},
  };
  for (const BadCase& c : cases) {
    // Fresh options and error text for each case, so a message from the case before cannot satisfy
    // this one.
    HostOptions o;
    std::string e;
    EXPECT_FALSE(parse(c.args, &o, &e)) << c.args[0];
    EXPECT_NE(e.find(c.messagePart), std::string::npos) << c.args[0] << ": " << e;
  }
}

TEST(HostOptions, UsageNamesEveryOption) {
  const std::string u = hosts::hostUsage("vantrel-headless");
  for (const char* opt : {"--frames", "--out", "--shot-every", "--scene", "--touches", "--lang", "--clock", "--data",
                          "--size", "--fit", "--package", "--help"}) {
    EXPECT_NE(u.find(opt), std::string::npos) << opt;
  }
}

TEST(Screenshots, NamesAndFrames) {
  // The number is padded to five digits so that names sort in frame order. A longer one, as 123456
  // below, is written in full and not cut.
  EXPECT_EQ(hosts::screenshotPath("out", 7), "out/frame-00007.png");
  // A folder that already ends in a slash does not get a second one.
  EXPECT_EQ(hosts::screenshotPath("out/", 600), "out/frame-00600.png");
  EXPECT_EQ(hosts::screenshotPath("o", 123456), "o/frame-123456.png");
  struct Case {
    int frame, frames, every;
    bool shot;
  };
  // The last frame is shot whatever the interval: 7 of 7 with every 5 counts although 7 is no
  // multiple of 5. Frame 5 of 7 counts as a multiple. An interval of 0 means no shots on the way,
  // so it must not be used as a divisor.
  const Case cases[] = {{600, 600, 0, true}, {599, 600, 0, false}, {60, 600, 60, true}, {61, 600, 60, false},
                        {7, 7, 5, true},     {5, 7, 5, true},      {1, 600, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::isScreenshotFrame(c.frame, c.frames, c.every), c.shot) << c.frame << "/" << c.frames;
  }
}

TEST(TouchScript, ParsesEventsInFrameOrder) {
  hosts::TouchScript s;
  // parse returns the number of lines it refused and keeps the good ones around them. Blank lines
  // and comments count as neither.
  const int bad = s.parse(
      "# a tap, then a drag\n"
      "10 down 400 240\n"
      "\n"
      "12 up 400 240\n"
      "11 move 410.5 250\n"
      "10 move 401 241\n"
      "  # indented comment\n"
      "13 tap 1 2\n"     // unknown kind
      "14 down 1\n"      // too few fields
      "15 down 1 2 3\n"  // too many
      "x down 1 2\n"     // no frame
      "-1 down 1 2\n");  // negative frame
  // The unknown kind, the line with too few fields, the one with too many, the frame x and the
  // negative frame.
  EXPECT_EQ(bad, 5);
  ASSERT_EQ(s.events().size(), 4u);
  const auto f10 = s.eventsForFrame(10);
  ASSERT_EQ(f10.size(), 2u);
  // "10 move" stands after the lines for frames 12 and 11 in the text, yet it is found with frame
  // 10. Within a frame the written order holds, so the down comes before the move.
  EXPECT_EQ(f10[0].kind, hosts::TouchEvent::Kind::Down);
  EXPECT_EQ(f10[1].kind, hosts::TouchEvent::Kind::Move);
  const auto f11 = s.eventsForFrame(11);
  ASSERT_EQ(f11.size(), 1u);
  EXPECT_FLOAT_EQ(f11[0].x, 410.5f);
  EXPECT_EQ(s.eventsForFrame(12)[0].kind, hosts::TouchEvent::Kind::Up);
  EXPECT_TRUE(s.eventsForFrame(13).empty());
}

TEST(TouchScript, ReadsKeysLifecycleScenesAndRecordedTimeSteps) {
  hosts::TouchScript s;
  const int bad = s.parse(
      "0 clock 1700000000123\n"
      "3 back\n"
      "3 background\n"
      "3 foreground\n"
      "4 scene tutorial\n"
      "1 dt 0.0166\n"
      "4 dt 0.1\n"
      "5 scene shop\n"        // no such scene
      "5 back now\n"          // too many fields
      "6 dt -1\n"             // negative step
      "6 dt nan\n"            // not a number
      "7 clock soon\n"        // no clock
      "99999999999 back\n");  // beyond any session
  // The unknown scene, the extra field, the negative step, the step that is not a number, the
  // unreadable clock and the frame number that is too large.
  EXPECT_EQ(bad, 6);
  ASSERT_TRUE(s.hasClock());
  EXPECT_EQ(s.getClockMs(), 1700000000123);
  const auto f3 = s.eventsForFrame(3);
  ASSERT_EQ(f3.size(), 3u);
  EXPECT_EQ(f3[0].kind, hosts::TouchEvent::Kind::Back);
  EXPECT_EQ(f3[1].kind, hosts::TouchEvent::Kind::Background);
  EXPECT_EQ(f3[2].kind, hosts::TouchEvent::Kind::Foreground);
  // Frame 4 has a scene line and a dt line, but only the scene is an event; time steps are kept
  // apart and read through frameTime.
  ASSERT_EQ(s.eventsForFrame(4).size(), 1u);
  EXPECT_EQ(s.eventsForFrame(4)[0].scene, "tutorial");
  EXPECT_FLOAT_EQ(s.frameTime(1, 0.5f), 0.0166f);
  // No step was recorded for frame 2, so the fallback passed in comes back. 0.5 differs from both
  // recorded steps, which shows which of the two was used.
  EXPECT_FLOAT_EQ(s.frameTime(2, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(s.frameTime(4, 0.5f), 0.1f);
  EXPECT_FLOAT_EQ(s.frameTime(1000, 0.5f), 0.5f);
  // Only accepted lines count: the refused ones name frames 5, 6, 7 and 99999999999.
  EXPECT_EQ(s.getLastFrame(), 4);
}

TEST(TouchScript, WhatTheWriterWritesReadsBackTheSame) {
  const std::string path = ::testing::TempDir() + "recorded-session.txt";
  {
    // The writer goes out of scope before the file is read back; there is no explicit close.
    hosts::ScriptWriter w;
    ASSERT_TRUE(w.open(path, 1700000000000));
    using K = hosts::TouchEvent::Kind;
    // Such values need up to nine significant decimal digits to return as the same float; the
    // usual six would lose bits.
    w.event(1, hosts::TouchEvent{0, K::Down, 123.456789f, 0.1f, ""});
    w.frameTime(1, 1.f / 60.f);
    w.event(2, hosts::TouchEvent{0, K::Up, 1e-7f, 479.99f, ""});
    w.event(2, hosts::TouchEvent{0, K::Back, 0, 0, ""});
    w.event(2, hosts::TouchEvent{0, K::Scene, 0, 0, "game"});
    w.frameTime(2, 0.0333333f);
  }
  hosts::TouchScript s;
  ASSERT_TRUE(s.loadFile(path));
  EXPECT_EQ(s.getClockMs(), 1700000000000);
  // Two touches, back and scene. The clock and the two time steps are not events.
  ASSERT_EQ(s.events().size(), 4u);
  // EXPECT_EQ and not EXPECT_FLOAT_EQ, which would let a difference of a few units in the last
  // place pass.
  EXPECT_EQ(s.events()[0].x, 123.456789f);  // exactly the same floats
  EXPECT_EQ(s.events()[1].x, 1e-7f);
  EXPECT_EQ(s.events()[1].y, 479.99f);
  EXPECT_EQ(s.events()[3].scene, "game");
  // The fallback of 0 would show at once if the step were missing from the file.
  EXPECT_EQ(s.frameTime(1, 0), 1.f / 60.f);
  EXPECT_EQ(s.frameTime(2, 0), 0.0333333f);
  std::remove(path.c_str());
}

TEST(TouchScript, MissingFileIsReportedNotFatal) {
  hosts::TouchScript s;
  EXPECT_FALSE(s.loadFile("/nonexistent/touches.txt"));
  EXPECT_TRUE(s.events().empty());
}

// A file that is not a script is refused whole, with a line, before it can take memory: an endless line
// (/dev/zero) is read only up to the line limit; a folder is no script at all.
TEST(TouchScript, AFileOverTheLineLimitOrAFolderIsRefusedWithALine) {
  const std::string path = ::testing::TempDir() + "long-line-taps.txt";
  // The lambda returns nothing, as ASSERT needs, and a failure there ends only the lambda. Binary
  // mode keeps the byte counts exact.
  const auto write = [&path](const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  // "1 down 10 10" is 12 bytes, so the spaces bring the line to exactly the limit; the line end is
  // not counted.
  const std::string longest = "1 down 10 10" + std::string(hosts::TouchScript::kMaxLineBytes - 12, ' ');
  write("2 back\n" + longest + "\n3 up 10 10\n");
  hosts::TouchScript fits;
  EXPECT_TRUE(fits.loadFile(path));
  EXPECT_EQ(fits.events().size(), 3u);

  // One more space makes 4097 bytes. The line would otherwise parse, so only its length can be the
  // reason for the refusal.
  write("2 back\n" + longest + " \n3 up 10 10\n");
  const struct {
    std::string path;
    std::string line;
  } refused[] = {
      {path, "touches: " + path + ": line 2 is longer than 4096 bytes; not an input script"},
      {"/dev/zero", "touches: /dev/zero: line 1 is longer than 4096 bytes; not an input script"},
      {::testing::TempDir(), "touches: " + ::testing::TempDir() + " is a folder, not an input script"},
  };
  for (const auto& c : refused) {
    engine::LogCapture capture;
    capture.setEcho(false);
    hosts::TouchScript s;
    EXPECT_FALSE(s.loadFile(c.path)) << c.path;
    // The valid first line of the long file must not survive either: a refused file leaves no
    // events.
    EXPECT_TRUE(s.events().empty()) << c.path;
    EXPECT_EQ(capture.count(c.line), 1) << c.path;
    std::string why;
    EXPECT_FALSE(hosts::TouchScript::checkFile(c.path, &why));
    // checkFile gives the same reason without logging prefix; loadFile's line is that reason with
    // "touches: " in front.
    EXPECT_EQ("touches: " + why, c.line);
  }
  std::remove(path.c_str());
}

TEST(TouchScript, AFiringScriptTapsEveryKFramesAndReadsBack) {
  const std::string file = ::testing::TempDir() + "firing_taps.txt";
  // A tap every 12 frames within 50: the next one would fall on frame 60 and is left out.
  ASSERT_TRUE(hosts::writeFiringScript(file, 12, 50));
  hosts::TouchScript s;
  ASSERT_TRUE(s.loadFile(file));
  ASSERT_EQ(s.events().size(), 8u);  // taps at 12, 24, 36 and 48, each a down and an up
  for (int frame : {12, 24, 36, 48}) {
    const std::vector<hosts::TouchEvent> down = s.eventsForFrame(frame);
    const std::vector<hosts::TouchEvent> up = s.eventsForFrame(frame + 1);
    ASSERT_EQ(down.size(), 1u) << frame;
    ASSERT_EQ(up.size(), 1u) << frame;
    EXPECT_EQ(down[0].kind, hosts::TouchEvent::Kind::Down);
    EXPECT_EQ(up[0].kind, hosts::TouchEvent::Kind::Up);
    // The finger lifts at the same x, so each pair is a tap and not a drag.
    EXPECT_EQ(down[0].x, up[0].x);
    EXPECT_GE(down[0].x, 0.f);
    EXPECT_LE(down[0].x, 800.f);
    EXPECT_GE(down[0].y, 0.f);
    EXPECT_LE(down[0].y, 480.f);
  }
  EXPECT_NE(s.eventsForFrame(12)[0].x, s.eventsForFrame(24)[0].x);  // it walks across the field
  // A file that cannot be created is reported through the return value.
  EXPECT_FALSE(hosts::writeFiringScript("/nonexistent-dir/taps.txt", 12, 50));
  std::remove(file.c_str());
}

TEST(DesktopPlatform, AnswersFromOptionsAndFallsBackOtherwise) {
  hosts::DesktopPlatformBackend platform;
  platform.setAnswer("isShowWave", "true");
  // Answers are plain text; "no" is understood as false just as "true" is as true.
  platform.setAnswer("isShowShare", "no");
  platform.setAnswer("isShowExchange", "maybe");  // not a boolean: missing
  platform.setAnswer("getPlayerName", "Ada");
  // For a call with an integer argument the key is the method name, a colon and the argument.
  platform.setAnswer("getGameNameByIndex:2", "Second");
  // PlatformHandler keeps a pointer to this local object, so it has to be cleared before the test
  // returns.
  PlatformHandler::setBackend(&platform);
  EXPECT_TRUE(PlatformHandler::isShowWave());
  EXPECT_FALSE(PlatformHandler::isShowShare());
  EXPECT_FALSE(PlatformHandler::isShowExchange());
  // Nothing was set for this one, so it is false. The true that GameHostTest expects comes with a
  // configured host, not with this class alone.
  EXPECT_FALSE(PlatformHandler::isShowLeaderboard());
  EXPECT_STREQ(PlatformHandler::getPlayerName(), "Ada");
  // The fixed fallback when no answer names an id.
  EXPECT_STREQ(PlatformHandler::getMachineId(), "vantrel-110");
  EXPECT_STREQ(PlatformHandler::getGameNameByIndex(2), "Second");
  EXPECT_STREQ(PlatformHandler::getGameNameByIndex(3), "Quelvar");
  EXPECT_FALSE(platform.isExitRequested());
  PlatformHandler::buyItem(3);
  PlatformHandler::exitGame();
  EXPECT_TRUE(platform.isExitRequested());
  // Actions are logged in call order, an integer argument in brackets. The questions asked above
  // leave no entry.
  EXPECT_EQ(platform.getCalls(), (std::vector<std::string>{"buyItem(3)", "exitGame"}));
  PlatformHandler::setBackend(nullptr);
}

}  // namespace
