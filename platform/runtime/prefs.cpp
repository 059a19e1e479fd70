// Preferences per plug-in id, kept in one JSON file. Every write goes to a
// temporary file that is renamed over the old one, so a crash never leaves a
// torn file; a file that cannot be read is kept aside, never overwritten.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "container_json.h"
#include "dialog_control.h"
#include "host_services.h"
#include "prefs_file.h"
#include "runtime_state.h"

namespace host {
namespace {
// Empty means nothing is written: WriteFile then answers true, and preferences live in memory
// only.
std::string g_path;
// Replaced only after the file write has succeeded, so it always matches what was last saved.
std::map<int32_t, ParamContainer> g_store;

// Any entry that stat succeeds on counts, whether a folder, a link target or anything else.
bool PathExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// A free name beside `path` for a file that must be kept aside.
std::string AsideName(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".unreadable-" + stamp;
  std::string candidate = base;
  // Tries base, then base-1, base-2 and so on, so two failures within the same second keep both
  // files.
  for (int n = 1; PathExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// A single bad id or damaged container makes the whole text unusable. On false, `out` may already
// hold the containers read before it.
bool Parse(const std::string& text, std::map<int32_t, ParamContainer>* out, std::string* error) {
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *error = "it is not valid JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("plugins") || !doc["plugins"].is_object()) {
    *error = "it has no \"plugins\" object";
    return false;
  }
  for (const auto& [idText, container] : doc["plugins"].items()) {
    int32_t id = 0;
    try {
      // stoi throws both when there are no leading digits and when the value is out of int range.
      id = std::stoi(idText);
    } catch (const std::exception&) {
      *error = "plug-in id \"" + idText + "\" is not a number";
      return false;
    }
    ParamContainer c(id);
    std::string why;
    if (!ContainerFromJson(container, &c, &why)) {
      *error = "the container of plug-in " + idText + " is damaged (" + why + ")";
      return false;
    }
    (*out)[id] = c;
  }
  return true;
}

std::string Serialise(const std::map<int32_t, ParamContainer>& store) {
  nlohmann::ordered_json doc;
  doc["format"] = "c4dhost-preferences";
  doc["version"] = 1;
  doc["plugins"] = nlohmann::ordered_json::object();
  for (const auto& [id, c] : store) doc["plugins"][std::to_string(id)] = ContainerToJson(c);
  return doc.dump(2) + "\n";
}

// Writes the whole store to the file through a temporary file and a rename.
bool WriteFile(const std::map<int32_t, ParamContainer>& store) {
  if (g_path.empty()) return true;
  // The process id in the name lets RemoveDeadTemporaries tell a live writer's file from one a
  // killed process left.
  std::string tmp = g_path + ".tmp-" + std::to_string(::getpid());
  std::string text = Serialise(store);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Every step runs even after a failure, so the file is always closed, and ok stays false once
  // any step fails. fsync after fflush puts the bytes on disk before the rename can replace the
  // old file.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), g_path.c_str()) == 0;
  // On any failure the old file is untouched and only the temporary file is removed.
  if (!ok) std::remove(tmp.c_str());
  return ok;
}
}  // namespace

namespace internal {
void ResetPrefs(const std::string& path) {
  g_path = path;
  g_store.clear();
  if (path.empty()) return;
  RemoveDeadTemporaries(path);
  // No file means an empty store; the first write creates the file.
  if (!PathExists(path)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::map<int32_t, ParamContainer> loaded;
  // A stream that failed to open is neither good nor at eof, so it takes the "cannot be read"
  // path. Reading to the end sets eof, and that still counts as success.
  if (in.good() || in.eof()) {
    if (Parse(text.str(), &loaded, &error)) {
      g_store = std::move(loaded);
      return;
    }
  } else {
    error = "it cannot be read";
  }
  // Both unreadable files and text that does not parse end up here.
  std::string aside = AsideName(path);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    ConsolePrint(HostString("Host: the preferences file " + path + " could not be used (" + error +
                            "); it was kept as " + aside + " and the host starts with no stored preferences."));
  } else {
    // It cannot be moved aside: stop writing to it so it is never overwritten.
    ConsolePrint(HostString("Host: the preferences file " + path + " could not be used (" + error +
                            ") nor kept aside as " + aside +
                            "; preferences are kept in memory only for this run."));
    // With no path, later writes succeed in memory and never touch the file.
    g_path.clear();
  }
}
}  // namespace internal
}  // namespace host

namespace host {
// Only the plug-ins, keyed by their id as decimal text, without the format and version fields.
nlohmann::ordered_json PrefsToDump() {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [id, c] : g_store) j[std::to_string(id)] = ContainerToJson(c);
  return j;
}
}  // namespace host

const ParamContainer* ReadPluginPrefs(int32_t pluginId) {
  auto it = host::g_store.find(pluginId);
  return it == host::g_store.end() ? nullptr : &it->second;
}

bool WritePluginPrefs(int32_t pluginId, const ParamContainer& prefs, int32_t addFlag) {
  // An injected fault answers false before anything is copied or written.
  if (host::internal::ShouldFail(host::Kind::Prefs)) return false;
  // Changes go to a copy: a failed write leaves g_store exactly as it was.
  std::map<int32_t, ParamContainer> next = host::g_store;
  ParamContainer& target = next.try_emplace(pluginId, ParamContainer(pluginId)).first->second;
  // Flag 1 merges into the existing container; any other value replaces it whole. SetId keeps the
  // container under pluginId whatever id `prefs` carried.
  if (addFlag == 1) {
    target.MergeFrom(prefs);
  } else {
    target = prefs;
    target.SetId(pluginId);
  }
  if (!host::WriteFile(next)) return false;
  host::g_store = std::move(next);
  return true;
}
