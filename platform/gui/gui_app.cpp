#include "gui_app.h"

#include <QApplication>

#include "main_window.h"

namespace gui {

int RunGui(const std::string& programName) {
  std::string name = programName;
  int argc = 1;
  char* argv[] = {name.data(), nullptr};
  QApplication app(argc, argv);
  app.setApplicationName("c4dhost");
  int status = 0;
  {
    MainWindow window;
    window.resize(720, 480);
    window.show();
    status = app.exec();
  }
  return status;
}

}  // namespace gui

extern "C" int c4dhost_gui_run(const char* programName) {
  return gui::RunGui(programName ? programName : "c4dhost");
}
