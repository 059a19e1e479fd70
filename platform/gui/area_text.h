// Text in the plug-ins' drawn areas as the window writes it: in the window's
// own font and colours, kept a margin away from the area's edges, like the
// text of every other widget. Headless pictures keep the host's fixed-cell font.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include "runtime/dialog_control.h"

class QPalette;

namespace gui {

class WindowTextFace final : public host::AreaTextFace {
 public:
  WindowTextFace(const QFont& font, int margin);
  // The margin goes into every width too, so a plug-in that wraps its lines
  // to the area's width leaves the same margin on the right.
  int32_t Width(const std::string& utf8) const override;
  int32_t LineHeight() const override;
  void Draw(BaseBitmap& raster, const std::string& utf8, int32_t x, int32_t y,
            const Vec3& foreground, const Vec3& background) const override;
  int Margin() const { return margin_; }

 private:
  QFont font_;
  QFontMetrics metrics_;
  int margin_;
};

// Puts the window's face and the palette's colours into the host while it
// lives; the host's own come back after it. Looks may nest: the outermost
// one's face is used.
class WindowAreaLook final {
 public:
  WindowAreaLook();
  ~WindowAreaLook();
  WindowAreaLook(const WindowAreaLook&) = delete;
  WindowAreaLook& operator=(const WindowAreaLook&) = delete;
  const WindowTextFace& Face() const { return face_; }

 private:
  WindowTextFace face_;
};

}  // namespace gui
