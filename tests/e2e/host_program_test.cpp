// Runs the real host program and reads what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_fixture.h"
#include "run_host.h"

namespace {

using testing_support::HostRun;
using testing_support::RunHost;

std::string Plugins(const std::string& name) { return std::string(TEST_PLUGINS) + "/" + name; }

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
  testing_support::ScratchDir dir;
  dir.Write("fake/fake.cdl64", "not a library");
  HostRun r = RunHost("--plugins " + Plugins("no_entry") + " --plugins " + Plugins("refusing") + " --plugins " +
                  dir.str() + " --plugins " + Plugins("tiny") + " --plugins " + dir.str() + "/missing");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Host: the plug-in " + Plugins("no_entry") + "/no_entry/no_entry.cdl64 has no c4d_main"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Host: the plug-in " + Plugins("refusing") + "/refusing/refusing.cdl64 failed to start"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Host: could not load the plug-in " + dir.str() + "/fake/fake.cdl64"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Host: the plug-ins folder " + dir.str() + "/missing does not exist"), std::string::npos);
  EXPECT_NE(r.out.find("Tiny plug-in started"), std::string::npos) << r.out;
}

TEST(HostProgram, FaultOptionReachesThePlugin) {
  HostRun r = RunHost("--plugins " + Plugins("tiny") + " --fail memory:1");
  EXPECT_NE(r.out.find("Tiny command refused"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Tiny command destroyed"), std::string::npos);
}

TEST(HostProgram, HelpAndBadOptions) {
  HostRun help = RunHost("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: c4dhost"), std::string::npos);
  for (const char* bad : {"--bogus", "--os 9", "--fail nothing:1", "--plugins"}) {
    HostRun r = RunHost(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.out.find("c4dhost: "), std::string::npos) << bad;
  }
}

TEST(HostProgram, AnUnreadablePreferencesFileIsKeptAsideAndTheHostRuns) {
  testing_support::ScratchDir dir;
  std::string prefs = dir.Write("prefs.json", "{ broken");
  HostRun r = RunHost("--plugins " + Plugins("tiny") + " --prefs " + prefs);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Host: the preferences file " + prefs + " could not be used"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Tiny plug-in started"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(prefs)) << "moved aside, not rewritten";
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

}  // namespace
