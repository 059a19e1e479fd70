// ibl-make: turns lat-long HDR images into sets of a collection.
#include <cstdio>
#include <string>

#include "options.h"
#include "parallel_driver.h"

int main(int argc, char** argv) {
  ibl_make::Options options;
  std::string why;
  switch (ibl_make::ParseOptions(argc, argv, &options, &why)) {
    case ibl_make::ParseResult::Help:
      std::fputs(ibl_make::kUsage, stdout);
      return 0;
    case ibl_make::ParseResult::Usage:
      std::fprintf(stderr, "ibl-make: %s\n%s", why.c_str(), ibl_make::kUsage);
      return 2;
    case ibl_make::ParseResult::Run:
      break;
  }
  return ibl_make::MakeAll(options);
}
