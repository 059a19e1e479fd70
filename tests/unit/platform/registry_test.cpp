#include <gtest/gtest.h>

#include "host_control.h"
#include "host_fixture.h"
#include "host_memory.h"
#include "plugin_registry.h"

namespace {

using testing_support::HostTest;

int g_destroyed = 0;
int g_executed = 0;

class TestCommand final : public CommandData {
 public:
  ~TestCommand() override { ++g_destroyed; }
  bool Execute(Document*) override { return ++g_executed > 0; }
};

class Registry : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_destroyed = g_executed = 0;
  }
};

TEST_F(Registry, TheHostOwnsRegisteredCommands) {
  BaseBitmap* icon = BaseBitmap::Alloc();
  icon->Init(4, 4);
  ASSERT_TRUE(RegisterCommandPlugin(1000001, "Test", 0, icon, "help", HostNew<TestCommand>()));
  BaseBitmap::Free(icon);
  EXPECT_NE(FindPlugin(1000001, kPluginCommand), nullptr);
  EXPECT_EQ(FindPlugin(1000001, kPluginShader), nullptr) << "the type must match";
  EXPECT_EQ(FindPlugin(1000002, kPluginCommand), nullptr);
  EXPECT_TRUE(host::ExecuteCommand(1000001));
  EXPECT_EQ(g_executed, 1);
  EXPECT_FALSE(host::ExecuteCommand(1000002));
  EXPECT_EQ(host::Live(host::Kind::Bitmap), 0) << "the registry's icon copy is owned";

  host::Shutdown();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(FindPlugin(1000001, kPluginCommand), nullptr);
  EXPECT_EQ(host::Live(host::Kind::Bitmap), 0);
}

TEST_F(Registry, RefusedRegistrationsDestroyTheCommand) {
  int64_t memory = host::Live(host::Kind::Memory);
  EXPECT_FALSE(RegisterCommandPlugin(1000001, "None", 0, nullptr, "", nullptr));
  ASSERT_TRUE(RegisterCommandPlugin(1000001, "First", 0, nullptr, "", HostNew<TestCommand>()));
  EXPECT_FALSE(RegisterCommandPlugin(1000001, "Second", 0, nullptr, "", HostNew<TestCommand>()));
  EXPECT_EQ(g_destroyed, 1) << "the duplicate is destroyed at once";
  ASSERT_FALSE(host::ConsoleLog().empty());
  EXPECT_NE(host::ConsoleLog().back().find("1000001"), std::string::npos);

  host::FailNext(host::Kind::Register, 1);
  EXPECT_FALSE(RegisterCommandPlugin(1000003, "Third", 0, nullptr, "", HostNew<TestCommand>()));
  EXPECT_EQ(g_destroyed, 2);
  host::Shutdown();
  EXPECT_EQ(host::Live(host::Kind::Memory), memory);
}

}  // namespace
