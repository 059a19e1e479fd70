// The desktop window opening the manager on a collection, for
// scripts/bench-library: it starts the host as c4dhost does, opens the
// manager from the window's menu on Qt's offscreen platform, paints the
// window once and quits. With --scroll it then scrolls the thumbnail grid
// from top to bottom, painting each screenful, so the peak memory shows
// whether the pictures of thumbnails out of view are given back.
// Usage: gui_open PLUGINS PREFS [--scroll]
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dialog_windows.h"
#include "main_window.h"
#include "runtime/host_control.h"
#include "session.h"

namespace {
constexpr int32_t kManager = 1025128;       // the manager's command and dialog
constexpr int32_t kThumbnailGroup = 10008;  // its grid of thumbnails
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gui_open PLUGINS PREFS [--scroll]\n", stderr);
    return 2;
  }
  const bool scroll = argc > 3 && std::strcmp(argv[3], "--scroll") == 0;
  host::Options options;
  options.pluginFolders = {argv[1]};
  options.prefsFile = argv[2];
  options.echoConsole = false;
  host::Start(options);
  host::LoadPlugins();

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int status = 0;
  {
    auto window = std::make_unique<gui::MainWindow>();
    window->show();
    window->CommandAction(kManager)->trigger();
    QApplication::processEvents();
    gui::Session::Get().SyncNow();
    gui::DialogWindow* manager = window->WindowFor(kManager);
    if (!manager) {
      std::fputs("gui_open: the manager did not open\n", stderr);
      status = 1;
    } else {
      manager->resize(900, 720);
      manager->grab();
      QWidget* grid = manager->View()->WidgetOf(kThumbnailGroup);
      auto* area = qobject_cast<QAbstractScrollArea*>(grid);
      if (scroll && area) {
        QScrollBar* bar = area->verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->pageStep())) {
          bar->setValue(at);
          area->viewport()->grab();
        }
      }
    }
    window->close();
  }
  host::Shutdown();
  return status;
}
