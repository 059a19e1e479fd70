// ibl-make: turns lat-long HDR images into sets of a collection.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "elvora_version.h"
#include "options.h"
#include "parallel_driver.h"

int main(int argc, char** argv) {
  ibl_make::Options options;
  std::string why;
  // ParseOptions fills `options` for a run and `why` for a bad command line; help and version
  // print on standard output and end with 0 before any set is made.
  switch (ibl_make::ParseOptions(CommandWords(argc, argv), &options, &why)) {
    case ibl_make::ParseResult::Help:
      std::fputs(ibl_make::kUsage, stdout);
      return 0;
    case ibl_make::ParseResult::Version:
      std::puts("ibl-make " ELVORA_VERSION);
      return 0;
    case ibl_make::ParseResult::Usage:
      // A bad command line ends with status 2, its reason on standard error.
      std::fprintf(stderr, "ibl-make: %s (see ibl-make --help)\n", why.c_str());
      return 2;
    case ibl_make::ParseResult::Run:
      break;
  }
  // The run's exit status is whatever MakeAll returns.
  return ibl_make::MakeAll(options);
}
