// The manager in the desktop window, driven as a person would: open it from
// the menu, add the sample collection through its modal dialog, click a
// thumbnail, change an option, apply. The document must come out exactly as
// the same actions made headless by a script make it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "dialog_windows.h"
#include "golden_picture.h"
#include "host_fixture.h"
#include "host_services.h"
#include "ids.h"
#include "main_window.h"
#include "run_host.h"
#include "runtime/canonical_json.h"
#include "runtime/dialog_control.h"
#include "runtime/environment_png.h"
#include "runtime/gadget_view.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene.h"
#include "scene_dock.h"
#include "session.h"
#include "test_paths.h"
#include "thumbnail_grid.h"
#include "user_area_view.h"
#include "window_picture.h"

namespace {

using testing_support::ReadFile;

// The manager's page group (Sets, Filter, Apply options, Vray, Collections).
constexpr int32_t kManagerPages = 10100;

class ManagerWindow : public testing_support::HostTest {
 protected:
  void SetUp() override {
    host::Options options;
    options.pluginFolders = {PLUGINS};
    options.prefsFile = scratch_.str() + "/prefs.json";
    StartHost(options);
    ASSERT_EQ(host::LoadPlugins(), 2);
    window_ = std::make_unique<gui::MainWindow>();
    window_->show();
    // A box nobody expects would wait for a person forever.
    host::SetBoxAsker([](int32_t, const std::string& text) {
      ADD_FAILURE() << "a message box: " << text;
      return 1;
    });
  }
  void TearDown() override {
    window_.reset();
    HostTest::TearDown();
  }
  void Settle() {
    QApplication::processEvents();
    gui::Session::Get().SyncNow();
  }
  QWidget* Gadget(int32_t id) {
    return window_->WindowFor(ids::kLoaderPlugin)->View()->WidgetOf(id);
  }
  void ClickGadget(int32_t id) {
    QWidget* w = Gadget(id);
    ASSERT_NE(w, nullptr) << id;
    // Near the left edge: a check box takes clicks on its box and text only.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    Settle();
  }
  void ClickThumbnail(int32_t id) {
    auto* grid = qobject_cast<gui::ThumbnailGrid*>(Gadget(gadget::kThumbnailGroup));
    ASSERT_NE(grid, nullptr);
    ASSERT_FALSE(grid->CellRect(id).isEmpty()) << id;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(id).center());
    Settle();
  }
  void ShowPage(int32_t tabs, int index) {
    qobject_cast<QTabWidget*>(Gadget(tabs))->setCurrentIndex(index);
    Settle();
  }
  std::vector<int32_t> Thumbnails() {
    std::vector<int32_t> ids;
    const auto group = host::GadgetToDump(window_->WindowFor(ids::kLoaderPlugin)->Dialog(),
                                          gadget::kThumbnailGroup);
    for (const auto& g : group["children"]) ids.push_back(g["id"].get<int32_t>());
    return ids;
  }
  // Opens the manager and adds the sample collection through the modal
  // dialog, typing into it as a person does.
  void OpenManagerWithSamples() {
    window_->CommandAction(ids::kLoaderPlugin)->trigger();
    Settle();
    ASSERT_NE(window_->WindowFor(ids::kLoaderPlugin), nullptr);
    ShowPage(kManagerPages, 4);
    bool filled = false;
    QTimer::singleShot(0, [&] {
      auto* modal = qobject_cast<gui::ModalDialogWindow*>(QApplication::activeModalWidget());
      if (!modal) return;
      auto* name = qobject_cast<QLineEdit*>(modal->View()->WidgetOf(gadget::kCollectionName));
      auto* folder =
          modal->View()->WidgetOf(gadget::kCollectionFolder)->findChild<QLineEdit*>("path");
      QTest::keyClicks(name, "Sample sets");
      QTest::keyClick(name, Qt::Key_Return);
      QTest::keyClicks(folder, SAMPLE_COLLECTION);
      QTest::keyClick(folder, Qt::Key_Return);
      QTest::mouseClick(modal->View()->WidgetOf(1), Qt::LeftButton);
      filled = true;
    });
    ClickGadget(gadget::kAddCollection);
    ASSERT_TRUE(filled) << "the add-collection dialog did not open modally";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "OK closed it";
    ShowPage(kManagerPages, 0);
  }

  std::unique_ptr<gui::MainWindow> window_;
};

TEST_F(ManagerWindow, PickingAndApplyingMakesTheSameDocumentAsAScript) {
  OpenManagerWithSamples();
  const std::vector<int32_t> thumbnails = Thumbnails();
  ASSERT_EQ(thumbnails.size(), 4u);

  ClickThumbnail(thumbnails[1]);
  GeDialog* manager = window_->WindowFor(ids::kLoaderPlugin)->Dialog();
  EXPECT_EQ(host::GadgetToDump(manager, gadget::kSetList)["selection"],
            nlohmann::ordered_json::array({1}));
  auto* list = qobject_cast<QListWidget*>(Gadget(gadget::kSetList));
  EXPECT_EQ(list->currentRow(), 1) << "the model's selection shows in the list";
  // Pictured as c4dhost --screenshot pictures it. Fonts and anti-aliasing
  // may differ a little between machines.
  const std::string shot = scratch_.str() + "/manager_window.png";
  QString error;
  ASSERT_TRUE(gui::WritePictureOfWindows(*window_, QString::fromStdString(shot), &error))
      << error.toStdString();
  EXPECT_EQ(testing_support::CheckGoldenPicture("gui/manager_window.png", shot, 32, 0.01), "");

  ShowPage(kManagerPages, 2);
  ClickGadget(gadget::kUseSpheres);
  EXPECT_EQ(host::GadgetToDump(manager, gadget::kUseSpheres)["value"], true);
  ShowPage(kManagerPages, 0);
  const QImage before = window_->Environment()->Shown();
  ClickGadget(gadget::kApply);
  const QImage after = window_->Environment()->Shown();
  EXPECT_EQ(after.width(), 512) << "the environment dock draws the applied set";
  EXPECT_NE(after, before);
  // The dock shows what the renderer's environment PNG holds, pixel for pixel.
  const std::string environment = scratch_.str() + "/environment.png";
  std::string notWritten;
  ASSERT_TRUE(host::WriteEnvironmentPng(GetActiveDocument(), environment, 512, &notWritten))
      << notWritten;
  EXPECT_EQ(after, QImage(QString::fromStdString(environment)));

  // The same actions, headless, through the script runner.
  const std::string script =
      scratch_.Write("same.script", "execute " + std::to_string(ids::kLoaderPlugin) +
                                        "\n"
                                        "modal set " +
                                        std::to_string(gadget::kCollectionName) +
                                        " \"Sample sets\"\n"
                                        "modal set " +
                                        std::to_string(gadget::kCollectionFolder) + " " +
                                        std::string(SAMPLE_COLLECTION) +
                                        "\n"
                                        "modal press 1\n"
                                        "press " +
                                        std::to_string(gadget::kAddCollection) +
                                        "\n"
                                        "click " +
                                        std::to_string(thumbnails[1]) +
                                        "\n"
                                        "set " +
                                        std::to_string(gadget::kUseSpheres) +
                                        " true\n"
                                        "press " +
                                        std::to_string(gadget::kApply) +
                                        "\n"
                                        "dump document " +
                                        scratch_.str() + "/headless.json\n");
  auto run = testing_support::RunHost("--plugins " + std::string(PLUGINS) + " --prefs " +
                                      scratch_.str() + "/headless-prefs.json --script " + script);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(host::CanonicalText(host::DocumentToDump(GetActiveDocument())),
            ReadFile(scratch_.str() + "/headless.json"));

  // The scene dock shows the outline of the applied set, and undo takes it back.
  const std::string applied = host::DocumentOutline(GetActiveDocument());
  QTreeWidget* tree = window_->Scene()->Tree();
  ASSERT_GT(tree->topLevelItem(0)->childCount(), 0);
  EXPECT_NE(applied.find(tree->topLevelItem(0)->child(0)->text(0).toStdString()),
            std::string::npos);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keySequence(window_.get(), QKeySequence::Undo);
  Settle();
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0) << host::DocumentOutline(GetActiveDocument());
  QTest::keySequence(window_.get(), QKeySequence::Redo);
  Settle();
  EXPECT_EQ(host::DocumentOutline(GetActiveDocument()), applied);
}

// Every window opens at the size its content asks for: nothing is cut, the
// environment picture is scaled whole into its dock, and a dialog's status
// leaves the status bar with the dialog.
TEST_F(ManagerWindow, WindowsAndDocksAreSizedFromWhatTheyHold) {
  auto fitsWhole = [](QWidget* w) {
    return w->width() >= w->minimumSizeHint().width() &&
           w->height() >= w->minimumSizeHint().height();
  };
  auto* hint = window_->findChild<QLabel*>("hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_GE(hint->contentsRect().width(), hint->fontMetrics().horizontalAdvance(hint->text()));
  EXPECT_GE(window_->width(), window_->sizeHint().width());
  EXPECT_GE(window_->height(), window_->sizeHint().height());

  OpenManagerWithSamples();
  EXPECT_EQ(window_->statusBar()->currentMessage(), "4 preset(s) loaded");
  gui::DialogWindow* manager = window_->WindowFor(ids::kLoaderPlugin);
  EXPECT_GE(manager->width(), manager->sizeHint().width());
  EXPECT_GE(manager->height(), manager->sizeHint().height());
  ClickThumbnail(Thumbnails()[0]);
  ClickGadget(gadget::kApply);
  Settle();  // the docks widen once the main window took its new size
  ASSERT_FALSE(window_->Environment()->Shown().isNull());
  // Apply closed the manager: its status line went with it.
  EXPECT_EQ(window_->WindowFor(ids::kLoaderPlugin), nullptr);
  EXPECT_EQ(window_->statusBar()->currentMessage(), "");

  // Each line of the outline shows whole: the column holds the longest line
  // and the dock the column.
  QTreeWidget* tree = window_->Scene()->Tree();
  ASSERT_GT(tree->topLevelItem(0)->childCount(), 0);
  EXPECT_GE(tree->columnWidth(0), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0));
  EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "a line is hidden past the dock's edge";
  EXPECT_TRUE(fitsWhole(tree));

  // The picture is scaled down into the dock whole, its aspect kept.
  gui::FittedPicture* picture = window_->Environment()->Picture();
  const QImage shown = window_->Environment()->Shown();
  const QRect drawn = picture->PictureRect();
  EXPECT_TRUE(picture->contentsRect().contains(drawn)) << drawn.width() << "x" << drawn.height();
  EXPECT_LE(drawn.width(), shown.width());
  EXPECT_NEAR(double(drawn.width()) / drawn.height(), double(shown.width()) / shown.height(), 0.02);
}

// Text the plug-in draws in a user area reads like the window's other text:
// its font and colours, away from the area's edges; a distance shows its unit.
TEST_F(ManagerWindow, DrawnTextAndDistancesReadLikeTheRestOfTheWindow) {
  OpenManagerWithSamples();
  ClickThumbnail(Thumbnails()[1]);
  auto* area = qobject_cast<gui::UserAreaView*>(Gadget(gadget::kComment));
  ASSERT_NE(area, nullptr);
  const QImage comment = area->Picture();
  ASSERT_FALSE(comment.isNull());
  const QColor background = area->palette().color(QPalette::Window);
  EXPECT_EQ(comment.pixelColor(0, 0), background) << "the window's background, not dark grey";
  // Where the ink is: the text starts a margin in, and its lines are as tall
  // as the window font's (the host's own font is 7 pixels high).
  QRect ink;
  for (int y = 0; y < comment.height(); ++y)
    for (int x = 0; x < comment.width(); ++x)
      if (comment.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 3);
  EXPECT_GE(ink.top(), 3);
  EXPECT_LE(ink.right(), comment.width() - 4);
  const GeUserArea* drawn =
      host::FindGadget(window_->WindowFor(ids::kLoaderPlugin)->Dialog(), gadget::kComment)->area;
  const auto lines = host::DrawnTexts(*drawn);
  ASSERT_GE(lines.size(), 2u) << "the sample comment wraps";
  EXPECT_EQ(lines[1].y - lines[0].y, area->fontMetrics().lineSpacing());

  ShowPage(kManagerPages, 2);
  auto* radius = qobject_cast<QDoubleSpinBox*>(Gadget(gadget::kSphereRadius));
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->text(), "5000 m");
}

// Where the plug-in paints an area in the dialog's background (the banner
// beside its image, the sun swatch of a set with no sun) the window shows
// what lies around the area: no black bar, no grey bar that reads as a colour.
TEST_F(ManagerWindow, AreasInTheDialogsBackgroundBlendWithWhatIsAroundThem) {
  OpenManagerWithSamples();
  ClickThumbnail(Thumbnails()[3]);  // Studio Three Lights has no sun
  ShowPage(gadget::kSetPages, 1);
  QWidget* banner = Gadget(gadget::kBanner);
  QWidget* swatch = Gadget(gadget::kSunColour);
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(swatch, nullptr);
  QWidget* window = swatch->window();
  const QImage shown = window->grab().toImage();
  const auto at = [&](QWidget* w, int x, int y) {
    return shown.pixelColor(w->mapTo(window, QPoint(x, y)));
  };
  ASSERT_GT(banner->width(), 500) << "wider than the banner image";
  EXPECT_EQ(at(banner, banner->width() - 3, banner->height() / 2),
            at(banner, banner->width() - 3, -2))
      << "beside the image: the window around the banner";
  EXPECT_EQ(at(swatch, swatch->width() / 2, swatch->height() / 2),
            at(swatch, swatch->width() + 6, swatch->height() / 2))
      << "no sun: the page around the swatch";
}

TEST_F(ManagerWindow, ClosingTheWindowsLeavesWhatTheHeadlessHostLeaves) {
  OpenManagerWithSamples();
  const int32_t thumbnail = Thumbnails()[2];
  ClickThumbnail(thumbnail);
  window_->close();
  Settle();
  EXPECT_EQ(window_->WindowFor(ids::kLoaderPlugin), nullptr);
  EXPECT_TRUE(host::OpenDialogs().empty()) << "leaving closed the manager";

  // The plug-in keeps a few objects until it ends; the window adds none.
  const std::string script =
      scratch_.Write("close.script", "execute " + std::to_string(ids::kLoaderPlugin) +
                                         "\n"
                                         "modal set " +
                                         std::to_string(gadget::kCollectionName) +
                                         " \"Sample sets\"\n"
                                         "modal set " +
                                         std::to_string(gadget::kCollectionFolder) + " " +
                                         std::string(SAMPLE_COLLECTION) +
                                         "\n"
                                         "modal press 1\n"
                                         "press " +
                                         std::to_string(gadget::kAddCollection) +
                                         "\n"
                                         "click " +
                                         std::to_string(thumbnail) +
                                         "\n"
                                         "close\n"
                                         "dump host " +
                                         scratch_.str() + "/host.json\n");
  auto run = testing_support::RunHost("--plugins " + std::string(PLUGINS) + " --prefs " +
                                      scratch_.str() + "/headless-prefs.json --script " + script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto headless = nlohmann::json::parse(ReadFile(scratch_.str() + "/host.json"))["live"];
  for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k) {
    const auto kind = static_cast<host::Resource>(k);
    EXPECT_EQ(host::Live(kind), headless[host::ResourceName(kind)].get<int64_t>())
        << host::ResourceName(kind);
  }
}

TEST_F(ManagerWindow, AFailedMenuActionIsToldAndChangesNothing) {
  Document* before = GetActiveDocument();
  host::FailNext(host::Resource::Document, 1);
  QAction* newDocument = nullptr;
  for (QAction* a : window_->menuBar()->actions()[0]->menu()->actions())
    if (a->text() == "&New document") newDocument = a;
  ASSERT_NE(newDocument, nullptr);
  newDocument->trigger();
  Settle();
  EXPECT_EQ(window_->statusBar()->currentMessage(), "No new document could be made.");
  EXPECT_EQ(GetActiveDocument(), before);
  QTest::keySequence(window_.get(), QKeySequence::Undo);
  EXPECT_EQ(window_->statusBar()->currentMessage(), "There is nothing to undo.");
}

TEST_F(ManagerWindow, ALongLoadShowsItsProgressInTheStatusLineAndABar) {
  window_->CommandAction(ids::kLoaderPlugin)->trigger();
  Settle();
  GeDialog* manager = window_->WindowFor(ids::kLoaderPlugin)->Dialog();
  auto status = [&](const char* text) {
    ParamContainer msg(kStatusMessage);
    msg.SetString(kStatusText, HostString(text));
    manager->SendStatus(gadget::kStatusGroup, msg);
  };
  status("Reading sets: 2,500 of 10,000");
  EXPECT_EQ(window_->statusBar()->currentMessage(), "Reading sets: 2,500 of 10,000");
  EXPECT_TRUE(window_->Progress()->isVisible());
  EXPECT_EQ(window_->Progress()->value(), 250);
  status("10,000 preset(s) loaded");
  Settle();
  EXPECT_EQ(window_->statusBar()->currentMessage(), "10,000 preset(s) loaded");
  EXPECT_FALSE(window_->Progress()->isVisible()) << "the load is over";
}

TEST_F(ManagerWindow, AMessageBoxIsARealBoxAndItsAnswerGoesBack) {
  window_.reset();
  window_ = std::make_unique<gui::MainWindow>();  // its own message boxes again
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(ShowMessageBox(kBoxQuestionYesNo, HostString("Clear the set?")), kBoxAnswerYes);
  ASSERT_EQ(host::MessageBoxes().size(), 1u);
  EXPECT_EQ(host::MessageBoxes()[0].text, "Clear the set?");
  EXPECT_EQ(host::MessageBoxes()[0].answer, kBoxAnswerYes);
}

// A host with the window answers interface colours from the window's
// palette from its start: the sun colour area of a manager opened by the
// script, with no set to show, blends with the dialog instead of painting
// the headless host's dark grey.
TEST_F(ManagerWindow, AScriptBeforeTheWindowDrawsInTheWindowsColours) {
  window_.reset();
  const std::string area = scratch_.str() + "/sun.png";
  const std::string script = scratch_.Write(
      "colours.script", "execute " + std::to_string(ids::kLoaderPlugin) + "\npng area " +
                            std::to_string(gadget::kSunColour) + " " + area + "\n");
  auto run = testing_support::RunHost("--plugins " + std::string(PLUGINS) + " --script " + script +
                                      " --gui --screenshot " + scratch_.str() + "/shot.png");
  ASSERT_EQ(run.status, 0) << run.out;
  testing_support::Picture picture;
  ASSERT_TRUE(testing_support::ReadPicture(area, &picture));
  const QColor window = QApplication::palette().color(QPalette::Window);
  const uint8_t* middle = picture.At(picture.width / 2, picture.height / 2);
  EXPECT_EQ((std::vector<int>{middle[0], middle[1], middle[2]}),
            (std::vector<int>{window.red(), window.green(), window.blue()}));
}

// c4dhost --gui --screenshot pictures the windows after the script, as the
// tests picture them, and closes them without waiting for anybody.
TEST_F(ManagerWindow, TheScreenshotOptionPicturesTheWindowsAfterTheScript) {
  OpenManagerWithSamples();
  const int32_t thumbnail = Thumbnails()[1];
  window_.reset();
  const std::string script = scratch_.Write(
      "shot.script", "execute " + std::to_string(ids::kLoaderPlugin) + "\nmodal set " +
                         std::to_string(gadget::kCollectionName) + " \"Sample sets\"\nmodal set " +
                         std::to_string(gadget::kCollectionFolder) + " " +
                         std::string(SAMPLE_COLLECTION) + "\nmodal press 1\npress " +
                         std::to_string(gadget::kAddCollection) + "\nclick " +
                         std::to_string(thumbnail) + "\n");
  const std::string host =
      "--plugins " + std::string(PLUGINS) + " --prefs " + scratch_.str() + "/shot-prefs.json ";
  const std::string shot = scratch_.str() + "/screenshot.png";
  auto run = testing_support::RunHost(host + "--script " + script + " --gui --screenshot " + shot);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(testing_support::CheckGoldenPicture("gui/screenshot.png", shot, 32, 0.01), "");

  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const std::vector<Case> mistakes = {
      {"--screenshot " + shot, 2, "--screenshot pictures the desktop window: give --gui too"},
      {"--gui --screenshot", 2, "--screenshot needs a file"},
      {"--gui --screenshot " + scratch_.str() + "/no/such/folder/shot.png", 1,
       "the picture of the window cannot be written to " + scratch_.str() +
           "/no/such/folder/shot.png"},
  };
  for (const Case& c : mistakes) {
    SCOPED_TRACE(c.args);
    auto wrong = testing_support::RunHost(host + c.args);
    EXPECT_EQ(wrong.status, c.status) << wrong.out;
    EXPECT_NE(wrong.out.find(c.says), std::string::npos) << wrong.out;
  }
}

}  // namespace
