/*
 * Checks dialog layouts loaded from JSON under res/dialogs: which texts are refused, what the
 * console says about them, and how the loaded gadgets behave and draw. Each test writes a layout
 * as 7.json into the scratch folder and loads it with LoadDialogResource through the
 * PluginResource that Resource() builds. It then checks gadget values or the PNG that
 * host::WriteDialogPng writes. Console checks clear host::ConsoleLog first, so a single expected
 * line can be matched exactly. Bitmap-button tests use host::ImagesDecoded to show that images are
 * decoded only when drawn, and only for buttons inside the picture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "dialogs/dialog_model.h"
#include "ge_dialog.h"
#include "host_fixture.h"
#include "node_data.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "test_images.h"

namespace {

using testing_support::HostTest;

class DialogResources : public HostTest {
 protected:
  // Makes the res/dialogs folder in the scratch root and points a PluginResource at that root.
  // Each test then writes its own layout into the folder.
  PluginResource Resource() {
    scratch_.MakeDir("res/dialogs");
    PluginResource r;
    EXPECT_TRUE(r.Init(scratch_.str()));
    return r;
  }
};

TEST_F(DialogResources, MissingOrMalformedLayoutsAnswerFalse) {
  PluginResource res = Resource();
  GeDialog dialog;
  // No 7.json exists yet. The load fails and, as the next check shows, writes nothing to the
  // console.
  EXPECT_FALSE(dialog.LoadDialogResource(7, res)) << "missing";
  EXPECT_TRUE(host::ConsoleLog().empty());
  // Each text breaks one rule: it is unparseable JSON, a top level that is no object, an id naming
  // another dialog, or a missing layout. Others have gadgets of a refused kind or place, a missing
  // or repeated id, or numbers that are fractional, wider than 32 bits or larger than accepted.
  // 4294967297 is 2^32+1, one past what 32 bits hold, and minWidth 4001 fails where 4000 loads in
  // a later test.
  const std::vector<std::string> broken = {
      "",
      "{",
      "[]",
      R"({"id": 8, "layout": []})",  // names another dialog
      R"({"id": 7})",
      R"({"id": 7, "layout": [{"kind": "slider", "id": 1}]})",
      R"({"id": 7, "layout": [{"kind": "button"}]})",
      R"({"id": 7, "layout": [{"kind": "button", "id": 1}, {"kind": "checkbox", "id": 1}]})",
      R"({"id": 7, "layout": [{"kind": "tabs", "id": 1, "children": [{"kind": "button", "id": 2}]}]})",
      R"({"id": 7, "layout": [{"kind": "customgui", "id": 1, "type": 5}]})",
      R"({"id": 7, "layout": [{"kind": "radiogroup", "id": 1, "children": [{"kind": "checkbox", "id": 2}]}]})",
      // Numbers: whole, 32-bit, and sizes and columns that fit a screen.
      R"({"id": 7.5, "layout": []})",
      R"({"id": 7, "layout": [{"kind": "button", "id": 1e300}]})",
      R"({"id": 7, "layout": [{"kind": "button", "id": 4294967297}]})",
      R"({"id": 7, "layout": [{"kind": "customgui", "id": 1, "type": 1.0009415e6}]})",
      R"({"id": 7, "layout": [{"kind": "userarea", "id": 1, "minWidth": 3e9}]})",
      R"({"id": 7, "layout": [{"kind": "userarea", "id": 1, "minWidth": 4001}]})",
      R"({"id": 7, "layout": [{"kind": "userarea", "id": 1, "minHeight": -1}]})",
      R"({"id": 7, "layout": [{"kind": "group", "layout": "columns", "columns": 100000000}]})",
  };
  // Each text overwrites the same 7.json, so one dialog object is loaded with one broken layout at
  // a time, and every load must answer false.
  for (const std::string& text : broken) {
    scratch_.Write("res/dialogs/7.json", text);
    EXPECT_FALSE(dialog.LoadDialogResource(7, res)) << text;
  }
  // A default-constructed PluginResource that was never given a folder also answers false.
  EXPECT_FALSE(dialog.LoadDialogResource(7, PluginResource())) << "no resources at all";
}

// What stands under a layout's name but cannot be read is a broken install:
// the console says what it is, as it names a malformed layout. (A missing
// layout says nothing, above: a plug-in may ask for one it does not ship.)
TEST_F(DialogResources, ALayoutThatCannotBeReadSaysWhatItIs) {
  PluginResource res = Resource();
  const std::string path = scratch_.str() + "/res/dialogs/7.json";
  // what labels the case in the trace, make creates the unreadable thing at the layout's path, and
  // why is the text the console line must end with.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string why;
  };
  // Off Windows the table adds a FIFO and a symbolic link to /dev/zero. The link case must report
  // a device, so the reason comes from what the link points to, not from the link itself.
  const std::vector<Case> cases = {
      {"a folder", [&] { scratch_.MakeDir("res/dialogs/7.json"); }, "it is a folder, not a file"},
#ifndef _WIN32
      {"a FIFO", [&] { scratch_.MakePipe("res/dialogs/7.json"); },
       "it is a named pipe (FIFO), not a file"},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       "it is a device, not a file"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous case left at the path (a folder, a pipe or a link), so make can
    // create the next one.
    std::filesystem::remove_all(path);
    c.make();
    // Cleared for each case, so the log holds only the line this load writes.
    host::ClearConsoleLog();
    GeDialog dialog;
    EXPECT_FALSE(dialog.LoadDialogResource(7, res));
    EXPECT_EQ(host::ConsoleLog(), std::vector<std::string>{"Host: the dialog resource " + path +
                                                           " cannot be read: " + c.why});
  }
}

// A layout is read one call per level of gadgets: a resource nested deeper
// than the host's JSON bound does not load, whatever member holds the depth,
// and the console says so in one line.
TEST_F(DialogResources, ALayoutNestedTooDeeplyIsRefusedWithAClearLine) {
  PluginResource res = Resource();
  GeDialog dialog;
  // nested(n, open, close) writes n opens and then n closes. For example, nested(2, "[", "]")
  // gives "[[]]", two levels deep.
  auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  // 100000 nested groups, far past the 1000-level bound, placed in the layout where gadgets are
  // read.
  const std::string groups = nested(100000, R"({"kind": "group", "children": [)", "]}");
  // The first text nests 1001 arrays, one past the bound, under a note member outside the layout.
  // It is still refused.
  const std::vector<std::string> deep = {
      R"({"id": 7, "note": )" + nested(1001, "[", "]") + R"(, "layout": []})",
      R"({"id": 7, "layout": [)" + groups + "]}",
  };
  for (const std::string& text : deep) {
    const std::string path = scratch_.Write("res/dialogs/7.json", text);
    host::ClearConsoleLog();
    EXPECT_FALSE(dialog.LoadDialogResource(7, res)) << text.substr(0, 40);
    // ASSERT rather than EXPECT, so [0] below is never read from an empty log.
    ASSERT_EQ(host::ConsoleLog().size(), 1u);
    EXPECT_EQ(host::ConsoleLog()[0], "Host: the dialog resource " + path +
                                         " is malformed: it nests deeper than 1000 levels");
  }
  // The same for a description.
  const std::string description = scratch_.Write(
      "res/description/Xdeep.json",
      R"({"name": "Xdeep", "note": )" + nested(1001, "{\"a\": ", "}") + R"(, "parameters": []})");
  host::ClearConsoleLog();
  // The description under res/description is refused with the same depth message. The message
  // names the description file instead of a dialog resource.
  EXPECT_FALSE(RegisterDescription(300, "Xdeep", res));
  ASSERT_EQ(host::ConsoleLog().size(), 1u);
  EXPECT_EQ(host::ConsoleLog()[0], "Host: the description " + description +
                                       " is malformed: it nests deeper than 1000 levels");
}

TEST_F(DialogResources, NumbersAtTheirLimitsLoadAndDraw) {
  PluginResource res = Resource();
  // Numbers at their edges: ids at the int32 minimum and maximum, 100 columns, and widths of 4000,
  // which loads where 4001 is refused in the broken list.
  scratch_.Write("res/dialogs/7.json", R"({"id": 7, "layout": [
    {"kind": "group", "id": -2147483648, "layout": "columns", "columns": 100, "children": [
      {"kind": "userarea", "id": 2147483647, "minWidth": 4000, "minHeight": 1},
      {"kind": "userarea", "id": 3, "minWidth": 4000, "minHeight": 1}]}]})");
  GeDialog dialog;
  ASSERT_TRUE(dialog.LoadDialogResource(7, res));
  // The gadget is found under the int32 maximum id and reports its kind, so that id was stored as
  // given.
  EXPECT_EQ(host::GadgetToDump(&dialog, 2147483647)["kind"], "userarea");
  std::string error;
  // Drawing must also succeed with two 4000-pixel-wide areas in the same column grid.
  EXPECT_TRUE(host::WriteDialogPng(&dialog, scratch_.str() + "/d.png", &error)) << error;
}

// A tab group's front page is always one of its own pages: one without pages
// shows none, and a value naming another gadget (the group itself, its
// parent) shows the first page, so drawing never walks up the tree.
TEST_F(DialogResources, TabGroupsDrawOnlyTheirOwnPages) {
  PluginResource res = Resource();
  // None of these tab groups has pages: one with id 0, one with id 5, and one with id 0 nested in
  // a group. Each must both load and draw.
  const std::vector<std::string> layouts = {
      R"({"id": 7, "layout": [{"kind": "tabs", "id": 0}]})",
      R"({"id": 7, "layout": [{"kind": "tabs", "id": 5}]})",
      R"({"id": 7, "layout": [{"kind": "group", "id": 1, "children": [{"kind": "tabs", "id": 0}]}]})",
  };
  for (const std::string& text : layouts) {
    scratch_.Write("res/dialogs/7.json", text);
    GeDialog dialog;
    ASSERT_TRUE(dialog.LoadDialogResource(7, res)) << text;
    std::string error;
    EXPECT_TRUE(host::WriteDialogPng(&dialog, scratch_.str() + "/d.png", &error)) << text;
  }
  scratch_.Write("res/dialogs/7.json", R"({"id": 7, "layout": [
    {"kind": "group", "id": 9, "children": [
      {"kind": "tabs", "id": 1, "children": [
        {"kind": "page", "id": 2, "label": "A"}, {"kind": "page", "id": 3, "label": "B"}]}]}]})");
  GeDialog dialog;
  ASSERT_TRUE(dialog.LoadDialogResource(7, res));
  // 1 names the tab group itself, 9 its parent group, 0 no gadget in this layout, and 3 its own
  // second page. The dialog must draw with each value.
  for (int32_t front : {1, 9, 0, 3}) {
    dialog.SetInt32(1, front);
    std::string error;
    EXPECT_TRUE(host::WriteDialogPng(&dialog, scratch_.str() + "/d.png", &error)) << front;
  }
}

TEST_F(DialogResources, GadgetsTakeTheirKindsAndDefaults) {
  PluginResource res = Resource();
  scratch_.Write("res/dialogs/7.json", R"({"id": 7, "layout": [
    {"kind": "tabs", "id": 1, "children": [
      {"kind": "page", "id": 2, "label": "A", "children": [{"kind": "checkbox", "id": 10}]},
      {"kind": "page", "id": 3, "label": "B"}]},
    {"kind": "radiogroup", "id": 20, "children": [
      {"kind": "radiobutton", "id": 21}, {"kind": "radiobutton", "id": 22}]},
    {"kind": "floatfield", "id": 30}, {"kind": "textfield", "id": 40},
    {"kind": "customgui", "id": 50, "type": 1000478}]})");
  GeDialog dialog;
  ASSERT_TRUE(dialog.LoadDialogResource(7, res));
  // After loading, the tab group's value is its first page's id 2, the radio group's value is its
  // first button's id 21, and the checkbox reads off.
  int32_t page = 0, radio = 0;
  EXPECT_TRUE(dialog.GetInt32(1, &page));
  EXPECT_EQ(page, 2) << "the first page is in front";
  EXPECT_TRUE(dialog.GetInt32(20, &radio));
  EXPECT_EQ(radio, 21);
  bool on = true;
  EXPECT_TRUE(dialog.GetBool(10, &on));
  EXPECT_FALSE(on);
  // 5.0 set with the range 0.0 to 1.0 reads back as 1.0, and the call still answers true.
  EXPECT_TRUE(dialog.SetFloat(30, 5.0, 0.0, 1.0, 0.1));
  double f = 0;
  dialog.GetFloat(30, &f);
  EXPECT_EQ(f, 1.0) << "kept in range";
  EXPECT_FALSE(dialog.SetBool(99, true)) << "no such gadget";
  // FindCustomGui matches id and type together: gadget 50 is found as a file-name GUI but not as a
  // link box. That GUI then takes a file and refuses link text.
  CustomGui* file = dialog.FindCustomGui(50, kGuiFileName);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(dialog.FindCustomGui(50, kGuiLinkBox), nullptr) << "the type must match";
  EXPECT_TRUE(file->SetFile(FilePath("/opt/editor")));
  EXPECT_FALSE(file->SetLinkText("a", "b"));
  EXPECT_EQ(file->GetFile().Path(), "/opt/editor");
  EXPECT_FALSE(dialog.AddChild(30, 1, "x")) << "only combo boxes and radio groups take entries";
}

TEST_F(DialogResources, ABitmapButtonLooksAtItsFileOnlyWhenDrawn) {
  PluginResource res = Resource();
  scratch_.Write("res/dialogs/7.json", R"({"id": 7, "layout": [{"kind": "group", "id": 1}]})");
  GeDialog dialog;
  ASSERT_TRUE(dialog.LoadDialogResource(7, res));
  ParamContainer settings;
  CustomGui* button = dialog.AddCustomGui(2, kGuiBitmapButton, "", 0, 64, 48, settings);
  ASSERT_NE(button, nullptr);
  // Only drawing tells that a file is missing or no image: each then draws
  // as an empty button.
  const std::string pipe = scratch_.MakePipe("pipe.png");  // opening it would wait for a writer
  // Four files that hold no readable image: a missing one, a folder, a FIFO and a text file.
  // SetImageFile accepts each with kImageOk and leaves ButtonImage null. WriteDialogPng must still
  // succeed, drawing an empty button.
  const std::string files[] = {scratch_.str() + "/missing.png", scratch_.MakeDir("folder.png"),
                               pipe, scratch_.Write("text.png", "not an image")};
  for (const std::string& file : files) {
    int32_t result = -1;
    EXPECT_TRUE(button->SetImageFile(FilePath(file), &result)) << file;
    EXPECT_EQ(result, kImageOk) << file;
    EXPECT_EQ(ButtonImage(DialogState::Of(&dialog)->Find(2)), nullptr) << file;
    std::string error;
    EXPECT_TRUE(host::WriteDialogPng(&dialog, scratch_.str() + "/d.png", &error)) << error;
  }
  int32_t result = -1;
  // With the next bitmap allocation failing, SetImageFile answers false and sets kImageNoMemory
  // for a file it accepted above.
  host::FailNext(host::Resource::Bitmap, 1);
  EXPECT_FALSE(button->SetImageFile(FilePath(files[3]), &result));
  EXPECT_EQ(result, kImageNoMemory);
}

// 100 rows of thumbnails in a picture 4,000 pixels high: only the rows
// inside it are decoded.
TEST_F(DialogResources, APictureDecodesOnlyTheButtonsInsideIt) {
  PluginResource res = Resource();
  scratch_.Write(
      "res/dialogs/7.json",
      R"({"id": 7, "layout": [{"kind": "group", "id": 1, "layout": "columns", "columns": 4}]})");
  GeDialog dialog;
  ASSERT_TRUE(dialog.LoadDialogResource(7, res));
  const std::string image = scratch_.str() + "/thumb.png";
  ASSERT_TRUE(testing_support::WriteGradient(image, 160, 120));
  ParamContainer settings;
  // Every button added below lands in group 1, so its 4-column grid lays out the 400 buttons in
  // 100 rows.
  ASSERT_TRUE(dialog.LayoutFlushGroup(1));  // buttons go into the group
  for (int32_t id = 100; id < 500; ++id) {
    CustomGui* button = dialog.AddCustomGui(id, kGuiBitmapButton, "", 0, 128, 96, settings);
    ASSERT_NE(button, nullptr);
    // Button 103 points at a file that does not exist. It is the one empty button left out of the
    // counts below.
    ASSERT_TRUE(button->SetImageFile(FilePath(id == 103 ? scratch_.str() + "/gone.png" : image)));
  }
  // Placing them reads headers only; the missing file makes an empty button.
  const int64_t decoded = host::ImagesDecoded();
  const auto rects = host::GadgetRects(&dialog);
  EXPECT_EQ(host::ImagesDecoded(), decoded);
  // 130 is two pixels wider than the 128 given for the button.
  EXPECT_EQ(rects.at(100).width, 130) << "the picture fills the button, with its frame";
  EXPECT_EQ(rects.at(103).width, 128) << "an empty button";
  // Rows start at y 24 and lie 102 apart, so row 38 is at 24+102*38 = 3900, inside the picture,
  // and row 39 is at 4002, outside it. That gives 39 rows of 4, or 156 buttons, minus button 103
  // in row 0: 155.
  int shown = 0;
  for (int32_t id = 100; id < 500; ++id) shown += id != 103 && rects.at(id).y < 4000;
  std::string error;
  ASSERT_TRUE(host::WriteDialogPng(&dialog, scratch_.str() + "/d.png", &error)) << error;
  EXPECT_EQ(shown, 39 * 4 - 1) << "39 rows, 102 pixels apart from 24 down; one without image";
  EXPECT_EQ(host::ImagesDecoded() - decoded, shown);
  // For each button, a decoded picture (width above 0) must occur exactly when the button has a
  // file and starts above y 4000. Any mismatch lists its id.
  std::vector<int32_t> wrong;  // buttons decoded outside the picture or not inside it
  for (int32_t id = 100; id < 500; ++id)
    if ((DialogState::Of(&dialog)->Find(id)->picture.width > 0) !=
        (id != 103 && rects.at(id).y < 4000))
      wrong.push_back(id);
  EXPECT_EQ(wrong, std::vector<int32_t>());
}

}  // namespace
