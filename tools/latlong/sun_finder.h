// Where the light of a lat-long environment image comes from: the brightest
// region of the sphere, and whether it is a sun.
#pragma once

#include <cstdint>

#include "picture.h"
#include "sphere.h"

namespace sun_finder {

// A region is a cap of this angular radius on the sphere.
inline constexpr double kSunCapDegrees = 5.0;
// The image has a clear sun when its brightest cap holds at least this share
// of all the light the image gives (each pixel weighted by the solid angle it
// covers). A uniform image puts 0.19% of its light into such a cap, a sun in
// a clear sky well over half; a bright window or softbox in a studio stays
// below it.
inline constexpr double kClearSunShare = 0.10;

// RGB floats, `width` x `height`, rows from the top (v = 0) down; u runs
// across from the left edge.
using LatLongImage = latlong::ImageView;

struct BrightRegion {
  bool found = false;                         // the image gives any light at all
  bool clearSun = false;                      // share >= kClearSunShare
  double u = 0.0, v = 0.0;                    // the cap's centre of light
  double share = 0.0;                         // the cap's part of all the light, 0..1
  double red = 0.0, green = 0.0, blue = 0.0;  // the cap's colour, brightest component 1
};

// Finds the cap of radius kSunCapDegrees that holds the most light.
BrightRegion FindBrightRegion(const LatLongImage& image);

using latlong::DegreesBetween;

}  // namespace sun_finder
