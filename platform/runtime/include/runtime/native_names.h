// File names as the operating system takes them, for code outside the
// runtime that opens files itself (the script runner, the tools, tests).
// The host keeps names as bytes; on Windows they map to wide names (see
// os/windows_names.h), elsewhere they pass unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The name `name` (the host's bytes) for std::filesystem and file streams.
std::filesystem::path NativePath(const std::string& name);
// The program's arguments as the host's bytes. On Windows they come from
// the wide command line, since the narrow ones lose what the system's code
// page cannot hold.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace host
