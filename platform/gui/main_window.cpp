/*
 * Builds the host's main window and keeps it in step with the model. Each Synced signal from the
 * Session runs Sync, which gives every open non-modal dialog a DialogWindow, syncs or shows the
 * windows it already has, drops those whose dialog closed and refreshes the docks. The document,
 * Undo/Redo and plug-in command entries all run their work through Session::Act, so a refusal
 * reaches the status bar and a sync follows. While the window lives it is the host's modal driver,
 * box asker and status watcher, and the destructor clears all three. Status lines of the form "N
 * of M" also drive the progress bar, which the next Sync hides again.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include "console_dock.h"
#include "dialog_windows.h"
#include "message_boxes.h"
#include "runtime/dialog_control.h"
#include "runtime/gadget_view.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene.h"
#include "scene_dock.h"
#include "session.h"

namespace gui {

MainWindow::MainWindow() {
  setWindowTitle("c4dhost");
  setObjectName("main");
  auto* hint = new QLabel("Open a plug-in's window from the Plug-ins menu.", this);
  hint->setObjectName("hint");
  hint->setAlignment(Qt::AlignCenter);
  // Never narrower than its text; a little room around it.
  hint->setMargin(hint->fontMetrics().height());
  setCentralWidget(hint);

  // The docks must exist before BuildMenus, whose View menu takes their toggle actions.
  scene_ = new SceneDock(this);
  console_ = new ConsoleDock(this);
  environment_ = new EnvironmentDock(this);
  environment_->SetPainter(HostEnvironmentPicture);
  addDockWidget(Qt::LeftDockWidgetArea, scene_);
  addDockWidget(Qt::RightDockWidgetArea, environment_);
  addDockWidget(Qt::BottomDockWidgetArea, console_);

  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(200);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  BuildMenus();

  Session& session = Session::Get();
  connect(&session, &Session::Synced, this, &MainWindow::Sync);
  connect(&session, &Session::Refused, this,
          [this](const QString& why) { statusBar()->showMessage(why, 8000); });
  host::SetModalDriver(RunModalDialog);
  host::SetBoxAsker([this](int32_t style, const std::string& text) {
    // A box opens over the modal dialog being shown, if there is one, so it is not hidden behind
    // it.
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    return AskPerson(style, text, parent);
  });
  host::SetStatusWatcher(
      [this](int32_t gadget, const std::string& text) { ShowStatus(gadget, text); });
  // A first sync at once gives windows to dialogs that were open before this window existed and
  // fills the docks before the size is taken.
  Sync();
  // As big as what it holds needs, not a fixed size.
  resize(sizeHint());
}

MainWindow::~MainWindow() {
  // Clears the three hooks set in the constructor, so no host call reaches this window after it is
  // destroyed.
  host::SetModalDriver(nullptr);
  host::SetBoxAsker(nullptr);
  host::SetStatusWatcher(nullptr);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&New document", this, [] {
    // The message put in e reaches the status bar through Session::Refused.
    Session::Get().Act([](std::string* e) {
      if (host::NewDocument()) return true;
      *e = "No new document could be made.";
      return false;
    });
  });
  file->addAction("&Open document...", this, &MainWindow::OpenDocument);
  file->addAction("&Save document as...", this, &MainWindow::SaveDocument);
  file->addSeparator();
  // Quitting goes through close, so closeEvent closes the plug-ins' dialogs first.
  QAction* quit = file->addAction("&Quit", this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu("&Edit");
  undo_ = edit->addAction("&Undo", this, [this] { UndoOrRedo(true); });
  undo_->setShortcut(QKeySequence::Undo);
  // From any window of the host, as in the 3D application (a text field
  // being edited keeps the keys for its own text).
  undo_->setShortcutContext(Qt::ApplicationShortcut);
  redo_ = edit->addAction("&Redo", this, [this] { UndoOrRedo(false); });
  redo_->setShortcut(QKeySequence::Redo);
  redo_->setShortcutContext(Qt::ApplicationShortcut);

  QMenu* plugins = menuBar()->addMenu("&Plug-ins");
  for (const host::CommandEntry& c : host::RegisteredCommands()) {
    QAction* action = plugins->addAction(QString::fromStdString(c.name));
    const int32_t id = c.id;
    // The id is copied into the lambda because the loop's entry is gone when the menu is used.
    connect(action, &QAction::triggered, this, [id] {
      Session::Get().Act([id](std::string* e) {
        if (host::ExecuteCommand(id)) return true;
        *e = "The command " + std::to_string(id) + " did not run.";
        return false;
      });
    });
    // If two commands share an id, both entries stay in the menu but CommandAction finds only the
    // later one.
    commands_[id] = action;
  }
  // With no registered commands the menu shows one disabled line instead of being empty.
  if (commands_.empty()) plugins->addAction("(no plug-in commands)")->setEnabled(false);

  QMenu* view = menuBar()->addMenu("&View");
  view->addAction(scene_->toggleViewAction());
  view->addAction(environment_->toggleViewAction());
  view->addAction(console_->toggleViewAction());
}

QAction* MainWindow::CommandAction(int32_t id) const {
  auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : it->second;
}

std::vector<DialogWindow*> MainWindow::DialogWindows() const {
  // Order follows host::OpenDialogs; a dialog without a window here, such as a modal one, is
  // skipped.
  std::vector<DialogWindow*> open;
  for (GeDialog* dialog : host::OpenDialogs()) {
    auto it = windows_.find(dialog);
    if (it != windows_.end()) open.push_back(it->second);
  }
  return open;
}

DialogWindow* MainWindow::WindowFor(int32_t id) const {
  for (const auto& [dialog, window] : windows_)
    if (Session::IsOpen(dialog) &&
        (host::DialogPluginId(dialog) == id || host::DialogResourceId(dialog) == id))
      return window;
  return nullptr;
}

void MainWindow::Sync() {
  // Windows of dialogs that closed go (their dialog may be gone: the pointer
  // is only compared), open ones show the model, new ones get a window.
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (Session::IsOpen(it->first)) {
      it->second->Sync();
      if (!it->second->isVisible()) it->second->show();  // closed, then opened again
      ++it;
    } else {
      it->second->hide();
      // Deferred deletion, so a window whose own signal led to this sync is not destroyed while
      // its handler still runs.
      it->second->deleteLater();
      it = windows_.erase(it);
    }
  }
  for (GeDialog* dialog : host::OpenDialogs()) {
    // Modal dialogs get no window here; they are shown through RunModalDialog.
    if (windows_.count(dialog) || host::DialogType(dialog) == kDialogModal) continue;
    auto* window = new DialogWindow(dialog, this);
    // Closing the window by hand only hides it; windows_ keeps it until its dialog is no longer
    // open.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    windows_[dialog] = window;
    window->show();
  }
  // A dialog's last status line leaves the status bar with the dialog.
  if (statusDialog_ && !Session::IsOpen(statusDialog_)) {
    statusBar()->clearMessage();
    statusDialog_ = nullptr;
  }

  Document* doc = GetActiveDocument();
  scene_->Refresh();
  console_->Refresh();
  // With no document the count is -1, and the document pointer differs from the last one shown, so
  // the switch still refreshes the environment dock.
  int32_t changes = doc ? host::SceneChangedCount(doc) : -1;
  if (doc != shownDocument_ || changes != shownSceneChanges_) {
    shownDocument_ = doc;
    shownSceneChanges_ = changes;
    environment_->Refresh();
  }
  // The bar is shown only while status lines arrive between syncs.
  progress_->hide();
}

void MainWindow::ShowStatus(int32_t gadget, const std::string& text) {
  // The status belongs to the last open dialog whose gadget with this id holds exactly this text;
  // with none it stays null and the message stays until another replaces it.
  statusDialog_ = nullptr;
  for (GeDialog* dialog : host::OpenDialogs()) {
    const GadgetState* group = host::FindGadget(dialog, gadget);
    if (group && group->status.ToUtf8() == text) statusDialog_ = dialog;
  }
  QString message = QString::fromStdString(text);
  statusBar()->showMessage(message);
  // A long load says how far it is ("Reading sets: 2,000 of 10,000").
  static const QRegularExpression kProgress("([\\d,.' ]+) of ([\\d,.' ]+)");
  QRegularExpressionMatch m = kProgress.match(message);
  if (m.hasMatch()) {
    // Drops the separators: "2,000" becomes 2000 and "10,000" becomes 10000, giving 2000 * 1000 /
    // 10000 = 200, a fifth of the bar's 0 to 1000 range. Capping done at total keeps the value at
    // most 1000, and a total of 0 leaves the bar as it was.
    auto number = [](QString s) { return s.remove(QRegularExpression("[^\\d]")).toLongLong(); };
    long long done = number(m.captured(1)), total = number(m.captured(2));
    if (total > 0) {
      progress_->setRange(0, 1000);
      progress_->setValue(static_cast<int>(std::min(done, total) * 1000 / total));
      progress_->show();
    }
  }
  // The load runs on this thread: let the status line and the bar paint.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::UndoOrRedo(bool undo) {
  Session::Get().Act([undo](std::string* e) {
    Document* doc = GetActiveDocument();
    // With no active document, or nothing left to undo or redo, the action fails with the message
    // below.
    if (doc && (undo ? doc->DoUndo() : doc->DoRedo())) return true;
    *e = undo ? "There is nothing to undo." : "There is nothing to redo.";
    return false;
  });
}

void MainWindow::OpenDocument() {
  QString path = QFileDialog::getOpenFileName(this, "Open a document", {},
                                              "Documents (*.json *.obj);;All files (*)");
  // An empty path means the person cancelled the file dialog.
  if (path.isEmpty()) return;
  Session::Get().Act([&](std::string* e) {
    Document* doc = host::LoadDocumentFile(path.toStdString(), false, e);
    // The loader has already written the reason into e; only a loaded document is adopted.
    if (!doc) return false;
    host::AdoptDocument(doc);
    return true;
  });
}

void MainWindow::SaveDocument() {
  QString path = QFileDialog::getSaveFileName(this, "Save the document", {}, "Documents (*.json)");
  if (path.isEmpty()) return;
  Session::Get().Act([&](std::string* e) {
    Document* doc = GetActiveDocument();
    if (!doc) {
      *e = "There is no active document.";
      return false;
    }
    // A failed save leaves its reason in e, which the status bar then shows.
    return host::SaveDocumentFile(doc, path.toStdString(), e);
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Leaving closes the plug-ins' windows as their close buttons would, so
  // they keep what they keep at closing.
  for (GeDialog* dialog : host::OpenDialogs()) Session::Get().Close(dialog);
  // Syncing now hides and schedules for deletion the windows of the dialogs just closed, without
  // waiting for the deferred sync.
  Sync();
  event->accept();
}

}  // namespace gui
