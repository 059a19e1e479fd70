// The host's control surface for the host program and the tests: start and
// stop, plug-in loading, the registry and the programs started. It brings the
// doors of the rooms too (faults and live counts, the logs of what the host
// showed, documents, dialogs, images, preferences), so code outside the
// runtime needs this one. Plug-ins never include this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/console_log.h"
#include "runtime/dialog_control.h"
#include "runtime/documents.h"
#include "runtime/faults.h"
#include "runtime/image_library.h"
#include "runtime/preferences_control.h"

namespace host {

// The suffix of the plug-in libraries this host loads: a host loads only
// libraries of its own word size, *.cdl64 when 64-bit and *.cdl when 32-bit.
#if UINTPTR_MAX > 0xFFFFFFFFu
#define C4DHOST_PLUGIN_SUFFIX ".cdl64"
#else
#define C4DHOST_PLUGIN_SUFFIX ".cdl"
#endif

struct Options {
  std::vector<std::string> pluginFolders;  // scanned for *.cdl64 (*.cdl) libraries
  std::string prefsFile;                   // empty: preferences live in memory only
  // 1 Windows, 2 macOS, 3 Linux; by default the system the host runs on.
#ifdef _WIN32
  int32_t os = 1;
#else
  int32_t os = 3;
#endif
  int32_t version = 14034;
  bool dryRunPrograms = false;  // log program starts and opened files only
  int32_t threads = 0;          // for plug-ins' parallel work; 0: one per core
  int32_t ioThreads = 0;        // for plug-ins' work that waits on files; 0: 32
  bool echoConsole = true;      // print console lines on standard output
};

// Resets every host service and applies the options (reads the preferences file).
void Start(const Options& options);
const Options& CurrentOptions();
// Loads and starts every plug-in of the option folders; answers how many started.
int LoadPlugins();
// Loads one plug-in library; answers false (and reports it) when it fails.
bool LoadPlugin(const std::string& libraryPath);
// Ends every plug-in, destroys what they registered, and unloads them.
void Shutdown();

// Programs started and files opened, oldest first.
struct ProgramRecord {
  std::string action;  // "start" or "open"
  std::string program;
  std::string argument;
  bool ok;
  int64_t pid = 0;  // the started process, 0 when none was started
  // The one line a Windows program receives (its own quoting of the program
  // and argument); empty on systems that pass an argument vector.
  std::string commandLine;
};
const std::vector<ProgramRecord>& ProgramLog();

// Executes a registered command as its menu entry would; false when unknown.
bool ExecuteCommand(int32_t id);
// Ids of the registered plug-ins, in registration order.
std::vector<int32_t> RegisteredIds();
// The registered commands with the names they registered, in registration order.
struct CommandEntry {
  int32_t id;
  std::string name;
};
std::vector<CommandEntry> RegisteredCommands();

// Opens the library `libraryName` beside the runtime's own and finds `entry`
// in it; null with `error` set when either cannot be had. The library stays
// loaded for the rest of the run.
void* EntryBesideRuntime(const std::string& libraryName, const char* entry, std::string* error);
// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();

}  // namespace host
