/*
 * Applies one set that names some files that exist, some that are missing and one left empty,
 * under each engine in turn. The console log must then hold exactly one line per missing file,
 * however many settings name it. The engine plugin is loaded so both apply functions can run on
 * the same opened window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "manager_fixture.h"
#include "runtime/host_control.h"
#include "shader/bmflip.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

class MissingFiles : public ManagerTest {};

// An apply builds what it can and names, once each, the files the set names
// but does not have; files that are there and names left empty say nothing.
TEST_F(MissingFiles, AnApplySaysWhichFilesItCouldNotFind) {
  // Traced: there.png and box.obj exist and say nothing, and the empty mask name says nothing.
  // gone.hdr, named twice, gives one image line; card.hdr gives an image line; frame.obj gives a
  // scene file line.
  MakeSet("c", "Gaps", "g.ibl",
          "name=Gaps\nbgfile=there.png\nevfile=gone.hdr\nreffile=gone.hdr\n"
          "[Lightsmith1]\nlsname=Box\nlsfile=card.hdr\nlsmaskfile=\nlsobjectfile=box."
          "obj\nlsframefile=frame.obj\n");
  scratch_.Write("c/Gaps/box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  ASSERT_TRUE(testing_support::WriteTestImage(CollectionPath("c") + "/Gaps/there.png", 2, 1,
                                              {1, 1, 1, 0, 0, 0}));
  StoreCollections({"c"});
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  ASSERT_TRUE(RegisterBitmapFlip());
  OpenManager();
  // Selects the only set directly, without the list, before the apply functions are called.
  dialog_.currentPreset = 0;
  const std::string folder = CollectionPath("c") + "/Gaps/";
  const std::vector<std::string> expected = {
      "Elvora Loader: image not found: " + folder + "gone.hdr",
      "Elvora Loader: scene file could not be loaded: " + folder + "frame.obj",
      "Elvora Loader: image not found: " + folder + "card.hdr",
  };
  for (int engine : {0, 1}) {
    SCOPED_TRACE(engine ? "Vray" : "host renderer");
    // The log is cleared before each engine, so lines from the first run cannot count for the
    // second.
    host::ClearConsoleLog();
    dialog_.renderEngine = engine;
    ASSERT_TRUE(engine ? dialog_.ApplySetVray() : dialog_.ApplySetInbuilt());
    std::vector<std::string> lines = host::ConsoleLog();
    // Both sides are sorted, so the order of the lines does not matter, but a repeated line would
    // still fail the comparison.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted) << "one line per missing file, whatever uses it";
  }
}

}  // namespace
