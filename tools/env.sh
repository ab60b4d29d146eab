# Environment shared by tools/test and tools/play (sourced, not run): `source tools/env.sh`. Safe in a
# shell with `set -u` or `set -e`; it finds the repository from its own place, not from the caller.
vt_env_root="$(CDPATH='' cd -- "$(dirname -- "${BASH_SOURCE[0]:-$0}")/.." && pwd)"
if [ -z "${JAVA_HOME:-}" ] && command -v javac >/dev/null 2>&1; then
  JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
  export JAVA_HOME
fi
# Sanitizer builds carry their runtime defaults in the binary (tools/sanitizer_defaults.cpp, with the
# leak suppressions of tests/lsan.supp); a flag named here or in the caller's variables overrides the
# binary's value for that flag alone.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$vt_env_root/tests/lsan.supp:print_suppressions=0}"
# No sound card on build machines: the mixer opens its dummy driver.
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -e /dev/snd ]; then export SDL_AUDIODRIVER=dummy; fi
unset vt_env_root
