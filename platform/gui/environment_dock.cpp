#include "environment_dock.h"

#include <QPainter>

#include "dock_width.h"
#include "runtime/environment_png.h"
#include "scene.h"

namespace gui {
namespace {

// The dock's width before there is a picture; with one it asks for the
// picture's own size (its caption reads best so) and scales it down when
// made smaller.
constexpr int kHintWidth = 320;

}  // namespace

FittedPicture::FittedPicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 80);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void FittedPicture::SetImage(const QImage& image) {
  image_ = image;
  text_.clear();
  updateGeometry();
  update();
}

void FittedPicture::SetText(const QString& text) {
  image_ = QImage();
  text_ = text;
  updateGeometry();
  update();
}

QRect FittedPicture::PictureRect() const {
  if (image_.isNull()) return {};
  const QSize fitted = image_.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
  QRect r(QPoint(0, 0), fitted);
  r.moveCenter(contentsRect().center());
  return r;
}

QSize FittedPicture::sizeHint() const {
  if (image_.isNull()) return {kHintWidth, kHintWidth / 2};
  return image_.size();
}

int FittedPicture::heightForWidth(int width) const {
  if (image_.isNull() || image_.width() == 0) return width / 2;
  return width * image_.height() / image_.width();
}

void FittedPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(PictureRect(), image_);
}

EnvironmentDock::EnvironmentDock(QWidget* parent) : QDockWidget("Environment", parent) {
  setObjectName("environment");
  picture_ = new FittedPicture(this);
  setWidget(picture_);
  Refresh();
}

void EnvironmentDock::SetPainter(EnvironmentPainter painter) {
  painter_ = std::move(painter);
  Refresh();
}

QImage HostEnvironmentPicture() {
  Document* doc = GetActiveDocument();
  if (!doc) return {};
  const host::picture::LatLongPicture picture =
      host::EnvironmentPicture(doc, host::kEnvironmentPngDefaultWidth);
  // In the format a PNG of it reads back as, so the dock scales it the same.
  return QImage(picture.Rgb().data(), picture.Width(), picture.Height(), picture.Width() * 3,
                QImage::Format_RGB888)
      .convertToFormat(QImage::Format_RGB32);
}

void EnvironmentDock::Refresh() {
  QImage image = painter_ ? painter_() : QImage();
  shown_ = image;
  if (image.isNull())
    picture_->SetText(painter_ ? "No set in the scene" : "No environment renderer");
  else
    picture_->SetImage(image);
  // A picture larger than the dock widens it up to the picture's own width.
  if (!image.isNull()) WidenDock(this, image.width() - picture_->contentsRect().width());
}

}  // namespace gui
