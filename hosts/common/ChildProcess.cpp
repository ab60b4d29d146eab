/*
 * Forks, runs the program in the child and blocks the parent until it ends, then turns the wait
 * status and resource usage into the result.
 */
#include "hosts/common/ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace hosts {

ChildResult runChild(const std::vector<std::string>& argv, bool quiet) {
  ChildResult result;
  if (argv.empty()) return result;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    if (quiet) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  pid_t done = 0;
  // A signal handled in the parent can interrupt the wait, which is then simply repeated.
  do {
    done = ::wait4(pid, &status, 0, &usage);
  } while (done < 0 && errno == EINTR);
  if (done != pid) return result;
  // The child exits with 127 when execv fails, so a program that itself returns 127 also counts as
  // not started.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakResidentKb = usage.ru_maxrss;
  return result;
}

}  // namespace hosts
