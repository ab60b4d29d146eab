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
#include <filesystem>
#include <string>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "record/GameData.h"

extern char** environ;

namespace {

// Starts the saver on `folder`, with `mode` as its second argument unless null; *out reads its stdout.
// Returns its pid, or -1 when it could not be started.
pid_t startSaver(const std::string& folder, const char* mode, int* out) {
  *out = -1;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string program = RECORD_SAVER_PATH;
  char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(mode), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  *out = fds[0];
  return spawned == 0 ? pid : -1;
}

// Starts the saver, waits for `saves` completed saves, kills it; returns the last confirmed counter.
// The kill lands after `spin` steps of busy work following the last confirmation (up to a few
// milliseconds, about one save), so that over the rounds it hits every step of the save that follows: the
// writes, the syncs, the renames.
int32_t runAndKill(const std::string& folder, int saves, int spin) {
  int out = -1;
  const pid_t pid = startSaver(folder, nullptr, &out);
  int32_t confirmed = -1;
  if (pid > 0) {
    for (int i = 0; i < saves; ++i) {
      int32_t n = 0;
      if (read(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
      confirmed = n;
    }
    volatile uint32_t work = 0;
    for (int i = 0; i < spin; ++i) work = work * 31u + static_cast<uint32_t>(i);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  if (out >= 0) close(out);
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

// A new install killed the moment its first store file appears still has its whole first record.
TEST_F(KillDuringSaveTest, AKillRightAfterTheFirstStoreAppearsLeavesTheWholeNewRecord) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int out = -1;
    const pid_t pid = startSaver(folder, "first-start", &out);
    ASSERT_GT(pid, 0);
    char stored = 0;
    const bool saved = read(out, &stored, 1) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    ASSERT_TRUE(saved) << "the saver did not save";
    engine::LogCapture capture;
    capture.setEcho(false);
    GameData* r = restart();
    EXPECT_EQ(capture.count("GameData:"), 0);
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->money.getValue(), kStartMoney);
    EXPECT_EQ(r->weaponState[0], 1) << "the player can shoot";
    for (int count : r->skillCount) EXPECT_EQ(count, 2);
    GameData::purgeSharedData();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Settings::instance()->reload();
  }
}
