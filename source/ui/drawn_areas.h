// The areas the plug-in draws itself: the banners, the comment and the sun
// colour swatch.
#pragma once

#include "c4d.h"

// An image from the plug-in's res folder, shown unscaled, centred and
// cropped to the area (the manager's banner).
class Banner : public GeUserArea {
 public:
  explicit Banner(const char* fileName = "banner.tif");
  ~Banner() override;
  bool Init() override;
  void DrawMsg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ParamContainer& msg) override;

 protected:
  BaseBitmap* bitmap_ = nullptr;  // owned; none when the host had no bitmap to give
  FilePath imagePath_;
  const char* fileName_;
};

// The About box's picture: stretched to the area.
class AboutBanner final : public Banner {
 public:
  AboutBanner() : Banner("about.tif") {}
  void DrawMsg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ParamContainer& msg) override;
};

// A set's comment, word-wrapped into the area from the top.
class CommentField final : public GeUserArea {
 public:
  bool Init() override;
  void DrawMsg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ParamContainer& msg) override;
  HostString text;
};

// A swatch of the sun's colour.
class SunColorField final : public GeUserArea {
 public:
  bool Init() override;
  void DrawMsg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ParamContainer& msg) override;
  // The host's dialog background colour, 0 to 1.
  void SetBackgroundColour();
  double red = 0.0, green = 0.0, blue = 0.0;
};
