#!/usr/bin/env bash
# Load benchmark of the leaderboard server. Starts, on free loopback ports and in a temporary
# folder: the server with its SQLite store, a redis-server (socket file only) with one server on
# it, then a second server on the same Redis. Each setup gets 10,000 players, then
#   wrk             rankings only (GET of the top 30 for one player), keep-alive connections
#   leaderboard_load mixed traffic: 20 % score uploads, 80 % rankings for random players
# and one line of the table: requests per second, p50 and p99 latency.
#
#   bench/leaderboard/run.sh [build-folder]      (default: build; needs the normal build)
# Environment: SECONDS_EACH (default 5), CONNECTIONS (default 32), PLAYERS (default 10000).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
server="$build/bin/vantrel-leaderboard"
load="$build/bin/leaderboard_load"
each="${SECONDS_EACH:-5}"
connections="${CONNECTIONS:-32}"
players="${PLAYERS:-10000}"
for tool in "$server" "$load" /usr/bin/wrk /usr/bin/redis-server; do
  [ -x "$tool" ] || { echo "run.sh: missing $tool (build first; tools/setup installs wrk and redis-server)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vt-lbbench-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server with the given store options; sets $port once it listens.
start_server() {
  local name="$1"
  shift
  mkfifo "$work/$name.banner"
  "$server" --listen 127.0.0.1:0 "$@" >"$work/$name.banner" 2>"$work/$name.log" &
  pids+=($!)
  local line
  read -r line <"$work/$name.banner"
  port="${line##*127.0.0.1:}"
  port="${port%% *}"
}

start_redis() {
  mkfifo "$work/redis.out"
  /usr/bin/redis-server --port 0 --unixsocket "$work/redis.sock" --save "" --appendonly yes --appendfsync everysec --dir "$work" \
    >"$work/redis.out" &
  pids+=($!)
  grep -m1 -q "ready to accept connections" <"$work/redis.out"
}

# wrk --latency prints "50%  1.23ms" lines; the value in milliseconds.
wrk_ms() {
  awk -v p="$1" '$1 == p { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 }; printf "%.2f", v }'
}

row() { printf "| %-26s | %-30s | %9s | %8s | %8s |\n" "$@"; }

wrk_row() {
  local label="$1" out rps
  shift
  local total=0 p50=0 p99=0
  for target in "$@"; do
    /usr/bin/wrk -t4 -c"$((connections / $#))" -d"${each}s" --latency \
      "http://$target/leaderboard/top?rid=corvatine&count=30&uid=player-4242" >"$work/wrk-${target##*:}.txt" &
  done
  wait_wrk
  for target in "$@"; do
    out="$work/wrk-${target##*:}.txt"
    rps="$(awk '/^Requests\/sec/ { printf "%.0f", $2 }' "$out")"
    total=$((total + rps))
    p50="$(printf "%s\n%s\n" "$p50" "$(wrk_ms 50% <"$out")" | sort -g | tail -n1)"
    p99="$(printf "%s\n%s\n" "$p99" "$(wrk_ms 99% <"$out")" | sort -g | tail -n1)"
  done
  row "$label" "wrk, rankings only" "$total" "$p50" "$p99"
}
wait_wrk() { while [ -n "$(jobs -r -p | grep -v -x -F -f <(printf "%s\n" "${pids[@]}") || true)" ]; do wait -n || true; done; }

load_row() {
  local label="$1" line
  shift
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  line="$("$load" "${targets[@]}" --threads "$connections" --seconds "$each" --players "$players" --upload-share 20)"
  row "$label" "own client, 20 % uploads" "$(awk '{print $6}' <<<"$line")" "$(awk '{print $8}' <<<"$line")" \
    "$(awk '{print $10}' <<<"$line")"
}

echo "leaderboard load: $connections connections, ${each} s per run, $players players, $(nproc) cores"
echo
row "store" "traffic" "req/s" "p50 ms" "p99 ms"
row "--------------------------" "------------------------------" "---------" "--------" "--------"

start_server sqlite --sqlite "$work/scores.sqlite"
sqlite="127.0.0.1:$port"
"$load" --target "$sqlite" --threads 8 --seconds 0 --players "$players" --seed >/dev/null
wrk_row "SQLite (WAL), 1 process" "$sqlite"
load_row "SQLite (WAL), 1 process" "$sqlite"

start_redis
start_server redis-a --redis "unix:$work/redis.sock"
redis_a="127.0.0.1:$port"
"$load" --target "$redis_a" --threads 8 --seconds 0 --players "$players" --seed >/dev/null
wrk_row "Redis, 1 process" "$redis_a"
load_row "Redis, 1 process" "$redis_a"

start_server redis-b --redis "unix:$work/redis.sock"
redis_b="127.0.0.1:$port"
wrk_row "Redis, 2 processes" "$redis_a" "$redis_b"
load_row "Redis, 2 processes" "$redis_a" "$redis_b"
