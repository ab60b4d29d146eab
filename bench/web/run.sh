#!/usr/bin/env bash
# Size and speed of the browser build, in headless Chromium (software WebGL) through vantrel-web-run:
#   - time from the page's load (navigation start) to the end of its first frame, the splash
#     (RUNS fresh profiles, median and slowest);
#   - bytes of everything the page fetched up to that frame (the module, its script, the page and
#     the splash's files), gzip-compressed as the server sends them, and the module alone;
#   - frames per second of the busy game (bench/web/busy_game.txt: a shot every 6 frames) on the
#     real clock over FRAMES frames.
# It prints one markdown table.
#
#   bench/web/run.sh [build-folder]     (default: build; the page from build-web/page or $VT_WEB_PAGE)
# Environment: RUNS (default 3), FRAMES (default 1200).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
page="${VT_WEB_PAGE:-$root/build-web/page}"
runs="${RUNS:-3}"
frames="${FRAMES:-1200}"
driver="$build/bin/vantrel-web-run"

echo "| measure | run | value | goal |"
echo "|---|---|---|---|"
if [ ! -f "$page/index.html" ]; then
  echo "| browser build | not built (tools/web) | - | - |"
  exit 0
fi
[ -x "$driver" ] || { echo "run.sh: missing $driver (build first)" >&2; exit 1; }

work="$(mktemp -d /tmp/vt-webbench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The value of NAME=... in a run's one-line summary.
field() { tr ' ' '\n' <"$1/done.txt" | sed -n "s/^$2=//p"; }

firsts=()
for i in $(seq 1 "$runs"); do
  out="$work/first-$i"
  "$driver" "$page" --out "$out" --frames 1 --lang en --timeout 120 >"$work/first-$i.log" 2>&1 ||
    { echo "run.sh: the first-frame run failed, see below" >&2; cat "$work/first-$i.log" >&2; exit 1; }
  firsts+=("$(field "$out" first_frame_ms)")
done
sorted=($(printf '%s\n' "${firsts[@]}" | sort -n))
median="${sorted[$(((runs - 1) / 2))]}"
slowest="${sorted[$((runs - 1))]}"

# What came before the first frame: the files requested (ms after the first request) by then.
served="$work/first-1/served.tsv"
first_ms="$(field "$work/first-1" first_frame_ms)"
read -r files raw packed < <(awk -F'\t' -v until="$first_ms" \
  'NR > 1 && $2 == 200 && $5 <= until { n++; raw += $3; packed += $4 } END { printf "%d %d %d\n", n, raw, packed }' "$served")
read -r module_raw module_packed < <(awk -F'\t' 'NR > 1 && $2 == 200 && $1 ~ /\.wasm$/ { raw += $3; packed += $4 }
  END { printf "%d %d\n", raw, packed }' "$served")
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }

"$driver" "$page" --out "$work/busy" --scene game --frames "$frames" --lang en \
  --touches "$root/bench/web/busy_game.txt" --timeout 600 >"$work/busy.log" 2>&1 ||
  { echo "run.sh: the busy-game run failed, see below" >&2; cat "$work/busy.log" >&2; exit 1; }
elapsed="$(field "$work/busy" elapsed_ms)"
fps="$(awk -v n="$frames" -v ms="$elapsed" 'BEGIN { printf "%.1f", (n - 1) * 1000 / ms }')"

echo "| first frame after page load | splash, median of $runs (slowest) | ${median} ms (${slowest} ms) | < 2000 ms |"
echo "| fetched by the first frame, gzip | $files files ($(mb "$raw") unpacked) | $(mb "$packed") | < 5 MB |"
echo "| module (.wasm), gzip | $(mb "$module_raw") unpacked | $(mb "$module_packed") | - |"
echo "| frames per second, busy game | $frames frames, real clock, 800x480 | $fps | 60 |"
