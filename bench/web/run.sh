#!/usr/bin/env bash
# Size and speed of the browser build, in headless Chromium (software WebGL) through vantrel-web-run:
#   - time from the page's load (navigation start) to the end of its first frame, the splash
#     (RUNS fresh profiles, median and slowest);
#   - bytes the first frame needs (the page, its scripts, the module and the first group of package
#     files in files.json, the splash's), gzip-compressed as the server sends them, and the module
#     alone;
#   - frames per second of the busy game (bench/web/busy_game.txt: a shot every 6 frames) on the
#     real clock over FRAMES frames, and of the menu; the machine's load beside them (Chromium draws
#     WebGL on the processor here, so the frame rate follows the load).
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
fps_of() { awk -v n="$frames" -v ms="$(field "$1" elapsed_ms)" 'BEGIN { printf "%.1f", (n - 1) * 1000 / ms }'; }
fps="$(fps_of "$work/busy")"
# The menu (ripples, flying birds, no field) on the same clock, for comparison.
"$driver" "$page" --out "$work/menu" --scene menu --frames "$frames" --lang en --timeout 600 >"$work/menu.log" 2>&1 ||
  { echo "run.sh: the menu run failed, see below" >&2; cat "$work/menu.log" >&2; exit 1; }
menu_fps="$(fps_of "$work/menu")"

echo "| first frame after page load | splash, median of $runs (slowest) | ${median} ms (${slowest} ms) | < 2000 ms |"
echo "| module and splash files, gzip | $files files ($(mb "$raw") unpacked) | $(mb "$packed") | < 5 MB |"
echo "| module (.wasm), gzip | $(mb "$module_raw") unpacked | $(mb "$module_packed") | - |"
echo "| frames per second, busy game | $frames frames, real clock, 800x480 | $fps | 60 |"
echo "| frames per second, menu | $frames frames, real clock, 800x480 | $menu_fps | 60 |"
echo "| machine | $(nproc) cores, load average | $(cut -d' ' -f1-3 /proc/loadavg) | - |"
