// A library with a thread-local block of 48 bytes, loaded at run time by tls_block_probe: glibc makes
// its block with malloc on the first access from each thread.
extern "C" {

__attribute__((visibility("default"))) long* tlsBlock();

__thread long block[6] = {1, 2, 3, 4, 5, 6};

long* tlsBlock() { return block; }

}  // extern "C"
