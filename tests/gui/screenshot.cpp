/*
 * Compares a rendered QImage with a golden PNG, or writes it as the new golden one when
 * UPDATE_GOLDEN is set to any value. Both pictures are converted to 32-bit RGB first, so the
 * stored format and alpha play no part. A pixel differs when its largest channel gap exceeds 32,
 * and the test fails once more than one pixel in a hundred differs; the actual picture is then
 * left in the temporary folder.
 */
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace testing_support {

void ExpectLooksLike(const QImage& actual, const std::string& name) {
  const QString path = QString(GOLDEN_DIR "/") + QString::fromStdString(name);
  const QImage shot = actual.convertToFormat(QImage::Format_RGB32);
  if (std::getenv("UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(shot.save(path, "PNG")) << "cannot write " << path.toStdString();
    return;
  }
  const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(golden.isNull()) << "no golden picture " << path.toStdString()
                                << " (run with UPDATE_GOLDEN=1)";
  ASSERT_EQ(shot.size(), golden.size()) << name;
  int64_t differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) {
      // The gap is the largest of the three channel gaps: (200,100,50) against (180,140,50) gives
      // 20, 40 and 0, so 40, which counts.
      int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                        std::abs(qBlue(a[x]) - qBlue(b[x]))});
      differing += d > 32;
    }
  }
  // The product is taken in 64 bits so large pictures cannot overflow it. For 200 x 100 pixels,
  // 200 may differ; below 100 pixels the division floors to 0, so none may.
  const int64_t allowed = int64_t{shot.width()} * shot.height() / 100;
  if (differing > allowed) {
    // The name comes from the golden file's name up to its last suffix: "dialogs/main.png" leaves
    // "main-actual.png" in the temporary folder.
    const QString failed =
        QDir::tempPath() + "/" + QFileInfo(path).completeBaseName() + "-actual.png";
    // A failed save is not checked, so the failure below is reported either way.
    shot.save(failed, "PNG");
    ADD_FAILURE() << name << ": " << differing << " pixels differ (at most " << allowed
                  << " may); the picture is in " << failed.toStdString();
  }
}

}  // namespace testing_support
