#include "run_host.h"
#include "test_paths.h"

#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace testing_support {

HostRun RunHost(const std::string& args) {
  return RunCommand(std::string(C4DHOST) + " " + args);
}

HostRun RunCommand(const std::string& commandLine) {
  // Every host a test starts loads back each document it saves and stops
  // the script when it comes back different.
  std::string command = commandLine + " 2>&1";
  HostRun r{-1, {}};
#ifdef _WIN32
  // The command interpreter runs the line; it answers the exit code itself.
  ::_putenv_s("C4DHOST_CHECK_SAVES", "1");
  FILE* p = ::_popen(command.c_str(), "rb");
#else
  ::setenv("C4DHOST_CHECK_SAVES", "1", 1);
  FILE* p = popen(command.c_str(), "r");
#endif
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
#ifdef _WIN32
  r.status = ::_pclose(p);
#else
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return r;
}

std::string StoredFolder(const std::string& typed) {
#ifdef _WIN32
  if (!typed.empty() && (typed[0] == '/' || typed[0] == '\\'))
    return std::filesystem::current_path().root_name().string() + typed;
#endif
  return typed;
}

}  // namespace testing_support
