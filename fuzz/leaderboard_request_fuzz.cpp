// The leaderboard server's request checks: a ranking query text, an upload's JSON value and an
// upload form (the input split at its first two NUL bytes into rid, uid and value). Whatever a
// client sends is accepted within the documented ranges or refused with a reason. The same bytes as
// an --allow-origin setting: an accepted origin could never carry a header or a path. The same bytes
// as the start of a request on a connection: the front's reading of a head stays within its bounds.
#include <map>
#include <set>
#include <string>

#include "HttpFront.h"
#include "LeaderboardRequests.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  const std::set<std::string> games = {"corvatine"};
  const std::string text = vtfuzz::text(data, size);
  std::string reason;

  vtlb::TopQuery query;
  if (vtlb::checkTopQueryText(games, text, &query, &reason) && (query.count < 1 || query.count > 100))
    vtfuzz::fail("a ranking query outside 1..100 rows was accepted");

  vtlb::ScoreUpload upload;
  if (vtlb::checkUploadValue(text, &upload, &reason) &&
      (upload.avatar < 0 || upload.avatar > 13 || upload.score < 0 || upload.score > 2147483647))
    vtfuzz::fail("an upload value out of range was accepted");

  std::multimap<std::string, std::string> parts;
  const std::size_t a = text.find('\0');
  const std::size_t b = a == std::string::npos ? a : text.find('\0', a + 1);
  parts.emplace("rid", text.substr(0, a));
  if (a != std::string::npos) parts.emplace("uid", text.substr(a + 1, b == std::string::npos ? b : b - a - 1));
  if (b != std::string::npos) parts.emplace("value", text.substr(b + 1));
  if (vtlb::checkUploadForm(games, parts, &upload, &reason) && upload.rid != "corvatine")
    vtfuzz::fail("an upload for an unknown game was accepted");

  static const std::string kNeverInAnOrigin(" \t\r\n\0/?#@*", 10);
  if (vtlb::checkOrigin(text, &reason) &&
      text.find_first_of(kNeverInAnOrigin, text.find("://") + 3) != std::string::npos)
    vtfuzz::fail("an origin with a path, a header break or a wildcard was accepted");

  vtlb::FrontLimits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaderLines = 16;
  limits.maxBodyBytes = 1024;
  const vtlb::HeadScan scan = vtlb::scanRequestHead(text, limits);
  if (scan.result == vtlb::HeadScan::Result::Complete &&
      (scan.headBytes > limits.maxHeaderBytes || scan.bodyBytes > limits.maxBodyBytes || scan.headBytes > text.size()))
    vtfuzz::fail("a head or a body over its bound was accepted");
  if (scan.result == vtlb::HeadScan::Result::NeedMore && text.size() > limits.maxHeaderBytes)
    vtfuzz::fail("a head over its bound was waited for");
  return 0;
}
