// The plug-in registry and the library loader.
#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "c4d_main.h"
#include "ground/service_hooks.h"
#include "host/system_setup.h"
#include "host_memory.h"
#include "host_services.h"
#include "os/os.h"
#include "plugin_registry.h"
#include "runtime/host_control.h"
#include "scene.h"
#include "scene/node_types.h"
#include "threads/parallel_setup.h"

// An entry stays in g_plugins until Shutdown, unless RegisterEntry refuses it; either way Destroy
// releases its command and icon.
struct RegisteredPlugin {
  int32_t id = 0;
  int32_t type = 0;
  std::string name;
  std::string help;
  int32_t info = 0;
  BaseBitmap* icon = nullptr;      // the host's copy
  CommandData* command = nullptr;  // owned by the host
  int owner = -1;                  // index of the library that registered it, -1: none
};

namespace host {
namespace {

struct Library {
  std::string path;
  std::string folder;
  void* handle = nullptr;
  using Entry = int32_t (*)(int32_t, void*, void*, void*);
  Entry entry = nullptr;
  std::unique_ptr<HostPluginHandle> info;
};

std::vector<std::unique_ptr<RegisteredPlugin>> g_plugins;
std::vector<Library> g_libraries;
int g_loading = -1;  // the library being started, owner of what registers now
Options g_options;

// Deletes the command and frees the icon; the icon's live count, taken off when
// RegisterCommandPlugin copied it, is put back first so it balances when the bitmap is freed.
void Destroy(RegisteredPlugin& p) {
  HostDelete(p.command);
  if (p.icon) internal::CountLive(Resource::Bitmap, +1);  // owned by the registry until now
  BaseBitmap::Free(p.icon);
}

void Report(const std::string& text) {
  ConsolePrint(HostString("Host: " + text));
}

void UnloadLibrary(Library& lib) {
  os::CloseLibrary(lib.handle);
  lib.handle = nullptr;
}

constexpr std::string_view kSuffix = C4DHOST_PLUGIN_SUFFIX;

// The plug-in files of `folder` and of its folders up to three levels
// down; folders reached through links are not entered.
void FindPluginFiles(const std::string& folder, int depth, std::vector<std::string>* found) {
  std::vector<os::FolderEntry> entries;
  if (!os::ListFolder(folder, &entries)) return;
  const std::string prefix = os::IsSeparator(folder.back()) ? folder : folder + "/";
  for (const os::FolderEntry& e : entries) {
    const std::string path = prefix + e.name;
    if (e.folder) {
      // `depth` is 0 for the folder LoadPlugins passes in, so the search stops at folders three
      // levels below it.
      if (!e.link && depth < 3) FindPluginFiles(path, depth + 1, found);
    } else if (e.name.size() > kSuffix.size() && e.name.ends_with(kSuffix) &&
               os::TypeOf(path) == os::EntryType::File) {
      // A file counts only when its name is longer than the suffix, ends with it, and the path is
      // a regular file; a file named just the suffix is skipped.
      found->push_back(path);
    }
  }
}

}  // namespace

// Ids are unique across all plug-in types: the first entry keeps an id, and a later one is
// reported and destroyed, its command deleted with it. Outside LoadPlugin g_loading is -1, so such
// an entry gets no owner.
bool RegisterEntry(std::unique_ptr<RegisteredPlugin> entry) {
  for (const auto& p : g_plugins) {
    if (p->id == entry->id) {
      Report("plug-in id " + std::to_string(entry->id) + " (" + entry->name +
             ") is already taken by " + p->name);
      Destroy(*entry);
      return false;
    }
  }
  entry->owner = g_loading;
  g_plugins.push_back(std::move(entry));
  return true;
}

namespace {
// A node type's entry (the library being loaded owns it); false, reported on
// the console, when the id is taken.
bool AddRegistryEntry(int32_t id, int32_t pluginType, const std::string& name, int32_t info) {
  auto entry = std::make_unique<RegisteredPlugin>();
  entry->id = id;
  entry->type = pluginType;
  entry->name = name;
  entry->info = info;
  return RegisterEntry(std::move(entry));
}

// Only the five node plug-in types map to a kind; any other sets *ok to false, and the Object
// returned then means nothing.
NodeKind KindOfPluginType(int32_t pluginType, bool* ok) {
  *ok = true;
  switch (pluginType) {
    case kPluginShader:
      return NodeKind::Shader;
    case kPluginObject:
      return NodeKind::Object;
    case kPluginTag:
      return NodeKind::Tag;
    case kPluginMaterial:
      return NodeKind::Material;
    case kPluginPostEffect:
      return NodeKind::PostEffect;
    default:
      *ok = false;
      return NodeKind::Object;
  }
}
}  // namespace

std::vector<int32_t> RegisteredIds() {
  std::vector<int32_t> ids;
  for (const auto& p : g_plugins) ids.push_back(p->id);
  return ids;
}

std::vector<CommandEntry> RegisteredCommands() {
  std::vector<CommandEntry> commands;
  for (const auto& p : g_plugins)
    if (p->command) commands.push_back({p->id, p->name});
  return commands;
}

// With unique ids at most one entry matches; an unknown id or a node type's id gives false and
// runs nothing.
bool ExecuteCommand(int32_t id) {
  for (const auto& p : g_plugins)
    if (p->id == id && p->command) return p->command->Execute(GetActiveDocument());
  return false;
}

const Options& CurrentOptions() {
  return g_options;
}

// Opens the library, finds c4d_main, then calls it to attach, sends two messages and starts it;
// true only when attach and start both answer kEntryOk.
bool LoadPlugin(const std::string& libraryPath) {
  Library lib;
  lib.path = libraryPath;
  lib.folder = FilePath(libraryPath).GetDirectory().Path();
  std::string why;
  lib.handle = os::OpenLibrary(libraryPath, &why);
  if (!lib.handle) {
    Report("could not load the plug-in " + libraryPath + ": " + why);
    return false;
  }
  lib.entry = reinterpret_cast<Library::Entry>(os::FindSymbol(lib.handle, "c4d_main"));
  if (!lib.entry) {
    Report("the plug-in " + libraryPath + " has no c4d_main entry; it is skipped");
    // A library without the entry is closed and never joins g_libraries.
    UnloadLibrary(lib);
    return false;
  }
  lib.info = std::make_unique<HostPluginHandle>(
      HostPluginHandle{kHostAbiVersion, g_options.version, nullptr});
  lib.info->pluginFolder = lib.folder.c_str();
  // From here the library stays in g_libraries, loaded, even if it refuses the handle or fails to
  // start, so Shutdown still ends and closes it, and whatever it registered keeps its owner index.
  g_libraries.push_back(std::move(lib));
  Library& loaded = g_libraries.back();
  // The handle points into `loaded.folder`, which stays put from here on.
  loaded.info->pluginFolder = loaded.folder.c_str();
  // Set before the first entry call so any registration made during attach or start records this
  // library as owner.
  g_loading = static_cast<int>(g_libraries.size()) - 1;
  bool ok = loaded.entry(kActionAttach, loaded.info.get(), nullptr, nullptr) == kEntryOk;
  if (!ok) {
    Report("the plug-in " + libraryPath + " refused the host's handle; it is skipped");
  } else {
    // The two messages, carrying 0 then 1, reach only a library that accepted the handle, and
    // always before start.
    loaded.entry(kActionMessage, reinterpret_cast<void*>(intptr_t{0}), nullptr, nullptr);
    loaded.entry(kActionMessage, reinterpret_cast<void*>(intptr_t{1}), nullptr, nullptr);
    ok = loaded.entry(kActionStart, nullptr, nullptr, nullptr) == kEntryOk;
    if (!ok) Report("the plug-in " + libraryPath + " failed to start");
  }
  g_loading = -1;
  return ok;
}

// Searches every configured folder before loading any file: folders in the options' order, and
// within a folder in sorted path order, so load order does not follow the order the system lists
// files in. Returns how many libraries started.
int LoadPlugins() {
  std::vector<std::string> found;
  for (const std::string& folder : g_options.pluginFolders) {
    if (os::TypeOf(folder) != os::EntryType::Folder) {
      Report("the plug-ins folder " + folder + " does not exist");
      continue;
    }
    std::vector<std::string> here;
    FindPluginFiles(folder, 0, &here);
    std::sort(here.begin(), here.end());
    found.insert(found.end(), here.begin(), here.end());
  }
  int started = 0;
  for (const std::string& path : found) started += LoadPlugin(path) ? 1 : 0;
  return started;
}

void Shutdown() {
  // Every library is ended, last loaded first, while all of them are still loaded.
  for (int i = static_cast<int>(g_libraries.size()) - 1; i >= 0; --i) {
    Library& lib = g_libraries[static_cast<size_t>(i)];
    if (lib.entry) lib.entry(kActionEnd, nullptr, nullptr, nullptr);
  }
  // Everything that may run plug-in code goes while that code is still
  // loaded: documents (nodes with plug-in hooks), then commands.
  CloseDocuments();
  for (auto& p : g_plugins) Destroy(*p);
  g_plugins.clear();
  // Node types and descriptions are cleared too, so a later Start sees only what newly loaded
  // libraries register.
  ResetNodeTypes();
  ResetDescriptions();
  // Closed last loaded first, only after everything above is gone; the entries are dropped only
  // after all are closed.
  for (int i = static_cast<int>(g_libraries.size()) - 1; i >= 0; --i)
    UnloadLibrary(g_libraries[static_cast<size_t>(i)]);
  g_libraries.clear();
}

// Shutdown comes first, so Start may be called on a running host and begins from nothing.
void Start(const Options& options) {
  Shutdown();
  g_options = options;
  internal::ResetConsole(options.echoConsole);
  internal::ResetBoxes();
  internal::ResetPrograms(options.dryRunPrograms);
  internal::ResetSystem(options.os, options.version);
  // Threads that mostly wait on files share the heaps of those that compute.
  os::PrepareHeap(2 * static_cast<int32_t>(std::thread::hardware_concurrency()));
  internal::ResetParallel(options.threads, options.ioThreads);
  // Faults are reset before the preferences load and the first document is made, so neither meets
  // a fault armed earlier, and their allocations count from zero.
  internal::ResetFaults();
  ReloadPreferences(options.prefsFile);
  NewDocument();
}

}  // namespace host

// A command that overrides nothing: each Execute variant returns false and GetState reports
// kCommandEnabled.
bool CommandData::Execute(Document*) {
  return false;
}
bool CommandData::ExecuteSubID(Document*, int32_t) {
  return false;
}
bool CommandData::ExecuteOptionID(Document*, int32_t, int32_t) {
  return false;
}
int32_t CommandData::GetState(Document*) {
  return kCommandEnabled;
}

// Once `command` is non-null the registry owns it: it is deleted on an injected failure or a taken
// id, as well as at Shutdown.
bool RegisterCommandPlugin(int32_t id, const HostString& name, int32_t info, const BaseBitmap* icon,
                           const HostString& help, CommandData* command) {
  if (!command) return false;
  auto entry = std::make_unique<RegisteredPlugin>();
  entry->id = id;
  entry->type = kPluginCommand;
  entry->name = name.ToUtf8();
  entry->help = help.ToUtf8();
  entry->info = info;
  entry->command = command;
  // The injected Register fault comes before the icon is copied, so Destroy has only the command
  // to delete.
  if (host::internal::ShouldFail(host::Resource::Register)) {
    host::Destroy(*entry);
    return false;
  }
  if (icon) {
    // The caller keeps its own icon; a failed clone leaves the entry without one and still
    // registers it.
    entry->icon = icon->Clone();
    // The registry owns its copy: it is not one of the objects nobody owns.
    if (entry->icon) host::internal::CountLive(host::Resource::Bitmap, -1);
  }
  return host::RegisterEntry(std::move(entry));
}

const RegisteredPlugin* FindPlugin(int32_t id, int32_t type) {
  for (const auto& p : host::g_plugins)
    if (p->id == id && p->type == type) return p.get();
  return nullptr;
}

// Looks only for a `res` entry inside the plug-in folder; without one, folder_ is emptied and Init
// returns false.
bool PluginResource::Init(const FilePath& pluginFolder) {
  FilePath res = pluginFolder + FilePath("res");
  loaded_ = FileExists(res, true);
  folder_ = loaded_ ? res : FilePath();
  return loaded_;
}

void PluginResource::Free() {
  loaded_ = false;
  folder_ = FilePath();
}

// A plug-in's node type: its id goes into the registry, the type into the
// scene's node table.
bool RegisterNodePlugin(int32_t id, int32_t pluginType, const HostString& name, int32_t info,
                        NodeDataAllocator alloc, const HostString& description) {
  bool known = false;
  NodeKind kind = host::KindOfPluginType(pluginType, &known);
  // An unknown type or an injected Register fault fails before anything is registered.
  if (!known || host::internal::ShouldFail(host::Resource::Register)) return false;
  NodeTypeInfo type;
  type.type = id;
  type.kind = kind;
  type.name = name.ToUtf8();
  type.alloc = alloc;
  // The defaults are looked up by the plug-in's id; the description text only decides whether to
  // look and names it in the message.
  if (!description.IsEmpty() && !DescriptionDefaults(id, &type.defaults)) {
    ConsolePrint(HostString("Host: plug-in " + std::to_string(id) + " names the description " +
                            description.ToUtf8() + ", which was not registered"));
    return false;
  }
  // The registry entry comes first, so a taken id stops the call before the node table is touched.
  if (!host::AddRegistryEntry(id, pluginType, type.name, info)) return false;
  return AddNodeType(std::move(type));
}

bool RegisterShaderPlugin(int32_t id, const HostString& name, int32_t info, NodeDataAllocator alloc,
                          const HostString& description, int32_t /*diskLevel*/) {
  // diskLevel is ignored; a shader registers like any other node plug-in.
  return RegisterNodePlugin(id, kPluginShader, name, info, alloc, description);
}
