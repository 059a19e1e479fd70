#include "ui/drawn_areas.h"

#include <algorithm>

Banner::Banner(const char* fileName) : bitmap_(BaseBitmap::Alloc()), fileName_(fileName) {}

Banner::~Banner() {
  BaseBitmap::Free(bitmap_);
}

bool Banner::Init() {
  imagePath_ = PluginFolder() + FilePath("res") + FilePath(fileName_);
  if (bitmap_) {
    const int32_t result = bitmap_->Init(imagePath_);
    if (result != kImageOk)
      ConsolePrint(HostString("Elvora Loader: Error ") + HostString::FromInt(result) +
                   HostString(" in loading bitmap ") + imagePath_.GetString());
  }
  return true;
}

void Banner::DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) {
  if (!bitmap_) return;
  const int32_t w = GetWidth(), h = GetHeight();
  // Centred: a larger image shows its middle, a smaller one starts at its corner.
  const int32_t x = std::max(0, (bitmap_->GetWidth() - w) / 2);
  const int32_t y = std::max(0, (bitmap_->GetHeight() - h) / 2);
  DrawBitmap(bitmap_, 0, 0, w, h, x, y, w, h, kBitmapScale);
}

void AboutBanner::DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) {
  if (!bitmap_) return;
  DrawBitmap(bitmap_, 0, 0, GetWidth(), GetHeight(), 0, 0, bitmap_->GetWidth(),
             bitmap_->GetHeight(), kBitmapScale);
}

bool CommentField::Init() {
  text = HostString();
  return true;
}

void CommentField::DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) {
  const int32_t w = GetWidth(), h = GetHeight();
  DrawSetPen(kColorBackground);
  DrawRectangle(0, 0, w, h);
  if (text.IsEmpty()) return;
  // A host that reports no line height still moves down a pixel a line, so
  // the wrapping always reaches the bottom and ends.
  const int32_t lineHeight = std::max(1, DrawGetFontHeight());
  DrawSetTextCol(kColorText, kColorBackground);
  static const HostString space(" ");
  int32_t start = 0;
  for (int32_t top = 0; top < h && start < text.GetLength(); top += lineHeight) {
    const int32_t rest = text.GetLength() - start;
    int32_t take = rest;  // the whole rest fits: the last line
    for (int32_t n = 1; n <= rest; ++n) {
      HostString candidate = text.SubStr(start, n);
      if (DrawGetTextWidth(candidate) <= w) continue;
      int32_t at = 0;
      // Break after the last space of the candidate, or inside the word.
      take = candidate.FindLast(space, &at) ? at + 1 : n - 1;
      break;
    }
    DrawText(text.SubStr(start, take), 0, top);
    start += take;
  }
}

bool SunColorField::Init() {
  SetBackgroundColour();
  return true;
}

void SunColorField::SetBackgroundColour() {
  int32_t r = 0, g = 0, b = 0;
  GetColorRGB(kColorBackground, &r, &g, &b);
  red = r / 255.0;
  green = g / 255.0;
  blue = b / 255.0;
}

void SunColorField::DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) {
  DrawSetPen(Vec3{red, green, blue});
  DrawRectangle(0, 0, GetWidth(), GetHeight());
}
