#include "environment_dock.h"

#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include "environment_png.h"
#include "scene.h"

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

QImage HostEnvironmentPicture() {
  Document* doc = GetActiveDocument();
  QTemporaryDir folder;
  if (!doc || !folder.isValid()) return {};
  // The renderer writes PNG files: the picture passes through one.
  const std::string path = folder.filePath("environment.png").toStdString();
  std::string error;
  if (!host::WriteEnvironmentPng(doc, path, 512, &error)) return {};
  return QImage(QString::fromStdString(path));
}

void EnvironmentDock::Refresh() {
  QImage image = painter_ ? painter_() : QImage();
  shown_ = image;
  if (image.isNull()) {
    picture_->setPixmap(QPixmap());
    picture_->setText(painter_ ? "No set in the scene" : "No environment renderer");
    return;
  }
  picture_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace gui
