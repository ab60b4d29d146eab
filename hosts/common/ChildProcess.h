#pragma once
// Runs another program to its end and reports how it ended and its peak resident memory: what the
// memory-growth test and the renderer benchmark measure the headless host with.
//
//   hosts::ChildResult r = hosts::runChild({"build/bin/vantrel-headless", "--frames", "300"});
//   if (r.exitCode == 0) std::printf("%ld KB\n", r.peakResidentKb);
#include <string>
#include <vector>

namespace hosts {

struct ChildResult {
  bool started = false;     // false when the program could not be run at all
  int exitCode = -1;        // -1 when it did not exit normally (a signal)
  long peakResidentKb = 0;  // the child's highest resident set size in KB
};

// argv[0] is the program path; its output goes where ours goes unless quiet (then to /dev/null).
ChildResult runChild(const std::vector<std::string>& argv, bool quiet = true);

}  // namespace hosts
