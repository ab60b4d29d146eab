// The browser build's leaderboard requests in a real page (built with em++ for
// browser_fetch_test.cpp): an upload, then a download, against the server named in the page's
// address (?server=http://127.0.0.1:PORT), then a download from a port where nothing listens. Each
// result is one console line "RESULT ..."; the last line is "DONE".
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "services/VTTextManager.h"

// The page passes both addresses itself and never reads a text table.
VTTextManager* VTTextManager::shareManager() { return nullptr; }
const char* VTTextManager::getStringByName(const char*) const { return nullptr; }

namespace {

void show(const char* what, const std::optional<VTLeaderBoardItemList>& lines) {
  if (!lines) {
    std::printf("RESULT %s none\n", what);
    return;
  }
  std::string text;
  for (const auto& l : *lines)
    text += "[" + l->uid + "|" + l->nickname + "|" + std::to_string(l->avatar) + "|" + std::to_string(l->score) + "|" +
            std::to_string(l->rankIndex) + "]";
  std::printf("RESULT %s %s\n", what, text.c_str());
}

}  // namespace

int main() {
  const std::string base = emscripten_run_script_string("new URLSearchParams(location.search).get('server') || ''");
  const VTLeaderBoardCurlHandler::Addresses at{base + "/leaderboard/update",
                                               base + "/leaderboard/top?rid=%s&count=%d&uid=%s"};
  VTLeaderBoardCurlHandler* curl = VTLeaderBoardCurlHandler::sharedHandler();
  curl->updateLeaderBoardMsg(at, "corvatine", "web-ada", "Ada \xE7\x8E\xA9", 3, 777, [at, curl](int result) {
    std::printf("RESULT upload %d\n", result);
    curl->downloadLeaderBoardMsg(at, "corvatine", 30, "web-ada", [curl](std::optional<VTLeaderBoardItemList> lines) {
      show("download", lines);
      const VTLeaderBoardCurlHandler::Addresses nobody{"http://127.0.0.1:9/u", "http://127.0.0.1:9/t?%s%d%s"};
      curl->downloadLeaderBoardMsg(nobody, "corvatine", 30, "x", [](std::optional<VTLeaderBoardItemList> lines) {
        show("nobody", lines);
        std::printf("DONE\n");
      });
    });
  });
  return 0;
}
