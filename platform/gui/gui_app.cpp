#include "gui_app.h"

#include <QApplication>
#include <cstdio>
#include <memory>

#include "area_text.h"
#include "main_window.h"
#include "session.h"
#include "window_picture.h"

namespace gui {
namespace {

// The application and the window's look, from the start of the run to its end.
struct WindowHost {
  explicit WindowHost(const std::string& programName)
      : name(programName), argv{name.data(), nullptr}, app(argc, argv) {
    app.setApplicationName("c4dhost");
    look = std::make_unique<WindowAreaLook>();
  }
  std::string name;
  int argc = 1;  // QApplication keeps a reference to it
  char* argv[2];
  QApplication app;
  std::unique_ptr<WindowAreaLook> look;  // after the application, before it goes
  ~WindowHost() { look.reset(); }
};

std::unique_ptr<WindowHost>& TheWindowHost() {
  static std::unique_ptr<WindowHost> host;
  return host;
}

// Lets the windows take the model's state, lay themselves out and draw.
void Settle() {
  for (int round = 0; round < 3; ++round) {
    QApplication::processEvents();
    Session::Get().SyncNow();
  }
  QApplication::processEvents();
}

}  // namespace

void StartWindowHost(const std::string& programName) {
  if (!TheWindowHost()) TheWindowHost() = std::make_unique<WindowHost>(programName);
}

void EndWindowHost() {
  TheWindowHost().reset();
}

int RunGui(const std::string& programName, const std::string& screenshotFile) {
  StartWindowHost(programName);
  int status = 0;
  {
    MainWindow window;
    window.show();
    if (screenshotFile.empty()) {
      status = QApplication::exec();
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

extern "C" void c4dhost_gui_start(const char* programName) {
  gui::StartWindowHost(programName ? programName : "c4dhost");
}

extern "C" int c4dhost_gui_run(const char* programName, const char* screenshotFile) {
  return gui::RunGui(programName ? programName : "c4dhost", screenshotFile ? screenshotFile : "");
}

extern "C" void c4dhost_gui_end() {
  gui::EndWindowHost();
}
