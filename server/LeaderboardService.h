#pragma once
// The leaderboard's HTTP interface on a cpp-httplib server:
//
//   POST /leaderboard/update   multipart form: rid, uid, value = {"nickname", "avatar", "score"}
//                              -> 200 {"ok":true}
//   GET  /leaderboard/top?rid=R&count=N&uid=U
//                              -> 200 {"rank":[{"uid","nickname","score","info","avatar"}, ...],
//                                      "myRankInfo":{"uid","nickname","score","info","avatar","rankIndex"}}
//
// "rank" is best first; "rankIndex" is the requesting player's rank as shown (1 for the best, 0 when
// the player has no score). The "uid" of a line is the player's opaque id (PlayerIds), except on
// the requesting player's own lines, which carry the uid asked with: nobody reads another
// player's uid off the board. A nickname the player never gave is null. Bad input gets a 4xx with
// a short reason as text; an upload past its limits (UploadLimits) 429 with Retry-After; a store
// failure 503. Every request writes one log line to stderr.
//
// Pages served from another origin (the browser build of the game) may read the answers only when
// the server names their origin: a request whose Origin header is one of `allowedOrigins` gets it
// back in Access-Control-Allow-Origin (every answer then says "Vary: Origin"), and the browser's
// preflight (OPTIONS on either path) is answered for it with the methods and the Content-Type
// header. No origin is allowed unless named.
#include <httplib.h>

#include <set>
#include <string>

#include "PlayerIds.h"
#include "ScoreStore.h"
#include "UploadLimits.h"

namespace vtlb {

// What the routes serve from; it must outlive the server.
struct Service {
  Service(ScoreStore& store, std::string secret, UploadLimitSettings limits)
      : store(store), ids(std::move(secret)), limits(limits) {}
  ScoreStore& store;
  std::set<std::string> games;
  std::set<std::string> allowedOrigins;
  PlayerIds ids;
  UploadLimits limits;
};

// The JSON text of the ranking reply to `query`: other players' uids replaced by their ids.
std::string rankingJson(const Ranking& ranking, const TopQuery& query, const PlayerIds& ids);

// Installs the routes and the request log on `server`.
void installRoutes(httplib::Server& server, Service& service);

}  // namespace vtlb
