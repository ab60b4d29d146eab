// Saves the player record in a loop until it is killed. Every save writes the same counter into
// several fields, so a reader can tell a whole save from a torn one; after each completed save the
// counter is written to stdout as four bytes.
//
//   record_saver <folder>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_saver <folder>\n");
    return 2;
  }
  engine::FileUtils::instance()->setWritablePath(argv[1]);
  engine::Settings::instance()->setFolder(argv[1]);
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
