// The host's control surface for the host program and the tests: start and
// stop, plug-in loading, fault injection, live-object counts and the logs of
// what the host showed. Plug-ins never include this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Document;
class GeDialog;
class ParamContainer;

namespace host {

// Kinds of host allocation that can be made to fail and whose live objects are counted.
enum class Resource {
  Memory,    // HostAllocClear blocks
  File,      // BaseFile objects
  Bitmap,    // BaseBitmap objects
  Browser,   // FolderBrowser objects
  Register,  // plug-in and description registrations (failures only)
  Prefs,     // preference writes (failures only)
  Document,
  Object,
  Tag,
  Material,
  Shader,
  PostEffect,
  Folder,  // reading a folder's entries, as when the user may not read it (failures only)
  Count
};
const char* ResourceName(Resource kind);
bool ResourceFromName(const std::string& name, Resource* kind);

// The suffix of the plug-in libraries this host loads: a host loads only
// libraries of its own word size, *.cdl64 when 64-bit and *.cdl when 32-bit.
#if UINTPTR_MAX > 0xFFFFFFFFu
#define C4DHOST_PLUGIN_SUFFIX ".cdl64"
#else
#define C4DHOST_PLUGIN_SUFFIX ".cdl"
#endif

struct Options {
  std::vector<std::string> pluginFolders;  // scanned for *.cdl64 (*.cdl) libraries
  std::string prefsFile;                   // empty: preferences live in memory only
  // 1 Windows, 2 macOS, 3 Linux; by default the system the host runs on.
#ifdef _WIN32
  int32_t os = 1;
#else
  int32_t os = 3;
#endif
  int32_t version = 14034;
  bool dryRunPrograms = false;  // log program starts and opened files only
  int32_t threads = 0;          // for plug-ins' parallel work; 0: one per core
  int32_t ioThreads = 0;        // for plug-ins' work that waits on files; 0: 32
  bool echoConsole = true;      // print console lines on standard output
};

// Resets every host service and applies the options (reads the preferences file).
void Start(const Options& options);
const Options& CurrentOptions();
// Loads and starts every plug-in of the option folders; answers how many started.
int LoadPlugins();
// Loads one plug-in library; answers false (and reports it) when it fails.
bool LoadPlugin(const std::string& libraryPath);
// Ends every plug-in, destroys what they registered, and unloads them.
void Shutdown();

// Makes `count` allocations of `kind` fail after `after` more succeed.
void FailNext(Resource kind, int count, int after = 0);
void ClearFaults();
// Faults of `kind` that are still waiting to happen.
int PendingFaults(Resource kind);
// Host objects of `kind` that are alive and owned by nobody in the host.
int64_t Live(Resource kind);

// What the host showed.
const std::vector<std::string>& ConsoleLog();
// Every text the dialogs' status lines showed, oldest first: the last 1,000.
struct StatusRecord {
  int32_t gadget;
  std::string text;
};
const std::vector<StatusRecord>& StatusLog();
void ClearConsoleLog();
struct BoxRecord {
  int32_t style;
  std::string text;
  int32_t answer;
};
const std::vector<BoxRecord>& MessageBoxes();
// Queues the answer of the next message box (empty queue: OK, or No for a question).
void QueueBoxAnswer(int32_t answer);
// A window answers message boxes itself: while an asker is set it gives the
// answer instead of the queue, and the box is logged as usual.
using BoxAsker = std::function<int32_t(int32_t style, const std::string& text)>;
void SetBoxAsker(BoxAsker asker);
// Told of every status line text as a dialog shows it, so a window can show
// a long load's progress while it runs.
using StatusWatcher = std::function<void(int32_t gadget, const std::string& text)>;
void SetStatusWatcher(StatusWatcher watcher);
struct ProgramRecord {
  std::string action;  // "start" or "open"
  std::string program;
  std::string argument;
  bool ok;
  int64_t pid = 0;  // the started process, 0 when none was started
  // The one line a Windows program receives (its own quoting of the program
  // and argument); empty on systems that pass an argument vector.
  std::string commandLine;
};
const std::vector<ProgramRecord>& ProgramLog();

// Whether the image library has been loaded: it is, from the first image
// that had to be decoded or written on.
bool ImageLibraryLoaded();
// Images handed to the image library to decode, counted over the whole
// process (a test compares the count before and after what it looks at).
int64_t ImagesDecoded();

// Documents the host owns. NewDocument makes an empty one and makes it
// active; AdoptDocument hands a caller's document to the host as the active one.
Document* NewDocument();
void AdoptDocument(Document* doc);
void SetActiveDocument(Document* doc);
void CloseDocuments();
int32_t SceneChangedCount(const Document* doc);

// Dialogs that are open, oldest first.
std::vector<GeDialog*> OpenDialogs();
// Called when a modal dialog opens, to act as the person in front of it
// (fill its gadgets, press OK or cancel). Without one, a modal dialog closes
// at once as if its close button was pressed.
using ModalDriver = std::function<void(GeDialog*)>;
void SetModalDriver(ModalDriver driver);

// Executes a registered command as its menu entry would; false when unknown.
bool ExecuteCommand(int32_t id);
// Ids of the registered plug-ins, in registration order.
std::vector<int32_t> RegisteredIds();
// The registered commands with the names they registered, in registration order.
struct CommandEntry {
  int32_t id;
  std::string name;
};
std::vector<CommandEntry> RegisteredCommands();

// Opens the library `libraryName` beside the runtime's own and finds `entry`
// in it; null with `error` set when either cannot be had. The library stays
// loaded for the rest of the run.
void* EntryBesideRuntime(const std::string& libraryName, const char* entry, std::string* error);
// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();

// Reads the preferences file again as a start does; "" keeps them in memory only.
void ReloadPreferences(const std::string& path);

}  // namespace host

// The defaults a description declares, by plug-in id; false when none was registered.
bool DescriptionDefaults(int32_t pluginId, ParamContainer* defaults);
// Forgets every registered description.
void ResetDescriptions();
