// Document dumps that do not depend on where the machine keeps its files.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Document;

namespace testing_support {

// The canonical dump of `doc` with each path of `names` (first) written as
// its name (second) in every text, before the dump is laid out, so its line
// breaks do not depend on how long the paths are.
std::string NeutralDump(const Document* doc,
                        const std::vector<std::pair<std::string, std::string>>& names);

}  // namespace testing_support
