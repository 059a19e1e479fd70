#include "dock_width.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

namespace gui {

void WidenDock(QDockWidget* dock, int more) {
  auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
  if (!window || more <= 0 || !dock->isVisible() || dock->isFloating()) return;
  const int wanted = dock->width() + more;
  window->resize(window->width() + more, window->height());
  // The window takes its new size once control is back in the event loop;
  // the dock then gets the room, not the middle.
  QTimer::singleShot(0, dock, [dock, window, wanted] {
    if (dock->width() < wanted) window->resizeDocks({dock}, {wanted}, Qt::Horizontal);
  });
}

}  // namespace gui
