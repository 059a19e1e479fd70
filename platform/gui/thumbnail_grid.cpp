/*
 * Draws a dialog's bitmap buttons as a scrolling grid of equal cells painted straight onto the
 * viewport, with no child widget per button. The cell size comes from the first button's model
 * state plus a gap. CellRect and ButtonAt turn a button's place in the list into viewport
 * coordinates and back using the scroll value, and painting, clicks and tooltips all go through
 * them. A left click presses the button through the Session.
 */
#include "thumbnail_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "dialog_view.h"
#include "runtime/gadget_view.h"
#include "session.h"

namespace gui {
namespace {
constexpr int kGap = 6;
}

ThumbnailGrid::ThumbnailGrid(DialogView& view, int columns)
    : view_(view), columns_(std::max(1, columns)) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(24);
  viewport()->setMouseTracking(true);
  setMinimumSize(4 * (128 + kGap) + 24, 220);
}

QSize ThumbnailGrid::Cell() const {
  // Every button of the grid has the size the program gave the first.
  const GadgetState* first = buttons_.empty() ? nullptr : view_.Gadget(buttons_.front());
  QSize size =
      first ? QSize(std::max(16, first->minWidth), std::max(16, first->minHeight)) : QSize(128, 96);
  return size + QSize(kGap, kGap);
}

void ThumbnailGrid::SetButtons(const std::vector<int32_t>& ids) {
  buttons_ = ids;
  UpdateRange();
  viewport()->update();
}

void ThumbnailGrid::UpdateRange() {
  // Rows rounded up: 10 buttons in 4 columns make 3 rows. Three 86-pixel rows in a 220-pixel
  // viewport give a range of 0 to 38; content shorter than the viewport gives 0 to 0.
  const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, rows * Cell().height() - viewport()->height()));
}

void ThumbnailGrid::resizeEvent(QResizeEvent* event) {
  // The range and page step depend on the viewport's height, so they change with it.
  QAbstractScrollArea::resizeEvent(event);
  UpdateRange();
}

QRect ThumbnailGrid::CellRect(int32_t id) const {
  auto it = std::find(buttons_.begin(), buttons_.end(), id);
  // An id not in the grid has an empty rectangle.
  if (it == buttons_.end()) return {};
  const int index = static_cast<int>(it - buttons_.begin());
  const QSize cell = Cell();
  // The rectangle leaves out the gap on the right and below, which belongs to no button.
  return QRect((index % columns_) * cell.width(),
               (index / columns_) * cell.height() - verticalScrollBar()->value(),
               cell.width() - kGap, cell.height() - kGap);
}

int32_t ThumbnailGrid::ButtonAt(const QPoint& point) const {
  const QSize cell = Cell();
  const int column = point.x() / cell.width();
  const int row = (point.y() + verticalScrollBar()->value()) / cell.height();
  const size_t index = static_cast<size_t>(row) * columns_ + column;
  if (point.x() < 0 || column >= columns_ || index >= buttons_.size()) return 0;
  // A point in the gap between cells falls inside a cell's area but outside its rectangle, so it
  // answers 0, meaning no button.
  return CellRect(buttons_[index]).contains(point) ? buttons_[index] : 0;
}

void ThumbnailGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QSize cell = Cell();
  const int top = verticalScrollBar()->value();
  const int firstRow = top / cell.height();
  // The last row may be only partly visible; rows past the list's end are cut off below.
  const int lastRow = (top + viewport()->height()) / cell.height();
  // The pictures in view are decoded together before any is drawn.
  std::vector<int32_t> inView;
  for (size_t index = static_cast<size_t>(firstRow) * columns_;
       index < buttons_.size() && index < static_cast<size_t>(lastRow + 1) * columns_; ++index)
    if (view_.Gadget(buttons_[index])) inView.push_back(buttons_[index]);
  host::DecodeButtonImages(view_.Dialog(), inView);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const size_t index = static_cast<size_t>(row) * columns_ + column;
      // The list has ended, so every remaining cell is empty.
      if (index >= buttons_.size()) return;
      const int32_t id = buttons_[index];
      const QRect place = CellRect(id);
      // The dark square is filled first, so a button with no picture stays a plain dark cell.
      painter.fillRect(place, QColor(51, 51, 51));
      const ButtonPicture* p = view_.Gadget(id) ? host::ButtonImage(view_.Dialog(), id) : nullptr;
      if (!p) continue;
      view_.PicturePainted(id);
      // QImage reads the RGB bytes in place, three per pixel, with rows of width * 3 bytes and no
      // padding.
      QImage image(p->rgb.data(), p->width, p->height, p->width * 3, QImage::Format_RGB888);
      // Scaled to fit the cell keeping its aspect ratio, then centred in it.
      QRect fit(QPoint(0, 0), image.size().scaled(place.size(), Qt::KeepAspectRatio));
      fit.moveCenter(place.center());
      painter.drawImage(fit, image);
    }
  }
}

void ThumbnailGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t id = ButtonAt(event->position().toPoint());
  // An id of 0 means the click landed in no cell, so nothing is pressed.
  if (id != 0) Session::Get().Press(view_.Dialog(), id);
}

bool ThumbnailGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Outside any button, or on one without a tooltip setting, the tooltip is hidden; the event
    // counts as handled either way.
    const GadgetState* g = view_.Gadget(ButtonAt(help->pos()));
    if (g && g->settings.Has(kBitmapButtonTooltip))
      QToolTip::showText(
          help->globalPos(),
          QString::fromStdString(g->settings.GetString(kBitmapButtonTooltip).ToUtf8()));
    else
      QToolTip::hideText();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace gui
