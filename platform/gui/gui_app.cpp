#include "gui_app.h"

#include <QApplication>
#include <cstdio>

#include "main_window.h"
#include "session.h"
#include "window_picture.h"

namespace gui {
namespace {

// Lets the windows take the model's state, lay themselves out and draw.
void Settle() {
  for (int round = 0; round < 3; ++round) {
    QApplication::processEvents();
    Session::Get().SyncNow();
  }
  QApplication::processEvents();
}

}  // namespace

int RunGui(const std::string& programName, const std::string& screenshotFile) {
  std::string name = programName;
  int argc = 1;
  char* argv[] = {name.data(), nullptr};
  QApplication app(argc, argv);
  app.setApplicationName("c4dhost");
  int status = 0;
  {
    MainWindow window;
    window.show();
    if (screenshotFile.empty()) {
      status = app.exec();
    } else {
      Settle();
      QString error;
      if (!WritePictureOfWindows(window, QString::fromStdString(screenshotFile), &error)) {
        std::fprintf(stderr, "c4dhost: %s\n", error.toStdString().c_str());
        status = 1;
      }
      window.close();
    }
  }
  return status;
}

}  // namespace gui

extern "C" int c4dhost_gui_run(const char* programName, const char* screenshotFile) {
  return gui::RunGui(programName ? programName : "c4dhost", screenshotFile ? screenshotFile : "");
}
