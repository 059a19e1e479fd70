#include "run_host.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

HostRun RunHost(const std::string& args) {
  return RunCommand(std::string(C4DHOST) + " " + args);
}

HostRun RunCommand(const std::string& commandLine) {
  // Every host a test starts loads back each document it saves and stops
  // the script when it comes back different.
  ::setenv("C4DHOST_CHECK_SAVES", "1", 1);
  std::string command = commandLine + " 2>&1";
  HostRun r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testing_support
