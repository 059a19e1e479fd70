// The sphere a lat-long image covers: u runs across from the left edge, v
// down from the zenith. Directions have y up. Every pixel stands for a patch
// of the sphere whose solid angle shrinks towards the poles with the sine of
// its polar angle.
#pragma once

#include <cmath>

namespace latlong {

inline constexpr double kPi = 3.141592653589793;

struct Direction {
  double x = 0.0, y = 0.0, z = 0.0;
  double Dot(const Direction& o) const { return x * o.x + y * o.y + z * o.z; }
};

Direction DirectionOf(double u, double v);
// The image point of a direction of any length above 0 (u from 0 to below 1).
void PlaceOf(const Direction& d, double* u, double* v);
// The angle in degrees between the directions of two image points.
double DegreesBetween(double u1, double v1, double u2, double v2);

// The direction of pixel x, y of a w x h image, at its centre.
inline Direction PixelDirection(int x, int y, int w, int h) {
  return DirectionOf((x + 0.5) / w, (y + 0.5) / h);
}
// The solid angle of any pixel of row y of a w x h image.
inline double PixelSolidAngle(int y, int w, int h) {
  return (2.0 * kPi / w) * (kPi / h) * std::sin(kPi * (y + 0.5) / h);
}

// Relative luminance of linear RGB (Rec. 709 primaries).
inline double Luminance(double r, double g, double b) {
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
inline double Luminance(const float* rgb) {
  return Luminance(rgb[0], rgb[1], rgb[2]);
}

}  // namespace latlong
