// Every image given, made into sets on the host's cores with memory bounded.
#pragma once

#include "options.h"

namespace ibl_make {

// Makes a set of every image `options` names and prints a progress line per
// image; answers the exit code (0 every set made, 1 some failed).
int MakeAll(const Options& options);

}  // namespace ibl_make
