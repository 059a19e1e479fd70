// The script language of c4dhost, run by its script runner in a host with no
// plug-ins, so no command can start a program (and programs would only be
// logged). The script works in the scratch folder, and a script that names a
// path with a '/' is not run, so files land nowhere else.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "script_runner.h"

namespace {

// Silences standard output (dumps and echoes) and answers a stream for the
// runner's reports of lines it cannot do: the fuzzer needs neither.
std::FILE* Prepare() {
  const int null = ::open("/dev/null", O_WRONLY);
  FUZZ_CHECK(null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0);
  ::close(null);
  std::FILE* errors = std::fopen("/dev/null", "w");
  FUZZ_CHECK(errors != nullptr);
  return errors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* const errors = Prepare();
  if (std::find(data, data + size, '/') != data + size) return 0;
  host::Options options;
  options.dryRunPrograms = true;
  fuzz::StartQuietHost(options);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  // Relative names land in the scratch folder; the fuzzer's own paths are
  // relative to where it started.
  const int here = ::open(".", O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(here >= 0 && ::chdir(fuzz::ScratchDir().c_str()) == 0);
  const int status = RunScript(in, "fuzz", errors);
  FUZZ_CHECK(::fchdir(here) == 0);
  ::close(here);
  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK(host::ProgramLog().empty());
  host::CloseDocuments();
  fuzz::FinishRun(before);
  return 0;
}
