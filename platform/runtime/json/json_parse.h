// JSON text read from files a person may have edited or made on purpose.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace host {

// Deeper nesting than this does not load: everything that walks a document
// (the reader, the writers, the dumps) goes down one call per level, so the
// depth has to be bounded before any of them runs.
inline constexpr int kMostJsonNesting = 1000;

// The parsed text, or a discarded value with `error` set ("it is not valid
// JSON", "it nests deeper than 1000 levels"). Never throws for bad text, and
// never goes down one call per level itself.
nlohmann::json ParseBounded(const std::string& text, std::string* error);

}  // namespace host
