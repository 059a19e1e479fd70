// Runs the real host program, as a person would from a shell.
#pragma once

#include <string>

namespace testing_support {

struct HostRun {
  int status;       // exit code, -1 when it did not exit normally
  std::string out;  // standard output and standard error together
};

// `args` are passed through a shell; quote what needs it.
HostRun RunHost(const std::string& args);
// Runs any command line through a shell.
HostRun RunCommand(const std::string& command);

// A folder as the host stores it when a person types it: on Windows a folder
// typed from the root ("/x") gets the current drive, as the system gives it.
std::string StoredFolder(const std::string& typed);

}  // namespace testing_support
