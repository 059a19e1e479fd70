// Golden files: canonical text outputs kept in tests/fixtures/golden.
// Run a test with UPDATE_GOLDEN=1 to write the current output as the new
// golden file, then review the change with git diff.
#pragma once

#include <string>

namespace testing_support {

// Compares `actual` with the golden file `name`; with UPDATE_GOLDEN=1 in the
// environment it writes `actual` there instead. Answers a failure message or "".
std::string CheckGolden(const std::string& name, const std::string& actual);

}  // namespace testing_support
