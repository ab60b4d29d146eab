/*
 * Serves the two leaderboard routes: an upload is checked, held against the upload limits and
 * handed to the store, and a ranking query is checked, read from the store and written out as JSON
 * by hand. Handlers leave at the first failed step with a plain-text reason, so the store sees
 * only input that passed its checks. Timing runs beside this through thread-local state: the
 * pre-routing handler stamps the start and the logger reads and clears it. Cross-origin headers
 * and preflight routes are added only when origins are configured.
 */
#include "LeaderboardService.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vtlb {
namespace {

constexpr const char* kUpdatePath = "/leaderboard/update";
constexpr const char* kTopPath = "/leaderboard/top";

// A JSON string of clean UTF-8 text (every text here was checked on its way in, or read back by
// jansson): the quote, the backslash and control characters escaped, the rest as it is.
void appendString(std::string* out, const std::string& text) {
  out->push_back('"');
  for (const char c : text) {
    // Unsigned, because where char is signed the bytes of multi-byte UTF-8 characters are negative
    // and would pass the test for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out->append(escaped);
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

void appendPlayer(std::string* out, const RankedPlayer& player, const TopQuery& query, const PlayerIds& ids, bool own) {
  out->append("{\"uid\":");
  appendString(out, player.uid == query.uid ? player.uid : ids.of(query.rid, player.uid));
  out->append(",\"nickname\":");
  if (player.nickname) {
    appendString(out, *player.nickname);
  } else {
    out->append("null");
  }
  out->append(",\"score\":");
  out->append(std::to_string(player.score));
  out->append(",\"info\":\"\",\"avatar\":");
  out->append(std::to_string(player.avatar));
  if (own) {
    out->append(",\"rankIndex\":");
    out->append(std::to_string(player.rank));
  }
  out->push_back('}');
}

void answer(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(reason + "\n", "text/plain; charset=utf-8");
}

// When the current request began, for the log line (request threads handle one request at a time).
thread_local std::chrono::steady_clock::time_point requestStart;
// Cleared after each log line, so a request logged without passing the pre-routing handler shows
// "-" and not a time counted from an earlier request on the same thread.
thread_local bool requestTimed = false;

void logRequest(const httplib::Request& req, const httplib::Response& res) {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  char took[32] = "-";
  if (requestTimed) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - requestStart).count();
    // Microseconds to milliseconds with two decimals: 1234 becomes "1.23ms".
    std::snprintf(took, sizeof took, "%.2fms", static_cast<double>(micros) / 1000.0);
  }
  requestTimed = false;
  // The path without its query: the log carries no player ids. One write of the whole line,
  // without the stream's lock that every request thread would wait on.
  char line[512];
  // snprintf returns the length the whole line needs, so 512 or more means it was cut; such a line
  // goes through fprintf below, which has no fixed size.
  const int length = std::snprintf(line, sizeof line, "%s %s %s %s %d %zuB %s\n", when, req.remote_addr.c_str(),
                                   req.method.c_str(), req.path.c_str(), res.status, res.body.size(), took);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    std::size_t written = 0;
    while (written < static_cast<std::size_t>(length)) {
      const ssize_t n = ::write(STDERR_FILENO, line + written, static_cast<std::size_t>(length) - written);
      // A short write goes on from where it stopped and an interrupted one is tried again; another
      // error drops the rest of the line, since logging must not hold up the request thread.
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) written += static_cast<std::size_t>(n);
    }
  } else {
    std::fprintf(stderr, "%s %s %s %s %d %zuB %s\n", when, req.remote_addr.c_str(), req.method.c_str(),
                 req.path.c_str(), res.status, res.body.size(), took);
  }
}

}  // namespace

std::string rankingJson(const Ranking& ranking, const TopQuery& query, const PlayerIds& ids) {
  std::string out;
  // An estimate to spare reallocations, not a limit: 30 players reserve 128 + 30 * 112 = 3488
  // bytes, and longer names simply grow the string.
  out.reserve(128 + ranking.top.size() * 112);
  out.append("{\"rank\":[");
  for (std::size_t i = 0; i < ranking.top.size(); ++i) {
    if (i) out.push_back(',');
    appendPlayer(&out, ranking.top[i], query, ids, false);
  }
  out.append("],\"myRankInfo\":");
  appendPlayer(&out, ranking.own, query, ids, true);
  out.push_back('}');
  return out;
}

// The handlers keep references into `service`, so it must outlive the server's last request.
void installRoutes(httplib::Server& server, Service& service) {
  ScoreStore& store = service.store;
  const std::set<std::string>& games = service.games;
  const std::set<std::string>& allowedOrigins = service.allowedOrigins;
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = std::chrono::steady_clock::now();
    requestTimed = true;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger(logRequest);

  server.Post(kUpdatePath, [&store, &games, &service](const httplib::Request& req, httplib::Response& res) {
    if (!req.is_multipart_form_data()) return answer(res, 415, "expected multipart/form-data");
    std::multimap<std::string, std::string> parts;
    // A multimap keeps repeated field names, so that checkUploadForm can refuse a field sent
    // twice.
    for (const auto& file : req.files) parts.emplace(file.first, file.second.content);
    ScoreUpload upload;
    std::string reason;
    if (!checkUploadForm(games, parts, &upload, &reason)) return answer(res, 400, reason);
    // Asked after the form check, because it needs an accepted uid, and before the store, so that
    // an upload over the limit costs no store call. A value means refused, and is the number of
    // seconds to wait.
    if (auto wait = service.limits.admit(upload.uid, req.remote_addr, UploadLimits::Clock::now())) {
      res.set_header("Retry-After", std::to_string(*wait));
      return answer(res, 429, "too many uploads; try again in " + std::to_string(*wait) + " s");
    }
    std::string error;
    if (!store.submit(upload, &error)) {
      // The store's own error goes to the log only; the client gets a general text.
      std::fprintf(stderr, "store: %s\n", error.c_str());
      return answer(res, 503, "score store unavailable");
    }
    res.set_content("{\"ok\":true}", "application/json");
  });

  server.Get(kTopPath, [&store, &games, &service](const httplib::Request& req, httplib::Response& res) {
    TopQuery query;
    std::string reason;
    if (!checkTopQuery(games, req.params, &query, &reason)) return answer(res, 400, reason);
    Ranking ranking;
    std::string error;
    if (!store.ranking(query, &ranking, &error)) {
      std::fprintf(stderr, "store: %s\n", error.c_str());
      return answer(res, 503, "score store unavailable");
    }
    res.set_content(rankingJson(ranking, query, service.ids), "application/json");
  });

  // The other method on a known path.
  server.Get(kUpdatePath, [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Allow", "POST");
    answer(res, 405, "use POST");
  });
  server.Post(kTopPath, [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Allow", "GET");
    answer(res, 405, "use GET");
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Keeps a reason that a handler has already written and fills in only bare errors, such as the
    // 404 for an unknown path.
    if (res.body.empty()) answer(res, res.status, res.status == 404 ? "no such path" : "request refused");
  });

  if (allowedOrigins.empty()) return;
  // Every answer, errors included, so that a page may read why it was refused.
  server.set_post_routing_handler([&allowedOrigins](const httplib::Request& req, httplib::Response& res) {
    // Set even when the origin is not allowed, because the answer's headers depend on it: a shared
    // cache must not give one origin's answer to another.
    res.set_header("Vary", "Origin");
    const std::string origin = req.get_header_value("Origin");
    if (allowedOrigins.count(origin)) res.set_header("Access-Control-Allow-Origin", origin);
  });
  for (const char* path : {kUpdatePath, kTopPath}) {
    server.Options(path, [&allowedOrigins](const httplib::Request& req, httplib::Response& res) {
      // The preflight a browser may send before the real request. An origin not in the set still
      // gets the 204 but no permissions, and the browser then holds the real request back. The
      // allowed origin itself is added by the post-routing handler above.
      res.status = 204;
      if (!allowedOrigins.count(req.get_header_value("Origin"))) return;
      res.set_header("Access-Control-Allow-Methods", "GET, POST");
      res.set_header("Access-Control-Allow-Headers", "Content-Type");
      // Seconds: a browser may reuse the permission for up to ten minutes, so a changed origin
      // list can take that long to show.
      res.set_header("Access-Control-Max-Age", "600");
    });
  }
}

}  // namespace vtlb
