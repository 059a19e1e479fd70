// The calls every room makes into the ground services: an allocation asks
// whether it is to fail and counts what it made, a dialog logs its status
// lines; the host's start resets them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/faults.h"

namespace host::internal {

// True when this allocation of `kind` is to fail (consumes the fault).
bool ShouldFail(Resource kind);
// True while a fault of any kind waits to happen.
bool AnyFaultArmed();
void CountLive(Resource kind, int delta);
// Forgets the faults and the live counts of an earlier run.
void ResetFaults();

void ResetConsole(bool echo);
// Keeps a status line text a dialog showed (the log holds the most recent ones).
void LogStatus(int32_t gadget, const std::string& text);
void ResetBoxes();

}  // namespace host::internal
