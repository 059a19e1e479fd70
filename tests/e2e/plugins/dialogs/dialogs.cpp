// A test plug-in with one of every dialog piece: a non-modal window with a
// list view, a user area and bitmap buttons added at run time, and a modal
// dialog it opens. What happens is printed on the console.
#include "c4d.h"

namespace {

// One id serves twice: StartPlugin registers the command under it, and OpenWindow::Execute opens
// the window under it.
constexpr int32_t kCommand = 1000200;

class Swatch final : public GeUserArea {
 public:
  Vec3 colour{1, 0, 0};
  // The four coordinates the host passes are ignored. The area is cleared from GetWidth and
  // GetHeight, a small square in `colour` is drawn from (2,2) to (9,9), and "Hi" is drawn at x 12,
  // just right of the square.
  void DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) override {
    DrawSetPen(kColorBackground);
    DrawRectangle(0, 0, GetWidth() - 1, GetHeight() - 1);
    DrawSetPen(colour);
    DrawRectangle(2, 2, 9, 9);
    DrawSetTextCol(Vec3{1, 1, 1}, Vec3{-1, -1, -1});
    DrawText("Hi", 12, 1);
  }
};

class AskName final : public GeModalDialog {
 public:
  bool accepted = false;
  HostString name;
  PluginResource res;
  // res.Init must run before LoadDialogResource, because layout 2001 is read from the folder given
  // to res.
  bool CreateLayout() override {
    res.Init(PluginFolder());
    return LoadDialogResource(2001, res);
  }
  // Only id 1 sets accepted, reading gadget 2002 into name before Close. If the dialog ends any
  // other way, accepted stays false and the window prints "asked: cancelled". Every id answers
  // true.
  bool Command(int32_t id, const ParamContainer&) override {
    if (id == 1) {  // OK
      GetString(2002, &name);
      accepted = true;
      Close();
    }
    return true;
  }
};

class Window final : public GeDialog {
 public:
  PluginResource res;
  SimpleListView list;
  Swatch swatch;
  // If layout 2000 cannot be loaded, false is returned before any menu or child is added. The menu
  // is built between MenuFlushAll and MenuFinished. Combobox 2010 is emptied first, so Zero (value
  // 0) and Seven (value 7) are its only entries.
  bool CreateLayout() override {
    res.Init(PluginFolder());
    if (!LoadDialogResource(2000, res)) return false;
    SetTitle("Test window");
    MenuFlushAll();
    MenuSubBegin("File");
    MenuAddString(3001, "Ask");
    MenuAddSeparator();
    MenuAddString(3002, "Question");
    MenuSubEnd();
    MenuFinished();
    FreeChildren(2010);
    AddChild(2010, 0, "Zero");
    AddChild(2010, 7, "Seven");
    list.AttachListView(this, 2020);
    AttachUserArea(swatch, 2030);
    return true;
  }
  // The list gets rows 0 to 2. Group 2040 is flushed and refilled with bitmap buttons 5000 and
  // 5001, whose tooltips are "Thumb 0" and "Thumb 1". LayoutChanged follows the additions, and the
  // status "3 rows" goes to that group. Gadget 2050 is set to 5 within 1 to 10.
  bool InitValues() override {
    ParamContainer layout;
    layout.SetInt(kListColumnName, kListColumnText);
    list.SetLayout(1, layout);
    for (int32_t row = 0; row < 3; ++row) {
      ParamContainer data;
      data.SetString(kListColumnName, HostString("Row ") + HostString::FromInt(row));
      list.SetItem(row, data);
    }
    LayoutFlushGroup(2040);
    for (int32_t i = 0; i < 2; ++i) {
      ParamContainer settings;
      settings.SetInt(kBitmapButtonBorder, 0);
      settings.SetBool(kBitmapButtonIsButton, true);
      settings.SetString(kBitmapButtonTooltip, HostString("Thumb ") + HostString::FromInt(i));
      AddCustomGui(5000 + i, kGuiBitmapButton, "", 0, 16, 16, settings);
    }
    LayoutChanged(2040);
    ParamContainer status(kStatusMessage);
    status.SetString(kStatusText, "3 rows");
    SendStatus(2040, status);
    SetInt32(2050, 5, 1, 10);
    return true;
  }
  // Each command prints one line; for example, choosing Seven in 2010 prints "command 2010 value
  // 7". A list pick appends its row, and checkbox 2011 appends on or off and enables 2012 to
  // match. Ids 3001, 3002, 2046 and 5001 act only after that line is printed.
  bool Command(int32_t id, const ParamContainer& msg) override {
    HostString line = HostString("command ") + HostString::FromInt(id);
    if (msg.GetInt(kListMessageKey) == kListRowSelected)
      line += HostString(" row ") + HostString::FromInt(msg.GetInt(kListRow));
    if (id == 2011) {
      bool on = false;
      GetBool(2011, &on);
      line += on ? " on" : " off";
      Enable(2012, on);
    }
    if (id == 2010) {
      int32_t v = 0;
      GetInt32(2010, &v);
      line += HostString(" value ") + HostString::FromInt(v);
    }
    ConsolePrint(line);
    if (id == 3001) {
      AskName ask;
      // ask.accepted and ask.name are read as soon as Open returns.
      ask.Open();
      ConsolePrint(ask.accepted ? HostString("asked: ") + ask.name
                                : HostString("asked: cancelled"));
    }
    if (id == 3002) {
      int32_t answer = ShowMessageBox(kBoxQuestionYesNo, "Really?");
      ConsolePrint(HostString("answer ") + HostString::FromInt(answer));
    }
    if (id == 2046) {
      SceneObject* obj = FindCustomGui(2046, kGuiLinkBox)->GetLinkedObject(GetActiveDocument());
      ConsolePrint(HostString("linked ") + (obj ? obj->GetName() : HostString("nothing")));
    }
    if (id == 5001) {
      FindCustomGui(5001, kGuiBitmapButton)
          ->SetImageFile(PluginFolder() + FilePath("res/missing.png"));
    }
    return true;
  }
  // Each time the host asks, this prints "ask close" and answers false.
  bool AskClose() override {
    ConsolePrint("ask close");
    return false;
  }
};

// The window is a member, so it lives as long as the command object rather than only during
// Execute.
class OpenWindow final : public CommandData {
 public:
  Window window;
  bool Execute(Document*) override { return window.Open(kDialogAsync, kCommand); }
};

}  // namespace

// The OpenWindow made by HostNew is passed to the registration, and the registration's result
// becomes the start's result.
bool StartPlugin() {
  return RegisterCommandPlugin(kCommand, "Dialogs", 0, nullptr, "", HostNew<OpenWindow>());
}
// True only for message ids 0 and 1.
bool HandlePluginMessage(int32_t id, void*) {
  return id == 0 || id == 1;
}
void EndPlugin() {}
