#!/usr/bin/env bash
# Load benchmark of the leaderboard server, on free loopback ports and in a temporary folder:
#
#   1. Redis (socket file only, append-only file synced every second) and its own ceiling:
#      redis-benchmark's ZADD and ZREVRANGE rates on that Redis;
#   2. 1, 2 and 4 server processes on that one Redis, driven by wrk (uploads only, then rankings
#      only, random players; CONNECTIONS to each process, so that a process more serves more
#      clients: a closed loop of too few connections would measure their round trips, not the
#      servers);
#   3. one server on SQLite, the same two runs;
#   4. the slow-client figure: rankings on one process while 256 connections send their heads a
#      line at a time (leaderboard_load --slow-heads).
# Each line: requests per second, the worst p50 / p99 over the wrk runs of that line, the share of
# one core Redis used meanwhile (its own ceiling is near 100 %) and its CPU time per request, the
# cores the server processes and the wrk processes used (a load generator that is not the limit
# leaves cores idle), and the machine's load average when the line was done. The
# machine's load average is printed first: every figure is only as quiet as the machine was.
#
#   bench/leaderboard/run.sh [build-folder]      (default: build; needs the normal build)
# Environment: SECONDS_EACH (5), CONNECTIONS (64 to each process), WRK_THREADS (4 per wrk),
# PLAYERS (10000), THREADS (server request threads, 64 as the server), PROCESSES ("1 2 4"),
# CORES_EACH (2; 0 = no pinning).
#
# Scale-out is what more server processes add when each brings its own cores, as each would on
# its own machine: so each Redis server process is held to CORES_EACH cores of its own (taskset),
# Redis to one, the load generators (wrk, redis-benchmark) to the cores left over, where the
# machine has enough of them. The SQLite server is not held, nor the last Redis line's one
# process (what a single process does with the whole machine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
here="$root/bench/leaderboard"
build="${1:-$root/build}"
server="$build/bin/vantrel-leaderboard"
seed="$build/bin/leaderboard_seed"
load="$build/bin/leaderboard_load"
each="${SECONDS_EACH:-5}"
connections="${CONNECTIONS:-64}"
wrk_threads="${WRK_THREADS:-4}"
players="${PLAYERS:-10000}"
threads="${THREADS:-64}"
processes="${PROCESSES:-1 2 4}"
cores_each="${CORES_EACH:-2}"
export PLAYERS="$players"

# The cores plan: Redis on core 0, server i (1-based) on its own CORES_EACH cores after it, the load
# generators on the rest; no pinning when fewer than 4 cores would be left for them.
most=1
for n in $processes; do [ "$n" -gt "$most" ] && most="$n"; done
cores="$(nproc)"
redis_cpus="" load_cpus=""
if [ "$cores_each" -gt 0 ] && [ $((cores - 1 - most * cores_each)) -ge 4 ]; then
  redis_cpus=0
  load_cpus="$((1 + most * cores_each))-$((cores - 1))"
fi
server_cpus() { if [ -n "$redis_cpus" ]; then echo "$((1 + ($1 - 1) * cores_each))-$(($1 * cores_each))"; fi; }
# pin CPUS: the command prefix that holds a program to CPUS (none for "").
pin() { if [ -n "$1" ]; then echo "/usr/bin/taskset -c $1"; fi; }
for tool in "$server" "$seed" "$load" /usr/bin/wrk /usr/bin/redis-server /usr/bin/redis-benchmark; do
  [ -x "$tool" ] || { echo "run.sh: missing $tool (build first; tools/setup installs wrk and redis)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vt-lbbench-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server with the given store options; appends 127.0.0.1:PORT to $targets.
start_server() {
  local name="$1" cpus="$2"
  shift 2
  mkfifo "$work/$name.banner"
  $(pin "$cpus") "$server" --listen 127.0.0.1:0 --threads "$threads" --upload-limit-uid 0 --upload-limit-address 0 \
    --connections-per-address 100000 "$@" >"$work/$name.banner" 2>"$work/$name.log" &
  pids+=($!)
  server_pids+=($!)
  local line
  read -r line <"$work/$name.banner"
  local port="${line##*127.0.0.1:}"
  targets+=("127.0.0.1:${port%% *}")
}
stop_servers() {
  for pid in "${server_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=()
  targets=()
}
server_pids=()
targets=()

# wrk --latency prints "50%  1.23ms" lines; the value in milliseconds.
wrk_ms() {
  awk -v p="$1" '$1 == p { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 }; printf "%.2f", v }'
}

row() { printf "| %-30s | %-23s | %9s | %8s | %8s | %9s | %10s | %11s | %8s | %5s |\n" "$@"; }
# The machine's load average over the last minute, for the row just measured.
load1() { cut -d' ' -f1 /proc/loadavg; }

# CPU time (clock ticks) the given processes have used so far.
ticks_of() { local t=0 pid; for pid in "$@"; do t=$((t + $(awk '{ print $14 + $15 }' "/proc/$pid/stat"))); done; echo "$t"; }

# CPU time (clock ticks) Redis has used so far.
redis_ticks() { awk '{ print $14 + $15 }' "/proc/$redis_pid/stat"; }

# wrk_row LABEL SCRIPT: one wrk per target at once, CONNECTIONS each.
wrk_row() {
  local label="$1" script="$2" what="$3"
  local total=0 p50=0 p99=0 errors=0
  local each_connections="$connections"
  local wrk_pids=() ticks_before servers_before started
  ticks_before="$(redis_ticks)"
  servers_before="$(ticks_of "${server_pids[@]}")"
  started="$(date +%s.%N)"
  for target in "${targets[@]}"; do
    /usr/bin/time -f "%S %U" -o "$work/wrk-${target##*:}.cpu" $(pin "$load_cpus") /usr/bin/wrk -t"$wrk_threads" -c"$each_connections" \
      -d"${each}s" --latency -s "$here/$script" "http://$target" >"$work/wrk-${target##*:}.txt" &
    wrk_pids+=($!)
  done
  for pid in "${wrk_pids[@]}"; do wait "$pid"; done
  local redis_cpu servers_cpu wrk_cpu elapsed hz
  hz="$(getconf CLK_TCK)"
  elapsed="$(awk -v t0="$started" -v t1="$(date +%s.%N)" 'BEGIN { print t1 - t0 }')"
  local redis_after
  redis_after="$(redis_ticks)"
  redis_cpu="$(awk -v a="$ticks_before" -v b="$redis_after" -v t="$elapsed" -v hz="$hz" \
    'BEGIN { printf "%.0f %%", 100 * (b - a) / hz / t }')"
  servers_cpu="$(awk -v a="$servers_before" -v b="$(ticks_of "${server_pids[@]}")" -v t="$elapsed" -v hz="$hz" \
    'BEGIN { printf "%.1f", (b - a) / hz / t }')"
  wrk_cpu="$(cat "$work"/wrk-*.cpu | awk -v t="$elapsed" '{ s += $1 + $2 } END { printf "%.1f", s / t }')"
  rm -f "$work"/wrk-*.cpu
  for target in "${targets[@]}"; do
    local out="$work/wrk-${target##*:}.txt"
    total=$((total + $(awk '/^Requests\/sec/ { printf "%.0f", $2 }' "$out")))
    errors=$((errors + $(awk '/Non-2xx/ { s += $NF } /Socket errors/ { gsub(",", ""); s += $4 + $6 + $8 + $10 } END { print s + 0 }' "$out")))
    p50="$(printf "%s\n%s\n" "$p50" "$(wrk_ms 50% <"$out")" | sort -g | tail -n1)"
    p99="$(printf "%s\n%s\n" "$p99" "$(wrk_ms 99% <"$out")" | sort -g | tail -n1)"
  done
  local redis_us=""
  [ "$store" = redis ] && redis_us="$(awk -v a="$ticks_before" -v b="$redis_after" -v t="$elapsed" -v hz="$hz" \
    -v r="$total" 'BEGIN { printf "%.1f", 1e6 * (b - a) / hz / t / r }')"
  row "$label" "$what" "$total" "$p50" "$p99" "$([ "$store" = redis ] && echo "$redis_cpu" || echo "")" \
    "$redis_us" "$servers_cpu" "$wrk_cpu" "$(load1)"
  [ "$errors" -eq 0 ] || echo "  ($errors errors or non-200 answers in that run)"
}

# redis-benchmark's requests per second for one command.
redis_rate() {
  $(pin "$load_cpus") /usr/bin/redis-benchmark -s "$work/redis.sock" -c 50 -n "${REDIS_REQUESTS:-300000}" -r "$players" -q "$@" |
    tr '\r' '\n' | awk '/requests per second/ { for (i = 1; i <= NF; i++) if ($i == "requests") v = $(i - 1) } END { printf "%.0f", v }'
}

echo "leaderboard load: $connections connections per process, ${each} s per run, $players players, $threads request threads" \
  "per server, wrk -t$wrk_threads per process; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$redis_cpus" ]; then
  echo "cores: Redis $redis_cpus; Redis server processes $cores_each each ($(for i in $(seq "$most"); do printf '%s ' "$(server_cpus "$i")"; done | sed 's/ $//')); wrk and redis-benchmark $load_cpus; the SQLite server any"
fi
echo

mkfifo "$work/redis.out"
$(pin "$redis_cpus") /usr/bin/redis-server --port 0 --unixsocket "$work/redis.sock" --save "" --appendonly yes --appendfsync everysec \
  --dir "$work" >"$work/redis.out" &
pids+=($!)
redis_pid=$!
grep -m1 -q "ready to accept connections" <"$work/redis.out"
"$seed" --redis "unix:$work/redis.sock" --players "$players" --seed-only >/dev/null
# Redis's CPU time per command of a redis-benchmark run that took ticks $1 to $2.
redis_us_each() {
  awk -v a="$1" -v b="$2" -v hz="$(getconf CLK_TCK)" -v n="${REDIS_REQUESTS:-300000}" 'BEGIN { printf "%.1f", 1e6 * (b - a) / hz / n }'
}
ticks0="$(redis_ticks)"
zadd="$(redis_rate ZADD vantrel:lb:ceiling:scores __rand_int__ player-__rand_int__)"
ticks1="$(redis_ticks)"
load_zadd="$(load1)"
zrevrange="$(redis_rate ZREVRANGE vantrel:lb:corvatine:scores 0 29 WITHSCORES)"
ticks2="$(redis_ticks)"

row "setup" "traffic" "req/s" "p50 ms" "p99 ms" "Redis CPU" "Redis µs" "servers CPU" "wrk CPU" "load"
row "------------------------------" "-----------------------" "---------" "--------" "--------" "---------" \
  "----------" "-----------" "--------" "-----"
row "Redis alone (redis-benchmark)" "ZADD" "$zadd" "" "" "" "$(redis_us_each "$ticks0" "$ticks1")" "" "" "$load_zadd"
row "Redis alone (redis-benchmark)" "ZREVRANGE 0 29" "$zrevrange" "" "" "" "$(redis_us_each "$ticks1" "$ticks2")" "" "" \
  "$(load1)"
store=redis
for n in $processes; do
  for i in $(seq "$n"); do start_server "redis-$n-$i" "$(server_cpus "$i")" --redis "unix:$work/redis.sock"; done
  wrk_row "Redis, $n process$([ "$n" = 1 ] || echo es)" upload.lua "uploads"
  wrk_row "Redis, $n process$([ "$n" = 1 ] || echo es)" ranking.lua "rankings (top 30 + own)"
  stop_servers
done
if [ -n "$redis_cpus" ]; then
  # What one process does with every core the others leave it.
  start_server redis-any "" --redis "unix:$work/redis.sock"
  wrk_row "Redis, 1 process on any core" upload.lua "uploads"
  wrk_row "Redis, 1 process on any core" ranking.lua "rankings (top 30 + own)"
  stop_servers
fi

store=sqlite
"$seed" --sqlite "$work/scores.sqlite" --players "$players" --seed-only >/dev/null
start_server sqlite "" --sqlite "$work/scores.sqlite"
wrk_row "SQLite (WAL, group commits)" upload.lua "uploads"
wrk_row "SQLite (WAL, group commits)" ranking.lua "rankings (top 30 + own)"
line="$("$load" --target "${targets[0]}" --slow-heads 256 --threads 1 --upload-share 0 --seconds "$each" --players "$players")"
row "SQLite, 256 slow heads open" "rankings, 1 connection" "$(awk '{print $6}' <<<"$line")" \
  "$(awk '{print $8}' <<<"$line")" "$(awk '{print $10}' <<<"$line")" "" "" "" "" "$(load1)"
stop_servers
