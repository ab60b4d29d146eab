#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, and a quiet scope that keeps the
// parsers' log lines (one per bad input) off stderr while an input runs.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     vtfuzz::Quiet quiet;
//     ... feed data to one reader ...
//     return 0;
//   }
//
// Without libFuzzer (the normal and sanitizer builds) the same target links FuzzReplay.cpp, which runs
// it over the files and folders named on its command line: the seeds and the regression inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vtfuzz {

class Quiet {
 public:
  Quiet() { logs_.setEcho(false); }

 private:
  engine::LogCapture logs_;
};

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken property of the reader: reported like a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

}  // namespace vtfuzz
