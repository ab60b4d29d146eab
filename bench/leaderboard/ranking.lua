-- wrk: rankings (the top 30 and the own line) of random players (PLAYERS in the environment,
-- default 10000).
local players = tonumber(os.getenv("PLAYERS") or "10000")
init = function(args)
  math.randomseed(os.time() * 1000 + math.floor(os.clock() * 1000000))
end
request = function()
  return wrk.format("GET", "/leaderboard/top?rid=corvatine&count=30&uid=player-" .. math.random(0, players - 1))
end
