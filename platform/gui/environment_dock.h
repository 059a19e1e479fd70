// The environment picture of the set in the scene, shown after each apply.
// The picture comes from a painter given to the dock (the host's renderer in
// the program, a stand-in in tests).
#pragma once

#include <QDockWidget>
#include <QImage>
#include <functional>

namespace gui {

// Draws the environment picture of the active document; a null image when
// there is nothing to show.
using EnvironmentPainter = std::function<QImage()>;

// A picture scaled to fit the widget with its aspect kept, centred; a line
// of text when there is no picture.
class FittedPicture final : public QWidget {
  Q_OBJECT

 public:
  explicit FittedPicture(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  void SetText(const QString& text);
  QString Text() const { return text_; }
  // Where the picture is drawn; empty without one.
  QRect PictureRect() const;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return !image_.isNull(); }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QString text_;
};

class EnvironmentDock final : public QDockWidget {
  Q_OBJECT

 public:
  explicit EnvironmentDock(QWidget* parent = nullptr);
  void SetPainter(EnvironmentPainter painter);
  // Asks the painter again (after a change of the scene).
  void Refresh();
  // The picture shown, or a null image.
  QImage Shown() const { return shown_; }
  FittedPicture* Picture() const { return picture_; }

 private:
  FittedPicture* picture_;
  EnvironmentPainter painter_;
  QImage shown_;
};

// The host's own environment picture of the active document (what lights it,
// with the lights marked), 512 pixels wide; a null image without a document.
QImage HostEnvironmentPicture();

}  // namespace gui
