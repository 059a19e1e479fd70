// Every gadget kind of the layout format gets a widget; a person's change on
// the widget arrives in the model (and runs the dialog's command, as a
// script's line does), and a value the program sets shows on the widget.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "dialog_view.h"
#include "ge_dialog.h"
#include "host_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/gadget_view.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "session.h"
#include "test_paths.h"
#include "user_area.h"
#include "user_area_view.h"

namespace {

// SetUp writes kEveryKind to res/dialogs/3000.json; this id, the file name and the JSON's "id"
// must agree for LoadDialogResource to find the layout.
constexpr int32_t kLayout = 3000;

// Fills its area red on the left half, so a drawing shows where it lands.
class HalfRedArea final : public GeUserArea {
 public:
  // The background covers the area through (x2, y2), then red covers the left half. For x2 = 99
  // (100 columns), red spans columns 0 to 49, so width/2 = 50 is the first column without red.
  void DrawMsg(int32_t, int32_t, int32_t x2, int32_t y2, const ParamContainer&) override {
    DrawSetPen(kColorBackground);
    DrawRectangle(0, 0, x2, y2);
    DrawSetPen(Vec3{1, 0, 0});
    DrawRectangle(0, 0, (x2 + 1) / 2 - 1, y2);
  }
};

// Combobox 3004 gets values 10 and 20, list 3040 gets rows with ids 0 to 2, and the user area is
// attached to 3050. Command records every id it receives, so tests can check that exactly one
// command ran, and for which gadget.
class EveryKindDialog final : public GeDialog {
 public:
  explicit EveryKindDialog(const PluginResource& res) : res_(res) {}
  bool CreateLayout() override {
    if (!LoadDialogResource(kLayout, res_)) return false;
    AddChild(3004, 10, "Ten");
    AddChild(3004, 20, "Twenty");
    list_.AttachListView(this, 3040);
    for (int32_t row = 0; row < 3; ++row) {
      ParamContainer data;
      data.SetString(kListColumnName, HostString("Row " + std::to_string(row)));
      list_.SetItem(row, data);
    }
    AttachUserArea(area_, 3050);
    return true;
  }
  bool Command(int32_t id, const ParamContainer&) override {
    commands.push_back(id);
    return true;
  }
  std::vector<int32_t> commands;

 private:
  PluginResource res_;
  SimpleListView list_;
  HalfRedArea area_;
};

// One gadget of each kind in the layout format. The customgui entries carry only numeric types;
// the tests reach 3060 as a file name, 3061 as a bitmap button and 3062 as a hyperlink, and drop
// an object name on 3063.
const char* kEveryKind = R"({"id": 3000, "layout": [
  {"kind": "group", "id": 3001, "layout": "horizontal", "children": [
    {"kind": "static", "id": 3005, "label": "Name"},
    {"kind": "button", "id": 3002, "label": "Go"},
    {"kind": "checkbox", "id": 3003, "label": "On"},
    {"kind": "combobox", "id": 3004}]},
  {"kind": "tabs", "id": 3010, "children": [
    {"kind": "page", "id": 3011, "label": "First", "children": [
      {"kind": "radiogroup", "id": 3020, "children": [
        {"kind": "radiobutton", "id": 3021, "label": "A"},
        {"kind": "radiobutton", "id": 3022, "label": "B"}]}]},
    {"kind": "page", "id": 3012, "label": "Second", "children": [
      {"kind": "textfield", "id": 3030},
      {"kind": "intfield", "id": 3031},
      {"kind": "floatfield", "id": 3032},
      {"kind": "meterfield", "id": 3033}]}]},
  {"kind": "listview", "id": 3040, "minHeight": 60},
  {"kind": "userarea", "id": 3050, "minWidth": 40, "minHeight": 10},
  {"kind": "group", "id": 3070, "layout": "columns", "columns": 2, "children": [
    {"kind": "customgui", "id": 3060, "type": 1000478},
    {"kind": "customgui", "id": 3061, "type": 1000479, "minWidth": 32, "minHeight": 32},
    {"kind": "customgui", "id": 3062, "type": 1009180},
    {"kind": "customgui", "id": 3063, "type": 1009415}]}]})";

class GadgetTable : public testing_support::HostTest {
 protected:
  // The order matters: the file is written before res_.Init reads the folder, the dialog is open
  // before the view is built on it, and the view is shown so its widgets exist.
  void SetUp() override {
    HostTest::SetUp();
    scratch_.Write("res/dialogs/3000.json", kEveryKind);
    ASSERT_TRUE(res_.Init(scratch_.str()));
    dialog_ = std::make_unique<EveryKindDialog>(res_);
    ASSERT_TRUE(dialog_->Open(kDialogAsync, 99));
    view_ = std::make_unique<gui::DialogView>(dialog_.get());
    view_->resize(600, 500);
    view_->show();
  }
  // The view was built on dialog_.get(), so it is destroyed before the dialog is closed and freed.
  void TearDown() override {
    view_.reset();
    dialog_->Close();
    dialog_.reset();
    HostTest::TearDown();
  }
  // What the model holds for the gadget, as the dialog dump shows it.
  nlohmann::ordered_json Dump(int32_t id) { return host::GadgetToDump(dialog_.get(), id); }
  // processEvents delivers the widgets' queued signals to the model; Sync then brings the widgets
  // up to date with the model.
  void Settle() {
    QApplication::processEvents();
    view_->Sync();
  }

  PluginResource res_;
  std::unique_ptr<EveryKindDialog> dialog_;
  std::unique_ptr<gui::DialogView> view_;
};

// Accepts the widget itself or its first descendant of type T, because a gadget's widget may wrap
// the control. Returns null when neither matches or w is null.
template <typename T>
T* As(QWidget* w) {
  T* t = qobject_cast<T*>(w);
  if (!t && w) t = w->findChild<T*>();
  return t;
}

// Person to model: the widget is worked, the model holds `expected` at `path`
// of the gadget's dump and the dialog's command ran for the gadget.
struct PersonCase {
  int32_t id;
  std::function<void(QWidget*)> act;
  std::string path;      // a JSON pointer into the gadget's dump
  std::string expected;  // its JSON text
};

// A document is loaded and adopted before the cases, so they run with an active document, as the
// link-box drop needs.
TEST_F(GadgetTable, APersonsChangeArrivesInTheModelAndRunsTheCommand) {
  Document* doc =
      host::LoadDocumentFile((std::string(FIXTURES) + "/cube_scene.json").c_str(), false, nullptr);
  ASSERT_NE(doc, nullptr);
  host::AdoptDocument(doc);
  const std::vector<PersonCase> cases = {
      {3002, [](QWidget* w) { QTest::mouseClick(As<QPushButton>(w), Qt::LeftButton); }, "", ""},
      {3003,
       [](QWidget* w) {
         // The click lands 8 pixels in at mid-height, on the box, because a stretched check box
         // may not take a click at its centre.
         QTest::mouseClick(As<QCheckBox>(w), Qt::LeftButton, {}, QPoint(8, w->height() / 2));
       },
       "/value", "true"},
      {3004, [](QWidget* w) { As<QComboBox>(w)->activated(1); }, "/value", "20"},
      {3020,
       [this](QWidget*) {
         // A radio button takes clicks on its circle and its text only.
         auto* b = As<QRadioButton>(view_->findChild<QWidget*>("gadget-3022"));
         // This case is keyed on group 3020 but clicks button 3022, found by its object name; the
         // group's value becomes the chosen button's id.
         QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
       },
       "/value", "3022"},
      {3010, [](QWidget* w) { As<QTabWidget>(w)->setCurrentIndex(1); }, "/value", "3012"},
      {3030,
       [](QWidget* w) {
         // setText alone is not taken as a finished edit; the emitted editingFinished stands in
         // for the person leaving the field.
         As<QLineEdit>(w)->setText("hello there");
         emit As<QLineEdit>(w)->editingFinished();
       },
       "/value", "\"hello there\""},
      {3031, [](QWidget* w) { As<QSpinBox>(w)->setValue(42); }, "/value", "42"},
      {3032, [](QWidget* w) { As<QDoubleSpinBox>(w)->setValue(2.5); }, "/value", "2.5"},
      {3033, [](QWidget* w) { As<QDoubleSpinBox>(w)->setValue(0.25); }, "/value", "0.25"},
      {3040, [](QWidget* w) { As<QListWidget>(w)->setCurrentRow(2); }, "/selection", "[2]"},
      {3060,
       [](QWidget* w) {
         // The file-name gadget is a composite widget, and its text is edited in the child line
         // edit named "path".
         QLineEdit* path = w->findChild<QLineEdit*>("path");
         path->setText("/tmp/sets");
         emit path->editingFinished();
       },
       "/gui/file", "\"/tmp/sets\""},
      {3061, [](QWidget* w) { QTest::mouseClick(As<QAbstractButton>(w), Qt::LeftButton); }, "", ""},
      {3063,
       [](QWidget* w) {
         // A drag enter carrying the object-name type precedes the drop, as in a real drag; the
         // dropped text "Lamp" is expected under /gui/object.
         QMimeData data;
         data.setData(gui::kObjectNameMime, "Lamp");
         QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(w, &enter);
         QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(w, &drop);
       },
       "/gui/object", "\"Lamp\""},
  };
  // Synced first, so every gadget has a widget for WidgetOf.
  view_->Sync();
  for (const PersonCase& c : cases) {
    SCOPED_TRACE(c.id);
    QWidget* w = view_->WidgetOf(c.id);
    ASSERT_NE(w, nullptr);
    // Cleared for each case, so each expects only its own id in the list.
    dialog_->commands.clear();
    QApplication::processEvents();  // widgets made after the view showed appear
    c.act(w);
    Settle();
    // Buttons 3002 and 3061 hold no value, so an empty path checks only this.
    EXPECT_EQ(dialog_->commands, std::vector<int32_t>{c.id});
    if (!c.path.empty()) {
      // Compared as JSON text: a string keeps its quotes ("\"hello there\"") and a selection reads
      // "[2]".
      EXPECT_EQ(Dump(c.id).at(nlohmann::ordered_json::json_pointer(c.path)).dump(), c.expected);
    }
  }
}

// Program to widget: the program sets a value, the widget shows it.
struct ProgramCase {
  int32_t id;
  std::function<void(GeDialog&)> set;
  std::function<QString(QWidget*)> shown;
  QString expected;
};

TEST_F(GadgetTable, AValueTheProgramSetsShowsOnTheWidget) {
  // A status message sent to group 3070; the view is expected to show it in that group's label
  // named "status".
  auto status = [](GeDialog& d) {
    ParamContainer msg(kStatusMessage);
    msg.SetString(kStatusText, HostString("3 sets"));
    d.SendStatus(3070, msg);
  };
  const std::vector<ProgramCase> cases = {
      {3005, [](GeDialog& d) { d.SetString(3005, HostString("Changed")); },
       [](QWidget* w) { return As<QLabel>(w)->text(); }, "Changed"},
      {3003, [](GeDialog& d) { d.SetBool(3003, true); },
       [](QWidget* w) { return QString::number(As<QCheckBox>(w)->isChecked()); }, "1"},
      {3004, [](GeDialog& d) { d.SetInt32(3004, 20); },
       [](QWidget* w) { return As<QComboBox>(w)->currentText(); }, "Twenty"},
      {3010, [](GeDialog& d) { d.SetInt32(3010, 3012); },
       [](QWidget* w) { return As<QTabWidget>(w)->tabText(As<QTabWidget>(w)->currentIndex()); },
       "Second"},
      {3020, [](GeDialog& d) { d.SetInt32(3020, 3022); },
       [](QWidget* w) {
         return w->findChild<QRadioButton*>("gadget-3022")->isChecked() ? "B" : "A";
       },
       "B"},
      {3030, [](GeDialog& d) { d.SetString(3030, HostString("typed")); },
       [](QWidget* w) { return As<QLineEdit>(w)->text(); }, "typed"},
      {3031, [](GeDialog& d) { d.SetInt32(3031, 7, 0, 10); },
       [](QWidget* w) {
         // Both the value and the maximum from SetInt32(3031, 7, 0, 10), so a lost range would
         // show.
         return QString("%1 %2").arg(As<QSpinBox>(w)->value()).arg(As<QSpinBox>(w)->maximum());
       },
       "7 10"},
      // Numbers show the decimals they need; a distance its unit, whether the
      // layout's kind or the program's SetMeter says it is one.
      {3032, [](GeDialog& d) { d.SetFloat(3032, 1.5, 0, 2, 0.1); },
       [](QWidget* w) { return As<QDoubleSpinBox>(w)->text(); }, "1.5"},
      {3033, [](GeDialog& d) { d.SetMeter(3033, 40, 0, 100, 1); },
       [](QWidget* w) { return As<QDoubleSpinBox>(w)->text(); }, "40 m"},
      {3033, [](GeDialog& d) { d.SetFloat(3033, 0.125, 0, 100, 1); },
       [](QWidget* w) { return As<QDoubleSpinBox>(w)->text(); }, "0.125 m"},
      {3032, [](GeDialog& d) { d.SetMeter(3032, 2, 0, 10, 1); },
       [](QWidget* w) { return As<QDoubleSpinBox>(w)->text(); }, "2 m"},
      {3040,
       [](GeDialog& d) {
         // A second list view attached to the same gadget sets the selection; id 1 shows "Row 1"
         // because CreateLayout gave rows ids 0 to 2.
         SimpleListView list;
         list.AttachListView(&d, 3040);
         ListSelection one;
         one.Select(1);
         list.SetSelection(one);
       },
       [](QWidget* w) { return As<QListWidget>(w)->currentItem()->text(); }, "Row 1"},
      {3070, status, [](QWidget* w) { return w->findChild<QLabel*>("status")->text(); }, "3 sets"},
      {3060,
       [](GeDialog& d) { d.FindCustomGui(3060, kGuiFileName)->SetFile(FilePath("/srv/hdr")); },
       [](QWidget* w) { return w->findChild<QLineEdit*>("path")->text(); }, "/srv/hdr"},
      {3062,
       [](GeDialog& d) {
         d.FindCustomGui(3062, kGuiHyperlink)
             ->SetLinkText(HostString("https://example.org"), HostString("Site"));
       },
       [](QWidget* w) { return As<QLabel>(w)->text(); },
       "<a href=\"https://example.org\">Site</a>"},
      // A link of any other kind is shown as text, and its tooltip says why.
      {3062,
       [](GeDialog& d) {
         // A link that is not http or https becomes plain text, with its label escaped and the
         // reason and target in the tooltip.
         d.FindCustomGui(3062, kGuiHyperlink)
             ->SetLinkText(HostString("file:///etc/passwd"), HostString("Site <b>"));
       },
       [](QWidget* w) { return As<QLabel>(w)->text() + " | " + w->toolTip(); },
       "Site &lt;b&gt; | Not opened: only web links (http, https) open from here. The link is "
       "file:///etc/passwd"},
      {3062,
       [](GeDialog& d) {
         // With an empty label, the link's own text is shown.
         d.FindCustomGui(3062, kGuiHyperlink)
             ->SetLinkText(HostString("smb://server/share"), HostString());
       },
       [](QWidget* w) { return As<QLabel>(w)->text(); }, "smb://server/share"},
      {3001, [](GeDialog& d) { d.Enable(3001, false); },
       [](QWidget* w) { return QString::number(w->isEnabled()); }, "0"},
  };
  // The cases share one dialog and run in order, so each 3062 case replaces the previous link.
  // Sync follows every set, before the widget is read.
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.id);
    c.set(*dialog_);
    view_->Sync();
    QWidget* w = view_->WidgetOf(c.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(c.shown(w), c.expected);
  }
}

TEST_F(GadgetTable, PicturesComeFromTheModel) {
  // The bitmap button paints the image the program gave it.
  BaseBitmap* green = BaseBitmap::Alloc();
  green->Init(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) green->SetPixel(x, y, Vec3{0, 1, 0});
  ASSERT_TRUE(dialog_->FindCustomGui(3061, kGuiBitmapButton)->SetImage(green));
  BaseBitmap::Free(green);
  view_->Sync();
  QImage button = view_->WidgetOf(3061)->grab().toImage();
  EXPECT_EQ(button.pixelColor(button.width() / 2, button.height() / 2), QColor(0, 255, 0));

  // The user area is drawn by its own drawing calls at the size the layout
  // gives it: the red half follows the window's width.
  auto* area = qobject_cast<gui::UserAreaView*>(view_->WidgetOf(3050));
  ASSERT_NE(area, nullptr);
  // Height 10 comes from the layout's minHeight, and the width check from its minWidth of 40. At
  // either window width the red stops at area->width()/2: a width of 200 gives red through column
  // 99 and none at 100.
  for (int windowWidth : {300, 500}) {
    view_->resize(windowWidth, 500);
    QApplication::processEvents();
    QImage picture = area->Picture();
    ASSERT_GT(area->width(), 40);
    ASSERT_EQ(picture.size(), QSize(area->width(), 10)) << windowWidth;
    int half = area->width() / 2;
    EXPECT_EQ(picture.pixelColor(half - 1, 5), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(half, 5), QColor(51, 51, 51));
  }
}

TEST_F(GadgetTable, ARefusedChangeIsToldAndLeavesTheModelAlone) {
  // The program disables the checkbox first; the toggle after that must be refused.
  dialog_->SetBool(3003, false);
  dialog_->Enable(3003, false);
  QString told;
  QObject::connect(&gui::Session::Get(), &gui::Session::Refused, view_.get(),
                   [&](const QString& why) { told = why; });
  // A widget's signal can still come after the program disabled the gadget.
  As<QCheckBox>(view_->WidgetOf(3003))->toggled(true);
  Settle();
  // The reason arrives through Session::Refused; the model keeps false and no command runs.
  EXPECT_EQ(told, "gadget 3003 is disabled");
  EXPECT_EQ(Dump(3003)["value"], false);
  EXPECT_TRUE(dialog_->commands.empty());
}

// A list's rows are known by their ids, which need not count 0, 1, 2 ...:
// the person's pick and the program's selection each name the same row.
TEST_F(GadgetTable, AListRowIsKnownByItsIdNotItsPlace) {
  // Ids 10 and 7 join the rows 0 to 2 from CreateLayout, making 5 rows. The widget lists them in
  // id order, 0, 1, 2, 7, 10, so place 3 is id 7 even though it was added last.
  SimpleListView list;
  list.AttachListView(dialog_.get(), 3040);
  for (int32_t row : {10, 7}) {
    ParamContainer data;
    data.SetString(kListColumnName, HostString("Row " + std::to_string(row)));
    list.SetItem(row, data);
  }
  ListSelection ten;
  ten.Select(10);
  list.SetSelection(ten);
  view_->Sync();
  auto* widget = As<QListWidget>(view_->WidgetOf(3040));
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(widget->count(), 5);
  EXPECT_EQ(widget->item(3)->text(), "Row 7");
  EXPECT_EQ(widget->currentItem()->text(), "Row 10");

  // Picking place 3 must select id 7, not 3.
  widget->setCurrentRow(3);
  Settle();
  EXPECT_EQ(Dump(3040)["selection"].dump(), "[7]");
}

TEST_F(GadgetTable, AGroupTheProgramRefillsGetsNewWidgets) {
  // Flushing 3070 drops 3060 to 3063; the two new buttons must get fresh widgets after the next
  // Sync.
  ASSERT_TRUE(dialog_->LayoutFlushGroup(3070));
  ParamContainer settings;
  ASSERT_NE(dialog_->AddCustomGui(3101, kGuiBitmapButton, HostString(), 0, 20, 20, settings),
            nullptr);
  ASSERT_NE(dialog_->AddCustomGui(3102, kGuiBitmapButton, HostString(), 0, 20, 20, settings),
            nullptr);
  view_->Sync();
  EXPECT_EQ(view_->WidgetOf(3060), nullptr) << "the flushed gadgets lost their widgets";
  ASSERT_NE(view_->WidgetOf(3102), nullptr);
  QTest::mouseClick(As<QAbstractButton>(view_->WidgetOf(3102)), Qt::LeftButton);
  Settle();
  EXPECT_EQ(dialog_->commands, std::vector<int32_t>{3102});
}

TEST_F(GadgetTable, ThumbnailsLongOutOfViewGiveTheirPicturesBack) {
  const std::string png = scratch_.str() + "/thumb.png";
  QImage blue(16, 12, QImage::Format_RGB888);
  blue.fill(QColor(0, 0, 255));
  ASSERT_TRUE(blue.save(QString::fromStdString(png)));
  ASSERT_TRUE(dialog_->LayoutFlushGroup(3070));
  // Two more thumbnails than the view keeps decoded, so grabbing them in order drops the first
  // two.
  const int32_t count = static_cast<int32_t>(gui::DialogView::kKeptPictures) + 2;
  ParamContainer settings;
  for (int32_t i = 0; i < count; ++i) {
    CustomGui* b =
        dialog_->AddCustomGui(4000 + i, kGuiBitmapButton, HostString(), 0, 16, 12, settings);
    ASSERT_TRUE(b && b->SetImageFile(FilePath(png)));
  }
  view_->Sync();
  // A picture width of 0 means the gadget's decoded pixels were given back.
  auto decoded = [&](int32_t id) { return host::FindGadget(dialog_.get(), id)->picture.width > 0; };
  for (int32_t i = 0; i < count; ++i) view_->WidgetOf(4000 + i)->grab();
  EXPECT_FALSE(decoded(4000));
  EXPECT_FALSE(decoded(4001));
  EXPECT_TRUE(decoded(4002));
  EXPECT_TRUE(decoded(4000 + count - 1));
  // Back in view, it is decoded again and paints as before.
  QImage again = view_->WidgetOf(4000)->grab().toImage();
  EXPECT_TRUE(decoded(4000));
  // (8, 6) is the middle of the 16 by 12 image.
  EXPECT_EQ(again.pixelColor(8, 6), QColor(0, 0, 255));
}

}  // namespace
