// The host's main window: the menu of the plug-ins' commands, Undo and Redo,
// the docks (scene, console, environment) and the status line; beside it a
// window for each dialog the plug-ins open.
#pragma once

#include <QMainWindow>
#include <map>
#include <vector>

#include "area_text.h"
#include "environment_dock.h"

class GeDialog;
class QAction;
class QProgressBar;

namespace gui {

class ConsoleDock;
class DialogWindow;
class SceneDock;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Takes the host's modal dialogs, message boxes and status lines while it lives.
  MainWindow();
  ~MainWindow() override;

  // The window of the open dialog with this plug-in or resource id, or none.
  DialogWindow* WindowFor(int32_t id) const;
  // The windows of the open dialogs, oldest first.
  std::vector<DialogWindow*> DialogWindows() const;
  SceneDock* Scene() const { return scene_; }
  ConsoleDock* Console() const { return console_; }
  EnvironmentDock* Environment() const { return environment_; }
  QProgressBar* Progress() const { return progress_; }
  // The menu entry that runs a registered command.
  QAction* CommandAction(int32_t id) const;

  // Shows the model again: windows for dialogs opened or closed, the docks.
  void Sync();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void ShowStatus(int32_t gadget, const std::string& text);
  void UndoOrRedo(bool undo);
  void OpenDocument();
  void SaveDocument();

  // Before any dialog's window: user areas draw in the window's font.
  WindowAreaLook areaLook_;
  std::map<GeDialog*, DialogWindow*> windows_;
  std::map<int32_t, QAction*> commands_;
  SceneDock* scene_;
  ConsoleDock* console_;
  EnvironmentDock* environment_;
  QProgressBar* progress_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  const void* shownDocument_ = nullptr;
  int32_t shownSceneChanges_ = -1;
  // The dialog whose status line the status bar shows: it goes with it.
  const GeDialog* statusDialog_ = nullptr;
};

}  // namespace gui
