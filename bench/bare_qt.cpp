// The floor for the desktop window's start, for scripts/bench-library: a
// bare Qt window on the offscreen platform, a main window with one label,
// painted once, then quit. The host's window opening the manager is
// measured against it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel("Elvora Loader"));
  window.show();
  QApplication::processEvents();
  window.grab();
  window.close();
  return 0;
}
