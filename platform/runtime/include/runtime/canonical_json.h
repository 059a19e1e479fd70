// The canonical text of a dump: keys in the order the writer gives them,
// numbers as JSON prints them, two-space indentation, and small leaves
// (a vector, a typed parameter value) kept on one line so dumps stay short
// enough to read and to review in a diff.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace host {

std::string CanonicalText(const nlohmann::ordered_json& json);

}  // namespace host
