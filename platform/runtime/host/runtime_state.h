// Internal to the runtime: hooks the services use to talk to fault injection,
// live counts and the logs.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/host_control.h"

namespace host::internal {

// True when this allocation of `kind` is to fail (consumes the fault).
bool ShouldFail(Resource kind);
// True while a fault of any kind waits to happen.
bool AnyFaultArmed();
void CountLive(Resource kind, int delta);
// Threads for ParallelFor: for computing work (0: one per core) and for
// work that waits on files (0: the host's default).
void ResetParallel(int32_t threads, int32_t ioThreads);

void ResetConsole(bool echo);
// Keeps a status line text a dialog showed (the log holds the most recent ones).
void LogStatus(int32_t gadget, const std::string& text);
void ResetBoxes();
void ResetPrograms(bool dryRun);
void ResetSystem(int os, int version);
void ResetRegistry();
void ResetFaults();
// Adds a plug-in to the registry (the library being loaded owns it);
// false, reported on the console, when the id is taken.
bool AddRegistryEntry(int32_t id, int32_t pluginType, const std::string& name, int32_t info);

// Loads the preferences file (empty path: memory only).
void ResetPrefs(const std::string& path);

}  // namespace host::internal
