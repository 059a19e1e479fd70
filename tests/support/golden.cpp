/*
 * Compares a text output with its golden file, or rewrites the file when UPDATE_GOLDEN is exactly
 * "1". An empty answer means a pass; a failure message names the first line where the two part and
 * carries the whole actual text.
 */
#include "golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host_fixture.h"
#include "test_paths.h"

namespace testing_support {

std::string CheckGolden(const std::string& name, const std::string& actual) {
  std::string path = std::string(GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  if (!std::filesystem::exists(path))
    return "golden file " + path + " is missing (run with UPDATE_GOLDEN=1)";
  std::string expected = ReadFile(path);
  if (expected == actual) return {};
  // Point at the first differing line.
  size_t line = 1, i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
    line += expected[i++] == '\n';
  return "output differs from " + path + " at line " + std::to_string(line) +
         " (run with UPDATE_GOLDEN=1 to accept it)\n--- actual ---\n" + actual;
}

}  // namespace testing_support
