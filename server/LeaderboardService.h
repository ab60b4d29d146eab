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
// the player has no score). A nickname the player never gave is null. Bad input gets a 4xx with a
// short reason as text; a store failure gets 503. Every request writes one log line to stderr.
//
// Pages served from another origin (the browser build of the game) may read the answers only when
// the server names their origin: a request whose Origin header is one of `allowedOrigins` gets it
// back in Access-Control-Allow-Origin (every answer then says "Vary: Origin"), and the browser's
// preflight (OPTIONS on either path) is answered for it with the methods and the Content-Type
// header. No origin is allowed unless named.
#include <httplib.h>

#include <set>
#include <string>

#include "ScoreStore.h"

namespace vtlb {

// The JSON text of a ranking reply.
std::string rankingJson(const Ranking& ranking);

// Installs the routes and the request log on `server`; `store`, `games` and `allowedOrigins` must
// outlive it.
void installRoutes(httplib::Server& server, ScoreStore& store, const std::set<std::string>& games,
                   const std::set<std::string>& allowedOrigins);

}  // namespace vtlb
