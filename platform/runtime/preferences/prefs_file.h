// Internal to the preferences: what the file holds, its text and its leftovers.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "param_container.h"

namespace host::internal {

// The containers of the file, and the entries that cannot be read: those are
// kept aside as they stand and written back, so a hand edit the host does not
// understand costs nothing else and is never lost.
struct PrefsContent {
  std::map<int32_t, ParamContainer> containers;
  // Per plug-in id: unreadable entries by their key text, in file order.
  std::map<int32_t, nlohmann::ordered_json> asideEntries;
  // Plug-ins whose id is not a whole number or whose container is not an object.
  nlohmann::ordered_json asidePlugins = nlohmann::ordered_json::object();
};

// False, with `error` set, when the text is not a preferences file at all.
// `notes` says which entries were kept aside and why.
bool ParsePrefs(const std::string& text, PrefsContent* out, std::string* error,
                std::vector<std::string>* notes);
// The "plugins" object: readable keys in ascending order, then kept-aside
// entries whose key the container does not have.
nlohmann::ordered_json PluginsToJson(const PrefsContent& content);
std::string PrefsText(const PrefsContent& content);

// Removes "<prefsPath>.tmp-<digits>" files whose process is no longer running.
void RemoveDeadTemporaries(const std::string& prefsPath);

}  // namespace host::internal
