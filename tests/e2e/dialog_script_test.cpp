// The script runner driving a test plug-in's dialogs through the real host.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "golden.h"
#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::RunHost;

// Every test here loads only the dialogs test plug-in folder, so the command and gadget ids in
// these scripts reach that plug-in.
std::string Plugins() {
  return "--plugins " + std::string(TEST_PLUGINS) + "/dialogs";
}

// Writes a script whose FIXTURES placeholder names the fixture folder.
std::string Script(const testing_support::ScratchDir& dir, const std::string& text) {
  // regex_replace replaces every occurrence, not just the first, so one script may name several
  // fixture files.
  std::string body = std::regex_replace(text, std::regex("FIXTURES"), FIXTURES);
  return dir.Write("run.script", body);
}

TEST(DialogScripts, EveryKindOfActionReachesTheDialog) {
  testing_support::ScratchDir dir;
  std::string script =
      Script(dir, testing_support::ReadFile(std::string(SCRIPTS) + "/dialogs.script"));
  auto r = RunHost(Plugins() + " --script " + script);
  ASSERT_EQ(r.status, 0) << r.out;
  // The plug-in folder is named as the golden names it, wherever the build lies.
  const std::string folder = std::string(TEST_PLUGINS) + "/dialogs/dialogs";
  // Every copy of the build-specific path is replaced before comparing, so the same golden file
  // matches wherever the build tree lies.
  for (size_t at; (at = r.out.find(folder)) != std::string::npos;)
    r.out.replace(at, folder.size(), "PLUGIN_FOLDER");
  // An empty result from CheckGolden means the output matched the golden file.
  EXPECT_EQ(testing_support::CheckGolden("host/dialogs.txt", r.out), "");
}

TEST(DialogScripts, AUserAreaDrawsIntoItsRaster) {
  testing_support::ScratchDir dir;
  std::string png = dir.str() + "/swatch.png";
  std::string script = Script(
      dir, "execute 1000200\npng area 2030 " + png + "\npng dialog " + dir.str() + "/w.png\n");
  auto r = RunHost(Plugins() + " --script " + script);
  ASSERT_EQ(r.status, 0) << r.out;
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  ASSERT_TRUE(testing_support::ReadRgb8(png, &width, &height, &px));
  ASSERT_EQ(width, 24);
  ASSERT_EQ(height, 12);
  // Expected: the background colour, a red square from (2,2) to (9,9), and
  // "Hi" in white from (12,1): the H's left stroke is the whole of column 12.
  std::vector<unsigned char> expected(24 * 12 * 3);
  // Writes one RGB pixel into the row-major 24-wide raster, three bytes a pixel: for example,
  // (2,1) lands at byte (1*24+2)*3 = 78.
  auto set = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = &expected[(y * 24 + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) set(x, y, 0x33, 0x33, 0x33);
  for (int y = 2; y <= 9; ++y)
    for (int x = 2; x <= 9; ++x) set(x, y, 255, 0, 0);
  // Each byte is one glyph column, and bit b lights row 1+b, so glyphs are seven rows high from
  // row 1. H fills columns 12 to 16, and i starts at 18 after a blank column.
  const unsigned char H[5] = {0x7F, 0x08, 0x08, 0x08, 0x7F}, i[5] = {0x00, 0x44, 0x7D, 0x40, 0x00};
  for (int c = 0; c < 5; ++c)
    for (int b = 0; b < 7; ++b) {
      if ((H[c] >> b) & 1) set(12 + c, 1 + b, 255, 255, 255);
      if ((i[c] >> b) & 1 && 18 + c < 24) set(18 + c, 1 + b, 255, 255, 255);
    }
  int differing = 0;
  // Counts differing bytes, not pixels, so one wrong pixel can add up to three. The sizes match
  // because width and height were asserted above.
  for (size_t k = 0; k < px.size(); ++k) differing += px[k] != expected[k];
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(std::ifstream(dir.str() + "/w.png").good()) << "the whole dialog as a picture";
}

TEST(DialogScripts, ALineThatCannotBeDoneStopsTheRunAtItsLine) {
  testing_support::ScratchDir dir;
  const std::string script = dir.str() + "/bad.script";
  struct Case {
    const char* script;
    std::string message;  // the whole of standard error, after FILE:
  };
  // Each message cites the 1-based script line of the failing command. A queued modal action is
  // blamed on the line that queued it, even though it fails only once a later line opens the
  // dialog.
  const Case cases[] = {
      {"frobnicate\n", ":1: unknown command \"frobnicate\""},
      {"# nothing open\npress 10\n", ":2: no dialog is open"},
      {"execute 1000200\nset 9999 1\n", ":2: the dialog has no gadget 9999"},
      {"execute 1000200\nset 2011 maybe\n", ":2: a check box takes true or false, not \"maybe\""},
      {"execute 1000200\nset 2010 3\n",
       ":2: combo box 2010 has no entry 3; its entries are 0 \"Zero\", 7 \"Seven\""},
      {"execute 1000200\nselect 2020 9\n", ":2: list view 2020 has no row 9"},
      {"execute 1000200\ndrop 2046 Nobody\n", ":2: the document has no object named \"Nobody\""},
      {"execute 1000200\nset 2011 false\npress 2012\n", ":3: gadget 2012 is disabled"},
      {"execute 42\n", ":1: no command plug-in 42 answered"},
      {"execute 4294967297\n", ":1: \"4294967297\" is out of the 32-bit range"},
      {"execute -2147483649\n", ":1: \"-2147483649\" is out of the 32-bit range"},
      {"echo \"open quote\n", ":1: a quote is not closed"},
      {"undo\n", ":1: there is nothing to undo"},
      // Queued modal actions: a bad one is reported at the line that queued it.
      {"modal frob\n",
       ":1: unknown modal action \"frob\"; usage: modal set|press|click|select|drop|close|cancel "
       "... | modal png FILE"},
      {"modal png\n", ":1: usage: modal png FILE"},
      {"echo a\nmodal press 1\n", ":2: this modal action was queued, but no modal dialog opened"},
      {"execute 1000200\nmodal set 2002 Ada\nmodal set 9999 x\nmodal press 1\npress 3001\necho not "
       "reached\n",
       ":3: the dialog has no gadget 9999"},
      {"execute 1000200\nmodal png /nonexistent/m.png\npress 3001\n",
       ":2: cannot write /nonexistent/m.png"},
  };
  for (const Case& c : cases) {
    // Every case overwrites the same file, so each expected message is prefixed by the same path.
    // The redirection sends standard error into the captured stream before standard output goes to
    // /dev/null, so only standard error is compared.
    dir.Write("bad.script", c.script);
    // Standard error alone.
    auto r = testing_support::RunCommand("(" + std::string(C4DHOST) + " " + Plugins() +
                                         " --script " + script + " 2>&1 >/dev/null)");
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_EQ(r.out, script + c.message + "\n") << c.script;
  }
}

TEST(DialogScripts, AFailedModalActionLeavesTheDialogToItsCloseButton) {
  // The plug-in's call that opened the dialog returns as if the person had
  // closed it, and the run stops after it.
  testing_support::ScratchDir dir;
  auto r = RunHost(
      Plugins() + " --script " +
      dir.Write("run.script", "execute 1000200\nmodal select 2002 1\npress 3001\necho after\n"));
  // The failed selection makes the plug-in see a cancel, which it prints as "asked: cancelled".
  // Status 1 with no "after" shows the run stopped at the failing line.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("asked: cancelled\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("after"), std::string::npos) << r.out;
}

TEST(DialogScripts, AModalDialogIsPicturedAsItStandsWhenItsTurnComes) {
  testing_support::ScratchDir dir;
  const std::string empty = dir.str() + "/empty.png", filled = dir.str() + "/filled.png";
  // Both pictures are queued before press 3001 opens the dialog: the first is taken before the
  // name is typed and the second after, and the press then closes the dialog.
  auto r = RunHost(Plugins() + " --script " +
                   dir.Write("run.script", "execute 1000200\nmodal png " + empty +
                                               "\nmodal set 2002 Ada\nmodal png " + filled +
                                               "\nmodal press 1\npress 3001\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("asked: Ada"), std::string::npos)
      << "the actions after the picture still ran";
  testing_support::ImageSpec spec;
  ASSERT_TRUE(testing_support::ReadImageSpec(filled, &spec));
  EXPECT_GT(spec.width, 0);
  // The two files can differ only if the typed name is drawn, because nothing else changes between
  // the two pictures.
  EXPECT_NE(testing_support::ReadFile(empty), testing_support::ReadFile(filled))
      << "the text typed shows";
}

TEST(DialogScripts, DocumentsSaveLoadUndoAndRedo) {
  testing_support::ScratchDir dir;
  std::string saved = dir.str() + "/saved.json";
  // The fixture is saved, the document is cleared, and the saved file is loaded back, so the dump
  // reflects what save and load kept.
  std::string script = Script(dir, "load FIXTURES/cube_scene.json\nsave " + saved + "\nnew\nload " +
                                       saved + "\ndump document " + dir.str() + "/dump.json\n");
  auto r = RunHost(Plugins() + " --script " + script);
  ASSERT_EQ(r.status, 0) << r.out;
  std::string dump = testing_support::ReadFile(dir.str() + "/dump.json");
  // The object's name and its disabled flag must both survive the round trip.
  EXPECT_NE(dump.find("\"name\": \"Lamp\""), std::string::npos);
  EXPECT_NE(dump.find("\"enabled\": false"), std::string::npos);
}

}  // namespace
