// Images written for benchmarks.
#pragma once

#include <string>

namespace bench_support {

// An RGB gradient image in the format the suffix names.
bool WriteGradient(const std::string& path, int width, int height);

}  // namespace bench_support
