// Setting up the answers about the system and the program log at the host's start.
#pragma once

namespace host::internal {

void ResetPrograms(bool dryRun);
void ResetSystem(int os, int version);

}  // namespace host::internal
