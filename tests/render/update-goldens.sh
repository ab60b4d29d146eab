#!/usr/bin/env bash
# Renders the golden-image frames again and writes them to tests/render/golden/.
# Usage: tests/render/update-goldens.sh [build-folder]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target render_tests -j"$(nproc)"
VT_UPDATE_GOLDENS=1 "$build/tests/render/render_tests" --gtest_filter='GoldenTest.*'
echo "goldens written to $root/tests/render/golden"
