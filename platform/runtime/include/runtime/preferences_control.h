// The preferences file, read again and dumped.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace host {

// Reads the preferences file again as a start does; "" keeps them in memory only.
void ReloadPreferences(const std::string& path);
// Stored preferences of every plug-in.
nlohmann::ordered_json PrefsToDump();

}  // namespace host
