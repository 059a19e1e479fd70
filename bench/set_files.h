// Set files for the benchmarks, written the way set authors write them.
#pragma once

#include <string>

namespace bench_support {

// About 2 KB: the header, images, a sun, three lights and a Lightsmith card.
std::string TypicalSetFile(const std::string& name);
// Exactly 25000 bytes: a typical file padded with comment lines.
std::string FullSetFile(const std::string& name);

}  // namespace bench_support
