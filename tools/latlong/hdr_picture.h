// Lat-long pictures in memory: RGB floats, rows from the top. Shrinking by
// whole boxes, the display curve of the pictures made for people, and
// writing them as files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace latlong {

struct Picture {
  int w = 0, h = 0;
  std::vector<float> rgb;
  float* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  const float* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// The region x0, y0, cw x ch of `src` averaged down (or up) to w x h. Every
// source pixel's light counts in proportion to the part of it an output
// pixel covers, so no filter rings around a sun.
Picture Shrink(const Picture& src, int x0, int y0, int cw, int ch, int w, int h);

// The whole picture at most `width` pixels across (and half as high), shrunk
// by a whole factor when one fits: a copy even when it is narrow enough.
Picture AtMostWide(const Picture& src, int width);

// The display curve: each component times `exposure`, then the extended
// Reinhard curve with white at 4, then gamma 2.2.
float Display(float value, double exposure);
// The exposure that puts the picture's log-average luminance at middle grey
// (0.18), so a dim night and a blazing noon both show.
double AutoExposure(const Picture& p);
// The picture with the display curve applied.
Picture Displayed(Picture p, double exposure);

// Writes `p` in the image library's `format` ("hdr", "jpeg", ...) to
// `path`: JPEG at quality 90, HDR formats in full light. Answers false with
// the library's message.
bool WritePicture(const Picture& p, const std::string& path, const std::string& format,
                  std::string* error);

// Writes `p` through the display curve as a JPEG of quality 90, a row at a
// time, so a picture as large as the source needs no second copy in memory.
bool WriteDisplayedJpeg(const Picture& p, double exposure, const std::string& path,
                        std::string* error);

}  // namespace latlong
