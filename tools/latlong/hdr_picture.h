// The display curve of the pictures made for people, and writing pictures
// as files.
#pragma once

#include <cstddef>
#include <string>

#include "display_curve.h"
#include "picture.h"

namespace latlong {

// The exposure that puts the picture's log-average luminance at middle grey
// (0.18), so a dim night and a blazing noon both show.
double AutoExposure(const Picture& p);

// The same, gathered a run of pixels at a time as they are read; pixels
// added in the picture's order give AutoExposure's figure to the last bit.
class LogAverage final {
 public:
  void Add(const float* rgb, size_t pixels);
  double Exposure() const;

 private:
  double sum_ = 0.0;
  size_t pixels_ = 0;
};
// The picture with the display curve applied.
Picture Displayed(Picture p, double exposure);

// Radiance HDR files keep each pixel as three 8-bit mantissas under one
// shared exponent, and the writer truncates: a pixel loses half a step (a
// few tenths of a percent of its light) on average. Adding that half step
// first makes the file round to nearest instead.
void RoundForRgbe(Picture& p);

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
