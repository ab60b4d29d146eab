// Loads tls_block_library at run time and steers its thread-local block to 16 bytes into a page before
// the first access, then exits for the leak check: the layout under which the sanitizer runtime's
// __tls_get_addr interception mistakes its own chunk header for glibc's block header (see
// tools/sanitizer_defaults.cpp). Usage: tls_block_probe LIBRARY. Prints where the block fell; exits 3 if
// the allocator could not be steered.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The allocator hands out 48-byte requests from 64-byte chunks in address order, each 16 bytes past its
// chunk's start; the blocks stay allocated so the next chunk is the one glibc gets.
constexpr std::uintptr_t kBlockSize = 48;
constexpr std::uintptr_t kChunkSize = 64;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kTarget = 16;
void* kept[4096];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tls_block_probe LIBRARY\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == nullptr) {
    std::fprintf(stderr, "tls_block_probe: %s\n", dlerror());
    return 2;
  }
  auto tlsBlock = reinterpret_cast<long* (*)()>(dlsym(library, "tlsBlock"));
  if (tlsBlock == nullptr) {
    std::fprintf(stderr, "tls_block_probe: no tlsBlock in %s\n", argv[1]);
    return 2;
  }
  std::uintptr_t previous = 0;
  bool steered = false;
  for (void*& slot : kept) {
    slot = std::malloc(kBlockSize);
    auto at = reinterpret_cast<std::uintptr_t>(slot);
    if (previous != 0 && at - previous == kChunkSize && (at + kChunkSize) % kPage == kTarget) {
      steered = true;
      break;
    }
    previous = at;
  }
  auto at = reinterpret_cast<std::uintptr_t>(tlsBlock());
  std::fprintf(stderr, "tls_block_probe: thread-local block at page offset %u\n", unsigned(at % kPage));
  if (!steered || at % kPage != kTarget) {
    std::fprintf(stderr, "tls_block_probe: the block could not be steered to page offset %u\n", unsigned(kTarget));
    return 3;
  }
  return 0;
}
