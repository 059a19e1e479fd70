// The plug-in library started by the real host program.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "run_host.h"

namespace {

using testing_support::RunHost;

std::string Start(const std::string& extra = "") {
  auto r = RunHost("--plugins " + std::string(ELVORA_PLUGIN_FOLDER) + " " + extra);
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

TEST(PluginStart, ANormalStartPrintsFiveLines) {
  EXPECT_EQ(Start(),
            " \n"
            "--------- Quillmark Software ---------\n"
            "Elvora Loader successfully loaded.\n"
            "Elvora Bitmap Transform shader loaded.\n"
            " \n");
}

TEST(PluginStart, FailuresAreReportedInTheirPlace) {
  struct Case {
    const char* fault;
    const char* expected;
  };
  const std::string lib = std::string(ELVORA_PLUGIN_FOLDER) + "/Elvora_Loader.cdl64";
  const Case cases[] = {
      // No memory for the command object: reported, the start still succeeds.
      {"--fail memory:1",
       " \n--------- Quillmark Software ---------\nFailed to register Elvora Loader\n"
       "Elvora Bitmap Transform shader loaded.\n \n"},
      // The host refuses the command.
      {"--fail register:1",
       " \n--------- Quillmark Software ---------\nFailed to register Elvora Loader\n"
       "Elvora Bitmap Transform shader loaded.\n \n"},
      // The icon cannot be read: registered without it, nothing said.
      {"--fail bitmap:1",
       " \n--------- Quillmark Software ---------\nElvora Loader successfully loaded.\n"
       "Elvora Bitmap Transform shader loaded.\n \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Start(c.fault), c.expected) << c.fault;
  // The shader's description refused: the start fails, and the host says so.
  EXPECT_EQ(Start("--fail register:1:1"),
            " \n--------- Quillmark Software ---------\nElvora Loader successfully loaded.\n"
            "Failed to register Elvora Bitmap Transform shader.\n \n"
            "Host: the plug-in " + lib + " failed to start\n");
}

}  // namespace

namespace {

TEST(PluginStart, ExecutingTheCommandOpensTheManager) {
  testing_support::ScratchDir dir;
  std::string script = dir.Write("open.script", "execute 1025128\ndump gadget 10002\nclose\ndump console\n");
  auto r = RunHost("--plugins " + std::string(ELVORA_PLUGIN_FOLDER) + " --script " + script);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("{\"id\": 10002, \"kind\": \"userarea\", \"enabled\": true, \"attached\": true}"),
            std::string::npos)
      << r.out;
}

}  // namespace
