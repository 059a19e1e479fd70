#include "environment_dock.h"

#include <QLabel>
#include <QPixmap>

namespace gui {

EnvironmentDock::EnvironmentDock(QWidget* parent) : QDockWidget("Environment", parent) {
  setObjectName("environment");
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setMinimumSize(160, 80);
  setWidget(picture_);
  Refresh();
}

void EnvironmentDock::SetPainter(EnvironmentPainter painter) {
  painter_ = std::move(painter);
  Refresh();
}

void EnvironmentDock::Refresh() {
  QImage image = painter_ ? painter_() : QImage();
  if (image.isNull()) {
    picture_->setPixmap(QPixmap());
    picture_->setText(painter_ ? "No set in the scene" : "No environment renderer");
    return;
  }
  picture_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace gui
