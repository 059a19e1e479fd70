// A user area on screen: the plug-in draws it with its own drawing calls
// into the host's raster (the one the PNG pictures show), and the view
// paints that raster, scaled to the screen's pixel ratio.
#pragma once

#include <QImage>
#include <QWidget>

struct GadgetState;
class BaseBitmap;

namespace gui {

class DialogView;

class UserAreaView final : public QWidget {
  Q_OBJECT

 public:
  UserAreaView(DialogView& view, const GadgetState& g);
  QSize sizeHint() const override { return minimumSize(); }
  // The raster as an image, drawn now if a redraw waits (a null image when the
  // area has no raster).
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogView& view_;
  int32_t id_;
  QImage shown_;  // the last picture, painted again while the plug-in is busy
};

// An RGB image of a host bitmap (components 0 to 1 to 8 bits).
QImage ImageOf(const BaseBitmap& bitmap);

}  // namespace gui
