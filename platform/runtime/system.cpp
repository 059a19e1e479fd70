// The operating system, the host version, and starting programs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "file_path.h"
#include "host_services.h"
#include "runtime_state.h"

extern char** environ;

namespace host {
namespace {
int32_t g_os = kOsLinux;
int32_t g_version = 14034;
bool g_dryRun = false;
std::vector<ProgramRecord> g_programs;

// Starts `argv[0]` without a shell and without waiting for it; answers whether it started.
bool Spawn(const std::vector<std::string>& args, int* startedPid = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The program runs on its own; a waiting thread collects its exit so it
  // never lingers as a zombie while the host runs.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (startedPid) *startedPid = pid;
  return true;
}

// A relative argument that begins with '-' would be read as an option.
std::string AsArgument(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// The first folder of PATH that holds an executable `name`, or empty.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t colon = rest.find(':', start);
    std::string dir =
        rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}
}  // namespace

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
  int pid = 0;
  const std::string arg = host::AsArgument(argument.Path());
  if (ok && !host::g_dryRun) ok = host::Spawn({program.Path(), arg}, &pid);
  host::g_programs.push_back({"start", program.Path(), arg, ok, pid});
  return ok;
}

bool OpenWithAssociatedApp(const FilePath& file) {
  bool ok = FileExists(file) || FileExists(file, true);
  int pid = 0;
  if (ok && !host::g_dryRun) {
    std::string opener = host::FindOnPath("xdg-open");
    ok = !opener.empty() && host::Spawn({opener, host::AsArgument(file.Path())}, &pid);
  }
  host::g_programs.push_back({"open", "", file.Path(), ok, pid});
  return ok;
}
