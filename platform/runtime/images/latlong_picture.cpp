#include "runtime/latlong_picture.h"

#include <algorithm>
#include <cmath>

#include "runtime/font5x7.h"
#include "runtime/image_library.h"

namespace host::picture {
namespace {

double Srgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

constexpr uint8_t kOutline[3] = {0, 0, 0};

// The characters of a UTF-8 text as the font draws them: ASCII as it is,
// every other character as one '?'.
std::string FontText(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if ((c & 0xC0) != 0x80)
      out += '?';  // a lead byte starts one character
  }
  return out;
}

}  // namespace

double ToneMap(double component, double exposureScale) {
  const double c = std::max(0.0, component * exposureScale);
  if (!std::isfinite(c)) return 1.0;
  return Srgb(c / (1.0 + c));
}

LatLongPicture::LatLongPicture(int32_t width)
    : width_(width),
      height_(std::max(1, width / 2)),
      rgb_(static_cast<size_t>(width_) * height_ * 3, 0) {}

void LatLongPicture::SetRadiance(int32_t x, int32_t y, const Vec3& c, double exposureScale) {
  uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  p[0] = image::Byte(ToneMap(c.x, exposureScale));
  p[1] = image::Byte(ToneMap(c.y, exposureScale));
  p[2] = image::Byte(ToneMap(c.z, exposureScale));
}

void LatLongPicture::Put(int32_t x, int32_t y, const uint8_t* colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::copy(colour, colour + 3, &rgb_[(static_cast<size_t>(y) * width_ + x) * 3]);
}

int32_t LatLongPicture::MarkRadius() const {
  return std::clamp(width_ / 64, 3, 10);
}

// A ring around (u, v); it wraps across the left and right edges as the
// image does.
void LatLongPicture::Ring(double u, double v, int32_t thickness, const uint8_t* colour,
                          const uint8_t* labelColour, const std::string& label) {
  if (!std::isfinite(u) || !std::isfinite(v)) return;  // no place on the image to mark
  const double cx = (u - std::floor(u)) * width_;
  const double cy = std::clamp(v, 0.0, 1.0) * height_;
  const int32_t r = MarkRadius();
  for (int32_t dy = -r - 1; dy <= r + 1; ++dy)
    for (int32_t dx = -r - 1; dx <= r + 1; ++dx) {
      const int32_t x = static_cast<int32_t>(std::floor(cx)) + dx;
      const int32_t y = static_cast<int32_t>(std::floor(cy)) + dy;
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= r + 0.5 && d > r + 0.5 - thickness) Put(((x % width_) + width_) % width_, y, colour);
    }
  if (!label.empty()) Label(cx, cy, label, labelColour);
}

bool LatLongPicture::Free(const Box& box) const {
  if (box.x0 < 0 || box.y0 < 0 || box.x1 > width_ || box.y1 > height_) return false;
  for (const Box& other : texts_)
    if (box.Overlaps(other)) return false;
  return true;
}

// A ring's label goes to its right, or to its left near the edge; where
// that is taken, a line further down or up, then on the other side, nearest
// first. When no place is free it stands where it would have.
void LatLongPicture::Label(double cx, double cy, const std::string& label, const uint8_t* colour) {
  const int32_t r = MarkRadius();
  const int32_t textWidth = static_cast<int32_t>(FontText(label).size()) * kCellWidth;
  const int32_t right = static_cast<int32_t>(cx) + r + 3;
  const int32_t left = static_cast<int32_t>(cx) - r - 3 - textWidth;
  const int32_t first = right + textWidth > width_ ? left : right;
  const int32_t second = first == right ? left : right;
  const int32_t y0 =
      std::clamp(static_cast<int32_t>(cy) - kGlyphHeight / 2, 1, height_ - kGlyphHeight - 1);
  const int32_t line = kGlyphHeight + 2;  // a text and its outline
  const auto box = [&](int32_t x, int32_t y) {
    return Box{x - 1, y - 1, x + textWidth + 1, y + kGlyphHeight + 1};
  };
  for (int32_t step = 0; step <= 2 * (height_ / line); ++step) {
    // 0, +1, -1, +2, -2 lines from where the label would stand.
    const int32_t y = y0 + (step % 2 == 1 ? 1 : -1) * ((step + 1) / 2) * line;
    for (const int32_t x : {first, second})
      if (Free(box(x, y))) {
        Text(x, y, label, colour);
        return;
      }
  }
  Text(first, y0, label, colour);
}

// Text with a dark outline, so it reads on bright and dark parts alike.
void LatLongPicture::Text(int32_t x, int32_t y, const std::string& utf8, const uint8_t* colour) {
  const std::string text = FontText(utf8);
  texts_.push_back(
      {x - 1, y - 1, x + static_cast<int32_t>(text.size()) * kCellWidth + 1, y + kGlyphHeight + 1});
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const uint8_t* glyph = kFont5x7[(c >= 32 && c <= 126 ? c : '?') - 32];
      for (int gx = 0; gx < kGlyphWidth; ++gx)
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
          if (!((glyph[gx] >> gy) & 1)) continue;
          const int32_t px = x + static_cast<int32_t>(i) * kCellWidth + gx, py = y + gy;
          if (pass == 1) {
            Put(px, py, colour);
            continue;
          }
          for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) Put(px + ox, py + oy, kOutline);
        }
    }
}

void LatLongPicture::MarkSun(double u, double v, const std::string& label) {
  Ring(u, v, 2, kSunColour, kSunLabelColour, label);
}

void LatLongPicture::MarkLight(double u, double v, const std::string& label) {
  Ring(u, v, 1, kLightColour, kLightLabelColour, label);
}

void LatLongPicture::MarkFinding(double u, double v, const std::string& label) {
  Ring(u, v, 1, kFindingColour, kFindingLabelColour, label);
}

// A dashed line from top to bottom, so the image shows through it.
void LatLongPicture::MarkNorth(double u) {
  if (!std::isfinite(u)) return;
  const int32_t x = std::min(width_ - 1, static_cast<int32_t>((u - std::floor(u)) * width_));
  for (int32_t y = 0; y < height_; ++y)
    if (y % 6 < 4) Put(x, y, kNorthColour);
  Text(x + 1 + kCellWidth <= width_ ? x + 2 : x - kCellWidth - 1, 1, "N", kNorthColour);
}

void LatLongPicture::Caption(const std::string& text) {
  Text(2, height_ - kGlyphHeight - 2, text, kCaptionColour);
}

bool LatLongPicture::WritePng(const std::string& path) const {
  return image::WriteRgb8(path, width_, height_, rgb_);
}

}  // namespace host::picture
