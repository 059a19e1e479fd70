// The text of a made set's `.ibl` file.
#pragma once

#include <optional>
#include <string>

namespace ibl_make {

struct SunEntry {
  int red = 255, green = 255, blue = 255;  // 0..255, the brightest 255
  double multi = 1.0;
  double u = 0.0, v = 0.0;
};

struct SetFileContents {
  std::string name, author, location, comment, link;
  std::string latitude, longitude;  // decimal degrees, empty when unknown
  std::string date, time;           // YYYY:MM:DD and HH:MM:SS, empty when unknown
  double north = 0.0;
  std::optional<SunEntry> sun;
};

std::string SetFileText(const SetFileContents& set);

}  // namespace ibl_make
