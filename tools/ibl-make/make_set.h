// One set made from one lat-long image.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "source_image.h"

namespace ibl_make {

struct MadeSet {
  bool ok = false;
  bool kept = false;                  // a set of its name is there already, and stays
  std::string problem;                // why it was not made, or what went wrong after; one line
  std::vector<std::string> warnings;  // made, but worth knowing
  std::vector<std::string> notes;     // what became of the user's files
  std::string found;                  // what light was found: "sun at u 0.600 v 0.236 ..."
};

// The name of the set an image gives: --name, or from the file name (and
// `group`, the folder it was found in below a folder given), made safe to
// write (SafeSetName).
std::string SetNameFor(const std::string& image, const std::string& group, const Options& options);

// The exposure of the pictures of `image` before --exposure: what
// --same-exposure gives every image of the run. False when it cannot be read.
bool FirstExposure(const std::string& image, double* exposure);

// Makes the set of `image` (whose header is `info`, found in `group` as
// SetNameFor takes it) in options.into.
MadeSet MakeSet(const std::string& image, const std::string& group, const SourceInfo& info,
                const Options& options);

}  // namespace ibl_make
