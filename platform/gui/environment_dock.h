// The environment picture of the set in the scene, shown after each apply.
// The picture comes from a painter given to the dock (the host's renderer in
// the program, a stand-in in tests).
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
  // The picture shown, or a null image.
  QImage Shown() const { return shown_; }

 private:
  QLabel* picture_;
  EnvironmentPainter painter_;
  QImage shown_;
};

// The host's own environment picture of the active document (what lights it,
// with the lights marked), 512 pixels wide; a null image without a document.
QImage HostEnvironmentPicture();

}  // namespace gui
