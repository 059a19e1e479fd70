/*
 * Tests the plug-in's entry points against the host simulation: which message ids the message
 * handler accepts, the state the loader command reports, and opening the manager dialog by
 * command. They also check that one dialog object is reused across opens and that opening fails
 * when its layout resource cannot be loaded.
 */
#include <gtest/gtest.h>

#include "elvora.h"
#include "host/elvora_loader.h"
#include "plugin_fixture.h"
#include "runtime/host_control.h"

namespace {

using testing_support::PluginTest;

class PluginFrame : public PluginTest {};

TEST_F(PluginFrame, MessagesZeroAndOneAreAnsweredTrueOthersFalse) {
  EXPECT_TRUE(HandlePluginMessage(0, nullptr));
  EXPECT_TRUE(HandlePluginMessage(1, nullptr));
  // Every id other than 0 and 1 is refused, including negative and very large ones; the id is
  // streamed so a failure names it.
  for (int32_t id : {2, -1, 1000, 200000000}) EXPECT_FALSE(HandlePluginMessage(id, nullptr)) << id;
  Attach(scratch_.str());  // a folder without res/
  // The answer to message 1 depends on the attached folder: after attaching one with no resources
  // it turns false.
  EXPECT_FALSE(HandlePluginMessage(1, nullptr)) << "no resources to load";
}

TEST_F(PluginFrame, TheStateQueryAnswersEnabledWithOrWithoutADocument) {
  ElvoraLoader* loader = HostNew<ElvoraLoader>();
  // The same state value comes back for a null document and for the active one.
  EXPECT_EQ(loader->GetState(nullptr), 0x40000000);
  EXPECT_EQ(loader->GetState(GetActiveDocument()), 0x40000000);
  HostDelete(loader);
}

TEST_F(PluginFrame, ExecutingTheCommandOpensTheManager) {
  ASSERT_TRUE(StartPlugin());
  ASSERT_TRUE(host::ExecuteCommand(1025128));
  ASSERT_EQ(host::OpenDialogs().size(), 1u);
  GeDialog* dialog = host::OpenDialogs()[0];
  EXPECT_TRUE(dialog->IsOpen());
  // Executing again while it is open brings the same window forward.
  EXPECT_TRUE(host::ExecuteCommand(1025128));
  EXPECT_EQ(host::OpenDialogs().size(), 1u);
  EXPECT_TRUE(dialog->Close());
  EXPECT_TRUE(host::OpenDialogs().empty());
  // Closing empties the open list but keeps the object, so executing again reopens that same
  // pointer.
  EXPECT_TRUE(host::ExecuteCommand(1025128)) << "the same dialog object opens again";
  EXPECT_EQ(host::OpenDialogs()[0], dialog);
}

TEST_F(PluginFrame, AManagerWithoutItsLayoutDoesNotOpen) {
  Attach(scratch_.str());
  ElvoraDialog dialog;
  // Opened directly while attached to a folder lacking its resources, the dialog refuses and logs
  // exactly one console line.
  EXPECT_FALSE(dialog.Open(kDialogAsync, 1025128));
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(host::ConsoleLog(),
            std::vector<std::string>{"Elvora Loader: could not load resource file."});
}

}  // namespace
