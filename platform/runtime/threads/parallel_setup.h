// Setting up the parallel service at the host's start.
#pragma once

#include <cstdint>

namespace host::internal {

// Threads for ParallelFor: for computing work (0: one per core) and for
// work that waits on files (0: the host's default).
void ResetParallel(int32_t threads, int32_t ioThreads);

}  // namespace host::internal
