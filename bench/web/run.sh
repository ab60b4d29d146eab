#!/usr/bin/env bash
# Size and speed of the browser build, in headless Chromium (software WebGL) through vantrel-web-run:
#   - time from the page's load (navigation start) to the end of its first frame, the splash
#     (RUNS fresh profiles, median and slowest);
#   - bytes the first frame needs (the page, its scripts, the module and the first group of package
#     files in files.json, the splash's), compressed as the server sends them (brotli, or gzip where
#     the page has no brotli copy), and the module alone;
#   - frames per second of the busy game (bench/web/busy_game.txt: a shot every 6 frames) on the
#     real clock over FRAMES frames, and of the menu; the machine's load beside them (Chromium draws
#     WebGL on the processor here, so the frame rate follows the load).
#   - the same on a phone: the first frame and its bytes over an emulated phone network
#     (1.6 Mbit/s down, 150 ms round trip; DevTools network emulation) with a cold cache (a fresh
#     profile) and a warm one (a second visit, the build kept by the page's service worker), and
#     the frame rate and the game's own time per frame (the module's work, not the browser's
#     drawing) with the processor slowed 4 times (DevTools CPU throttling), in the menu and the
#     busy game, beside the same figures unthrottled.
# It prints one markdown table, each figure with the machine's load average (1 minute) when it was
# measured.
#
#   bench/web/run.sh [build-folder]     (default: build; the page from build-web/page or $VT_WEB_PAGE)
# Environment: RUNS (default 3), FRAMES (default 1200), PHONE_FRAMES (default 600, the throttled runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
page="${VT_WEB_PAGE:-$root/build-web/page}"
runs="${RUNS:-3}"
frames="${FRAMES:-1200}"
phone_frames="${PHONE_FRAMES:-600}"
phone_net="1600:150"
driver="$build/bin/vantrel-web-run"

echo "| measure | run | value | goal | load |"
echo "|---|---|---|---|---|"
if [ ! -f "$page/index.html" ]; then
  echo "| browser build | not built (tools/web) | - | - | - |"
  exit 0
fi
[ -x "$driver" ] || { echo "run.sh: missing $driver (build first)" >&2; exit 1; }

work="$(mktemp -d /tmp/vt-webbench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The 1-minute load average now.
load() { cut -d' ' -f1 /proc/loadavg; }
# The value of NAME=... in a run's one-line summary.
field() { tr ' ' '\n' <"$1/done.txt" | sed -n "s/^$2=//p"; }

firsts=()
for i in $(seq 1 "$runs"); do
  out="$work/first-$i"
  "$driver" "$page" --out "$out" --frames 1 --lang en --timeout 120 >"$work/first-$i.log" 2>&1 ||
    { echo "run.sh: the first-frame run failed, see below" >&2; cat "$work/first-$i.log" >&2; exit 1; }
  firsts+=("$(field "$out" first_frame_ms)")
done
first_load="$(load)"
sorted=($(printf '%s\n' "${firsts[@]}" | sort -n))
median="${sorted[$(((runs - 1) / 2))]}"
slowest="${sorted[$((runs - 1))]}"

# What the first frame needs: the page, its scripts, the module, files.json and the package files
# of its first group (the splash's); the page fetches the other groups while the splash shows.
served="$work/first-1/served.tsv"
first_files="$work/first-files.txt"
{
  printf '/%s\n' index.html page.js vantrel.js vantrel.wasm files.json
  jq -r '.groups[0].files[] | "/android/" + .' "$page/files.json"
} >"$first_files"
read -r files raw packed < <(awk -F'\t' 'NR == FNR { wanted[$1] = 1; next }
  FNR > 1 && $2 == 200 && ($1 in wanted) && !seen[$1]++ { n++; raw += $3; packed += $4 }
  END { printf "%d %d %d\n", n, raw, packed }' "$first_files" "$served")
read -r module_raw module_packed < <(awk -F'\t' 'NR > 1 && $2 == 200 && $1 ~ /\.wasm$/ { raw += $3; packed += $4 }
  END { printf "%d %d\n", raw, packed }' "$served")
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }

"$driver" "$page" --out "$work/busy" --scene game --frames "$frames" --lang en \
  --touches "$root/bench/web/busy_game.txt" --timeout 600 >"$work/busy.log" 2>&1 ||
  { echo "run.sh: the busy-game run failed, see below" >&2; cat "$work/busy.log" >&2; exit 1; }
fps_of() { awk -v n="${2:-$frames}" -v ms="$(field "$1" elapsed_ms)" 'BEGIN { printf "%.1f", (n - 1) * 1000 / ms }'; }
fps="$(fps_of "$work/busy")"
busy_load="$(load)"
# The menu (ripples, flying birds, no field) on the same clock, for comparison.
"$driver" "$page" --out "$work/menu" --scene menu --frames "$frames" --lang en --timeout 600 >"$work/menu.log" 2>&1 ||
  { echo "run.sh: the menu run failed, see below" >&2; cat "$work/menu.log" >&2; exit 1; }
menu_fps="$(fps_of "$work/menu")"
menu_load="$(load)"

# A phone: the first frame over its network, cold (fresh profiles) and warm (a second visit on one
# profile and port, the build kept by the service worker of a first, unthrottled visit).
run_or_die() {
  local name="$1"
  shift
  "$driver" "$page" --out "$work/$name" "$@" >"$work/$name.log" 2>&1 ||
    { echo "run.sh: the $name run failed, see below" >&2; cat "$work/$name.log" >&2; exit 1; }
}
# Bytes (gzip, as sent) of a run: of the first frame's files (as above), or of every file fetched.
first_bytes_of() {
  awk -F'\t' 'NR == FNR { wanted[$1] = 1; next } FNR > 1 && $2 == 200 && ($1 in wanted) && !seen[$1]++ { packed += $4 }
    END { printf "%d\n", packed }' "$first_files" "$work/$1/served.tsv"
}
bytes_of() { awk -F'\t' 'NR > 1 && $2 == 200 { packed += $4 } END { printf "%d\n", packed }' "$work/$1/served.tsv"; }
median_of() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
colds=()
for i in $(seq 1 "$runs"); do
  run_or_die "phone-cold-$i" --frames 1 --lang en --timeout 300 --network "$phone_net" --query sw=on
  colds+=("$(field "$work/phone-cold-$i" first_frame_ms)")
done
cold="$(median_of "${colds[@]}")"
cold_load="$(load)"
cold_bytes="$(first_bytes_of phone-cold-1)"
port="$((20000 + RANDOM % 20000))"
run_or_die phone-prime --frames 120 --lang en --timeout 300 --data "$work/phone-profile" --port "$port" \
  --query sw=on --wait-offline-copy
warms=()
for i in $(seq 1 "$runs"); do
  run_or_die "phone-warm-$i" --frames 1 --lang en --timeout 300 --data "$work/phone-profile" --port "$port" \
    --network "$phone_net" --query sw=on
  warms+=("$(field "$work/phone-warm-$i" first_frame_ms)")
done
warm="$(median_of "${warms[@]}")"
warm_load="$(load)"
warm_bytes="$(bytes_of phone-warm-1)"
# A phone's processor: 4 times slower than this one.
run_or_die phone-busy --scene game --frames "$phone_frames" --lang en --touches "$root/bench/web/busy_game.txt" \
  --timeout 900 --cpu-throttle 4
phone_busy_load="$(load)"
run_or_die phone-menu --scene menu --frames "$phone_frames" --lang en --timeout 900 --cpu-throttle 4
phone_menu_load="$(load)"

echo "| first frame after page load | splash, median of $runs (slowest) | ${median} ms (${slowest} ms) | < 2000 ms | $first_load |"
echo "| module and splash files, as sent | $files files ($(mb "$raw") unpacked) | $(mb "$packed") | < 5 MB | $first_load |"
echo "| module (.wasm), as sent | $(mb "$module_raw") unpacked | $(mb "$module_packed") | - | $first_load |"
echo "| frames per second, busy game | $frames frames, real clock, 800x480 | $fps | 60 | $busy_load |"
echo "| frames per second, menu | $frames frames, real clock, 800x480 | $menu_fps | 60 | $menu_load |"
echo "| game's own time per frame, busy game | $frames frames, unthrottled | $(field "$work/busy" work_ms) ms | - | $busy_load |"
echo "| game's own time per frame, menu | $frames frames, unthrottled | $(field "$work/menu" work_ms) ms | - | $menu_load |"
echo "| phone: first frame, cold cache | 1.6 Mbit/s, 150 ms RTT, median of $runs | ${cold} ms | < 3000 ms | $cold_load |"
echo "| phone: bytes to the first frame, cold | page, scripts, module, splash files, as sent | $(mb "$cold_bytes") | - | $cold_load |"
echo "| phone: first frame, warm cache | same network, the service worker's copy, median of $runs | ${warm} ms | < 1000 ms | $warm_load |"
echo "| phone: bytes from the network, warm | every file fetched, as sent | $(mb "$warm_bytes") | - | $warm_load |"
echo "| phone: frames per second, busy game | $phone_frames frames, CPU 4x slower | $(fps_of "$work/phone-busy" "$phone_frames") | 60 | $phone_busy_load |"
echo "| phone: game's own time per frame, busy game | CPU 4x slower | $(field "$work/phone-busy" work_ms) ms | < 8 ms | $phone_busy_load |"
echo "| phone: frames per second, menu | $phone_frames frames, CPU 4x slower | $(fps_of "$work/phone-menu" "$phone_frames") | 60 | $phone_menu_load |"
echo "| phone: game's own time per frame, menu | CPU 4x slower | $(field "$work/phone-menu" work_ms) ms | < 8 ms | $phone_menu_load |"
echo "| machine | $(nproc) cores, load average 1, 5, 15 min | $(cut -d' ' -f1-3 /proc/loadavg) | - | $(load) |"
