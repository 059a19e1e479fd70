// The environment picture of the set in the scene, shown after each apply.
// The picture comes from a painter given to the dock, so the renderer that
// draws it stays outside the window.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <functional>

class QLabel;

namespace gui {

// Draws the environment picture of the active document; a null image when
// there is nothing to show.
using EnvironmentPainter = std::function<QImage()>;

class EnvironmentDock final : public QDockWidget {
  Q_OBJECT

 public:
  explicit EnvironmentDock(QWidget* parent = nullptr);
  void SetPainter(EnvironmentPainter painter);
  // Asks the painter again (after a change of the scene).
  void Refresh();

 private:
  QLabel* picture_;
  EnvironmentPainter painter_;
};

}  // namespace gui
