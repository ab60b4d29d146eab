// A binary linked like the headless host (the sanitizer defaults, the software GL through EGL, libraries
// pinned as the host pins them) that leaks one block on purpose: the leak checker must still name it.
#include <cstdio>
#include <cstring>

#include "hosts/common/EglOffscreen.h"
#include "hosts/common/LibraryPin.h"

namespace {

void* volatile lastBlock = nullptr;

__attribute__((noinline)) void plantLeak() {
  char* block = new char[4096];
  std::memset(block, 0x5a, 4096);
  lastBlock = block;
  lastBlock = nullptr;
}

}  // namespace

int main() {
  {
    hosts::EglOffscreen gl;
    if (!gl.create(64, 64)) return 1;
    std::printf("planted_leak: drawing on %s\n", gl.getRendererName().c_str());
    hosts::pinLoadedLibraries();
  }
  plantLeak();
  std::printf("planted_leak: one block of 4096 bytes left behind\n");
  return 0;
}
