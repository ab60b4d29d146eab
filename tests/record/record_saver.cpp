// Saves the player record in a loop until it is killed. Every save writes the same counter into
// several fields, so a reader can tell a whole save from a torn one; after each completed save the
// counter is written to stdout as four bytes.
//
// With "first-start" it only creates the record, as the first start of a new install does, and stops
// for good as soon as the first store file is in place, after writing one byte to stdout: a kill then
// lands where the first store has just appeared.
//
//   record_saver <folder> [first-start]
#include <unistd.h>

#include <cstring>

#include <cstdint>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

int main(int argc, char** argv) {
  const bool firstStart = argc == 3 && std::strcmp(argv[2], "first-start") == 0;
  if (argc != 2 && !firstStart) {
    std::fprintf(stderr, "usage: record_saver <folder> [first-start]\n");
    return 2;
  }
  engine::FileUtils::instance()->setWritablePath(argv[1]);
  engine::Settings::instance()->setFolder(argv[1]);
  if (firstStart) {
    engine::Settings::instance()->setAfterSaveHook([](const std::string&) {
      const char stored = 1;
      if (write(STDOUT_FILENO, &stored, 1) != 1) _exit(1);
      for (;;) pause();
    });
    GameData::shareData();
    return 1;  // not reached: the first save stops the program
  }
  GameData* record = GameData::shareData();
  for (int32_t n = record->exp + 1;; ++n) {
    record->exp = n;
    record->totalCatch = n;
    record->powerValue = n;
    record->money = EncryptData(static_cast<unsigned>(n) + 1000u);
    record->catchCount[n % kCatchKinds] = n;
    record->saveNecessaryData();
    if (write(STDOUT_FILENO, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 1;
  }
}
