// A picture of what the window shows, as a person sees it: the main window
// and the window of each open dialog.
#pragma once

#include <QImage>
#include <QString>

namespace gui {

class MainWindow;

// The main window, and below it each dialog's window side by side in the
// order they opened, each under a title bar with its title, on a grey desktop.
QImage PictureOfWindows(const MainWindow& window);
// Writes that picture as a PNG; false with the reason when it cannot.
bool WritePictureOfWindows(const MainWindow& window, const QString& path, QString* error);

}  // namespace gui
