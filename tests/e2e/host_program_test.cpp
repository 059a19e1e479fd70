// Runs the real host program and reads what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "elvora_version.h"
#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using testing_support::HostRun;
using testing_support::RunHost;

// Joins the name to the TEST_PLUGINS folder with a slash and checks nothing, so a name that
// matches no folder shows up only in what the host prints.
std::string Plugins(const std::string& name) {
  return std::string(TEST_PLUGINS) + "/" + name;
}

// The output is compared whole, so these four lines must come in exactly this order and the host
// may print nothing else: start, resources, end, then the command's destruction after the end.
TEST(HostProgram, LoadsAPluginThroughItsEntryAndEndsIt) {
  HostRun r = RunHost("--plugins " + Plugins("tiny"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Tiny plug-in started\n"
            "Tiny resources: loaded\n"
            "Tiny plug-in ended\n"
            "Tiny command destroyed\n");
}

TEST(HostProgram, BadLibrariesAreReportedAndTheOthersStillLoad) {
  // The scratch folder gets a file with the plug-in suffix that holds plain text, so it is found
  // like a library but cannot be loaded as one.
  testing_support::ScratchDir dir;
  // PLUGIN_SUFFIX is joined to the literal by the compiler as adjacent string literals, so it must
  // expand to a string literal.
  dir.Write("fake/fake" PLUGIN_SUFFIX, "not a library");
  // There are five folders: three that fail in different ways, the working tiny plug-in between
  // them, and a folder that does not exist at the end. The tiny plug-in must still load with
  // failures on both sides of it.
  HostRun r = RunHost("--plugins " + Plugins("no_entry") + " --plugins " + Plugins("refusing") +
                      " --plugins " + dir.str() + " --plugins " + Plugins("tiny") + " --plugins " +
                      dir.str() + "/missing");
  // Four failures are reported and the status is still 0: a bad plug-in or folder is reported, not
  // fatal.
  EXPECT_EQ(r.status, 0);
  // The expected path shows the library is looked for as NAME/NAME plus the suffix inside the
  // folder that was given.
  EXPECT_NE(r.out.find("Host: the plug-in " + Plugins("no_entry") +
                       "/no_entry/no_entry" PLUGIN_SUFFIX " has no c4d_main"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Host: the plug-in " + Plugins("refusing") +
                       "/refusing/refusing" PLUGIN_SUFFIX " failed to start"),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("Host: could not load the plug-in " + dir.str() + "/fake/fake" PLUGIN_SUFFIX),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Host: the plug-ins folder " + dir.str() + "/missing does not exist"),
            std::string::npos);
  EXPECT_NE(r.out.find("Tiny plug-in started"), std::string::npos) << r.out;
}

TEST(HostProgram, FaultOptionReachesThePlugin) {
  // With the fault option set, the tiny plug-in must print its refusal. Because its destruction
  // line must be absent, no command is made, so none is destroyed.
  HostRun r = RunHost("--plugins " + Plugins("tiny") + " --fail memory:1");
  EXPECT_NE(r.out.find("Tiny command refused"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Tiny command destroyed"), std::string::npos);
}

// Each case is a separate host run, and its output is matched as a substring, so a case names only
// a part that tells it apart.
TEST(HostProgram, CommandLineAnswersWithItsExitCodes) {
  testing_support::ScratchDir dir;
  const std::string failing = dir.Write("failing.script", "echo one\nfrobnicate\n");
  struct Case {
    std::string args;
    int status;
    std::string output;  // a part of what the host prints
  };
  // Status 2 means a usage error, 1 a script that fails and 0 success. Options are tried both as
  // "--opt value" and "--opt=value", and "--os=" checks that an empty value after "=" counts as
  // wrong.
  const Case cases[] = {
      {"--help", 0, "usage: c4dhost"},
      {"--version", 0, "c4dhost " ELVORA_VERSION "\n"},
      {"--plugins=" + Plugins("tiny"), 0, "Tiny plug-in started"},
      {"--script " + failing, 1, "one\n" + failing + ":2: unknown command \"frobnicate\"\n"},
      {"--script=" + failing, 1, failing + ":2: "},
      {"--bogus", 2, "c4dhost: unknown option --bogus"},
      {"--os 9", 2, "c4dhost: --os needs 1, 2 or 3"},
      {"--os=9", 2, "c4dhost: --os needs 1, 2 or 3"},
      {"--os=", 2, "c4dhost: --os needs 1, 2 or 3"},
      {"--host-version x", 2, "c4dhost: --host-version needs a number"},
      {"--version 13061", 2,
       "--version takes no value; the host version is set with --host-version N"},
      {"--version=13061", 2, "--version takes no value"},
      {"--fail nothing:1", 2, "c4dhost: --fail nothing:1: expected KIND:N[:K]"},
      {"--plugins", 2, "c4dhost: --plugins needs a folder"},
      {"--io-threads 0", 2, "c4dhost: --io-threads needs a number of 1 or more"},
      {"--io-threads=8x", 2, "c4dhost: --io-threads needs a number of 1 or more"},
      {"--io-threads 8 --plugins=" + Plugins("tiny"), 0, "Tiny plug-in started"},
      {"--script " + dir.str() + "/none.script", 2,
       "c4dhost: cannot read the script " + dir.str() + "/none.script"},
      {"--plugins " + Plugins("tiny") + " --script " + dir.str(), 2,
       "c4dhost: cannot read the script " + dir.str() + ": it is a folder, not a file"},
  };
  // EXPECT rather than ASSERT, so every case runs even after a failure, and each failure prints
  // its arguments and the host's output.
  for (const Case& c : cases) {
    HostRun r = RunHost(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(HostProgram, TheHostVersionOptionReachesThePlugins) {
  // The manager's About box names the release the host version belongs to,
  // so its picture shows which version the plug-in was answered.
  testing_support::ScratchDir dir;
  // Writes a three-line script (execute, modal png into the scratch folder, press) and runs the
  // host with the real plug-ins from ELVORA_PLUGINS. It returns the picture's bytes; an empty
  // string means nothing was written.
  auto about = [&](const std::string& option, const std::string& png) {
    std::string script = dir.Write(
        png + ".script", "execute 1025128\nmodal png " + dir.str() + "/" + png + "\npress 6030\n");
    HostRun r =
        RunHost(option + " --plugins " + std::string(ELVORA_PLUGINS) + " --script " + script);
    EXPECT_EQ(r.status, 0) << option << "\n" << r.out;
    return testing_support::ReadFile(dir.str() + "/" + png);
  };
  // The empty check comes first so that two empty reads cannot pass the equality check. The same
  // version in either option form must give identical bytes, and a different version must give
  // different bytes.
  const std::string r13 = about("--host-version 13061", "r13.png");
  EXPECT_FALSE(r13.empty());
  EXPECT_EQ(about("--host-version=13061", "r13b.png"), r13);
  EXPECT_NE(about("--host-version 16000", "r16.png"), r13);
}

// A script named by a pipe no one writes to or a link to an endless device
// is a usage error like a missing one: the host neither waits nor reads
// without end, and starts nothing. (`timeout` ends a host that would.)
TEST(HostProgram, AScriptThatIsAPipeOrADeviceIsAUsageError) {
  testing_support::ScratchDir dir;
  // A FIFO that no one opens for writing makes a plain open for reading block.
  const std::string pipe = dir.MakePipe("pipe.script");
  const std::string device = dir.str() + "/zero.script";
  // /dev/zero is reached through a symbolic link, so the host must judge what the link leads to
  // and not the link itself; reading it would never end.
  std::filesystem::create_symlink("/dev/zero", device);
  const std::pair<std::string, std::string> cases[] = {
      {pipe, "it is a named pipe (FIFO), not a file"},
      {device, "it is a device, not a file"},
  };
  for (const auto& [script, why] : cases) {
    // RunCommand is used instead of RunHost so the host can be wrapped in timeout 60. A host that
    // blocks is killed and exits 124, which fails the check for status 2.
    HostRun r = testing_support::RunCommand("timeout 60 " + std::string(C4DHOST) + " --plugins " +
                                            Plugins("tiny") + " --script " + script);
    EXPECT_EQ(r.status, 2) << script << "\n" << r.out;
    // rfind with position 0 tests that the output starts with this line, so nothing may be printed
    // before the error.
    EXPECT_EQ(r.out.rfind("c4dhost: cannot read the script " + script + ": " + why + "\n", 0), 0u)
        << r.out;
    EXPECT_EQ(r.out.find("Tiny plug-in started"), std::string::npos) << r.out;
  }
}

TEST(HostProgram, AnUnreadablePreferencesFileIsKeptAsideAndTheHostRuns) {
  testing_support::ScratchDir dir;
  // Text that is not valid JSON, so the host cannot use it.
  std::string prefs = dir.Write("prefs.json", "{ broken");
  HostRun r = RunHost("--plugins " + Plugins("tiny") + " --prefs " + prefs);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Host: the preferences file " + prefs + " could not be used"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Tiny plug-in started"), std::string::npos);
  // The file must no longer be under its own name, which shows it was not repaired or rewritten
  // where it stood.
  EXPECT_FALSE(std::filesystem::exists(prefs)) << "moved aside, not rewritten";
  // Counts the entries whose names start with "prefs.json.unreadable-". Exactly one means the file
  // was moved aside once, whatever suffix the host chose.
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

}  // namespace
