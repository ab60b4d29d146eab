#!/usr/bin/env bash
# A million players: seeds PLAYERS (1,000,000) scores into a SQLite file and into a Redis (socket
# file only, append-only file synced every second) through the stores' own code, times a player's
# own rank, the top 30 and both on each store (leaderboard_seed, no HTTP, Redis read every time),
# then one server on each store under wrk for rankings of random players (the whole request; on
# Redis once as the server runs by default and once with --top-cache 0).
#
#   bench/leaderboard/million.sh [build-folder]      (default: build)
# Environment: PLAYERS (1000000), RANKINGS (20000 timed per kind), SECONDS_EACH (5), CONNECTIONS (32).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
players="${PLAYERS:-1000000}"
rankings="${RANKINGS:-20000}"
each="${SECONDS_EACH:-5}"
connections="${CONNECTIONS:-32}"
export PLAYERS="$players"
work="$(mktemp -d /tmp/vt-lbmillion-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

serve_and_load() {
  local name="$1"
  shift
  mkfifo "$work/$name.banner"
  "$build/bin/vantrel-leaderboard" --listen 127.0.0.1:0 --threads 16 "$@" >"$work/$name.banner" 2>/dev/null &
  pids+=($!)
  local line port
  read -r line <"$work/$name.banner"
  port="${line##*127.0.0.1:}"
  port="${port%% *}"
  /usr/bin/wrk -t4 -c"$connections" -d"${each}s" --latency -s "$root/bench/leaderboard/ranking.lua" \
    "http://127.0.0.1:$port" | awk -v n="$name" '/Requests\/sec/ { r = $2 } $1 == "50%" { a = $2 } $1 == "99%" { b = $2 }
      END { printf "%s over HTTP (wrk, %s connections): %.0f rankings/s, p50 %s, p99 %s (load %s)\n", n, c, r, a, b, l }' \
    c="$connections" l="$(cut -d' ' -f1 /proc/loadavg)"
}

echo "a million players: $players players, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/leaderboard_seed" --sqlite "$work/scores.sqlite" --players "$players" --rankings "$rankings"
echo "SQLite file: $(du -h "$work/scores.sqlite" | cut -f1) (load $(cut -d' ' -f1 /proc/loadavg))"
serve_and_load SQLite --sqlite "$work/scores.sqlite"

mkfifo "$work/redis.out"
/usr/bin/redis-server --port 0 --unixsocket "$work/redis.sock" --save "" --appendonly yes --appendfsync everysec \
  --dir "$work" >"$work/redis.out" &
pids+=($!)
grep -m1 -q "ready to accept connections" <"$work/redis.out"
"$build/bin/leaderboard_seed" --redis "unix:$work/redis.sock" --players "$players" --rankings "$rankings"
echo "Redis memory: $(/usr/bin/redis-cli -s "$work/redis.sock" info memory | awk -F: '/^used_memory_human/ { print $2 }' | tr -d '\r') (load $(cut -d' ' -f1 /proc/loadavg))"
serve_and_load Redis --redis "unix:$work/redis.sock"
serve_and_load "Redis, every ranking reading its rows (--top-cache 0)" --redis "unix:$work/redis.sock" --top-cache 0
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
