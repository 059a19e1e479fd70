// c4dhost: the headless stand-in host. Starts the host services, loads the
// plug-ins of the folders it is given, and shuts them down again.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "command_line.h"
#include "elvora_version.h"
#include "file_path.h"
#include "runtime/dialog_control.h"
#include "runtime/exact_numbers.h"
#include "runtime/host_control.h"
#include "runtime/whole_file.h"
#include "script_runner.h"

namespace {

#ifdef ELVORA_GUI
// The window library, which sits beside the runtime's library; headless runs
// never load it (nor Qt). It starts before the plug-ins load, so the host
// answers the window's interface colours and font from the start, to the
// dialogs a script opens before the window shows too.
class WindowLibrary final {
 public:
  bool Start(const char* programName) {
    std::string why;
    start_ =
        reinterpret_cast<StartEntry>(host::EntryBesideRuntime(kLibrary, "c4dhost_gui_start", &why));
    run_ = reinterpret_cast<RunEntry>(host::EntryBesideRuntime(kLibrary, "c4dhost_gui_run", &why));
    end_ = reinterpret_cast<EndEntry>(host::EntryBesideRuntime(kLibrary, "c4dhost_gui_end", &why));
    if (!start_ || !run_ || !end_) {
      std::fprintf(stderr, "c4dhost: the window cannot be opened: %s\n", why.c_str());
      end_ = nullptr;
      return false;
    }
    start_(programName);
    return true;
  }
  int Run(const char* programName, const std::string& screenshotFile) {
    return run_(programName, screenshotFile.c_str());
  }
  // Before the host shuts down: the host's own look comes back.
  void End() {
    if (end_) end_();
    end_ = nullptr;
  }

 private:
  static constexpr const char* kLibrary = "libc4dhost_gui.so";
  using StartEntry = void (*)(const char*);
  using RunEntry = int (*)(const char*, const char*);
  using EndEntry = void (*)();
  StartEntry start_ = nullptr;
  RunEntry run_ = nullptr;
  EndEntry end_ = nullptr;
};
#endif

const char* kUsage =
    "usage: c4dhost [options]\n"
    "\n"
    "Starts the host headless, loads the plug-ins, runs a script of a person's\n"
    "actions if one is given, and ends the plug-ins again. Every option that\n"
    "takes a value may also be written --option=value.\n"
    "\n"
    "  --plugins DIR       a folder scanned for *" C4DHOST_PLUGIN_SUFFIX
    " plug-ins (repeatable;\n"
    "                      default: the plugins folder beside bin/)\n"
    "  --prefs FILE        the preferences file (default: none, kept in memory)\n"
    "  --os N              the operating system the host reports: 1 Windows, 2 macOS, 3 Linux\n"
    "                      (default: the one it runs on)\n"
    "  --host-version N    the host version the host reports (default 14034)\n"
    "  --dry-run           log programs and opened files instead of starting them\n"
    "  --threads N         threads for the plug-ins' parallel work (default: one per core)\n"
    "  --io-threads N      threads for the plug-ins' work that waits on files, such as\n"
    "                      reading sets from a network share (default 32; never fewer\n"
    "                      than --threads)\n"
    "  --fail KIND:N[:K]   make N allocations of KIND fail after K succeed\n"
    "                      (memory, file, bitmap, browser, register, prefs, document, object, "
    "tag,\n"
    "                      material, shader, posteffect)\n"
    "  --script FILE       run the actions of FILE ('-': standard input); see docs/host.md\n"
    "  --gui               open the desktop window (after the script, if one is given)\n"
    "  --screenshot FILE   with --gui: write a PNG picture of the windows to FILE once\n"
    "                      they are drawn, then close them; no person needed (works on\n"
    "                      Qt's offscreen platform: QT_QPA_PLATFORM=offscreen)\n"
    "  --version           the program's version\n"
    "  --help              this text\n"
    "\n"
    "Exit codes: 0 done, 1 a script line could not be done, 2 a usage error.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "c4dhost: %s\n(see c4dhost --help)\n", message.c_str());
  return 2;
}

std::string DefaultPluginFolder() {
  const std::string bin = host::ProgramFolder();
  if (bin.empty()) return {};
  return (FilePath(bin).GetDirectory() + FilePath("plugins")).Path();
}

struct Fault {
  host::Resource kind;
  int count;
  int after;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The host writes bytes, as on every system: no "\r" before each "\n".
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
  host::Options options;
  std::vector<Fault> faults;
  std::string script;
  [[maybe_unused]] bool gui = false;  // read only when the window is built
  std::string screenshot;
  const std::vector<std::string> words = CommandWords(argc, argv);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= words.size()) return false;
      *out = words[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      // Once this option set the host version: say where that went rather
      // than run a script under a version it did not ask for.
      if (i + 1 < words.size() && words[i + 1].rfind("-", 0) != 0)
        return Fail("--version takes no value; the host version is set with --host-version N");
      std::puts("c4dhost " ELVORA_VERSION);
      return 0;
    } else if (arg == "--plugins") {
      if (!value(&v)) return Fail("--plugins needs a folder");
      options.pluginFolders.push_back(v);
    } else if (arg == "--prefs") {
      if (!value(&v)) return Fail("--prefs needs a file");
      options.prefsFile = v;
    } else if (arg == "--os") {
      if (!value(&v) || !host::ReadExactInt(v, &options.os) || options.os < 1 || options.os > 3)
        return Fail("--os needs 1, 2 or 3");
    } else if (arg == "--host-version") {
      if (!value(&v) || !host::ReadExactInt(v, &options.version))
        return Fail("--host-version needs a number");
    } else if (arg == "--script") {
      if (!value(&script)) return Fail("--script needs a file or -");
    } else if (arg == "--gui") {
#ifdef ELVORA_GUI
      gui = true;
#else
      return Fail("this c4dhost was built without its window (ELVORA_GUI=OFF)");
#endif
    } else if (arg == "--screenshot") {
#ifdef ELVORA_GUI
      if (!value(&screenshot) || screenshot.empty()) return Fail("--screenshot needs a file");
#else
      return Fail("this c4dhost was built without its window (ELVORA_GUI=OFF)");
#endif
    } else if (arg == "--dry-run") {
      options.dryRunPrograms = true;
    } else if (arg == "--threads") {
      if (!value(&v) || !host::ReadExactInt(v, &options.threads) || options.threads < 1)
        return Fail("--threads needs a number of 1 or more");
    } else if (arg == "--io-threads") {
      if (!value(&v) || !host::ReadExactInt(v, &options.ioThreads) || options.ioThreads < 1)
        return Fail("--io-threads needs a number of 1 or more");
    } else if (arg == "--fail") {
      if (!value(&v)) return Fail("--fail needs KIND:N[:K]");
      Fault f{};
      size_t c1 = v.find(':');
      size_t c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
      std::string count = c1 == std::string::npos
                              ? ""
                              : v.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1);
      std::string after = c2 == std::string::npos ? "0" : v.substr(c2 + 1);
      if (!host::ResourceFromName(v.substr(0, c1), &f.kind) ||
          !host::ReadExactInt(count, &f.count) || !host::ReadExactInt(after, &f.after))
        return Fail("--fail " + v + ": expected KIND:N[:K] with a known kind");
      faults.push_back(f);
    } else {
      return Fail("unknown option " + arg);
    }
  }
#ifdef ELVORA_GUI
  if (!screenshot.empty() && !gui)
    return Fail("--screenshot pictures the desktop window: give --gui too");
#endif
  if (options.pluginFolders.empty()) options.pluginFolders.push_back(DefaultPluginFolder());
  // The script is read whole before anything starts, as the host reads its
  // own files: a folder, a pipe or a device named as the script is a usage
  // error, not an empty or endless script, and nothing waits on a pipe.
  std::istringstream file;
  if (!script.empty() && script != "-") {
    std::string text;
    std::string why;
    try {
      if (!host::ReadWholeFile(script, &text, &why))
        return Fail("cannot read the script " + script + ": " + why);
    } catch (const std::bad_alloc&) {
      return Fail("cannot read the script " + script + ": it does not fit in memory");
    }
    file.str(std::move(text));
  }

  host::Start(options);
#ifdef ELVORA_GUI
  WindowLibrary window;
  if (gui && !window.Start(argv[0])) {
    host::Shutdown();
    return 1;
  }
#endif
  for (const Fault& f : faults) host::FailNext(f.kind, f.count, f.after);
  host::LoadPlugins();
  int status = 0;
  if (!script.empty())
    status = script == "-" ? RunScript(std::cin, "standard input") : RunScript(file, script);
#ifdef ELVORA_GUI
  if (gui && status == 0) status = window.Run(argv[0], screenshot);
#endif
  // The end of a run is the host quitting, as a person quits the window:
  // the dialogs left open close as their close buttons would (ask close
  // runs, so the manager keeps its preferences), newest first, and then the
  // plug-ins end.
  // A dialog that stays open ends with its plug-in.
  std::vector<GeDialog*> stayed;
  for (;;) {
    GeDialog* newest = nullptr;
    for (GeDialog* dialog : host::OpenDialogs())
      if (std::find(stayed.begin(), stayed.end(), dialog) == stayed.end()) newest = dialog;
    if (!newest) break;
    if (!host::UserClose(newest)) stayed.push_back(newest);
  }
#ifdef ELVORA_GUI
  window.End();
#endif
  host::Shutdown();
  return status;
}
