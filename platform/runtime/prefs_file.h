// Internal to the preferences: the file's text and its leftovers.
#pragma once

#include <string>

namespace host::internal {

// Removes "<prefsPath>.tmp-<digits>" files whose process is no longer running.
void RemoveDeadTemporaries(const std::string& prefsPath);

}  // namespace host::internal
