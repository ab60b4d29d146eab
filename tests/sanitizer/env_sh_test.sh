#!/usr/bin/env bash
# tools/env.sh sourced in a strict shell (set -euo pipefail) from another folder, with none of its
# variables set: it must not stop on an unset variable, and it must set every sanitizer variable, the
# leak suppressions of the repository among them. Usage: env_sh_test.sh REPOSITORY
set -euo pipefail
repo="$1"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS root
cd /
# shellcheck disable=SC1091
source "$repo/tools/env.sh"
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -z "${!name:-}" ]; then
    echo "env.sh left $name unset"
    exit 1
  fi
done
case "$LSAN_OPTIONS" in
  *"suppressions=$repo/tests/lsan.supp"*) ;;
  *) echo "LSAN_OPTIONS does not name $repo/tests/lsan.supp: $LSAN_OPTIONS"; exit 1 ;;
esac
# What the caller set is kept.
LSAN_OPTIONS=verbosity=1 ASAN_OPTIONS=detect_leaks=1 bash -euc 'source "$0/tools/env.sh"; [ "$LSAN_OPTIONS" = verbosity=1 ] && [ "$ASAN_OPTIONS" = detect_leaks=1 ]' "$repo"
echo "env.sh: ASAN_OPTIONS=$ASAN_OPTIONS LSAN_OPTIONS=$LSAN_OPTIONS UBSAN_OPTIONS=$UBSAN_OPTIONS"
