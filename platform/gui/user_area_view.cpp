#include "user_area_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "dialog_view.h"
#include "runtime/dialog_control.h"
#include "runtime/gadget_view.h"
#include "session.h"

namespace gui {

QImage ImageOf(const BaseBitmap& bitmap) {
  QImage image(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_RGB888);
  auto byte = [](double v) {
    return static_cast<uchar>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      Vec3 c = bitmap.GetPixel(x, y);
      line[x * 3] = byte(c.x);
      line[x * 3 + 1] = byte(c.y);
      line[x * 3 + 2] = byte(c.z);
    }
  }
  return image;
}

UserAreaView::UserAreaView(DialogView& view, const GadgetState& g) : view_(view), id_(g.id) {
  setMinimumSize(std::max(1, g.minWidth), std::max(1, g.minHeight));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QImage UserAreaView::Picture() const {
  if (!view_.Gadget(id_)) return {};
  const BaseBitmap* raster = host::UserAreaRaster(view_.Dialog(), id_);
  return raster ? ImageOf(*raster) : QImage();
}

void UserAreaView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Drawing runs the plug-in's own code: not while it is inside another call
  // (a long load lets the window paint its progress).
  if (!Session::Get().Busy()) shown_ = Picture();
  const QImage& picture = shown_;
  if (picture.isNull()) {
    painter.fillRect(rect(), QColor(51, 51, 51));
    return;
  }
  // The raster has the area's size in layout pixels; the painter scales it to
  // the screen's device pixels.
  painter.drawImage(QRect(QPoint(0, 0), picture.size()), picture);
}

void UserAreaView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The area takes the width the layout gives it; the plug-in lays its
  // drawing out from the area's size.
  if (view_.Gadget(id_)) host::ResizeUserArea(view_.Dialog(), id_, width(), height());
}

}  // namespace gui
