// Small images written on the fly, for the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Writes an RGB image (rows from the top, values 0..1) in the format the
// file's suffix names; 8-bit formats are quantised. Answers success.
bool WriteTestImage(const std::string& path, int width, int height, const std::vector<float>& rgb);

// An image whose content does not matter but whose pixels all differ: red
// rises across, green downwards, blue stays at one half.
bool WriteGradient(const std::string& path, int width, int height);

}  // namespace testing_support
