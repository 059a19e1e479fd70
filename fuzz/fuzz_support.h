// What every fuzz target shares: a quiet host, a scratch folder of its own,
// and checks that stop the run (a crash libFuzzer reports, or a non-zero
// exit of the seed replay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/host_control.h"

namespace fuzz {

// Starts the host with the console kept off standard output.
void StartQuietHost(host::Options options = {});
// A folder of this process under the system's temporary folder, made on
// first use and removed at exit.
const std::string& ScratchDir();
// Writes the bytes to `path` (folders are made as needed).
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
// Removes everything in the scratch folder.
void EmptyScratchDir();

// The live host objects nobody owns, kind by kind.
struct LiveCounts {
  int64_t count[static_cast<int>(host::Resource::Count)] = {};
  static LiveCounts Now();
};
// Ends one input: stops when an object of some kind is alive that was not
// before, and forgets the console lines (the log would grow run by run, and
// libFuzzer looks for leaks at every input that keeps memory).
void FinishRun(const LiveCounts& before);

[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                  \
  do {                                                    \
    if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__); \
  } while (0)
