/*
 * Grabs the main window and each dialog window into pixmaps, places them on a grey desktop and
 * paints each under a drawn title bar. A first pass only computes where every shot goes and the
 * total size, so the image is allocated once at its final size before any painting.
 * WritePictureOfWindows encodes that image as PNG and, when the writer fails, returns false with
 * the writer's own error text.
 */
#include "window_picture.h"

#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "dialog_windows.h"
#include "main_window.h"

namespace gui {
namespace {

// The same gap is used around the whole picture and between neighbouring windows, both across and
// down.
constexpr int kDesktopGap = 16;  // desktop between and around the windows
const QColor kDesktop(0x6b, 0x6b, 0x6b);
const QColor kTitleBar(0x30, 0x30, 0x30);
const QColor kTitleText(0xf0, 0xf0, 0xf0);

}  // namespace

QImage PictureOfWindows(const MainWindow& window) {
  const QFontMetrics metrics(window.font());
  // The title bar is one line of the window's font plus 8 pixels; the same metrics later elide the
  // title text.
  const int titleHeight = metrics.height() + 8;
  struct Shot {
    QString title;
    QPixmap pixmap;  // grab() lays the window out and paints it, on a screen or not
    QPoint at;
  };
  // The main window in the first row, the dialogs' windows side by side below.
  std::vector<Shot> shots = {{window.windowTitle(), const_cast<MainWindow&>(window).grab(), {}}};
  for (DialogWindow* w : window.DialogWindows()) shots.push_back({w->windowTitle(), w->grab(), {}});
  // `x` is where the next shot in the row starts, so after each shot it already includes the gap
  // on its right; `width` keeps the largest such edge, which leaves a gap at the right border too.
  int width = 0, height = kDesktopGap, x = kDesktopGap, rowHeight = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    // Only the main window fills the first row: at the second shot the row breaks once and every
    // dialog follows in one row. Example: a 600-pixel main window with a 20-pixel title bar puts
    // the dialog row at 16 + 620 + 16 = 652.
    if (i == 1) {
      height += rowHeight + kDesktopGap;
      x = kDesktopGap;
      rowHeight = 0;
    }
    shots[i].at = QPoint(x, height);
    x += shots[i].pixmap.width() + kDesktopGap;
    width = std::max(width, x);
    // A row is as tall as its tallest shot, title bar included.
    rowHeight = std::max(rowHeight, titleHeight + shots[i].pixmap.height());
  }
  // Closes the last row and adds the bottom gap.
  height += rowHeight + kDesktopGap;

  QImage picture(width, height, QImage::Format_RGB888);
  picture.fill(kDesktop);
  QPainter painter(&picture);
  painter.setFont(window.font());
  for (const Shot& shot : shots) {
    const QRect bar(shot.at, QSize(shot.pixmap.width(), titleHeight));
    painter.fillRect(bar, kTitleBar);
    painter.setPen(kTitleText);
    // The text is inset 8 pixels on each side, and the elision width subtracts the same 16, so a
    // long title ends in an ellipsis inside the bar.
    painter.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(shot.title, Qt::ElideRight, bar.width() - 16));
    // The pixmap sits directly under its title bar, so each shot takes titleHeight plus its own
    // height.
    painter.drawPixmap(shot.at + QPoint(0, titleHeight), shot.pixmap);
  }
  return picture;
}

bool WritePictureOfWindows(const MainWindow& window, const QString& path, QString* error) {
  // The format is given explicitly, so the file becomes a PNG whatever the path's extension.
  QImageWriter writer(path, "png");
  if (writer.write(PictureOfWindows(window))) return true;
  *error = QString("the picture of the window cannot be written to %1: %2")
               .arg(path, writer.errorString());
  return false;
}

}  // namespace gui
