// c4dhost: the headless stand-in host. Starts the host services, loads the
// plug-ins of the folders it is given, and shuts them down again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <filesystem>
#include <string>

#include "host_control.h"
#include "script_runner.h"
#ifdef ELVORA_GUI
#include "gui_app.h"
#endif

namespace {

const char* kUsage =
    "usage: c4dhost [options]\n"
    "\n"
    "Starts the host headless, loads the plug-ins, runs a script of a person's\n"
    "actions if one is given, and ends the plug-ins again.\n"
    "\n"
    "  --plugins DIR       a folder scanned for *.cdl64 plug-ins (repeatable;\n"
    "                      default: the plugins folder beside bin/)\n"
    "  --prefs FILE        the preferences file (default: none, kept in memory)\n"
    "  --os N              the operating system the host reports: 1 Windows, 2 macOS, 3 Linux\n"
    "  --version N         the host version the host reports (default 14034)\n"
    "  --dry-run           log programs and opened files instead of starting them\n"
    "  --fail KIND:N[:K]   make N allocations of KIND fail after K succeed\n"
    "                      (memory, file, bitmap, browser, register, prefs, document, object, tag,\n"
    "                      material, shader, posteffect)\n"
    "  --script FILE       run the actions of FILE ('-': standard input); see docs/host.md\n"
    "  --gui               open the desktop window (after the script, if one is given)\n"
    "  --help              this text\n";

bool ParseInt(const std::string& text, int* out) {
  try {
    size_t used = 0;
    *out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "c4dhost: %s\n(see c4dhost --help)\n", message.c_str());
  return 2;
}

std::string DefaultPluginFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path().parent_path() / "plugins").string();
}

struct Fault {
  host::Kind kind;
  int count;
  int after;
};

}  // namespace

int main(int argc, char** argv) {
  host::Options options;
  std::vector<Fault> faults;
  std::string script;
  [[maybe_unused]] bool gui = false;  // read only when the window is built
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--plugins") {
      if (!value(&v)) return Fail("--plugins needs a folder");
      options.pluginFolders.push_back(v);
    } else if (arg == "--prefs") {
      if (!value(&v)) return Fail("--prefs needs a file");
      options.prefsFile = v;
    } else if (arg == "--os") {
      if (!value(&v) || !ParseInt(v, &options.os) || options.os < 1 || options.os > 3)
        return Fail("--os needs 1, 2 or 3");
    } else if (arg == "--version") {
      if (!value(&v) || !ParseInt(v, &options.version)) return Fail("--version needs a number");
    } else if (arg == "--script") {
      if (!value(&script)) return Fail("--script needs a file or -");
    } else if (arg == "--gui") {
#ifdef ELVORA_GUI
      gui = true;
#else
      return Fail("this c4dhost was built without its window (ELVORA_GUI=OFF)");
#endif
    } else if (arg == "--dry-run") {
      options.dryRunPrograms = true;
    } else if (arg == "--fail") {
      if (!value(&v)) return Fail("--fail needs KIND:N[:K]");
      Fault f{};
      size_t c1 = v.find(':');
      size_t c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
      std::string count = c1 == std::string::npos ? "" : v.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1);
      std::string after = c2 == std::string::npos ? "0" : v.substr(c2 + 1);
      if (!host::KindFromName(v.substr(0, c1), &f.kind) || !ParseInt(count, &f.count) || !ParseInt(after, &f.after))
        return Fail("--fail " + v + ": expected KIND:N[:K] with a known kind");
      faults.push_back(f);
    } else {
      return Fail("unknown option " + arg);
    }
  }
  if (options.pluginFolders.empty()) options.pluginFolders.push_back(DefaultPluginFolder());

  host::Start(options);
  for (const Fault& f : faults) host::FailNext(f.kind, f.count, f.after);
  std::ifstream file;
  if (!script.empty() && script != "-") {
    file.open(script);
    if (!file) return Fail("cannot read the script " + script);
  }
  host::LoadPlugins();
  int status = 0;
  if (!script.empty()) status = script == "-" ? RunScript(std::cin, "standard input") : RunScript(file, script);
#ifdef ELVORA_GUI
  if (gui && status == 0) status = gui::RunGui(argv[0]);
#endif
  host::Shutdown();
  return status;
}
