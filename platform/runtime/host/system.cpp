// The operating system, the host version, and starting programs.
#include <string>

#include "file_path.h"
#include "ground/service_hooks.h"
#include "host/system_setup.h"
#include "host_services.h"
#include "os/os.h"
#include "runtime/host_control.h"

namespace host {
namespace {
// Until the host starts, what the options say by default.
int32_t g_os = Options{}.os;
int32_t g_version = Options{}.version;
bool g_dryRun = false;
std::vector<ProgramRecord> g_programs;

// A relative argument that begins with '-' would be read as an option.
std::string AsArgument(const std::string& path) {
  // Example: "-x" becomes "./-x"; an empty path or one not starting with '-' passes unchanged.
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

}  // namespace

// Appends libraryName as is to the runtime's folder, opens it and finds `entry`; the library stays
// open whether or not the entry is found, and `error` names the missing entry when only the lookup
// fails.
void* EntryBesideRuntime(const std::string& libraryName, const char* entry, std::string* error) {
  const std::string path = os::RuntimeFolder() + libraryName;
  void* library = os::OpenLibrary(path, error);
  if (!library) return nullptr;
  void* found = os::FindSymbol(library, entry);
  if (!found) *error = path + " has no entry " + entry;
  return found;
}

std::string ProgramFolder() {
  return FilePath(os::ProgramFile()).GetDirectory().Path();
}

// Each StartProgram and OpenWithAssociatedApp call since the last ResetPrograms, successful or
// not.
const std::vector<ProgramRecord>& ProgramLog() {
  return g_programs;
}

namespace internal {
void ResetSystem(int os, int version) {
  g_os = os;
  g_version = version;
}
void ResetPrograms(bool dryRun) {
  g_dryRun = dryRun;
  g_programs.clear();
}
}  // namespace internal
}  // namespace host

int32_t HostOperatingSystem() {
  return host::g_os;
}
int32_t HostVersion() {
  return host::g_version;
}

bool StartProgram(const FilePath& program, const FilePath& argument) {
  bool ok = FileExists(program);
  int64_t pid = 0;
  // argv always holds two entries, the second empty when the argument is.
  const std::vector<std::string> argv = {program.Path(), host::AsArgument(argument.Path())};
  // A dry run only checks that the file exists and records the call; nothing starts and pid stays
  // 0.
  if (ok && !host::g_dryRun) ok = host::os::StartProgram(argv, &pid);
  host::g_programs.push_back({"start", argv[0], argv[1], ok, pid, host::os::CommandLineOf(argv)});
  return ok;
}

bool OpenWithAssociatedApp(const FilePath& file) {
  // Passing either FileExists check is enough.
  bool ok = FileExists(file) || FileExists(file, true);
  int64_t pid = 0;
  if (ok && !host::g_dryRun)
    ok = host::os::OpenWithAssociatedProgram(host::AsArgument(file.Path()), &pid);
  host::g_programs.push_back({"open", "", file.Path(), ok, pid, {}});
  return ok;
}
