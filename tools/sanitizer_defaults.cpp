// Runtime defaults of the sanitizer build, linked into every executable and shared library it makes
// (CMakeLists.txt), so a sanitizer binary behaves the same under ctest, tools/soak and by hand.
//
// The runtime reads these first and ASAN_OPTIONS, then LSAN_OPTIONS after them: a flag named in the
// environment wins, the others keep the value given here. Suppressions given in LSAN_OPTIONS add to the
// ones built in.
//
// intercept_tls_get_addr=0: with it on, the runtime guesses the bounds of each dynamic TLS block from
// the 16 bytes before it whenever the block starts 16 bytes into a page, but blocks of libraries loaded
// at run time (the software GL's LLVM) come from the sanitizer's own allocator, whose chunk header sits
// there; the leak checker's tracer then scans a bogus range and dies ("Tracer caught signal 11").
// Where a block falls depends on every allocation before it, so a run failed from some data folders and
// not others (tests/sanitizer reproduces it). Off, the tracer leaves dynamic TLS blocks out of its
// roots; leak checking stays on.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options();
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions();

const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }

// tests/lsan.supp, one "leak:" line each (generated at configure time).
const char* __lsan_default_suppressions() {
  return
#include "lsan_suppressions.inc"
      ;
}

}  // extern "C"
