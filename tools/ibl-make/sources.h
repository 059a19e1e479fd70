// The compact bright sources of a lat-long image (a sun, lamps, spotlights)
// and the light each gives above the sky around it. A window or an overcast
// sky is not compact: its light stays in the environment image.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "picture.h"

namespace ibl_make {

// Sources are looked for in the image averaged down to this width: a pixel
// then spans a third of a degree, well below a lamp's size.
inline constexpr int kSearchWidth = 1024;
// A source is compact when every pixel of it lies within this angle of its
// brightest pixel.
inline constexpr double kCompactDegrees = 8.0;
// Its light above its surroundings must be at least this share of all the
// image's light: a fainter one lights too little to be worth a light of its
// own, and stays in the environment image.
inline constexpr double kLeastShare = 0.005;
// Its pixels must be on average this many times as bright as the ring around
// it (a glint or noise of a uniform sky is not).
inline constexpr double kLeastContrast = 4.0;
// The ring of surroundings around a source is this wide.
inline constexpr double kRingDegrees = 2.0;
// A sun the user places is the pixels within this angle brighter than the ring.
inline constexpr double kPlacedSunDegrees = 5.0;

struct Source {
  double u = 0.0, v = 0.0;  // its centre of light
  // The light it gives a surface facing it, per colour component: the sum
  // over its pixels of their radiance above the surroundings' times the
  // solid angle each covers (irradiance at normal incidence).
  std::array<double, 3> light{0.0, 0.0, 0.0};
  double share = 0.0;    // of the image's light, by luminance
  double degrees = 0.0;  // from its centre to its farthest pixel
};

// Where the sun is, when the user says so.
struct Place {
  double u = 0.0, v = 0.0;
};

struct FoundSources {
  std::vector<Source> sources;  // brightest first
  int sun = -1;                 // the index of the sun among them, or -1
  double totalLight = 0.0;      // the image's light, luminance times solid angle
};

struct SourceSearch {
  int maxSources = 8;
  std::optional<Place> sunAt;  // the sun measured there instead of found
  bool noSun = false;          // every source is a light
};

// Finds the sources of `picture` and, with `takeOut`, gives their pixels the
// colour of their surroundings, so the light they held is gone from it.
FoundSources FindSources(latlong::Picture& picture, const SourceSearch& search, bool takeOut);

// The rule that makes one source the sun (see docs/sets.md): the image is
// outdoors by day and the source dominates. `sources` brightest first; `sky`
// the light of the upper half of the sphere without them, per component.
// Answers the sun's index, or -1.
int SunAmong(const std::vector<Source>& sources, const std::array<double, 3>& sky);

// The sun is the source holding at least this share of the image's light...
inline constexpr double kSunLeastShare = 0.10;
// ... at least this many times the light of any other source...
inline constexpr double kSunOverOthers = 3.0;
// ... above the horizon (a little below counts: a lens's horizon is rarely
// level) ...
inline constexpr double kSunLowestV = 0.52;
// ... under a sky that gives at least this share of the source's light (a
// studio's dark surroundings do not) ...
inline constexpr double kSunLeastSky = 0.1;
// ... and whose blue is at least this share of its red (lamps redden a room
// or a street at night; a sky by day, even at sunrise, is near white or blue).
inline constexpr double kSunSkyBlueOverRed = 0.85;

}  // namespace ibl_make
