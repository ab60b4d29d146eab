// The headless host's memory stays flat however long it runs: the game scene peaks within a few MB
// after 3000 frames of where it stood after 300; firing every 12 frames (shots, nets, caught
// birds, coins, level-ups), it stays where it stood after 1000 frames, once every sheet of play
// is loaded. And it stays under kBoundKb all the while (the pictures' pixels live in the driver
// only, the game's pictures on two pages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/common/ChildProcess.h"
#include "hosts/common/TouchScript.h"

#ifndef VT_HEADLESS_BIN
#define VT_HEADLESS_BIN "vantrel-headless"
#endif
#ifndef VT_MEMORY_DIR
#define VT_MEMORY_DIR "memory"
#endif

namespace {

constexpr long kAllowedGrowthKb = 6 * 1024;
constexpr long kBoundKb = 150 * 1024;  // peak resident memory of the whole process

// Taps across the field every 12 frames: shots, nets, caught birds and coins all the time.
std::string firingScript(int frames) {
  const std::string file = std::string(VT_MEMORY_DIR) + "-taps.txt";
  EXPECT_TRUE(hosts::writeFiringScript(file, 12, frames)) << file;
  return file;
}

long peakAfter(int frames, const std::string& taps) {
  std::vector<std::string> args = {
      VT_HEADLESS_BIN,
      "--scene",
      "game",
      "--frames",
      std::to_string(frames),
      "--clock",
      "1700000000000",
      "--lang",
      "en",
      "--data",
      std::string(VT_MEMORY_DIR) + "/data-" + std::to_string(frames) + (taps.empty() ? "" : "-taps")};
  if (!taps.empty()) {
    args.push_back("--touches");
    args.push_back(taps);
  }
  hosts::ChildResult r = hosts::runChild(args);
  EXPECT_TRUE(r.started) << VT_HEADLESS_BIN;
  EXPECT_EQ(r.exitCode, 0) << frames << " frames";
  return r.peakResidentKb;
}

TEST(HeadlessMemory, TheGameStaysFlatOverThousandsOfFrames) {
  struct Case {
    bool firing;
    int reference;
  } cases[] = {{false, 300}, {true, 1000}};
  for (const Case& c : cases) {
    const std::string taps = c.firing ? firingScript(3000) : std::string();
    const long early = peakAfter(c.reference, taps);
    const long late = peakAfter(3000, taps);
    ASSERT_GT(early, 0);
    std::printf("%s: peak resident memory %ld KB after %d frames, %ld KB after 3000\n", c.firing ? "firing" : "idle",
                early, c.reference, late);
    EXPECT_LE(late - early, kAllowedGrowthKb)
        << (c.firing ? "firing" : "idle") << ": the headless host grows with the frames it draws";
    EXPECT_LT(std::max(early, late), kBoundKb) << (c.firing ? "firing" : "idle") << ": the game needs too much memory";
  }
}

}  // namespace
