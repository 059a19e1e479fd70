// Areas of a dialog that a plug-in draws itself. Drawing goes into an RGB
// raster of the area's size; text uses the host's fixed-cell font, so text
// widths are the same on every machine.
#pragma once

#include <cstdint>

#include "base_bitmap.h"
#include "host_string.h"
#include "param_container.h"

struct UserAreaState;

// Interface colours the host defines.
inline constexpr int32_t kColorBackground = 1000;
inline constexpr int32_t kColorText = 1003;
// Bitmap drawing modes.
inline constexpr int32_t kBitmapScale = 1;

class GeUserArea {
 public:
  GeUserArea();
  virtual ~GeUserArea();
  GeUserArea(const GeUserArea&) = delete;
  GeUserArea& operator=(const GeUserArea&) = delete;

  // Hooks.
  virtual bool Init();
  virtual void DrawMsg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ParamContainer& msg);

  // The area's size, from the dialog's layout.
  int32_t GetWidth() const;
  int32_t GetHeight() const;

  void DrawSetPen(const Vec3& colour);
  void DrawSetPen(int32_t interfaceColour);
  // Fills the rectangle from (x1, y1) to (x2, y2), both corners included.
  void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Draws the source rectangle of `bitmap` into the destination rectangle;
  // with kBitmapScale it is scaled to fit, otherwise copied pixel for pixel.
  void DrawBitmap(const BaseBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, int32_t mode);
  void DrawSetTextCol(const Vec3& foreground, const Vec3& background);
  void DrawSetTextCol(int32_t foreground, int32_t background);
  // Text with its top-left corner at (x, y).
  void DrawText(const HostString& text, int32_t x, int32_t y);
  int32_t DrawGetTextWidth(const HostString& text) const;
  int32_t DrawGetFontHeight() const;
  // An interface colour as 0-255 components.
  void GetColorRGB(int32_t interfaceColour, int32_t* r, int32_t* g, int32_t* b) const;
  // Asks the host to draw the area again.
  void Redraw();

 private:
  friend struct UserAreaState;
  UserAreaState* state_;
};
