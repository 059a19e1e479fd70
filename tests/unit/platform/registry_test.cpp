/*
 * Tests the plug-in registry: a command made with HostNew is handed to RegisterCommandPlugin,
 * which keeps it on success and destroys it on refusal, and host::Shutdown destroys what it holds.
 * TestCommand counts its destructions and executions in two globals that the fixture zeroes before
 * each test. Descriptions are read from res/description/<name>.json under a PluginResource root,
 * and DescriptionDefaults gives their parameter defaults or fails for a refused one.
 */
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "host_memory.h"
#include "node_data.h"
#include "plugin_registry.h"
#include "runtime/host_control.h"
#include "scene/node_types.h"

namespace {

using testing_support::HostTest;

// File-level counters, so they outlive the host and can be read after Shutdown.
int g_destroyed = 0;
int g_executed = 0;

class TestCommand final : public CommandData {
 public:
  ~TestCommand() override { ++g_destroyed; }
  // Counts the call and answers true.
  bool Execute(Document*) override { return ++g_executed > 0; }
};

class Registry : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Zeroed after the base setup, because the globals keep values from earlier tests.
    g_destroyed = g_executed = 0;
  }
};

TEST_F(Registry, TheHostOwnsRegisteredCommands) {
  BaseBitmap* icon = BaseBitmap::Alloc();
  icon->Init(4, 4);
  ASSERT_TRUE(RegisterCommandPlugin(1000001, "Test", 0, icon, "help", HostNew<TestCommand>()));
  // The caller frees its icon at once, so the registration cannot rely on it.
  BaseBitmap::Free(icon);
  EXPECT_NE(FindPlugin(1000001, kPluginCommand), nullptr);
  // A lookup needs both the id and the plug-in type.
  EXPECT_EQ(FindPlugin(1000001, kPluginShader), nullptr) << "the type must match";
  EXPECT_EQ(FindPlugin(1000002, kPluginCommand), nullptr);
  EXPECT_TRUE(host::ExecuteCommand(1000001));
  EXPECT_EQ(g_executed, 1);
  EXPECT_FALSE(host::ExecuteCommand(1000002));
  EXPECT_EQ(host::Live(host::Resource::Bitmap), 0) << "the registry's icon copy is owned";

  host::Shutdown();
  // Shutdown destroys the registered command once and empties the registry.
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(FindPlugin(1000001, kPluginCommand), nullptr);
  EXPECT_EQ(host::Live(host::Resource::Bitmap), 0);
}

TEST_F(Registry, RefusedRegistrationsDestroyTheCommand) {
  // Baseline of host memory, checked again after Shutdown.
  int64_t memory = host::Live(host::Resource::Memory);
  // A null command is refused.
  EXPECT_FALSE(RegisterCommandPlugin(1000001, "None", 0, nullptr, "", nullptr));
  ASSERT_TRUE(RegisterCommandPlugin(1000001, "First", 0, nullptr, "", HostNew<TestCommand>()));
  // A second registration of the same id is refused; the console line names the id.
  EXPECT_FALSE(RegisterCommandPlugin(1000001, "Second", 0, nullptr, "", HostNew<TestCommand>()));
  EXPECT_EQ(g_destroyed, 1) << "the duplicate is destroyed at once";
  ASSERT_FALSE(host::ConsoleLog().empty());
  EXPECT_NE(host::ConsoleLog().back().find("1000001"), std::string::npos);

  // Makes only the next registration fail, so the command handed over is destroyed: two in all.
  host::FailNext(host::Resource::Register, 1);
  EXPECT_FALSE(RegisterCommandPlugin(1000003, "Third", 0, nullptr, "", HostNew<TestCommand>()));
  EXPECT_EQ(g_destroyed, 2);
  host::Shutdown();
  // Equal to the baseline, so every HostNew command has been released.
  EXPECT_EQ(host::Live(host::Resource::Memory), memory);
}

TEST_F(Registry, DescriptionsGiveTheirDefaultsOrAreRefused) {
  // One parameter of each type, with INT32_MIN as the int default.
  scratch_.Write("res/description/Xgood.json", R"({"name": "Xgood", "parameters": [
    {"id": 1, "type": "bool", "default": true}, {"id": 2, "type": "int", "default": -2147483648},
    {"id": 3, "type": "double", "default": 0.5}, {"id": 4, "type": "vector", "default": [1, 2, 3]},
    {"id": 5, "type": "string", "default": "s"}, {"id": 6, "type": "file", "default": "a.tif"},
    {"id": 7, "type": "link"}]})");
  PluginResource res;
  ASSERT_TRUE(res.Init(scratch_.str()));
  ASSERT_TRUE(RegisterDescription(100, "Xgood", res));
  ParamContainer d;
  ASSERT_TRUE(DescriptionDefaults(100, &d));
  EXPECT_TRUE(d.GetBool(1, false));
  EXPECT_EQ(d.GetInt(2, 0), INT32_MIN);
  EXPECT_EQ(d.GetDouble(3, 0), 0.5);
  EXPECT_EQ(d.GetVector(4, {}), (Vec3{1, 2, 3}));
  EXPECT_EQ(d.GetString(5).ToUtf8(), "s");
  EXPECT_EQ(d.GetFile(6).Path(), "a.tif");
  // A link parameter takes no default value.
  EXPECT_FALSE(d.Has(7)) << "links take no default";

  const std::vector<std::string> broken = {
      R"([1])",
      R"({"parameters": [{"type": "bool"}]})",
      R"({"parameters": [{"id": 1, "type": "colour"}]})",
      R"({"parameters": [{"id": 1.5, "type": "bool"}]})",
      R"({"parameters": [{"id": 1e300, "type": "bool"}]})",
      R"({"parameters": [{"id": 1, "type": "int", "default": 3e9}]})",
      R"({"parameters": [{"id": 1, "type": "int", "default": 2147483648}]})",
      R"({"parameters": [{"id": 1, "type": "vector", "default": [1]}]})",
  };
  for (const std::string& text : broken) {
    scratch_.Write("res/description/Xbad.json", text);
    // Cleared each time, so each broken file must give exactly one console line.
    host::ClearConsoleLog();
    EXPECT_FALSE(RegisterDescription(200, "Xbad", res)) << text;
    // A refused description has no defaults, and id 200 stays free for the next case.
    EXPECT_FALSE(DescriptionDefaults(200, &d)) << text;
    ASSERT_EQ(host::ConsoleLog().size(), 1u) << text;
    EXPECT_NE(host::ConsoleLog()[0].find("is malformed"), std::string::npos)
        << host::ConsoleLog()[0];
  }
}

}  // namespace
