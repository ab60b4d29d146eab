// A process killed at any moment while it saves leaves either the previous save or the new one,
// never a broken one, and never one older than the last save it completed. The test kills the saver
// 200 times; VT_KILL_ROUNDS=1000 (or any number) runs more.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"

extern char** environ;

namespace {

// Starts the saver, waits for `saves` completed saves, kills it; returns the last confirmed counter.
// The kill lands after `spin` steps of busy work following the last confirmation (up to a few
// milliseconds, about one save), so that over the rounds it hits every step of the save that follows: the
// writes, the syncs, the renames.
int32_t runAndKill(const std::string& folder, int saves, int spin) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = RECORD_SAVER_PATH;
  char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  int32_t confirmed = -1;
  if (spawned == 0) {
    for (int i = 0; i < saves; ++i) {
      int32_t n = 0;
      if (read(out[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
      confirmed = n;
    }
    volatile uint32_t work = 0;
    for (int i = 0; i < spin; ++i) work = work * 31u + static_cast<uint32_t>(i);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return confirmed;
}

bool hasBrokenStore(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool broken = false;
  while (dirent* entry = readdir(dir)) {
    if (std::string(entry->d_name).find(".broken") != std::string::npos) broken = true;
  }
  closedir(dir);
  return broken;
}

int killRounds() {
  const char* env = std::getenv("VT_KILL_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 200;
}

}  // namespace

using KillDuringSaveTest = RecordFixture;

TEST_F(KillDuringSaveTest, EveryKillLeavesAWholeSave) {
  int32_t lastConfirmed = 0;
  const int rounds = killRounds();
  int newerThanConfirmed = 0;
  for (int round = 0; round < rounds; ++round) {
    const int32_t confirmed = runAndKill(folder, 1 + (round * 7) % 13, (round * 7919) % 4000000);
    ASSERT_GE(confirmed, 1) << "the saver did not run";
    ASSERT_GT(confirmed, lastConfirmed);
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    ASSERT_FALSE(hasBrokenStore(folder)) << "round " << round;
    ASSERT_EQ(capture.count("Settings:"), 0) << "round " << round << ": the store was not read at once";
    if (r->exp > confirmed) ++newerThanConfirmed;
    // One save's worth of values: all fields carry the same counter.
    EXPECT_GE(r->exp, confirmed) << "round " << round;
    EXPECT_EQ(r->totalCatch, r->exp) << "round " << round;
    EXPECT_EQ(r->powerValue, r->exp) << "round " << round;
    EXPECT_EQ(r->money.getValue(), static_cast<unsigned>(r->exp) + 1000u) << "round " << round;
    EXPECT_EQ(r->catchCount[r->exp % kCatchKinds], r->exp) << "round " << round;
    lastConfirmed = r->exp;
    GameData::purgeSharedData();
  }
  std::printf(
      "kill test: %d kills during saves, every store whole and at least as new as the last completed save "
      "(%d held the save that was cut off)\n",
      rounds, newerThanConfirmed);
}
