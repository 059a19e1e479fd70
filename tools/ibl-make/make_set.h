// One set made from one lat-long image.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "source_image.h"

namespace ibl_make {

struct MadeSet {
  bool ok = false;
  std::string problem;                // why it was not made, one line
  std::vector<std::string> warnings;  // made, but worth knowing
};

// The name of the set an image gives: --name, or from the file name.
std::string SetNameFor(const std::string& image, const Options& options);

// Makes the set of `image` (whose header is `info`) in options.into.
MadeSet MakeSet(const std::string& image, const SourceInfo& info, const Options& options);

}  // namespace ibl_make
