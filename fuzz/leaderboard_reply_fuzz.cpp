// The leaderboard client's reply readers, and the download address built from a table layout and a
// player's texts: any bytes from a server (or a table) give lines or a logged refusal, never a fault,
// and the browser build's reader (nlohmann-json, compiled into this target) gives the very lines the
// native build's (jansson) does.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "leaderboard/VTLeaderBoardProtocol.h"

namespace {
bool sameLines(const VTLeaderBoardItemList& a, const VTLeaderBoardItemList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const VTLeaderBoardItemData& x = *a[i];
    const VTLeaderBoardItemData& y = *b[i];
    if (x.uid != y.uid || x.nickname != y.nickname || x.info != y.info || x.avatar != y.avatar ||
        x.rankIndex != y.rankIndex || x.score != y.score)
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  const VTLeaderBoardItemList lines =
      VTLeaderBoardCurlHandler::parseLeaderBoardReply(reinterpret_cast<const char*>(data), size);
  if (lines.empty()) vtfuzz::fail("a reply gave no own line");
  const VTLeaderBoardItemList web = vtleaderboard::readReplyWithNlohmann(reinterpret_cast<const char*>(data), size);
  if (!sameLines(lines, web)) vtfuzz::fail("the browser build's reader read a reply differently");

  // The same bytes as the layout and as the uid of a download address.
  const std::string text = vtfuzz::text(data, size);
  const std::string uid = text.substr(0, text.find('\0'));
  std::string url;
  if (VTLeaderBoardCurlHandler::buildDownloadUrl(text, "corvatine", 30, "uid", &url) &&
      url.size() > VTLeaderBoardCurlHandler::kMaxUrlLength)
    vtfuzz::fail("an address over the limit was accepted");
  if (VTLeaderBoardCurlHandler::buildDownloadUrl("http://127.0.0.1:8080/top?rid=%s&count=%d&uid=%s", "corvatine", 30,
                                                 uid.c_str(), &url) &&
      url.find_first_of(" \"<>\\^`{|}") != std::string::npos)
    vtfuzz::fail("a uid reached the address unescaped");
  return 0;
}
