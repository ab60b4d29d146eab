-- wrk: score uploads of random players (PLAYERS in the environment, default 10000), each a
-- multipart form as the game sends it.
local players = tonumber(os.getenv("PLAYERS") or "10000")
local boundary = "vtbench0boundary"
local counter = 0
local function part(name, value)
  return "--" .. boundary .. "\r\nContent-Disposition: form-data; name=\"" .. name .. "\"\r\n\r\n" .. value .. "\r\n"
end
init = function(args)
  math.randomseed(os.time() * 1000 + (tonumber(args[1]) or 0) + math.floor(os.clock() * 1000000))
end
request = function()
  local p = math.random(0, players - 1)
  local value = '{"nickname":"P' .. p .. '","avatar":' .. (p % 14) .. ',"score":' .. math.random(0, 1000000) .. '}'
  local body = part("rid", "corvatine") .. part("uid", "player-" .. p) .. part("value", value) .. "--" .. boundary .. "--\r\n"
  return wrk.format("POST", "/leaderboard/update", {["Content-Type"] = "multipart/form-data; boundary=" .. boundary}, body)
end
