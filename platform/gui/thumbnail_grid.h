// A grid of bitmap buttons the program fills at run time (the manager's
// thumbnails). One widget paints the cells in view, each from its button's
// picture, which is decoded only when its cell is painted, so a grid of
// tens of thousands of thumbnails opens, scrolls and clicks at once.
#pragma once

#include <QAbstractScrollArea>
#include <vector>

namespace gui {

class DialogView;

class ThumbnailGrid final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  ThumbnailGrid(DialogView& view, int columns);
  // The buttons of the grid, in order (the group's children).
  void SetButtons(const std::vector<int32_t>& ids);
  // Where a button's cell is in the viewport (tests click there), or an empty rect.
  QRect CellRect(int32_t id) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  QSize Cell() const;
  int32_t ButtonAt(const QPoint& point) const;
  void UpdateRange();

  DialogView& view_;
  int columns_;
  std::vector<int32_t> buttons_;
};

}  // namespace gui
