// A lat-long picture of an environment for people: high-dynamic-range
// colours tone-mapped for display, with rings where the sun and the lights
// sit, a line at north, and labels in the host's fixed-cell font. Both the
// host's environment picture and ibl-inspect's set preview draw on it, so the
// two read the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "param_container.h"

namespace host::picture {

// Display tone curve: each component c, scaled by the exposure (2^EV),
// becomes c / (1 + c), so 1.0 shows as half and no light is ever cut off;
// the result is encoded as sRGB.
double ToneMap(double component, double exposureScale);

class LatLongPicture final {
 public:
  // Height is half the width, as a lat-long image is.
  explicit LatLongPicture(int32_t width);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The tone-mapped colour of a pixel, from the top-left corner.
  void SetRadiance(int32_t x, int32_t y, const Vec3& colour, double exposureScale);

  // Marks at image coordinates: u across, v down from the top edge, 0..1.
  // A ring leaves its centre alone, so the light it marks stays visible. A
  // coordinate that is no finite number has no place and draws no mark. A
  // label goes beside its ring; where it would overlap a label drawn before
  // (the north's and the caption's among them), it moves up or down, or to
  // the ring's other side, until it reads whole.
  void MarkSun(double u, double v, const std::string& label);
  void MarkLight(double u, double v, const std::string& label);
  // Where something found in the image stands (a clear sun a set leaves
  // out), in a colour of its own.
  void MarkFinding(double u, double v, const std::string& label);
  void MarkNorth(double u);
  // A line of text at the bottom left, such as where the picture came from.
  void Caption(const std::string& text);

  // Writes the picture with the host's image library; false when it cannot.
  bool WritePng(const std::string& path) const;
  const std::vector<uint8_t>& Rgb() const { return rgb_; }

  // The colours of the marks, for people and for tests that look for them;
  // labels are a lighter shade than their rings.
  static constexpr uint8_t kSunColour[3] = {255, 210, 0};
  static constexpr uint8_t kSunLabelColour[3] = {255, 235, 140};
  static constexpr uint8_t kLightColour[3] = {0, 200, 255};
  static constexpr uint8_t kLightLabelColour[3] = {150, 225, 255};
  static constexpr uint8_t kNorthColour[3] = {235, 50, 50};
  static constexpr uint8_t kCaptionColour[3] = {190, 190, 190};
  static constexpr uint8_t kFindingColour[3] = {255, 40, 200};
  static constexpr uint8_t kFindingLabelColour[3] = {255, 160, 230};

 private:
  // The pixels a text covers with its outline: x0 <= x < x1, y0 <= y < y1.
  struct Box {
    int32_t x0, y0, x1, y1;
    bool Overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  };

  void Put(int32_t x, int32_t y, const uint8_t* colour);
  void Ring(double u, double v, int32_t thickness, const uint8_t* colour,
            const uint8_t* labelColour, const std::string& label);
  void Label(double cx, double cy, const std::string& label, const uint8_t* colour);
  void Text(int32_t x, int32_t y, const std::string& utf8, const uint8_t* colour);
  bool Free(const Box& box) const;
  int32_t MarkRadius() const;

  int32_t width_, height_;
  std::vector<uint8_t> rgb_;
  std::vector<Box> texts_;  // every text drawn so far
};

}  // namespace host::picture
