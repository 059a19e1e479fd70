// Angles: the host gives and takes them in radians.
#pragma once

namespace angle {
inline constexpr double kPi = 3.141592653589793;  // half a turn
}  // namespace angle
