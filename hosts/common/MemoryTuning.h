#pragma once
// Keeps large buffers (decoded pictures, glyph pages, the driver's texture copies) out of the
// C library's heap, so memory freed after an upload goes back to the system instead of leaving
// holes the heap cannot return. glibc raises its mmap threshold each time such a buffer is freed,
// after which every later picture lands in the heap; fixing the threshold keeps a long run at the
// size of what it really holds. No-op on other C libraries.
namespace hosts {

void keepLargeBuffersOutOfTheHeap();

}  // namespace hosts
