// Preferences per plug-in id, kept in one JSON file. Every write goes to a
// temporary file that is renamed over the old one, so a crash never leaves a
// torn file; a file that cannot be read is kept aside, never overwritten. A
// symbolic link is written through, and the file keeps its permissions.
#include <ctime>

#include "ground/service_hooks.h"
#include "host_services.h"
#include "os/os.h"
#include "preferences/prefs_file.h"
#include "runtime/preferences_control.h"

namespace host {
namespace {
std::string g_path;
internal::PrefsContent g_store;

// A free name beside `path` for a file that must be kept aside.
std::string AsideName(const std::string& path) {
  char stamp[32];
  const std::tm tm = os::UtcNow();
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".unreadable-" + stamp;
  std::string candidate = base;
  for (int n = 1; os::TypeOf(candidate) != os::EntryType::None; ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// The file a write replaces: the preferences path itself, or, when that is
// a symbolic link, the file the link leads to, so the link stays a link.
std::string WriteTarget() {
  const std::string target = os::LinkTarget(g_path);
  return target.empty() ? g_path : target;
}

// Writes the whole store to the file through a temporary file and a rename.
// The new file keeps the old one's permissions; a file without any write
// permission is a person's way of saying "leave it", so it is not replaced.
bool WriteFile(const internal::PrefsContent& store) {
  if (g_path.empty()) return true;
  const std::string target = WriteTarget();
  const bool exists = os::TypeOf(target) != os::EntryType::None;
  if (exists && !os::CanWrite(target)) {
    ConsolePrint(HostString("Host: the preferences file " + target +
                            " is read-only; it was left as it is."));
    return false;
  }
  std::string text = internal::PrefsText(store);  // before the file is touched
  std::string why;
  if (os::ReplaceFile(target, ".tmp-" + std::to_string(os::ProcessId()), text, /*sync=*/true,
                      exists ? target : std::string(), &why))
    return true;
  ConsolePrint(HostString("Host: the preferences file " + target + " could not be saved: " + why +
                          "; it was left as it was."));
  return false;
}

bool Store(int32_t pluginId, const ParamContainer& prefs, int32_t addFlag) {
  internal::PrefsContent next = g_store;
  ParamContainer& target =
      next.containers.try_emplace(pluginId, ParamContainer(pluginId)).first->second;
  if (addFlag == 1) {
    target.MergeFrom(prefs);
  } else {
    target = prefs;
    target.SetId(pluginId);
  }
  if (!WriteFile(next)) return false;
  g_store = std::move(next);
  return true;
}

// Reads the file into the store. Only a file the host could read and whose
// text is no preferences file is moved aside; whatever cannot be read (a
// folder, a pipe, a device, a file the user may not read) is never moved
// nor written over: the run keeps its preferences in memory.
void Load(const std::string& path) {
  std::string text;
  std::string why;
  if (!os::ReadWholeFile(path, &text, &why)) {
    ConsolePrint(HostString("Host: the preferences file " + path + " cannot be read: " + why +
                            "; it was left as it is and preferences are kept in memory only "
                            "for this run."));
    g_path.clear();
    return;
  }
  std::string error;
  std::vector<std::string> notes;
  internal::PrefsContent loaded;
  if (internal::ParsePrefs(text, &loaded, &error, &notes)) {
    g_store = std::move(loaded);
    for (const std::string& note : notes)
      ConsolePrint(HostString("Host: the preferences file " + path + ": " + note +
                              "; the entry is not used and is kept in the file as it is."));
    return;
  }
  std::string aside = AsideName(path);
  if (os::Rename(path, aside)) {
    ConsolePrint(HostString("Host: the preferences file " + path + " could not be used (" + error +
                            "); it was kept as " + aside +
                            " and the host starts with no stored preferences."));
  } else {
    // It cannot be moved aside: stop writing to it so it is never overwritten.
    ConsolePrint(HostString("Host: the preferences file " + path + " could not be used (" + error +
                            ") nor kept aside as " + aside +
                            "; preferences are kept in memory only for this run."));
    g_path.clear();
  }
}
}  // namespace

void ReloadPreferences(const std::string& path) {
  g_path = path;
  g_store = {};
  if (path.empty()) return;
  internal::RemoveDeadTemporaries(path);
  if (const std::string target = WriteTarget(); target != path)
    internal::RemoveDeadTemporaries(target);
  if (os::TypeOf(path) == os::EntryType::None) return;
  try {
    Load(path);
  } catch (const std::exception&) {  // out of memory: start empty, never write over the file
    g_store = {};
    g_path.clear();
    ConsolePrint(HostString(
        "Host: the preferences file " + path +
        " could not be read into memory; preferences are kept in memory only for this run."));
  }
}

nlohmann::ordered_json PrefsToDump() {
  return internal::PluginsToJson(g_store);
}
}  // namespace host

const ParamContainer* ReadPluginPrefs(int32_t pluginId) {
  auto it = host::g_store.containers.find(pluginId);
  return it == host::g_store.containers.end() ? nullptr : &it->second;
}

bool WritePluginPrefs(int32_t pluginId, const ParamContainer& prefs, int32_t addFlag) {
  if (host::internal::ShouldFail(host::Resource::Prefs)) return false;
  // Nothing may escape to the plug-in: a write that cannot be done answers
  // false and leaves the file and the stored values as they were.
  try {
    return host::Store(pluginId, prefs, addFlag);
  } catch (const std::exception&) {
    return false;
  }
}
