/*
 * Draws text into plug-ins' pixel areas with a Qt font, and installs that face and the palette's
 * colours into the host. Draw copies the raster pixels under the text into a QImage, paints the
 * text there with QPainter, and writes the result back pixel by pixel. WindowAreaLook uses a
 * shared count so that only the outermost live instance installs the face and colours and later
 * removes them.
 */
#include "area_text.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace gui {
namespace {

QColor ColourOf(const Vec3& c) {
  // Components are clamped to 0..1 because fromRgbF takes only that range.
  return QColor::fromRgbF(std::clamp(static_cast<float>(c.x), 0.0f, 1.0f),
                          std::clamp(static_cast<float>(c.y), 0.0f, 1.0f),
                          std::clamp(static_cast<float>(c.z), 0.0f, 1.0f));
}

Vec3 VecOf(QRgb c) {
  // 8-bit channels go back to 0..1, so 255 becomes 1.0.
  return {qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0};
}

}  // namespace

WindowTextFace::WindowTextFace(const QFont& font, int margin)
    : font_(font), metrics_(font), margin_(margin) {}

int32_t WindowTextFace::Width(const std::string& utf8) const {
  // The margin is counted on both sides: text 50 pixels wide with a margin of 4 gives 58.
  return metrics_.horizontalAdvance(QString::fromStdString(utf8)) + 2 * margin_;
}

int32_t WindowTextFace::LineHeight() const {
  return metrics_.lineSpacing();
}

void WindowTextFace::Draw(BaseBitmap& raster, const std::string& utf8, int32_t x, int32_t y,
                          const Vec3& foreground, const Vec3& background) const {
  const QString text = QString::fromStdString(utf8);
  const QRect line(x + margin_, y + margin_, metrics_.horizontalAdvance(text), LineHeight());
  // The text box is clipped to the raster. Text placed wholly outside it draws nothing.
  const QRect box = line.intersected(QRect(0, 0, raster.GetWidth(), raster.GetHeight()));
  if (box.isEmpty()) return;
  // The letters are drawn on a copy of the raster's pixels behind them, so
  // their edges blend into whatever the area drew there.
  QImage patch(box.size(), QImage::Format_RGB32);
  // Any negative background component means no background: the text is blended over the pixels
  // already there.
  const bool opaque = background.x >= 0 && background.y >= 0 && background.z >= 0;
  for (int py = 0; py < box.height(); ++py)
    for (int px = 0; px < box.width(); ++px) {
      const Vec3 c = opaque ? background : raster.GetPixel(box.x() + px, box.y() + py);
      patch.setPixelColor(px, py, ColourOf(c));
    }
  {
    QPainter painter(&patch);
    painter.setFont(font_);
    painter.setPen(ColourOf(foreground));
    // drawText takes the baseline, so the ascent is added. Subtracting the box origin moves the
    // line into patch coordinates.
    painter.drawText(line.x() - box.x(), line.y() - box.y() + metrics_.ascent(), text);
  }
  for (int py = 0; py < box.height(); ++py)
    for (int px = 0; px < box.width(); ++px)
      raster.SetPixel(box.x() + px, box.y() + py, VecOf(patch.pixel(px, py)));
}

namespace {
// Looks live nested (the run's, then each main window's): the outermost one
// puts the window's look into the host and takes it out again.
int g_looks = 0;
}  // namespace

WindowAreaLook::WindowAreaLook()
    : face_(QApplication::font(),
            QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin) / 2) {
  // The counter is post-incremented, so only the first look installs anything.
  if (g_looks++ > 0) return;
  const QPalette palette = QApplication::palette();
  host::SetInterfaceColours(VecOf(palette.color(QPalette::Window).rgb()),
                            VecOf(palette.color(QPalette::WindowText).rgb()));
  host::SetAreaTextFace(&face_);
}

WindowAreaLook::~WindowAreaLook() {
  // Only the last look to go restores the host's own face and colours.
  if (--g_looks > 0) return;
  host::SetAreaTextFace(nullptr);
  host::ResetInterfaceColours();
}

}  // namespace gui
