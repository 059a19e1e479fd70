// The manager in the desktop window, driven as a person would: open it from
// the menu, add the sample collection through its modal dialog, click a
// thumbnail, change an option, apply. The document must come out exactly as
// the same actions made headless by a script make it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "canonical_json.h"
#include "dialog_control.h"
#include "dialog_windows.h"
#include "golden_picture.h"
#include "host_control.h"
#include "host_fixture.h"
#include "host_services.h"
#include "ids.h"
#include "main_window.h"
#include "run_host.h"
#include "scene.h"
#include "scene_dock.h"
#include "scene_json.h"
#include "session.h"
#include "thumbnail_grid.h"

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
    window_->WindowFor(ids::kLoaderPlugin)->resize(900, 720);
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
  // Fonts and anti-aliasing may differ a little between machines.
  const std::string shot = scratch_.str() + "/manager_window.png";
  ASSERT_TRUE(
      window_->WindowFor(ids::kLoaderPlugin)->grab().save(QString::fromStdString(shot), "PNG"));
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

  // The same actions, headless, through the script runner.
  const std::string script =
      scratch_.Write("same.script", "execute " + std::to_string(ids::kLoaderPlugin) +
                                        "\n"
                                        "modal set " +
                                        std::to_string(gadget::kCollectionName) +
                                        " \"Sample sets\"\n"
                                        "modal set " +
                                        std::to_string(gadget::kCollectionFolder) +
                                        " " SAMPLE_COLLECTION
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
  auto run = testing_support::RunHost("--plugins " PLUGINS " --prefs " + scratch_.str() +
                                      "/headless-prefs.json --script " + script);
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
                                         std::to_string(gadget::kCollectionFolder) +
                                         " " SAMPLE_COLLECTION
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
  auto run = testing_support::RunHost("--plugins " PLUGINS " --prefs " + scratch_.str() +
                                      "/headless-prefs.json --script " + script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto headless = nlohmann::json::parse(ReadFile(scratch_.str() + "/host.json"))["live"];
  for (int k = 0; k < static_cast<int>(host::Kind::Count); ++k) {
    const auto kind = static_cast<host::Kind>(k);
    EXPECT_EQ(host::Live(kind), headless[host::KindName(kind)].get<int64_t>())
        << host::KindName(kind);
  }
}

TEST_F(ManagerWindow, AFailedMenuActionIsToldAndChangesNothing) {
  Document* before = GetActiveDocument();
  host::FailNext(host::Kind::Document, 1);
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

}  // namespace
